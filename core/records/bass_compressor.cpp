/*
 * Exposes a compressor preset as seven text fields, six numbers followed by the name, and defines
 * three presets with fixed values. Reading a number goes through GetParameters, whose array order
 * is therefore also the field order; writing assigns the members one by one in the same order. The
 * preset id comes from the constructor and has no field.
 */
#include "core/records/bass_compressor.h"

#include "core/text/number_text.h"

namespace {

const char16_t* const kFieldNames[] = {u"Gain", u"Attack", u"Release", u"Threshold", u"Ratio", u"Predelay", u"Name"};

} // namespace

CBassCompressor::CBassCompressor(float gain, float attack, float release, float threshold, float ratio, float predelay,
                                 std::uint32_t presetId)
    : m_gain(gain)
    , m_attack(attack)
    , m_release(release)
    , m_threshold(threshold)
    , m_ratio(ratio)
    , m_predelay(predelay)
    , m_presetId(presetId)
{
}

int CBassCompressor::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CBassCompressor::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

std::array<float, 6> CBassCompressor::GetParameters() const
{
    return {m_gain, m_attack, m_release, m_threshold, m_ratio, m_predelay};
}

QString CBassCompressor::GetFieldText(int index) const
{
    // Indexes 0 to 5 address the parameter array directly, so index 3 of the low preset reads the
    // threshold, -16; the lower bound keeps a negative index out of the array.
    if (index >= 0 && index < 6)
        return DoubleToText(GetParameters()[static_cast<size_t>(index)]);
    return index == 6 ? m_name : QString();
}

void CBassCompressor::SetFieldText(int index, const QString& text)
{
    // Parsed before the switch whatever the index; for the name the number goes unused.
    const auto value = static_cast<float>(TextToDouble(text));
    switch (index) {
    case 0: m_gain = value; break;
    case 1: m_attack = value; break;
    case 2: m_release = value; break;
    case 3: m_threshold = value; break;
    case 4: m_ratio = value; break;
    case 5: m_predelay = value; break;
    case 6: m_name = text; break;
    default: break;
    }
}

QString CBassCompressor::GetElementName() const
{
    return QStringLiteral("BassCompressor");
}

CBassCompressorLow::CBassCompressorLow()
    : CBassCompressor(2.0f, 2.2f, 800.0f, -16.0f, 4.0f, 4.0f, kCompressorLow)
{
}

CBassCompressorMedium::CBassCompressorMedium()
    : CBassCompressor(5.0f, 1.6f, 600.0f, -20.0f, 6.0f, 3.0f, kCompressorMedium)
{
}

CBassCompressorHigh::CBassCompressorHigh()
    : CBassCompressor(10.0f, 1.2f, 400.0f, -20.0f, 10.0f, 2.0f, kCompressorHigh)
{
}
