/*
 * Stores the sleep timer as numbered fields plus one nested record for the fade. The child methods
 * describe and take over that record, while SetFieldText can also set the two fade numbers singly;
 * both ways write to the same m_fade, so whichever runs last wins.
 */
#include "core/records/shutdown_timer.h"

#include "core/text/number_text.h"

namespace {

// Index 2 is the slot of the nested record and has no text of its own. The positions must match
// the switches below.
const char16_t* const kFieldNames[] = {u"DurationMins", u"Action", kXmlChildRecordField, u"FadeSeconds", u"FadeVolume"};

} // namespace

// There is a single child, so the index is not looked at. The record stays owned by the timer.
const CXmlSettingsObject* CShutdownTimer::GetChildObject(int) const
{
    return &m_fade;
}

QString CShutdownTimer::GetChildName(const QString&) const
{
    return m_fade.GetElementName();
}

const CXmlRuntimeClass* CShutdownTimer::GetChildClass(const QString&) const
{
    return XmlRuntimeClass<CFadeVolume>();
}

// Copies the two numbers and leaves the record in the list, which goes on owning it. An empty
// list, or a first record of another type, leaves the fade as it was.
void CShutdownTimer::SetChildList(CXmlObjectList& list, const QString&)
{
    if (list.empty())
        return;
    if (const auto* fade = dynamic_cast<const CFadeVolume*>(list.front().get())) {
        m_fade.m_fadeSeconds = fade->m_fadeSeconds;
        m_fade.m_fadeVolume = fade->m_fadeVolume;
    }
}

int CShutdownTimer::GetFieldCount() const
{
    return static_cast<int>(std::size(kFieldNames));
}

QString CShutdownTimer::GetFieldName(int index) const
{
    return XmlFieldName(kFieldNames, index);
}

QString CShutdownTimer::GetFieldText(int index) const
{
    switch (index) {
    case 0: return QString::number(m_durationMins);
    case 1: return QString::number(m_action);
    default: return {}; // the fade is written by its own element
    }
}

void CShutdownTimer::SetFieldText(int index, const QString& text)
{
    switch (index) {
    case 0: m_durationMins = TextToInt32(text); break;
    case 1: m_action = TextToInt32(text); break;
    case 3: m_fade.m_fadeSeconds = TextToInt32(text); break;
    case 4: m_fade.m_fadeVolume = TextToInt32(text); break;
    default: break;
    }
}

QString CShutdownTimer::GetElementName() const
{
    return QStringLiteral("ShutdownTimer");
}

// 90 minutes give 5400 seconds; a negative duration counts as none.
std::int32_t CShutdownTimer::GetDurationSeconds() const
{
    return m_durationMins > 0 ? m_durationMins * 60 : 0;
}
