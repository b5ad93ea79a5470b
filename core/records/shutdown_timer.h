// The sleep timer: after how many minutes which end action runs, with the volume fade before it.
//
// Stored as one element whose attributes are DurationMins, Action and two empty placeholders FadeSeconds and
// FadeVolume, with the fade as a nested "FadeVolume" element. On reading, the empty placeholders first set the fade
// to 0 and the nested element then sets the stored values.
#pragma once

#include <cstdint>

#include "core/records/fade_volume.h"

class CShutdownTimer : public CXmlSettingsObject
{
public:
    CShutdownTimer() = default;
    CShutdownTimer(const CShutdownTimer&) = default;
    CShutdownTimer& operator=(const CShutdownTimer&) = default;

    const CXmlSettingsObject* GetChildObject(int fieldIndex) const override;
    QString GetChildName(const QString& name) const override;
    const CXmlRuntimeClass* GetChildClass(const QString& name) const override;
    // Takes the fade values of the list's first record.
    void SetChildList(CXmlObjectList& list, const QString& name) override;
    int GetFieldCount() const override;
    QString GetFieldName(int index) const override;
    QString GetFieldText(int index) const override;
    void SetFieldText(int index, const QString& text) override;
    QString GetElementName() const override;

    // The duration in seconds; 0 when no duration is set.
    std::int32_t GetDurationSeconds() const;

    std::int32_t m_durationMins = 0;
    std::int32_t m_action = 0; // the end action's code
    CFadeVolume m_fade;
};
