// CDBStations: the wish list, the exclude list and the stored schedules.
#include "stations/db_stations.h"

#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/schedule_record_set.h"
#include "stations/station.h"

bool CDBStations::GetRecordingWishes(CBaseWishList<CRecordingWish>& list)
{
    return CRecordingWishListRecordSet().GetWishes(list);
}

bool CDBStations::GetExcludeTags(CBaseWishList<CExcludeTags>& list)
{
    return CExcludeListRecordSet().GetExcludeTags(list);
}

bool CDBStations::UpdateSchedule(CSchedule& schedule, const CRecurringSchedule& rule, const QDateTime& now)
{
    // Taken before the rule moves the schedule, because the stored row is found by its old start;
    // read afterwards, it would name a row that doesn't exist yet.
    const QDateTime oldStart = schedule.m_startTime;
    rule.MoveToNextOccurrence(schedule, now);
    return CScheduleRecordSet().UpdateSchedule(schedule, oldStart, false);
}

bool CDBStations::DeleteSchedule(const CSchedule& schedule, bool showErrors)
{
    CScheduleRecordSet set;
    set.m_bShowErrors = showErrors;
    return set.DeleteSchedule(schedule);
}

bool CDBStations::GetStationSchedules(const CStation& station, QList<CSchedule>& schedules)
{
    CScheduleRecordSet set;
    // The station ID set in the record set's own schedule is what limits the read to this station.
    set.m_schedule.m_stationID = station.GetID();
    return set.GetSchedules(schedules);
}

bool CDBStations::GetFutureSchedules(QList<CSchedule>& schedules, const QDateTime& now)
{
    schedules.clear();
    QList<CSchedule> rows;
    // Read into a separate list and filtered below, so rows read before an error still reach the
    // caller although the answer is false.
    const bool read = CScheduleRecordSet().GetSchedules(rows);
    for (const CSchedule& row : rows) {
        // Both comparisons are strict: at 10:00, a schedule from 9:30 to 10:30 is left out, as is
        // one starting at exactly 10:00.
        if (row.IsUsable() && row.m_startTime > now && row.m_endTime > now)
            schedules.append(row);
    }
    return read;
}
