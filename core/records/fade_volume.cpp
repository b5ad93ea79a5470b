/*
 * Turns the fade's two numbers into indexed text fields and back. Field 0 is the duration in
 * seconds and field 1 the volume, an order shared by the name table and both switches.
 */
#include "core/records/fade_volume.h"

#include "core/text/number_text.h"

namespace {

const char16_t* const kFieldNames[] = {u"FadeSeconds", u"FadeVolume"};

} // namespace

int CFadeVolume::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CFadeVolume::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CFadeVolume::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_fadeSeconds);
    case 1: return QString::number(m_fadeVolume);
    default: return {};
    }
}

void CFadeVolume::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_fadeSeconds = TextToInt32(text); break;
    case 1: m_fadeVolume = TextToInt32(text); break;
    // Unknown indexes leave the record unchanged.
    default: break;
    }
}

QString CFadeVolume::GetElementName() const
{
    return QStringLiteral("FadeVolume");
}
