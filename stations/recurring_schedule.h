// The recurrence rule of a scheduled recording: one row of table RecurringSchedules.
#pragma once

#include <array>

#include <QtCore/QDateTime>
#include <QtCore/QString>

class CRecurringSchedule
{
public:
    enum Kind { None = 0, Daily = 1, Weekly = 2, Monthly = 3 };

    CRecurringSchedule();
    virtual ~CRecurringSchedule() = default;
    CRecurringSchedule(const CRecurringSchedule&) = default;
    CRecurringSchedule& operator=(const CRecurringSchedule&) = default;

    // Empties the rule; the station it belongs to is forgotten only when asked.
    void Reset(bool clearStationID);

    QString m_id;
    QString m_stationID;
    QString m_recurringType;
    int m_kind = None;
    int m_recordEveryDays = 0;
    QString m_daysOfWeek;
    QString m_daysOfMonth;
    int m_excludeWeekends = 0;
    int m_endNumRecordings = 0;
    // Carried for the schedule dialog, copied whole.
    std::array<quint8, 48> m_dayBlock{};
    QDateTime m_endDate;
};
