// Schedules, their rules and the schedule log in a real external database file: one row changes at a time, any
// overlap is found, quotes in names mean nothing to the statements, and dates do not depend on the locale.
#include <QtCore/QDir>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "platform/dao/dao_database.h"
#include "stations/db_external.h"
#include "stations/db_stations.h"
#include "stations/due_schedule.h"
#include "stations/recurring_schedule_record_set.h"
#include "stations/schedule_log_record_set.h"
#include "stations/schedule_record_set.h"
#include "stations/schedule_tables.h"
#include "stations/station.h"
#include "stations/station_services.h"

namespace {

QDateTime At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// The default name carries double quotes, so rows built with it also test that quotes pass through
// the statements unchanged.
CSchedule Make(const QString& stationID, const QDateTime& start, const QDateTime& end,
               const QString& name = QStringLiteral("Jazz \"FM\""))
{
    CSchedule s;
    s.m_stationID = stationID;
    s.m_startTime = start;
    s.m_endTime = end;
    s.m_action = QStringLiteral("PlayOnly");
    s.m_stationName = name;
    return s;
}

// The test parameter is a locale name. SetUp makes it the default locale, creates the external
// database and points the station services at it; the tests then write rows directly through
// Insert and read them back through All. Messages the code would show to the user collect in
// m_shown, where a test can count and compare them.
class ScheduleTables : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // A default-constructed QLocale copies the current default, so this has to come before
        // setDefault or TearDown would restore the test's own locale.
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        stations::ResetStationServices();
        // With several streams allowed, UpdateSchedule does not look for overlaps, so the tests
        // start with the setting off.
        streams::StreamSettings().SetAllowMultipleStreams(false);
        m_path = QDir::homePath() + QStringLiteral("/external.mdb");
        QString error;
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(CScheduleTables::Create(m_path, &error)) << error.toStdString();
        auto& services = stations::GetStationServices();
        const QString path = m_path;
        // Index 2 is the one that yields the external database; other indexes get an empty path.
        // The lambda keeps its own copy of the path and does not depend on the fixture.
        services.databaseFile = [path](int index) { return index == 2 ? path : QString(); };
        // This lambda holds a pointer to the fixture, so it must not be called once the fixture is
        // gone; TearDown resets the services before that.
        services.showMessage = [this](const QString& text) { m_shown << text; };
        // Other keys get an empty text, so a message with different words, such as the one for a
        // failed deletion, does not come from this lookup.
        services.languageText = [](const QString& key) {
            return key == u"L_MESS_ALREADY_SCHEDULED2" ? QStringLiteral("Already scheduled: %1") : QString();
        };
    }
    void TearDown() override
    {
        stations::ResetStationServices();
        streams::StreamSettings().SetAllowMultipleStreams(true);
        QLocale::setDefault(m_previousLocale);
    }

    // Writes the row with plain SQL instead of through the record set. No overlap is checked and
    // schedulesChanged is not called, so a test can set up rows that UpdateSchedule would refuse.
    void Insert(const CSchedule& s)
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        // The values are bound by position, so the list must keep the order of the columns named
        // in the statement. The rule's ID is stored here, but the rule itself needs its own row in
        // RecurringSchedules.
        db.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO Schedules (StationID,StartTime,EndTime,Action,RecurringID,"
                                               "StationName) VALUES(?,?,?,?,?,?)"),
                                {s.m_stationID, s.m_startTime, s.m_endTime, s.m_action, s.m_recurringID,
                                 s.m_stationName}));
    }
    // The rows come back with the latest start first, and the tests rely on that when they index
    // into the list.
    QList<CSchedule> All()
    {
        CScheduleRecordSet set;
        QList<CSchedule> rows;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a list.
        EXPECT_TRUE(set.GetSchedules(rows));
        return rows;
    }

    QLocale m_previousLocale;
    QString m_path;
    QStringList m_shown;
};

} // namespace

TEST_P(ScheduleTables, UpdateChangesOnlyTheScheduleOwnRow)
{
    // One ID with both kinds of quote: either would end a string literal early if the ID were
    // pasted into the SQL text.
    const QString id = QStringLiteral("st\"1'");
    Insert(Make(id, At(2, 10), At(2, 11)));
    Insert(Make(id, At(9, 10), At(9, 11)));

    CSchedule moved = Make(id, At(16, 10), At(16, 12, 30));
    moved.m_action = QStringLiteral("RecordOnlySplit");
    CScheduleRecordSet set;
    // The row is looked up by its old start, passed separately, because the schedule itself
    // already holds the new one. The station's ID alone would not do, as it matches both rows.
    ASSERT_TRUE(set.UpdateSchedule(moved, At(9, 10), true));

    const QList<CSchedule> rows = All();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].m_startTime, At(16, 10)) << "newest first";
    EXPECT_EQ(rows[0].m_endTime, At(16, 12, 30));
    EXPECT_EQ(rows[0].m_action, QStringLiteral("RecordOnlySplit"));
    EXPECT_EQ(rows[0].m_stationName, QStringLiteral("Jazz \"FM\""));
    EXPECT_EQ(rows[1].m_startTime, At(2, 10)) << "the station's other schedule keeps its times";
    EXPECT_EQ(rows[1].m_action, QStringLiteral("PlayOnly"));

    EXPECT_FALSE(set.UpdateSchedule(moved, At(20, 10), false)) << "no row started then";
    EXPECT_FALSE(set.UpdateSchedule(CSchedule(), At(2, 10), false)) << "a schedule without dates";
}

// Two spans overlap when each starts before the other ends. Against 10:00 to 12:00, a span from
// 09:00 to 10:01 shares one minute and counts, while 09:00 to 10:00 only touches and does not, so
// schedules may follow each other without a gap.
TEST_P(ScheduleTables, OverlapIsAnyOverlap)
{
    Insert(Make(QStringLiteral("a"), At(5, 10), At(5, 12), QStringLiteral("Rock \"n\" Roll")));
    struct Case
    {
        const char* what;
        QDateTime start, end;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", At(5, 10, 30), At(5, 11), true},
        {"around", At(5, 9), At(5, 13), true},
        {"across the start", At(5, 9), At(5, 10, 1), true},
        {"across the end", At(5, 11, 59), At(5, 14), true},
        {"ends where it starts", At(5, 9), At(5, 10), false},
        {"starts where it ends", At(5, 12), At(5, 13), false},
        {"apart", At(6, 10), At(6, 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScheduleRecordSet set;
        QString name;
        EXPECT_EQ(set.FindOverlap(Make(QStringLiteral("b"), c.start, c.end), &name), c.overlaps);
        // The name is filled in only when an overlap is found, and it is the stored station's
        // name, not that of the schedule being tested.
        EXPECT_EQ(name, c.overlaps ? QStringLiteral("Rock \"n\" Roll") : QString());
    }

    // An update into another station's time is refused with that station's name, unless many streams may run.
    CScheduleRecordSet set;
    // Station b now has a row of its own, which the updates below try to move. Moving it to 11:00
    // to 13:00 on the 5th runs into station a, which holds 10:00 to 12:00 that day.
    Insert(Make(QStringLiteral("b"), At(7, 10), At(7, 11)));
    EXPECT_FALSE(set.UpdateSchedule(Make(QStringLiteral("b"), At(5, 11), At(5, 13)), At(7, 10), true));
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("Already scheduled: Rock \"n\" Roll")});
    // Its own old row never counts against it.
    EXPECT_TRUE(set.UpdateSchedule(Make(QStringLiteral("b"), At(7, 10, 30), At(7, 11, 30)), At(7, 10), true));
    streams::StreamSettings().SetAllowMultipleStreams(true);
    // The old start is 10:30 because the update before this one moved the row there. The target is
    // the same span that was refused above.
    EXPECT_TRUE(set.UpdateSchedule(Make(QStringLiteral("b"), At(5, 11), At(5, 13)), At(7, 10, 30), true))
        << "with many streams allowed nothing is searched";
    // Still the one message from the refusal: the two updates that succeeded showed nothing.
    EXPECT_EQ(m_shown.size(), 1);
}

// Both schedules and both rules belong to station s, so the deletion has to go by the start time
// and the rule's ID. Going by the station would also remove the row of the 4th and the rule named
// other.
TEST_P(ScheduleTables, DeleteRemovesTheRowWithThatStartAndItsRule)
{
    CSchedule repeating = Make(QStringLiteral("s"), At(3, 8), At(3, 9));
    repeating.m_recurringID = QStringLiteral("rule\"7");
    Insert(repeating);
    Insert(Make(QStringLiteral("s"), At(4, 8), At(4, 9)));
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        for (const char* rule : {"rule\"7", "other"})
            db.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO RecurringSchedules (ID,StationID,RecurringType,"
                                                   "RecordEveryDays) VALUES(?,?,?,?)"),
                                    {QString::fromUtf8(rule), QStringLiteral("s"), QStringLiteral("daily"), 2}));
    }

    CScheduleRecordSet set;
    ASSERT_TRUE(set.DeleteSchedule(repeating));
    const QList<CSchedule> rows = All();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].m_startTime, At(4, 8));

    CRecurringScheduleRecordSet rules;
    CRecurringSchedule rule;
    EXPECT_FALSE(rules.GetRule(QStringLiteral("rule\"7"), rule));
    ASSERT_TRUE(rules.GetRule(QStringLiteral("other"), rule));
    EXPECT_EQ(rule.m_kind, int(CRecurringSchedule::Daily)) << "the stored text sets the kind";
    EXPECT_EQ(rule.m_recordEveryDays, 2);
}

// The rule is stored in the table and not set on the schedule in memory, so AdvanceSchedule has to
// find it through m_recurringID. It changes the schedule passed in as well as its row.
TEST_P(ScheduleTables, AStoredRepeatingScheduleAdvancesPastNow)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Ten days back in steps of two reaches today at 06:00. If that is still ahead it is the
    // result, otherwise the day after tomorrow is, so the new start lies within two days of now
    // whatever the hour.
    const QDateTime start(now.date().addDays(-10), QTime(6, 0));
    CSchedule repeating = Make(QStringLiteral("r"), start, start.addSecs(3600));
    repeating.m_recurringID = QStringLiteral("every2");
    Insert(repeating);
    Insert(Make(QStringLiteral("r"), At(1, 6), At(1, 7)));
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        db.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO RecurringSchedules (ID,StationID,RecurringType,"
                                               "RecordEveryDays) VALUES(?,?,?,?)"),
                                {QStringLiteral("every2"), QStringLiteral("r"), QStringLiteral("Daily"), 2}));
    }
    CScheduleRecordSet set;
    ASSERT_TRUE(set.AdvanceSchedule(repeating, now));
    EXPECT_GT(repeating.m_startTime, now);
    EXPECT_LE(repeating.m_startTime, now.addDays(2));
    // An even number of days shows that the steps were counted from the stored start and not from
    // today.
    EXPECT_EQ(start.daysTo(repeating.m_startTime) % 2, 0);
    EXPECT_EQ(repeating.m_startTime.secsTo(repeating.m_endTime), 3600);

    QList<CSchedule> rows = All();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].m_startTime, repeating.m_startTime);
    EXPECT_EQ(rows[1].m_startTime, At(1, 6)) << "the station's other row is untouched";
    EXPECT_FALSE(set.AdvanceSchedule(rows[1], now)) << "a one-off schedule does not repeat";
}

TEST_P(ScheduleTables, LogIsWrittenReadAndCleared)
{
    CScheduleLogRecordSet set;
    CScheduleLog line;
    line.m_stationName = QStringLiteral("Radio \"Eins\"");
    line.m_log = QStringLiteral("Failed to connnect: \"timeout\" for action PlayOnly");
    line.m_startTime = At(1, 23, 59);
    // An entry without a station ID is refused. The same line is accepted below once the ID is
    // set.
    EXPECT_FALSE(set.AddLogEntry(line)) << "no station ID";
    line.m_stationID = QStringLiteral("r1");
    ASSERT_TRUE(set.AddLogEntry(line));
    line.m_stationID = QStringLiteral("r2");
    ASSERT_TRUE(set.AddLogEntry(line));

    QList<CScheduleLog> logs;
    CScheduleLogRecordSet one;
    // The record set's own m_log serves as the filter: with a station ID in it, GetLogs returns
    // that station's entries and leaves out those of r2.
    one.m_log.m_stationID = QStringLiteral("r1");
    ASSERT_TRUE(one.GetLogs(logs));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].m_log, line.m_log);
    EXPECT_EQ(logs[0].m_startTime, At(1, 23, 59));

    ASSERT_TRUE(set.DeleteAllLogs());
    logs.clear();
    // Reading an empty log succeeds with no entries; it is not reported as a failure.
    ASSERT_TRUE(CScheduleLogRecordSet().GetLogs(logs));
    EXPECT_TRUE(logs.isEmpty());
}

// Dropping the table makes the delete statement fail inside the database. The caller must get
// false and one message rather than an exception.
TEST_P(ScheduleTables, AMissingTableIsReportedAsAFailure)
{
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        db.Execute(dao::CDaoSql("DROP TABLE Schedules"));
    }
    CScheduleRecordSet set;
    EXPECT_FALSE(set.DeleteSchedule(Make(QStringLiteral("s"), At(3, 8), At(3, 9))));
    ASSERT_EQ(m_shown.size(), 1);
    // Only the beginning is compared, because the reason after it depends on the database's own
    // error text.
    EXPECT_TRUE(m_shown[0].startsWith(QStringLiteral("Failed to delete schedule\n\nReason: ")));
}

TEST_P(ScheduleTables, FacadesListAdvanceDeleteAndTellTheApplication)
{
    int reloads = 0;
    // The callback counts how often the application is told to reload its schedules. It refers to
    // a local variable, so it is valid only while this test runs.
    stations::GetStationServices().schedulesChanged = [&reloads] { ++reloads; };
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime past(now.date().addDays(-8), QTime(6, 0));
    Insert(Make(QStringLiteral("f"), past, past.addSecs(1800)));
    Insert(Make(QStringLiteral("f"), now.addSecs(-60), now.addSecs(3600))); // under way: not upcoming
    Insert(Make(QStringLiteral("g"), now.addDays(1), now.addDays(1).addSecs(60)));

    // The list starts with a blank schedule to show that GetFutureSchedules replaces what is in it
    // instead of adding to it.
    QList<CSchedule> upcoming{CSchedule()};
    ASSERT_TRUE(CDBStations().GetFutureSchedules(upcoming, now));
    ASSERT_EQ(upcoming.size(), 1);
    EXPECT_EQ(upcoming[0].m_stationID, QStringLiteral("g"));

    CStation station;
    station.m_id = QStringLiteral("f");
    QList<CSchedule> own;
    ASSERT_TRUE(CDBStations().GetStationSchedules(station, own));
    ASSERT_EQ(own.size(), 2);
    EXPECT_EQ(own[1].m_startTime, past) << "newest first";

    // A repeating schedule carried out is moved past now into its own row; the station's other row stays.
    CRecurringSchedule every3;
    every3.m_kind = CRecurringSchedule::Daily;
    every3.m_recordEveryDays = 3;
    CSchedule carried = own[1];
    // The rule is passed in directly here. From eight days back, steps of three give -5, -2 and
    // +1, so the new start is tomorrow at 06:00 whatever the hour now.
    ASSERT_TRUE(CDBStations().UpdateSchedule(carried, every3));
    EXPECT_GT(carried.m_startTime, now);
    EXPECT_EQ(past.daysTo(carried.m_startTime) % 3, 0);
    EXPECT_EQ(reloads, 1);
    // own was read before the update, and its first entry is the schedule under way. Deleting that
    // one leaves just the row that was moved.
    ASSERT_TRUE(CDBStations().DeleteSchedule(own[0], true));
    EXPECT_EQ(reloads, 2);
    own.clear();
    ASSERT_TRUE(CDBStations().GetStationSchedules(station, own));
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].m_startTime, carried.m_startTime);

    CScheduleLog line;
    line.m_stationID = QStringLiteral("f");
    line.m_startTime = now;
    ASSERT_TRUE(CScheduleLogRecordSet().AddLogEntry(line));
    QList<CScheduleLog> logs;
    ASSERT_TRUE(CDBExternal().GetScheduleLog(logs));
    EXPECT_EQ(logs.size(), 1);
    ASSERT_TRUE(CDBExternal().ClearScheduleLog());
    // The list still holds the entry read above, so it ends up empty only because the call
    // replaces its contents.
    ASSERT_TRUE(CDBExternal().GetScheduleLog(logs));
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_EQ(reloads, 2) << "the log is not a schedule";
}

// FinishDueSchedule writes a log entry whether or not the start succeeded, then deals with the
// row: a one-off schedule is deleted, a repeating one is moved on. The weekly schedule is passed
// as failed to show that a failure does not stop it from repeating.
TEST_P(ScheduleTables, ADueScheduleIsLoggedThenMovedOnOrDeleted)
{
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
    CSchedule once = Make(QStringLiteral("o"), At(20, 11, 59), At(20, 13));
    CSchedule weekly = Make(QStringLiteral("w"), At(20, 11, 58), At(20, 12, 30));
    weekly.m_action = QStringLiteral("RecordOnlySplit");
    // The rule is set on the schedule in memory and no row is written to RecurringSchedules, so
    // the next date must come from m_recurrence.
    weekly.m_recurrence.m_kind = CRecurringSchedule::Weekly;
    weekly.m_recurrence.m_daysOfWeek = QStringLiteral("2,6"); // Monday, Friday; 20 March 2026 is a Friday
    Insert(once);
    Insert(weekly);

    ASSERT_TRUE(schedules::FinishDueSchedule(once, true, QString(), now));
    // The error text contains a place marker of its own. If the log line were built with one arg
    // call after another, the action would be put in its place; the expected text below still has
    // the marker.
    ASSERT_TRUE(schedules::FinishDueSchedule(weekly, false, QStringLiteral("Timeout \"%1\""), now));
    EXPECT_EQ(weekly.m_startTime, At(23, 11, 58)) << "the next Monday";

    const QList<CSchedule> rows = All();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].m_stationID, QStringLiteral("w"));
    EXPECT_EQ(rows[0].m_startTime, At(23, 11, 58));
    EXPECT_EQ(rows[0].m_endTime, At(23, 12, 30));

    QList<CScheduleLog> logs;
    ASSERT_TRUE(CDBExternal().GetScheduleLog(logs));
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].m_log, QStringLiteral("Started for action PlayOnly"));
    EXPECT_EQ(logs[1].m_log, QStringLiteral("Failed to connnect: Timeout \"%1\" for action RecordOnlySplit"));
    // The entry carries the time the schedule was dealt with, 12:00, not its planned start of
    // 11:58.
    EXPECT_EQ(logs[1].m_startTime, now);
    EXPECT_EQ(logs[1].m_stationName, QStringLiteral("Jazz \"FM\""));
}

// The two locales write day and month in opposite order, so a date passed as local text could turn
// 2 March into 3 February.
INSTANTIATE_TEST_SUITE_P(Locales, ScheduleTables, testing::Values("en_US", "de_DE"));
