// One keyboard accelerator entry (flags, key, command), as a bookmark carries it for its hot key.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

class CXmlAccelerator : public CXmlSettingsObject
{
public:
    CXmlAccelerator() = default;
    CXmlAccelerator(const CXmlAccelerator&) = default;
    CXmlAccelerator& operator=(const CXmlAccelerator&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    std::uint8_t m_fVirt = 0;
    std::uint16_t m_key = 0;
    std::uint16_t m_cmd = 0;
};
