/*
 * Clears a schedule, tests its dates and action word, and formats its times. The tests work on the
 * stored texts and dates at the moment of the call, so they follow a change of the public fields
 * at once.
 */
#include "stations/schedule.h"

#include <QtCore/QLocale>

#include "stations/schedule_words.h"

namespace {

QString FormatDate(const QDateTime& date, bool english)
{
    const QLocale locale = english ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    return date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString();
}

} // namespace

CSchedule::CSchedule()
{
    Reset();
}

void CSchedule::Reset()
{
    m_flag = 0;
    m_recurringID.clear();
    m_recurrence.Reset(true);
    m_startTime = QDateTime();
    m_endTime = QDateTime();
    m_action.clear();
    m_actionEnd.clear();
    m_taskName.clear();
    m_spareText1.clear();
    m_stationName.clear();
    m_stationID.clear();
    m_spareText2.clear();
    m_spareText3.clear();
}

bool CSchedule::IsUsable() const
{
    return m_startTime.isValid() && m_endTime.isValid();
}

bool CSchedule::IsRecordAction() const
{
    // Code 0 covers an empty or unknown word. The comparison then takes out PlayOnly, the one
    // known action that does not record, so an action word added to the table counts as recording
    // unless it is excluded here too.
    const int code = schedules::GetActionCode(m_action);
    return code != 0 && m_action != QLatin1String(schedules::kActionPlayOnly);
}

bool CSchedule::IsNoSplitAction() const
{
    return m_action == QLatin1String(schedules::kActionRecordNoSplit) ||
        m_action == QLatin1String(schedules::kActionRecordOnlyNoSplit);
}

QString CSchedule::FormatStartTime(bool english) const
{
    return FormatDate(m_startTime, english);
}

QString CSchedule::FormatEndTime(bool english) const
{
    return FormatDate(m_endTime, english);
}
