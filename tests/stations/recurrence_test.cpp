// The next occurrence of a repeating schedule, the day lists it reads, and the schedule's words and duration.
#include <gtest/gtest.h>

#include "stations/recurring_schedule.h"
#include "stations/schedule.h"
#include "stations/schedule_words.h"

namespace {

QDateTime At(int y, int m, int d, int hour, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}

// The two day lists go in as the comma-separated text the rule keeps, so parsing them is part of
// what the cases test.
CRecurringSchedule Rule(int kind, int everyDays = 0, const char* weekdays = "", const char* monthDays = "",
                        bool excludeWeekends = false)
{
    CRecurringSchedule rule;
    rule.m_kind = kind;
    rule.m_recordEveryDays = everyDays;
    rule.m_daysOfWeek = QString::fromLatin1(weekdays);
    rule.m_daysOfMonth = QString::fromLatin1(monthDays);
    rule.m_excludeWeekends = excludeWeekends ? 1 : 0;
    return rule;
}

} // namespace

// The end must shift by as many days as the start: Friday 22:00 to Saturday 01:00 moves three
// days, to Monday 22:00 and Tuesday 01:00. Weekdays count from 1 for Sunday, so 2,4 is Monday and
// Wednesday. When the list holds no later day, the step wraps into the next week or month, as from
// Thursday 5 March to Monday 9 March.
TEST(Recurrence, OneStepOfEachRule)
{
    using R = CRecurringSchedule;
    struct Case
    {
        const char* what;
        CRecurringSchedule rule;
        // Where nextStart equals start, the rule has nowhere to go: its list is empty, its kind is
        // None, or its one day of the month is the start's own.
        QDateTime start, end, nextStart, nextEnd;
    };
    // 6 March 2026 is a Friday.
    const Case cases[] = {
        {"daily over a weekend moves to Monday, the end stays a day later", Rule(R::Daily, 1, "", "", true),
         At(2026, 3, 6, 22), At(2026, 3, 7, 1), At(2026, 3, 9, 22), At(2026, 3, 10, 1)},
        {"daily every 3 across January's end", Rule(R::Daily, 3), At(2026, 1, 30, 8), At(2026, 1, 30, 9),
         At(2026, 2, 2, 8), At(2026, 2, 2, 9)},
        {"daily from 27 February of a leap year", Rule(R::Daily, 3), At(2024, 2, 27, 8), At(2024, 2, 27, 9),
         At(2024, 3, 1, 8), At(2024, 3, 1, 9)},
        {"daily from 27 February of a common year", Rule(R::Daily, 3), At(2026, 2, 27, 8), At(2026, 2, 27, 9),
         At(2026, 3, 2, 8), At(2026, 3, 2, 9)},
        {"daily, a schedule crossing the month end", Rule(R::Daily, 1), At(2026, 1, 31, 23), At(2026, 2, 1, 1),
         At(2026, 2, 1, 23), At(2026, 2, 2, 1)},
        {"weekly 2,4 from a Monday", Rule(R::Weekly, 0, "2,4"), At(2026, 3, 2, 7), At(2026, 3, 2, 8),
         At(2026, 3, 4, 7), At(2026, 3, 4, 8)},
        {"weekly 2,4 from a Thursday", Rule(R::Weekly, 0, "2,4"), At(2026, 3, 5, 7), At(2026, 3, 5, 8),
         At(2026, 3, 9, 7), At(2026, 3, 9, 8)},
        {"weekly list in stored order, from a Saturday", Rule(R::Weekly, 0, "2,3,4,5,6,7,1"), At(2026, 3, 7, 7),
         At(2026, 3, 7, 8), At(2026, 3, 9, 7), At(2026, 3, 9, 8)},
        {"weekly across the year's end", Rule(R::Weekly, 0, "2"), At(2025, 12, 29, 7), At(2025, 12, 29, 8),
         At(2026, 1, 5, 7), At(2026, 1, 5, 8)},
        {"monthly 1,15 from the 20th", Rule(R::Monthly, 0, "", "1,15"), At(2026, 3, 20, 7), At(2026, 3, 20, 8),
         At(2026, 4, 1, 7), At(2026, 4, 1, 8)},
        {"monthly 1,15 from the 10th", Rule(R::Monthly, 0, "", "1,15"), At(2026, 3, 10, 7), At(2026, 3, 10, 8),
         At(2026, 3, 15, 7), At(2026, 3, 15, 8)},
        {"monthly 31,1 from 31 January", Rule(R::Monthly, 0, "", "31,1"), At(2026, 1, 31, 7), At(2026, 1, 31, 8),
         At(2026, 2, 1, 7), At(2026, 2, 1, 8)},
        {"monthly from December", Rule(R::Monthly, 0, "", "5"), At(2026, 12, 20, 7), At(2026, 12, 20, 8),
         At(2027, 1, 5, 7), At(2027, 1, 5, 8)},
        {"monthly, only the start's own day", Rule(R::Monthly, 0, "", "15"), At(2026, 3, 15, 7), At(2026, 3, 15, 8),
         At(2026, 3, 15, 7), At(2026, 3, 15, 8)},
        {"weekly with no day", Rule(R::Weekly), At(2026, 3, 5, 7), At(2026, 3, 5, 8), At(2026, 3, 5, 7),
         At(2026, 3, 5, 8)},
        {"no rule", Rule(R::None, 1, "2", "3"), At(2026, 3, 5, 7), At(2026, 3, 5, 8), At(2026, 3, 5, 7),
         At(2026, 3, 5, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSchedule schedule;
        schedule.m_startTime = c.start;
        schedule.m_endTime = c.end;
        c.rule.MoveOneOccurrence(schedule);
        EXPECT_EQ(schedule.m_startTime, c.nextStart);
        EXPECT_EQ(schedule.m_endTime, c.nextEnd);
    }
}

// Single steps repeat until the start lies after now. Every 2 days from 27 February lands on the
// odd days of March; 19 March 09:00 is before now, so the answer is 21 March. A start already
// ahead still moves once, and a step that leaves the start where it was has to end the loop, or it
// would run for ever.
TEST(Recurrence, StepsUntilTheStartIsAfterNow)
{
    using R = CRecurringSchedule;
    // Noon on a Friday, three hours after the cases' 09:00, so the Friday occurrence of the 2,6
    // rule has passed and Monday the 23rd is next.
    const QDateTime now = At(2026, 3, 20, 12);
    struct Case
    {
        const char* what;
        CRecurringSchedule rule;
        QDateTime start, nextStart;
    };
    const Case cases[] = {
        {"daily every 2, weeks past", Rule(R::Daily, 2), At(2026, 2, 27, 9), At(2026, 3, 21, 9)},
        {"weekly 2,6, weeks past", Rule(R::Weekly, 0, "2,6"), At(2026, 2, 2, 9), At(2026, 3, 23, 9)},
        {"monthly 1,15, months past", Rule(R::Monthly, 0, "", "1,15"), At(2025, 11, 1, 9), At(2026, 4, 1, 9)},
        {"already in the future: one step", Rule(R::Daily, 1), At(2026, 4, 1, 9), At(2026, 4, 2, 9)},
        {"a rule that cannot move stops", Rule(R::Monthly, 0, "", "15"), At(2026, 1, 15, 9), At(2026, 1, 15, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSchedule schedule;
        schedule.m_startTime = c.start;
        schedule.m_endTime = c.start.addSecs(3600);
        c.rule.MoveToNextOccurrence(schedule, now);
        EXPECT_EQ(schedule.m_startTime, c.nextStart);
        EXPECT_EQ(schedule.m_endTime, c.nextStart.addSecs(3600));
    }
}

// A day beyond the month's end spills over by the days left: 31 in April is 31 - 30 = 1 May, and
// 35 in December is 35 - 31 = 4 January of the next year. The time of day is dropped, 05:00
// becoming midnight, so a caller that needs the hour must set it again.
TEST(Recurrence, DayOfMonthCarriesOnce)
{
    EXPECT_EQ(CRecurringSchedule::SetDayOfMonth(At(2026, 4, 10, 5), 31), At(2026, 5, 1, 0));
    EXPECT_EQ(CRecurringSchedule::SetDayOfMonth(At(2026, 12, 10, 5), 35), At(2027, 1, 4, 0));
    EXPECT_EQ(CRecurringSchedule::SetDayOfMonth(At(2024, 2, 1, 5), 29), At(2024, 2, 29, 0));
    EXPECT_EQ(CRecurringSchedule::SetDayOfMonth(At(2100, 2, 1, 5), 29), At(2100, 3, 1, 0)) << "no leap year";
}

TEST(Recurrence, DayListsAndKindTexts)
{
    // An empty piece is skipped and reading goes on, unlike the piece without digits below, which
    // stops it.
    EXPECT_EQ(ParseDayList(QStringLiteral("2,,4,6"), 100), (QList<int>{2, 4, 6}));
    EXPECT_EQ(ParseDayList(QStringLiteral("1,x,3"), 100), QList<int>{1}) << "a piece without digits ends the list";
    EXPECT_EQ(ParseDayList(QStringLiteral("1,2,3"), 2), (QList<int>{1, 2}));
    EXPECT_EQ(ParseDayList(QString(), 8), QList<int>{});

    // A kind may be given as its number or its word. Case and surrounding spaces do not matter,
    // and a text that matches neither, such as 4, becomes 0.
    const std::pair<const char*, int> kinds[] = {{"1", 1},       {"Daily", 1},  {"weekly", 2},  {"2", 2},
                                                 {"MONTHLY", 3}, {"3", 3},      {"0", 0},       {"", 0},
                                                 {"4", 0},       {"yearly", 0}, {" daily ", 1}};
    for (const auto& [text, kind] : kinds)
        EXPECT_EQ(CRecurringSchedule::KindFromText(QString::fromLatin1(text)), kind) << text;
}

// The span is rounded to whole seconds, then cut to whole minutes: 3599.6 s becomes 3600 s and 60
// minutes, 3599.4 s becomes 3599 s and 59 minutes. Negative spans mirror this, cutting toward
// zero.
TEST(ScheduleWords, DurationRoundsToTheNearestHalfSecondThenCuts)
{
    const QDateTime start = At(2026, 3, 1, 10);
    const std::pair<qint64, int> cases[] = {{3599600, 60}, {3599400, 59},   {5400000, 90}, {0, 0},
                                            {-3599600, -60}, {-3599400, -59}, {29999, 0}};
    for (const auto& [ms, minutes] : cases)
        EXPECT_EQ(schedules::DurationMinutes(start, start.addMSecs(ms)), minutes) << ms;
    // An invalid end leaves no span to measure and counts as 0 minutes.
    EXPECT_EQ(schedules::DurationMinutes(start, QDateTime()), 0);
}

TEST(ScheduleWords, WordsAreExactAndClassifyTheAction)
{
    // Word and code must be inverses for 1 to 5; outside that range the word is empty, and an
    // unknown word maps back to 0.
    for (int code = 1; code <= 5; ++code) {
        EXPECT_EQ(schedules::GetActionCode(schedules::GetActionWord(code)), code);
        EXPECT_EQ(schedules::GetEndActionCode(schedules::GetEndActionWord(code)), code);
    }
    EXPECT_EQ(schedules::GetActionWord(0), QString());
    EXPECT_EQ(schedules::GetEndActionWord(6), QString());
    EXPECT_EQ(schedules::GetActionCode(QStringLiteral("playonly")), 0) << "case matters";

    // In this table noSplit implies records. The match is on exact spelling, so the all-lowercase
    // word counts as neither.
    struct Case
    {
        const char* word;
        bool records, noSplit;
    };
    const Case cases[] = {{"PlayAndRecordSplit", true, false}, {"PlayAndRecordNoSplit", true, true},
                          {"PlayOnly", false, false},          {"RecordOnlySplit", true, false},
                          {"RecordOnlyNoSplit", true, true},   {"recordonlynosplit", false, false}};
    for (const Case& c : cases) {
        CSchedule s;
        s.m_action = QString::fromLatin1(c.word);
        EXPECT_EQ(s.IsRecordAction(), c.records) << c.word;
        EXPECT_EQ(s.IsNoSplitAction(), c.noSplit) << c.word;
    }
}
