// The recurrence rule of a scheduled recording: one row of table RecurringSchedules. Moving a schedule to its next
// occurrence steps its start and end forward by the rule until the start lies after the given time; day numbers
// are set on each date's own month, so a schedule crossing a month end keeps its shape. Weekday numbers run from
// 1 (Sunday) to 7 (Saturday); day lists are decimal numbers joined by "," in the order they were stored.
#pragma once

#include <array>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

class CSchedule;
namespace scheduler {
struct CTrigger;
}

// The numbers of a day list, no more than `capacity`, ending before the first 0 (a piece without digits reads 0).
QList<int> ParseDayList(const QString& list, int capacity);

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

    // The kind a stored RecurringType text names: "1"-"3" or Daily, Weekly, Monthly in any case; else None.
    static int KindFromText(const QString& text);
    static QString KindText(int kind);

    // Steps the schedule's start and end by this rule until the start lies after `now`. A rule that does not move
    // the schedule (no kind, an empty list, a monthly list of only the start's day) leaves it where it is.
    void MoveToNextOccurrence(CSchedule& schedule, const QDateTime& now = QDateTime::currentDateTime()) const;
    // One step of the rule, never looking at the time now.
    void MoveOneOccurrence(CSchedule& schedule) const;

    // Day `day` of the date's month at 00:00:00; a day past the month's end carries into the next month once.
    static QDateTime SetDayOfMonth(const QDateTime& date, int day);
    static int NextListedWeekday(const QList<int>& list, int day, int weekday);
    static int NextListedMonthDay(const QList<int>& list, int day);

    // The rule of a job's trigger: daily with its interval, weekly with the weekdays Sunday (1) to Saturday (7) in
    // that order, monthly with the days in ascending order. A one-time trigger leaves the rule as it was.
    void SetFromTrigger(const scheduler::CTrigger& trigger);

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
