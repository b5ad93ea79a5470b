// Schedules as the program's crontab jobs: what the schedule dialog writes lists back as the same schedules, the
// command words survive any value, and jobs of other names are neither listed nor deleted.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include "platform/scheduler/crontab.h"
#include "recording/schedule_command.h"
#include "recording/task_scheduler.h"
#include "stations/station_services.h"

namespace {

// Gives each test a crontab with foreign lines in it and replaces the application services that
// the scheduler calls, so that messages are collected instead of shown.
class TaskScheduler : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = QDir::homePath() + QStringLiteral("/crontab");
        {
            // The inner block closes the file, and so writes it out, before the scheduler is
            // pointed at it.
            QFile file(m_file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kForeign);
        }
        scheduler::SetCrontabFile(m_file);
        stations::ResetStationServices();
        // The function keeps a pointer to the fixture, so TearDown has to reset the services
        // before the fixture is gone.
        stations::GetStationServices().showMessage = [this](const QString& text) { m_shown << text; };
        // Only one key has a text. Its leading blank matters: the text is appended to the product
        // word to form the message that a test below looks for.
        stations::GetStationServices().languageText = [](const QString& key) {
            return key == u"L_MESS_CANNOT_EMPTY" ? QStringLiteral(" must be part of the name.") : QString();
        };
    }
    void TearDown() override
    {
        scheduler::SetCrontabFile({});
        stations::ResetStationServices();
    }

    // Makes a one-time schedule for the same minute tomorrow. The seconds are dropped because the
    // crontab cannot store them. The task name stays empty, as CreateJob fills it in.
    static CSchedule Schedule(const QString& stationID, int minutes)
    {
        CSchedule s;
        s.m_stationID = stationID;
        s.m_stationName = QStringLiteral("Station ") + stationID;
        const QDateTime now = QDateTime::currentDateTime().addDays(1);
        s.m_startTime = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
        s.m_endTime = s.m_startTime.addSecs(minutes * 60);
        s.m_action = QStringLiteral("RecordOnlySplit");
        s.m_actionEnd = QStringLiteral("Suspend");
        return s;
    }
    // Turns a schedule into what CreateJob needs, with the start and end times reduced to a
    // duration in minutes: 5400 seconds become 90. The station name travels as the comment of the
    // job, and the listing takes it from there. No job name is set, so CreateJob generates one.
    static void Prepare(CTaskScheduler& tasks, const CSchedule& s)
    {
        CScheduleCommand command;
        command.m_stationID = s.m_stationID;
        command.m_durationMinutes = int(s.m_startTime.secsTo(s.m_endTime) / 60);
        command.m_action = s.m_action;
        command.m_actionEnd = s.m_actionEnd;
        tasks.m_applicationPath = QStringLiteral("/usr/bin/true");
        tasks.m_parameters = command.ToWords();
        tasks.m_comment = s.m_stationName;
    }

    static inline const QByteArray kForeign = QByteArrayLiteral("# keep me\n*/5 * * * * /usr/bin/foo\n");
    QString m_file;
    QStringList m_shown;
};

} // namespace

TEST_F(TaskScheduler, JobsListBackAsTheirSchedules)
{
    struct Case
    {
        const char* station;
        int minutes;
        std::function<void(CTaskScheduler&)> rule;
        int kind, everyDays;
        const char* weekdays;
        const char* monthDays;
    };
    // The kinds are 0 once, 1 daily, 2 weekly and 3 monthly. Day lists come back sorted and
    // without impossible days: "6,2,4,9" is listed as "2,4,6", since there is no ninth weekday,
    // and "31,1" as "1,31". The stations differ because the generated name is built from station
    // and start time, and the starts may fall in the same minute.
    const Case cases[] = {
        {"once", 60, [](CTaskScheduler&) {}, 0, 0, "", ""},
        {"daily 1", 90, [](CTaskScheduler& t) { t.SetDailyTrigger(1); }, 1, 1, "", ""},
        {"daily 3", 5, [](CTaskScheduler& t) { t.SetDailyTrigger(3); }, 1, 3, "", ""},
        {"weekly", 30, [](CTaskScheduler& t) { t.SetWeeklyTrigger(QStringLiteral("6,2,4,9")); }, 2, 0, "2,4,6", ""},
        {"monthly", 120, [](CTaskScheduler& t) { t.SetMonthlyTrigger(QStringLiteral("31,1")); }, 3, 0, "", "1,31"},
    };
    QList<CSchedule> written;
    for (const Case& c : cases) {
        CSchedule s = Schedule(QString::fromLatin1(c.station), c.minutes);
        CTaskScheduler tasks;
        Prepare(tasks, s);
        c.rule(tasks);
        // CreateJob writes the generated name into the schedule. The copy for the later comparison
        // and deletion must therefore be taken after this call.
        ASSERT_TRUE(tasks.CreateJob(s)) << tasks.m_errorText.toStdString();
        EXPECT_TRUE(s.m_taskName.startsWith(QStringLiteral("WexlaRadio_Station ")));
        written << s;
    }

    QList<CSchedule> listed;
    // A new object does the listing, so the result can come only from the crontab and not from
    // state left by the writing.
    CTaskScheduler().ListJobs(listed);
    ASSERT_EQ(listed.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].station);
        EXPECT_EQ(listed[i].m_taskName, written[i].m_taskName);
        EXPECT_EQ(listed[i].m_stationID, written[i].m_stationID);
        EXPECT_EQ(listed[i].m_stationName, written[i].m_stationName);
        EXPECT_EQ(listed[i].m_action, QStringLiteral("RecordOnlySplit"));
        EXPECT_EQ(listed[i].m_actionEnd, QStringLiteral("Suspend"));
        EXPECT_EQ(listed[i].m_startTime, written[i].m_startTime);
        // The crontab holds no end time. It is worked out again from the start and the Duration
        // word.
        EXPECT_EQ(listed[i].m_endTime, written[i].m_endTime);
        EXPECT_EQ(listed[i].m_recurrence.m_kind, cases[i].kind);
        EXPECT_EQ(listed[i].m_recurrence.m_recordEveryDays, cases[i].everyDays);
        EXPECT_EQ(listed[i].m_recurrence.m_daysOfWeek, QString::fromLatin1(cases[i].weekdays));
        EXPECT_EQ(listed[i].m_recurrence.m_daysOfMonth, QString::fromLatin1(cases[i].monthDays));
    }

    for (const CSchedule& s : written)
        EXPECT_TRUE(CTaskScheduler().DeleteJob(s));
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With all five jobs deleted the file must be byte for byte what SetUp wrote.
    EXPECT_EQ(file.readAll(), kForeign);
}

TEST_F(TaskScheduler, OnlyNamesWithTheProductWordAreTheProgramJobs)
{
    // A tagged job of another name, and one of ours without a duration.
    scheduler::CCrontab crontab;
    // This job is written through CCrontab, so it carries a valid tag like the program's own jobs.
    // Only its name sets it apart.
    scheduler::CJob other;
    other.name = QStringLiteral("backup");
    other.program = QStringLiteral("/usr/bin/true");
    other.arguments = {QStringLiteral("StationID=9")};
    other.trigger.begin = QDateTime::currentDateTime().addDays(1);
    ASSERT_TRUE(crontab.CreateJob(other));
    // The product word is in lower case here, and the listing below still has to accept it.
    scheduler::CJob noDuration = other;
    noDuration.name = QStringLiteral("wexlaradio_hand_made");
    ASSERT_TRUE(crontab.CreateJob(noDuration));

    QList<CSchedule> listed;
    CTaskScheduler().ListJobs(listed);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].m_taskName, QStringLiteral("wexlaradio_hand_made"));
    EXPECT_EQ(listed[0].m_endTime, listed[0].m_startTime) << "no Duration= word";

    CSchedule foreign;
    foreign.m_taskName = QStringLiteral("backup");
    // Deleting applies the same name rule as listing. The count after it shows that the refused
    // call left both jobs in place.
    EXPECT_FALSE(CTaskScheduler().DeleteJob(foreign));
    QList<scheduler::CJob> jobs;
    ASSERT_TRUE(crontab.ListJobs(jobs));
    EXPECT_EQ(jobs.size(), 2);

    // A name without the word is refused; with a prompt the person may give another.
    CSchedule s = Schedule(QStringLiteral("x"), 10);
    CTaskScheduler tasks;
    Prepare(tasks, s);
    tasks.m_jobName = QStringLiteral("my job");
    // Without a prompt a refused name ends the call with an error code and a text.
    EXPECT_FALSE(tasks.CreateJob(s));
    EXPECT_NE(tasks.m_result, 0);
    EXPECT_TRUE(tasks.m_errorText.contains(QStringLiteral("WexlaRadio must be part of the name.")));

    QStringList asked;
    // The prompt receives the refused name, may replace it, and returns false to cancel. It first
    // sees "my job" and answers with a name already in use, so it is asked again with that answer.
    // The same answer is refused once more, and the third call returns false.
    tasks.m_askJobName = [&asked](QString& name) {
        asked << name;
        name = QStringLiteral("WexlaRadio_hand_made");
        return asked.size() < 3;
    };
    EXPECT_FALSE(tasks.CreateJob(s)) << "the second answer is a name in use (any case), the third cancels";
    // The earlier call left an error code in the same object, so a cancelled call has to clear it.
    EXPECT_EQ(tasks.m_result, 0) << "cancelled: no error to show";
    EXPECT_EQ(asked, (QStringList{QStringLiteral("my job"), QStringLiteral("WexlaRadio_hand_made"),
                                  QStringLiteral("WexlaRadio_hand_made")}));
    // As many messages as questions: the person learns why a name was refused before being asked
    // for another.
    EXPECT_EQ(m_shown.size(), 3);
}

TEST(TaskSchedulerNames, GeneratedNamesAreSafe)
{
    // A default-constructed locale is a copy of the current default, kept here so that it can be
    // put back for the tests that follow.
    const QLocale previous;
    // The name contains the date and time in the short format of the locale, so the expected text
    // needs a fixed one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString name = CTaskScheduler::MakeJobName(QStringLiteral("Jazz FM 1.5\\/x"),
                                                     QDateTime(QDate(2026, 12, 13), QTime(10, 47, 55)));
    QLocale::setDefault(previous);
    // The dot, backslash and slash of the station name are dropped, which turns "1.5\/x" into
    // "15x", while the separators of date and time become underscores. What follows the minutes is
    // left open here and covered by the character check below.
    EXPECT_TRUE(name.startsWith(QStringLiteral("WexlaRadio_Jazz FM 15x_12_13_26_10_47"))) << name.toStdString();
    for (const char* bad : {".", "\\", "/", ":"})
        EXPECT_FALSE(name.contains(QLatin1String(bad))) << bad;
}

TEST(ScheduleCommand, WordsCarryAnyValueAndReadBack)
{
    CScheduleCommand command;
    command.m_stationID = QStringLiteral("id with \"quotes\" and 'blanks'");
    command.m_durationMinutes = 90;
    command.m_mute = true;
    command.m_actionEnd = QStringLiteral("Hibernate");
    command.m_fileName = QStringLiteral("Night 100% \"live\"");
    command.m_recOutput = QStringLiteral("lame mp3 (128)");
    command.m_action = QStringLiteral("PlayAndRecordSplit");
    // Values stand in the words without any quoting, since that is left to the layer that builds
    // the command line. The percent sign of the file name is dropped, because the crontab refuses
    // words that contain one.
    EXPECT_EQ(command.ToWords(),
              (QStringList{QStringLiteral("StationID=id with \"quotes\" and 'blanks'"), QStringLiteral("Duration=90"),
                           QStringLiteral("Mute=true"), QStringLiteral("ActionEnd=Hibernate"),
                           QStringLiteral("FileName=Night 100 \"live\""), QStringLiteral("RecOutput=lame mp3 (128)"),
                           QStringLiteral("Action=PlayAndRecordSplit")}));

    CScheduleCommand back;
    ASSERT_TRUE(back.FromText(command.ToText())) << "the clipboard text reads back";
    // The words are compared, not the fields: the percent sign was already lost in the text, so
    // the two file names differ.
    EXPECT_EQ(back.ToWords(), command.ToWords());

    CScheduleCommand plain;
    plain.m_stationID = QStringLiteral("7");
    // What remains are station, duration, mute, end action and action, which are written even when
    // they hold defaults.
    EXPECT_EQ(plain.ToWords().size(), 5) << "no FileName or RecOutput word when empty";

    CScheduleCommand read;
    // Keys match in any case and order, and as a whole, so "action" is not confused with
    // "ACTIONEND". Quotes around a value are removed, and a word without an equals sign is
    // skipped.
    ASSERT_TRUE(read.FromWords({QStringLiteral("action=PlayOnly"), QStringLiteral("ACTIONEND=CloseApp"),
                                QStringLiteral("stationid=5"), QStringLiteral("FileName=\"a b\""),
                                QStringLiteral("/uninstall")}));
    EXPECT_EQ(read.m_action, QStringLiteral("PlayOnly"));
    EXPECT_EQ(read.m_actionEnd, QStringLiteral("CloseApp"));
    EXPECT_EQ(read.m_fileName, QStringLiteral("a b"));
    EXPECT_FALSE(read.m_hasDuration);
    // The station is the one word that cannot be left out.
    EXPECT_FALSE(CScheduleCommand().FromWords({QStringLiteral("Duration=5")})) << "no station";
}
