// The door to the external database's schedule log and recurrence rules for the rest of the program. Each call
// builds its record set on the stack, runs one query or statement and closes it again.
#pragma once

#include <QtCore/QList>

#include "stations/schedule.h"
#include "stations/schedule_log.h"

class CDBExternal
{
public:
    // Empties the list, then every log line; errors shown.
    bool GetScheduleLog(QList<CScheduleLog>& logs);
    bool ClearScheduleLog();
    // The rule the schedule's recurrence ID names: true with the copy when its row exists.
    bool GetRecurringSchedules(const CSchedule& schedule, CRecurringSchedule& rule);
};
