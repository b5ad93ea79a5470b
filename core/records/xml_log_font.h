// A font as the settings store it: the fields of a Windows LOGFONT.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

struct LOGFONT
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    QString lfFaceName; // at most kMaxFaceNameLength characters
};

class CXmlLogFont : public CXmlSettingsObject
{
public:
    // The face name field held 32 characters with its terminating zero.
    static constexpr int kMaxFaceNameLength = 31;

    CXmlLogFont() = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    // A longer face name is cut to kMaxFaceNameLength characters.
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    LOGFONT m_lf;
};
