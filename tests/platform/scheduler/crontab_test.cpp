// Jobs in a crontab file: what is written lists back, other lines survive byte for byte, and what cron would run
// (through /bin/sh, with an empty environment) starts the program with exactly its words on exactly the rule's days.
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include "platform/scheduler/crontab.h"
#include "platform/scheduler/shell_words.h"
#include "tests/support/argv_recorder.h"

using scheduler::CCrontab;
using scheduler::CJob;
using scheduler::ETriggerKind;

namespace {

// Lines of other programs and of the user, with a "%" of cron's own and bytes that are not UTF-8.
const QByteArray kForeign = QByteArrayLiteral("MAILTO=someone\n"
                                              "# my backup\n"
                                              "0 3 * * * tar czf /backup/$(date +\\%F).tgz /home \xff\xfe\n"
                                              "# KvStreamer job a tag without its line\n"
                                              "\n");

// Builds a job whose program path holds a blank and whose comment holds a percent sign, so tests
// that list it back cover both. An empty argument list is replaced by two plain words, so a job
// without arguments cannot be made here. The interval, weekday and month-day fields keep their
// defaults; a caller that wants a valid recurring rule has to set them.
CJob Job(const QString& name, ETriggerKind kind, const QDateTime& begin, QStringList arguments = {})
{
    CJob job;
    job.name = name;
    job.program = QStringLiteral("/opt/kv streamer/KvStreamer");
    job.arguments = arguments.isEmpty() ? QStringList{QStringLiteral("StationID=7"), QStringLiteral("Action=PlayOnly")}
                                        : arguments;
    job.comment = QStringLiteral("Jazz FM 100%");
    job.trigger.kind = kind;
    job.trigger.begin = begin;
    return job;
}

// Points the scheduler at a plain file under the home folder, so a test can put bytes there, let
// the scheduler change them and compare the result byte for byte.
class Crontab : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = QDir::homePath() + QStringLiteral("/crontab");
        // Only the path is set. A test that needs lines in the file calls WriteFile itself.
        scheduler::SetCrontabFile(m_file);
    }
    // The path is process-wide state and would otherwise outlast the test that set it.
    void TearDown() override { scheduler::SetCrontabFile({}); }

    // Replaces the whole content, since WriteOnly truncates. A failed open ends only this helper,
    // not the test that called it.
    void WriteFile(const QByteArray& content)
    {
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that is missing or cannot be opened reads as empty, so a check for emptiness accepts
    // both no file and a file without content.
    QByteArray ReadFile()
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs a command as cron would: /bin/sh with almost no environment.
    static int RunLikeCron(const QString& command, const QStringList& environment = {})
    {
        QProcess process;
        // "env -i" drops the environment of the test process, so the command sees just the
        // assignments listed here. Those of the caller come after the fixed ones, and env applies
        // them in order, so a PATH= given by a test replaces the one above it.
        process.start(QStringLiteral("/usr/bin/env"),
                      QStringList{QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin"),
                                  QStringLiteral("HOME=") + QDir::homePath(), QStringLiteral("SHELL=/bin/sh")} +
                          environment + QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
        process.waitForFinished(60000);
        return process.exitCode();
    }

    QString m_file;
};

} // namespace

TEST_F(Crontab, JobsListBackAndOtherLinesSurvive)
{
    // One of these lines starts like the tag of a job but has no job line after it. It has to
    // count as foreign text and must not swallow or lose what follows.
    WriteFile(kForeign);
    const QDateTime begin = QDateTime::currentDateTime().addDays(2);
    // A cron line knows no seconds, so the start is cut to the minute. With the seconds left in,
    // the comparison of the listed start time below would fail.
    const QDateTime start(begin.date(), QTime(begin.time().hour(), begin.time().minute()));

    CJob once = Job(QStringLiteral("WexlaRadio_once"), ETriggerKind::Once, start);
    CJob daily = Job(QStringLiteral("WexlaRadio_daily"), ETriggerKind::Daily, start);
    daily.trigger.daysInterval = 3;
    // Quotes of both kinds and letters outside Latin-1 have to pass through the shell quoting and
    // the encoding of the file.
    CJob weekly = Job(QStringLiteral("WexlaRadio_weekly"), ETriggerKind::Weekly, start,
                      {QStringLiteral("StationID=a \"b\" 'c'"), QStringLiteral("Кино 日本語")});
    // Bits 1, 3 and 5 stand for Monday, Wednesday and Friday, the same numbers cron uses for
    // weekdays.
    weekly.trigger.weekdayFlags = 0x02 | 0x08 | 0x20;
    CJob monthly = Job(QStringLiteral("WexlaRadio_monthly"), ETriggerKind::MonthlyDate, start);
    // Bit n stands for day n + 1, so bit 0 is the 1st and bit 30 the 31st.
    monthly.trigger.monthDays = 1u | (1u << 30);

    CCrontab crontab;
    for (const CJob& job : {once, daily, weekly, monthly})
        ASSERT_TRUE(crontab.CreateJob(job)) << crontab.GetErrorText().toStdString();
    EXPECT_FALSE(crontab.CreateJob(Job(QStringLiteral("wexlaradio_ONCE"), ETriggerKind::Once, start)))
        << "a name in use (in any case) is refused";
    EXPECT_FALSE(crontab.GetErrorText().isEmpty());

    QList<CJob> jobs;
    ASSERT_TRUE(crontab.ListJobs(jobs));
    // Four also shows that the refused duplicate left nothing behind. The check has to stop the
    // test, because the loop below indexes the list without looking at its size.
    ASSERT_EQ(jobs.size(), 4);
    const CJob* expected[] = {&once, &daily, &weekly, &monthly};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i]->name.toStdString());
        EXPECT_EQ(jobs[i].name, expected[i]->name);
        EXPECT_EQ(jobs[i].program, expected[i]->program);
        EXPECT_EQ(jobs[i].arguments, expected[i]->arguments);
        EXPECT_EQ(jobs[i].comment, expected[i]->comment);
        EXPECT_EQ(jobs[i].trigger.kind, expected[i]->trigger.kind);
        EXPECT_EQ(jobs[i].trigger.begin, start);
        EXPECT_EQ(jobs[i].trigger.daysInterval, expected[i]->trigger.daysInterval);
        EXPECT_EQ(jobs[i].trigger.weekdayFlags, expected[i]->trigger.weekdayFlags);
        EXPECT_EQ(jobs[i].trigger.monthDays, expected[i]->trigger.monthDays);
    }
    // The last byte, the newline of the closing blank line, is left out of the comparison, so how
    // that blank line is kept while jobs follow it stays open here. Once the jobs are deleted the
    // whole text must match again.
    EXPECT_TRUE(ReadFile().startsWith(kForeign.left(kForeign.size() - 1))) << "foreign lines first, unchanged";

    for (const CJob& job : {once, daily, weekly, monthly})
        ASSERT_TRUE(crontab.DeleteJob(job.name));
    // These words stand in a comment of the user's, not in a job tag, so there is no job to delete
    // and the file must stay as it is.
    EXPECT_FALSE(crontab.DeleteJob(QStringLiteral("my backup")));
    EXPECT_EQ(ReadFile(), kForeign);
}

TEST_F(Crontab, SpentOneTimeJobsGoAtTheNextList)
{
    CCrontab crontab;
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(crontab.CreateJob(Job(QStringLiteral("WexlaRadio_later"), ETriggerKind::Once, now.addDays(1))));
    // A job whose minute passed since it was written.
    QList<QPair<QString, QString>> none;
    // The line is formatted directly and stored by hand instead of through CreateJob, so the
    // listing meets it as a job left over from earlier.
    CJob past = Job(QStringLiteral("WexlaRadio_past"), ETriggerKind::Once, now.addSecs(-3600));
    const QByteArray content = ReadFile();
    QString error;
    const QString line = CCrontab::FormatCronLine(past, none, &error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    // The tag line must match what the listing parses, and the cron line must follow it directly.
    // The trigger holds kind 0 for once, then the start as digits, for example 202603052130 for
    // 21:30 on 5 March 2026. The three words are the program and the two default arguments of Job.
    WriteFile(content + "# KvStreamer job name=WexlaRadio_past comment= trigger=0;" +
              past.trigger.begin.toString(QStringLiteral("yyyyMMddHHmm")).toLatin1() + ";0;0;0 words=3\n" +
              line.toUtf8() + '\n');

    QList<CJob> jobs;
    // Listing has a side effect: it leaves the spent job out of the result and also takes it out
    // of the file, as the last check shows. The job of tomorrow must survive that rewrite.
    ASSERT_TRUE(crontab.ListJobs(jobs));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, QStringLiteral("WexlaRadio_later"));
    EXPECT_FALSE(ReadFile().contains("WexlaRadio_past"));
}

TEST_F(Crontab, WordsThatCronOrTheShellWouldChangeAreRefused)
{
    const QDateTime start = QDateTime::currentDateTime().addDays(1);
    struct Case
    {
        const char* what;
        CJob job;
    };
    // These three keep the default interval, weekday flags and month days of Job. Such a rule
    // names no day to run on, so it has to be refused.
    CJob daily0 = Job(QStringLiteral("WexlaRadio_d"), ETriggerKind::Daily, start);
    CJob weeklyNone = Job(QStringLiteral("WexlaRadio_w"), ETriggerKind::Weekly, start);
    CJob monthlyNone = Job(QStringLiteral("WexlaRadio_m"), ETriggerKind::MonthlyDate, start);
    // Cron turns a bare percent sign in a command into a line break and passes the rest as
    // standard input. A real line break would end the crontab line, and the text after it, "* * *
    // * * x", would become a job of its own that runs every minute. The last case has an invalid
    // start, from which no minute or day can be taken.
    const Case cases[] = {
        {"percent", Job(QStringLiteral("WexlaRadio_p"), ETriggerKind::Once, start, {QStringLiteral("FileName=50%")})},
        {"line break",
         Job(QStringLiteral("WexlaRadio_n"), ETriggerKind::Once, start, {QStringLiteral("StationID=1\n* * * * * x")})},
        {"carriage return", Job(QStringLiteral("WexlaRadio_r"), ETriggerKind::Once, start, {QStringLiteral("a\rb")})},
        {"daily without interval", daily0},
        {"weekly without a day", weeklyNone},
        {"monthly without a day", monthlyNone},
        {"no start", Job(QStringLiteral("WexlaRadio_s"), ETriggerKind::Once, QDateTime())},
    };
    CCrontab crontab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(crontab.CreateJob(c.job));
        EXPECT_FALSE(crontab.GetErrorText().isEmpty());
    }
    // A refusal has to come before anything is written, so after all the cases the file holds
    // nothing.
    EXPECT_TRUE(ReadFile().isEmpty());
}

TEST_F(Crontab, TheShellPassesEveryWordUnchanged)
{
    // The path of the program holds blanks, quotes and a dollar sign, so it needs the same quoting
    // as the arguments.
    const QString recorder = testsupport::WriteArgvRecorder(QDir::homePath() + QStringLiteral("/bin 'x' $y"));
    const QString runtime = QDir::homePath() + QStringLiteral("/run user");
    QDir().mkpath(runtime);
    // Each of these would change if it reached the shell unquoted: double blanks collapse, $HOME
    // and `id` expand, ";" and "|" split the command, a closing backslash takes the next
    // character, an empty word vanishes, "*" becomes file names and "#" begins a comment.
    const QStringList words = {QStringLiteral("StationID=a b  c"), QStringLiteral("FileName=\"quoted\" 'single'"),
                               QStringLiteral("$HOME ${PATH}"),    QStringLiteral("`id` $(id)"),
                               QStringLiteral("a;b && c | d"),     QStringLiteral("back\\slash\\"),
                               QStringLiteral("Радио Кино"),        QStringLiteral("日本語のラジオ"),
                               QString(),                          QStringLiteral("it's"),
                               QStringLiteral("*"),                QStringLiteral("~ # !")};
    // A start of yesterday with an interval of one day makes today a day of the rule, so the date
    // checks in the command let the program start now.
    CJob job = Job(QStringLiteral("WexlaRadio_words"), ETriggerKind::Daily, QDateTime::currentDateTime().addDays(-1),
                   words);
    job.trigger.daysInterval = 1;
    job.program = recorder;

    QString error;
    // Cron supplies no session variables, so the line has to carry them itself. Their values hold
    // a blank and quotes to show that they are quoted as well.
    const QList<QPair<QString, QString>> session = {{QStringLiteral("XDG_RUNTIME_DIR"), runtime},
                                                    {QStringLiteral("DISPLAY"), QStringLiteral(":7 'x'")}};
    const QString line = CCrontab::FormatCronLine(job, session, &error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("\n")));

    // CommandForShell turns the crontab line into the text that cron would hand to /bin/sh. An
    // exit code of 0 needs both the checks in front of the program and the program itself to
    // succeed.
    ASSERT_EQ(RunLikeCron(CCrontab::CommandForShell(line)), 0);
    QStringList received;
    ASSERT_TRUE(testsupport::ReadRecordedArgv(recorder, received));
    EXPECT_EQ(received, words);

    // Logged out: the runtime folder is gone and the program does not start.
    testsupport::ClearRecordedArgv(recorder);
    // The record of the first run had to be cleared before this, or the read below would find it
    // and hide whether the program started again.
    QDir(runtime).removeRecursively();
    RunLikeCron(CCrontab::CommandForShell(line));
    EXPECT_FALSE(testsupport::ReadRecordedArgv(recorder, received));

    // The same words survive a crontab file and a listing.
    CCrontab crontab;
    job.trigger.begin = QDateTime::currentDateTime().addDays(1);
    ASSERT_TRUE(crontab.CreateJob(job)) << crontab.GetErrorText().toStdString();
    QList<CJob> jobs;
    ASSERT_TRUE(crontab.ListJobs(jobs));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].arguments, words);
}

TEST_F(Crontab, AJobOpensOnTheDisplayOfTheLogInItFiresIn)
{
    // The service manager of the user as a later log-in leaves it, or as a machine without one answers.
    const QString bin = QDir::homePath() + QStringLiteral("/fakebin");
    QDir().mkpath(bin);
    const QString manager = bin + QStringLiteral("/systemctl");
    const QString seen = QDir::homePath() + QStringLiteral("/seen");
    // The job is itself a shell script that writes down the three variables it was given. The
    // outer shell must leave the $ signs alone; if it expanded them, the file would show its own
    // values and not those of the program.
    CJob job = Job(QStringLiteral("WexlaRadio_display"), ETriggerKind::Daily, QDateTime::currentDateTime().addDays(-1),
                   {QStringLiteral("-c"), QStringLiteral("echo \"$DISPLAY|$XAUTHORITY|$WAYLAND_DISPLAY\" > ") + seen});
    job.trigger.daysInterval = 1;
    job.program = QStringLiteral("/bin/sh");
    // These are the values of the session in which the job was made. They serve as the fallback
    // when the service manager names no display.
    const QList<QPair<QString, QString>> made = {{QStringLiteral("DISPLAY"), QStringLiteral(":0")},
                                                 {QStringLiteral("XAUTHORITY"), QStringLiteral("/run/old/auth")},
                                                 {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")}};
    QString error;
    const QString line = CCrontab::FormatCronLine(job, made, &error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();

    struct Case
    {
        const char* what;
        QByteArray managerSays;
        QByteArray expected;
    };
    // The variables are taken over as a set, not one by one. In the first case the manager names
    // DISPLAY and XAUTHORITY only, so WAYLAND_DISPLAY comes out empty although the job was made
    // with wayland-0. The last case names none of the three, so all the old values stay.
    const Case cases[] = {
        {"a later X log-in", "HOME=/x\nDISPLAY=:1\nXAUTHORITY=/run/new/auth\nLANG=C\n", ":1|/run/new/auth|\n"},
        {"a later Wayland log-in", "WAYLAND_DISPLAY=wayland-1\n", "||wayland-1\n"},
        {"no graphical session known", "HOME=/x\n", ":0|/run/old/auth|wayland-0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile script(manager);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script answers just the one query and fails on other arguments, so a differently
        // worded call would get no variables and the first two cases would fail.
        script.write("#!/bin/sh\n[ \"$1 $2\" = \"--user show-environment\" ] || exit 1\nprintf '" + c.managerSays +
                     "'\n");
        // Closing writes out the buffered text. It also matters because the system refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // Without this, a run that writes nothing would be judged by the file of the case before.
        QFile::remove(seen);
        // This PATH puts the folder with the fake systemctl first, so the job line finds it ahead
        // of an installed one.
        ASSERT_EQ(RunLikeCron(CCrontab::CommandForShell(line), {QStringLiteral("PATH=") + bin + QStringLiteral(":/usr/bin:/bin")}), 0);
        QFile result(seen);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        EXPECT_EQ(result.readAll(), c.expected);
    }
}

namespace {

// Cron's choice of a day for a line's day-of-month, month and weekday fields ("*" or a list).
// A cron field: "*", numbers and ranges "a-b" separated by commas.
bool FieldHolds(const QString& field, int value)
{
    if (field == u"*")
        return true;
    for (const QString& part : field.split(u',')) {
        const QStringList ends = part.split(u'-');
        if (ends.size() == 2 ? ends[0].toInt() <= value && value <= ends[1].toInt() : part.toInt() == value)
            return true;
    }
    return false;
}

// The first five fields are minute, hour, day of month, month and weekday; the command after them
// is ignored. The line must have at least these five.
bool CronDayMatches(const QString& line, const QDate& day)
{
    const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    const bool domStar = fields[2] == u"*", dowStar = fields[4] == u"*";
    const bool dom = FieldHolds(fields[2], day.day());
    // Qt counts Monday as 1 to Sunday as 7, cron counts Sunday as 0. The remainder maps 7 to 0 and
    // leaves the other days unchanged.
    const bool dow = FieldHolds(fields[4], day.dayOfWeek() % 7);
    // Both restricted: either matches (cron's rule); here one of them is always "*".
    const bool dayOk = (!domStar && !dowStar) ? (dom || dow) : (dom && dow);
    return dayOk && FieldHolds(fields[3], day.month());
}

} // namespace

// A rule is kept in two stages: the cron fields pick candidate days, and date checks inside the
// command reject the rest, such as days before the start, which cron fields cannot express. The
// test applies both and compares the surviving days with a plain predicate for each rule.
TEST_F(Crontab, EachRuleRunsOnExactlyItsDays)
{
    // This is a Thursday, so the three-day count soon meets weekends: 8 March is a Sunday and 14
    // March a Saturday.
    const QDate begin(2026, 3, 5);
    const QDateTime start(begin, QTime(21, 30));
    struct Case
    {
        const char* what;
        CJob job;
        std::function<bool(const QDate&)> expected;
    };
    CJob daily1 = Job(QStringLiteral("WexlaRadio_1"), ETriggerKind::Daily, start);
    daily1.trigger.daysInterval = 1;
    CJob daily3 = Job(QStringLiteral("WexlaRadio_3"), ETriggerKind::Daily, start);
    daily3.trigger.daysInterval = 3;
    CJob workdays = Job(QStringLiteral("WexlaRadio_5"), ETriggerKind::Daily, start);
    workdays.trigger.daysInterval = 1;
    workdays.trigger.weekdayFlags = scheduler::kMondayToFriday;
    CJob workdays3 = Job(QStringLiteral("WexlaRadio_53"), ETriggerKind::Daily, start);
    workdays3.trigger.daysInterval = 3;
    workdays3.trigger.weekdayFlags = scheduler::kMondayToFriday;
    CJob weekly = Job(QStringLiteral("WexlaRadio_w"), ETriggerKind::Weekly, start);
    weekly.trigger.weekdayFlags = 0x02 | 0x08 | 0x20;
    CJob monthly = Job(QStringLiteral("WexlaRadio_m"), ETriggerKind::MonthlyDate, start);
    monthly.trigger.monthDays = 1u | (1u << 30);
    const Case cases[] = {
        {"once", Job(QStringLiteral("WexlaRadio_o"), ETriggerKind::Once, start),
         [&](const QDate& d) { return d == begin; }},
        {"daily every day", daily1, [&](const QDate& d) { return d >= begin; }},
        {"daily, not on weekends", workdays,
         [&](const QDate& d) { return d >= begin && d.dayOfWeek() != Qt::Saturday && d.dayOfWeek() != Qt::Sunday; }},
        {"daily every 3 days", daily3, [&](const QDate& d) { return d >= begin && begin.daysTo(d) % 3 == 0; }},
        // A count day on Saturday or Sunday is recorded on the Monday after it, never dropped.
        {"daily every 3 days, not on weekends", workdays3,
         [&](const QDate& d) {
             const qint64 n = begin.daysTo(d);
             if (n < 0 || d.dayOfWeek() >= Qt::Saturday)
                 return false;
             // The count day 8 March (n = 3) is a Sunday, so Monday 9 March with n = 4 records, as
             // 4 - 1 divides by 3. For Saturday 14 March (n = 9) it is Monday 16 March with n =
             // 11, as 11 - 2 divides by 3.
             return n % 3 == 0 || (d.dayOfWeek() == Qt::Monday && ((n - 1) % 3 == 0 || (n - 2) % 3 == 0));
         }},
        {"weekly 2,4,6", weekly,
         [&](const QDate& d) {
             return d >= begin && (d.dayOfWeek() == Qt::Monday || d.dayOfWeek() == Qt::Wednesday ||
                                   d.dayOfWeek() == Qt::Friday);
         }},
        {"monthly 1,31", monthly, [&](const QDate& d) { return d >= begin && (d.day() == 1 || d.day() == 31); }},
    };

    // The days where the rules differ: the weeks before and after the begin date (31-day and short months, the
    // every-third-day count across month ends) and the turn of the year (the once-only rule's year, the count
    // going on into the next year).
    QList<QDate> days;
    for (QDate d(2026, 2, 20); d <= QDate(2026, 4, 12); d = d.addDays(1))
        days << d;
    // The count must not restart in January: 2 January 2027 is day 303 from the start and divides
    // by 3. It is a Saturday, so the rule without weekends moves it to Monday 4 January.
    for (QDate d(2026, 12, 25); d <= QDate(2027, 1, 8); d = d.addDays(1))
        days << d;

    // One shell for every rule and day. Its "date" is a function that answers "today" from KV_FAKE_TODAY and
    // leaves dates given with -d to the real program; cron's words reach it as they would reach /bin/date.
    QString script = QStringLiteral("date() { for a in \"$@\"; do [ \"$a\" = -d ] && { command date \"$@\"; return; }; "
                                    "done; command date -d \"$KV_FAKE_TODAY 12:00\" \"$@\"; }\n");
    QStringList lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        QString error;
        const QString line = CCrontab::FormatCronLine(c.job, {}, &error);
        ASSERT_FALSE(line.isEmpty()) << error.toStdString();
        EXPECT_TRUE(line.startsWith(QStringLiteral("30 21 ")));
        lines << line;
        QString guards = CCrontab::CommandForShell(line);
        // Only the checks are wanted. The exec after them would replace the one shell that has to
        // go on through all rules and days.
        guards.truncate(guards.indexOf(QStringLiteral(" && exec ")));

        script += QStringLiteral("for d in");
        for (const QDate& d : days) {
            // Cron's part is decided here, and only the days it would pick are given to the shell
            // for the second stage.
            if (CronDayMatches(line, d))
                script += u' ' + d.toString(Qt::ISODate);
        }
        // The arg call belongs to the last literal alone, so percent signs inside the checks are
        // not taken for placeholders.
        script += QStringLiteral("; do KV_FAKE_TODAY=$d; if ") + guards + QStringLiteral("; then echo %1 $d; fi; done\n").arg(i);
    }
    QProcess shell;
    shell.start(QStringLiteral("/usr/bin/env"), {QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin"),
                                                 QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
    ASSERT_TRUE(shell.waitForFinished(240000));
    std::vector<QStringList> ran(std::size(cases));
    // A row such as "3 2026-03-08" names the rule by its index and then the day. Rows arrive in
    // the order of the loops, so each list is sorted by date like the expected one.
    for (const QString& row : QString::fromLatin1(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList words = row.split(u' ');
        ASSERT_EQ(words.size(), 2) << row.toStdString();
        ran[words[0].toUInt()] << words[1];
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        QStringList expected;
        for (const QDate& d : days) {
            if (c.expected(d))
                expected << d.toString(Qt::ISODate);
        }
        // Equality catches both kinds of error, a day that ran but should not have and a day that
        // was missed.
        EXPECT_EQ(ran[i], expected) << lines[int(i)].toStdString() << shell.readAllStandardError().toStdString();
    }
}

TEST(ShellWords, SplitReadsWhatQuoteWrote)
{
    const QStringList words = {QStringLiteral("a b"), QStringLiteral("it's"), QString(), QStringLiteral("\"$x\"")};
    QStringList back;
    ASSERT_TRUE(scheduler::SplitShellWords(scheduler::ShellQuoteWords(words), back));
    EXPECT_EQ(back, words);
    back.clear();
    // The blank after a backslash stays in the first word. Inside double quotes a backslash
    // escapes a quote but is kept before an ordinary letter, so \x remains. A quoted piece and the
    // bare text touching it form one word, ef.
    ASSERT_TRUE(scheduler::SplitShellWords(QStringLiteral("a\\ b \"c \\\"d\\\" \\x\" 'e'f"), back));
    EXPECT_EQ(back, (QStringList{QStringLiteral("a b"), QStringLiteral("c \"d\" \\x"), QStringLiteral("ef")}));
    // A quote that never closes is an error, not a word that runs to the end.
    EXPECT_FALSE(scheduler::SplitShellWords(QStringLiteral("'open"), back));
}
