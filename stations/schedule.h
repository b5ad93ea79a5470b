// One scheduled recording: one row of table Schedules; also the schedule a station was started under.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "stations/recurring_schedule.h"

class CSchedule
{
public:
    CSchedule();
    virtual ~CSchedule() = default;
    CSchedule(const CSchedule&) = default;
    CSchedule& operator=(const CSchedule&) = default;

    // Empties the schedule. Start and end become null, so a fresh schedule is neither past nor future.
    void Reset();

    // Start and end are both valid dates: only such a schedule is looked up, updated or deleted.
    bool IsUsable() const;
    // The four recording action words / the two that record without splitting.
    bool IsRecordAction() const;
    bool IsNoSplitAction() const;
    // English (United States) with the flag, else the user's locale; short date and time.
    QString FormatStartTime(bool english) const;
    QString FormatEndTime(bool english) const;

    quint8 m_flag = 0;
    QString m_recurringID;
    CRecurringSchedule m_recurrence;
    QDateTime m_date3;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QString m_action;
    QString m_actionEnd;
    QString m_taskName;
    // Spare texts: the output encoder's name and the job account's user and password of the scheduler.
    QString m_spareText1;
    QString m_stationName;
    QString m_stationID;
    QString m_spareText2;
    QString m_spareText3;
};
