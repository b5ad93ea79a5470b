// The volume fade of the sleep timer: how long it fades and to which volume.
#pragma once

#include <cstdint>

#include "core/xml/xml_settings_object.h"

class CFadeVolume : public CXmlSettingsObject
{
public:
    CFadeVolume() = default;
    CFadeVolume(const CFadeVolume&) = default;
    CFadeVolume& operator=(const CFadeVolume&) = default;

    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    std::int32_t m_fadeSeconds = 0;
    std::int32_t m_fadeVolume = 0;
};
