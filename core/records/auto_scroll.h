// Automatic scrolling of a text panel (the lyrics): on or off, by how many pixels, how often.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

class CAutoScroll : public CXmlSettingsObject
{
public:
    CAutoScroll() = default;
    CAutoScroll(const CAutoScroll&) = default;
    CAutoScroll& operator=(const CAutoScroll&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    // "On" is written "1" or "0" and read as on only for exactly "1".
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    bool IsOn() const { return m_on; }

    QString m_name;
    bool m_on = false;
    std::int32_t m_pixels = 1;
    std::int32_t m_interval = 500;
};
