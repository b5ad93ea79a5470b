// A preset of the dynamic-range compressor effect: its six parameters, in the order the effect takes them, and a
// name. The three fixed presets are classes of their own.
#pragma once

#include <array>
#include <cstdint>

#include "core/xml/xml_settings_object.h"

// Preset ids: the fixed presets; the settings give their custom presets the ids that follow.
enum ECompressorPreset : std::uint32_t {
    kCompressorLow = 1,
    kCompressorMedium = 2,
    kCompressorHigh = 3,
};

class CBassCompressor : public CXmlSettingsObject
{
public:
    CBassCompressor() = default;
    CBassCompressor(const CBassCompressor&) = default;
    CBassCompressor& operator=(const CBassCompressor&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    // Numbers as "%f" in the C locale, whatever the user's locale.
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    // Gain, attack, release, threshold, ratio, pre-delay: the effect's parameters in order.
    std::array<float, 6> GetParameters() const;

    float m_gain = 0;
    float m_attack = 0;
    float m_release = 0;
    float m_threshold = 0;
    float m_ratio = 0;
    float m_predelay = 0;
    QString m_name;
    // Not stored.
    std::uint32_t m_id2 = 0;
    std::uint32_t m_presetId = 0;

protected:
    CBassCompressor(float gain, float attack, float release, float threshold, float ratio, float predelay,
                    std::uint32_t presetId);
};

class CBassCompressorLow : public CBassCompressor
{
public:
    CBassCompressorLow();
};

class CBassCompressorMedium : public CBassCompressor
{
public:
    CBassCompressorMedium();
};

class CBassCompressorHigh : public CBassCompressor
{
public:
    CBassCompressorHigh();
};
