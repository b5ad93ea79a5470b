/*
 * Closes a due schedule in two database steps, log line first and then the schedule's row, with a
 * rule deciding whether that row is moved or deleted.
 */
#include "stations/due_schedule.h"

#include "stations/db_external.h"
#include "stations/db_stations.h"
#include "stations/schedule_log_record_set.h"

namespace schedules {

bool FinishDueSchedule(CSchedule& schedule, bool started, const QString& failure, const QDateTime& now)
{
    CScheduleLog line;
    line.m_stationID = schedule.m_stationID;
    line.m_stationName = schedule.m_stationName;
    line.m_startTime = now;
    line.m_log = started ? QString::fromLatin1(kLogStarted).arg(schedule.m_action)
                         : QString::fromLatin1(kLogFailed).arg(failure, schedule.m_action);
    // A failed log write doesn't stop here; it only turns the final answer false.
    const bool logged = CScheduleLogRecordSet().AddLogEntry(line);

    CRecurringSchedule rule = schedule.m_recurrence;
    if (rule.m_kind == CRecurringSchedule::None)
        CDBExternal().GetRecurringSchedules(schedule, rule);
    CDBStations stations;
    if (rule.m_kind == CRecurringSchedule::None)
        return stations.DeleteSchedule(schedule, true) && logged;
    // The update stands left of &&, so it runs even when logging failed.
    return stations.UpdateSchedule(schedule, rule, now) && logged;
}

} // namespace schedules
