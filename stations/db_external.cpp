/*
 * Passes each call on to a temporary record set and returns its answer; an empty recurrence ID is
 * answered false without a query, leaving the rule untouched.
 */
#include "stations/db_external.h"

#include "stations/recurring_schedule_record_set.h"
#include "stations/schedule_log_record_set.h"

bool CDBExternal::GetScheduleLog(QList<CScheduleLog>& logs)
{
    logs.clear();
    return CScheduleLogRecordSet().GetLogs(logs);
}

bool CDBExternal::ClearScheduleLog()
{
    return CScheduleLogRecordSet().DeleteAllLogs();
}

bool CDBExternal::GetRecurringSchedules(const CSchedule& schedule, CRecurringSchedule& rule)
{
    return !schedule.m_recurringID.isEmpty() && CRecurringScheduleRecordSet().GetRule(schedule.m_recurringID, rule);
}
