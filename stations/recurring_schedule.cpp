#include "stations/recurring_schedule.h"

CRecurringSchedule::CRecurringSchedule()
{
    Reset(true);
}

void CRecurringSchedule::Reset(bool clearStationID)
{
    if (clearStationID)
        m_stationID.clear();
    m_id.clear();
    m_recurringType.clear();
    m_daysOfWeek.clear();
    m_daysOfMonth.clear();
    m_kind = None;
    m_recordEveryDays = 0;
    m_excludeWeekends = 0;
    m_endNumRecordings = 0;
    m_dayBlock.fill(0);
    m_endDate = QDateTime();
}
