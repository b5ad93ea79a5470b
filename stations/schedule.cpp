#include "stations/schedule.h"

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
