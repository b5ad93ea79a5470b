/*
 * Works out when a recurring recording runs next and takes its rule over from a scheduler trigger.
 * MoveToNextOccurrence repeats MoveOneOccurrence, which picks a day number by kind, moves start
 * and end there through SetDayOfMonth and puts the clock times back. Day lists are comma-separated
 * texts counted from 1, with Sunday as weekday 1.
 */
#include "stations/recurring_schedule.h"

#include "platform/scheduler/crontab.h"
#include "stations/schedule.h"

namespace {

// A rule that keeps moving less than this many times before passing `now` is advanced; more means a broken rule.
constexpr int kMaxOccurrenceSteps = 100000;
// Entries read from a day list before the rest is ignored, well above 7 weekdays or 31 month days.
constexpr int kDayListCapacity = 100;

// Reads blanks, a sign and digits, and stops at the first other character: "12abc" is 12, "abc" is
// 0. No digit is added once the value reaches 100000000, so the result stays below 1000000000 and
// fits an int.
int PlainDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000)
        value = value * 10 + (text[i++].unicode() - u'0');
    return int(negative ? -value : value);
}

// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

QDateTime NextMonth(const QDateTime& date)
{
    // Goes to the first of the month, a day every month has; the caller sets the wanted day
    // afterwards.
    const QDate d = date.date();
    return QDateTime(QDate(d.month() == 12 ? d.year() + 1 : d.year(), d.month() == 12 ? 1 : d.month() + 1, 1),
                     QTime(0, 0));
}

} // namespace

QList<int> ParseDayList(const QString& list, int capacity)
{
    QList<int> numbers;
    qsizetype pos = 0;
    while (pos < list.size() && numbers.size() < capacity) {
        qsizetype comma = list.indexOf(u',', pos);
        if (comma < 0)
            comma = list.size();
        const int number = PlainDecimal(QStringView(list).mid(pos, comma - pos));
        pos = comma;
        while (pos < list.size() && list[pos] == u',')
            ++pos;
        // A zero ends the list, and so does text that is no number: "3,,5" gives 3 and 5, but
        // "3,x,5" only 3.
        if (number == 0)
            break;
        numbers.append(number);
    }
    return numbers;
}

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

int CRecurringSchedule::KindFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t == u"1" || t.compare(u"Daily", Qt::CaseInsensitive) == 0)
        return Daily;
    if (t == u"2" || t.compare(u"Weekly", Qt::CaseInsensitive) == 0)
        return Weekly;
    if (t == u"3" || t.compare(u"Monthly", Qt::CaseInsensitive) == 0)
        return Monthly;
    return None;
}

QString CRecurringSchedule::KindText(int kind)
{
    // Writes the number, never the word; KindFromText reads both.
    return kind >= Daily && kind <= Monthly ? QString::number(kind) : QString();
}

QDateTime CRecurringSchedule::SetDayOfMonth(const QDateTime& date, int day)
{
    int year = date.date().year();
    int month = date.date().month();
    // An invalid date has month 0, which must not reach the table in DaysInMonth.
    if (month < 1)
        return QDateTime();
    const int days = DaysInMonth(year, month);
    // Carries over one month end only: day 35 in January becomes 4 February. A day that does not
    // fit the month reached gives an invalid date.
    if (day > days) {
        day -= days;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

int CRecurringSchedule::NextListedWeekday(const QList<int>& list, int day, int weekday)
{
    // The first match wins, so the list must ascend to give the nearest day. On day 10, weekday 4,
    // the list 2,6 gives day 12; the list 2 alone wraps round to 10 + 2 - 4 + 7 = 15. The result
    // may pass the month's end, which SetDayOfMonth carries over.
    for (int number : list) {
        if (number > weekday)
            return day + (number - weekday);
    }
    for (int number : list) {
        if (number <= weekday)
            return day + number - weekday + 7;
    }
    return day;
}

int CRecurringSchedule::NextListedMonthDay(const QList<int>& list, int day)
{
    for (int number : list) {
        if (number > day)
            return number;
    }
    for (int number : list) {
        if (number < day)
            return number;
    }
    return day;
}

void CRecurringSchedule::MoveOneOccurrence(CSchedule& schedule) const
{
    const QDateTime s0 = schedule.m_startTime;
    const QDateTime e0 = schedule.m_endTime;
    if (!s0.isValid() || !e0.isValid())
        return;
    QDateTime s = s0;
    QDateTime e = e0;
    // The difference of day numbers, negative across a month end: from 31 January to 1 February it
    // is -30. A daily step of 1 then asks for days 32 and 2, giving 1 and 2 February.
    const int span = e0.date().day() - s0.date().day();
    const auto moveTo = [&](int day) {
        s = SetDayOfMonth(s, day);
        e = SetDayOfMonth(e, day + span);
    };

    switch (m_kind) {
    case Daily:
        moveTo(s.date().day() + m_recordEveryDays);
        if (m_excludeWeekends && s.isValid()) {
            // Both tests run in turn, so a Saturday moves to Sunday and from there to Monday; the
            // order matters.
            if (s.date().dayOfWeek() == Qt::Saturday)
                moveTo(s.date().day() + 1);
            if (s.date().dayOfWeek() == Qt::Sunday)
                moveTo(s.date().day() + 1);
        }
        break;
    case Weekly: {
        const QList<int> days = ParseDayList(m_daysOfWeek, kDayListCapacity);
        // Turns Qt's numbering into the list's: Sunday 7 becomes 1, Monday 1 becomes 2.
        const int weekday = s.date().dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
        const int day = NextListedWeekday(days, s.date().day(), weekday);
        if (day != 0)
            moveTo(day);
        break;
    }
    case Monthly: {
        const QList<int> days = ParseDayList(m_daysOfMonth, kDayListCapacity);
        const int day = NextListedMonthDay(days, s.date().day());
        if (day != 0) {
            // A smaller number lies in the following month: with 5,20 on 20 March, both dates
            // first go to 1 April and then to the chosen day.
            if (day < s.date().day()) {
                s = NextMonth(s);
                e = NextMonth(e);
            }
            moveTo(day);
        }
        break;
    }
    default: return;
    }
    // Start and end change together or not at all; an unchanged start also ends the loop in
    // MoveToNextOccurrence.
    if (!s.isValid() || !e.isValid())
        return;
    // SetDayOfMonth returns midnight, so the original times are restored.
    s.setTime(s0.time());
    e.setTime(e0.time());
    schedule.m_startTime = s;
    schedule.m_endTime = e;
}

void CRecurringSchedule::MoveToNextOccurrence(CSchedule& schedule, const QDateTime& now) const
{
    for (int step = 0; step < kMaxOccurrenceSteps; ++step) {
        const QDateTime before = schedule.m_startTime;
        MoveOneOccurrence(schedule);
        // Stops past now or when the start no longer advances. A daily rule from 1 May 08:00, with
        // now at 3 May 09:00, ends on 4 May 08:00. At least one move is tried, even if the start
        // already lies ahead.
        if (schedule.m_startTime <= before || schedule.m_startTime > now)
            return;
    }
}

void CRecurringSchedule::SetFromTrigger(const scheduler::CTrigger& trigger)
{
    // Bit 0 stands for day 1, so weekday flags 34 (bits 1 and 5) become "2,6", the form
    // ParseDayList reads.
    const auto bitList = [](quint32 bits, int count) {
        QStringList days;
        for (int i = 0; i < count; ++i) {
            if (bits & (1u << i))
                days.append(QString::number(i + 1));
        }
        return days.join(u',');
    };
    switch (trigger.kind) {
    case scheduler::ETriggerKind::Daily:
        m_kind = Daily;
        m_recordEveryDays = trigger.daysInterval;
        break;
    case scheduler::ETriggerKind::Weekly:
        m_kind = Weekly;
        m_daysOfWeek = bitList(trigger.weekdayFlags, 7);
        break;
    case scheduler::ETriggerKind::MonthlyDate:
        m_kind = Monthly;
        m_daysOfMonth = bitList(trigger.monthDays, 31);
        break;
    // A single run is no recurrence, so all fields stay as they were.
    case scheduler::ETriggerKind::Once: return;
    }
    m_recurringType = KindText(m_kind);
}
