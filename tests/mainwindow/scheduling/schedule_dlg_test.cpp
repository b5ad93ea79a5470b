// The schedule and recurring-schedule dialogs offscreen, writing jobs into a crontab file of the test.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/scheduling/recurring_schedule_dlg.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "platform/scheduler/crontab.h"
#include "recording/task_scheduler.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/uiframework/ui_test_helpers.h"

namespace {

// A schedule dialog whose recurring dialog answers with a rule of the test.
class CTestScheduleDlg : public CScheduleDlg
{
public:
    // Takes the place of the recurring dialog. The rule handed in is copied to m_seen first, so a
    // test can check what that dialog would have opened on. An empty m_answer returns false like a
    // cancel and leaves rule untouched; otherwise rule is overwritten with the answer.
    bool EditRecurrence(const QString&, CRecurringSchedule& rule) override
    {
        m_seen = rule;
        if (!m_answer)
            return false;
        rule = *m_answer;
        return true;
    }
    // The name prompt: each offer is noted and answered with the next name; none left cancels.
    bool AskJobName(QString& name) override
    {
        // Noted before the check for an empty list, so a cancelled prompt still counts as one
        // offer.
        m_offered << name;
        if (m_names.isEmpty())
            return false;
        // Each answer is used up, so a name that the dialog refuses is followed by the next one at
        // the following prompt.
        name = m_names.takeFirst();
        return true;
    }
    // The test decides whether Control counts as held, whatever the keyboard's real state is.
    bool IsControlKeyDown() const override { return m_control; }

    CRecurringSchedule m_seen;
    // Empty means that the recurring dialog is cancelled.
    std::optional<CRecurringSchedule> m_answer;
    QStringList m_offered;
    QStringList m_names;
    bool m_control = false;
};

// Points the scheduler at a crontab file of the test and collects message texts in m_boxes. The
// tests then read jobs back from that file instead of looking into the dialog.
class ScheduleDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before a test builds its dialog, so that the jobs of accept() land in this file.
        scheduler::SetCrontabFile(QDir::homePath() + QStringLiteral("/crontab"));
        m_boxes = std::make_shared<kvtest::CPromptLog>();
        // The prompts are shared by the whole process; the former ones are kept for TearDown.
        m_previous = SetUserPrompts(m_boxes);
    }
    void TearDown() override
    {
        // Both the prompts and the crontab path outlive the fixture object, so they are put back
        // here and later tests do not inherit them.
        SetUserPrompts(m_previous);
        scheduler::SetCrontabFile({});
    }
    // Lists through a new CTaskScheduler on each call, so the checks see what was stored and
    // nothing the dialog still holds.
    static QList<CSchedule> Jobs()
    {
        QList<CSchedule> jobs;
        CTaskScheduler().ListJobs(jobs);
        return jobs;
    }
    // Date and time of each end are separate controls, so one QDateTime is split over two of them.
    // The casts are unchecked: each id must belong to the widget type named here.
    static void SetTimes(CScheduleDlg& dlg, const QDateTime& start, const QDateTime& end)
    {
        static_cast<QDateEdit*>(dlg.GetControl(CScheduleDlg::kStartDateId))->setDate(start.date());
        static_cast<QTimeEdit*>(dlg.GetControl(CScheduleDlg::kStartTimeId))->setTime(start.time());
        static_cast<QDateEdit*>(dlg.GetControl(CScheduleDlg::kEndDateId))->setDate(end.date());
        static_cast<QTimeEdit*>(dlg.GetControl(CScheduleDlg::kEndTimeId))->setTime(end.time());
    }

    std::shared_ptr<kvtest::CPromptLog> m_boxes;
    std::shared_ptr<IUserPrompts> m_previous;
};

// Expected texts come from the language manager too, so the comparisons hold in whichever language
// is loaded.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

// One dialog is opened, its proposal checked, and then five bad time ranges are tried on it in
// turn. Each accept() must add exactly one text, so the list compared at the end fixes both the
// message per attempt and which check comes first.
TEST_F(ScheduleDlg, ANewScheduleIsProposedAndCheckedInOrder)
{
    CStation station;
    station.m_name = QStringLiteral("Jazz \"FM\"");
    station.m_id = QStringLiteral("id 1");
    // The upper 16 bits carry the action and the lower ones another value, here 7, which must not
    // disturb it: 262151 >> 16 is 4, the number expected in the action box below.
    station.m_compressorLevel = int((4u << 16) | 7u); // last scheduled as RecordOnlySplit
    QList<CStation*> stations{&station};
    CTestScheduleDlg dlg;
    dlg.m_stations = &stations;
    // Loaded only when empty, because these settings are shared by the process and may already be
    // filled.
    if (streams::StreamSettings().GetEncoders().empty())
        streams::StreamSettings().Load(); // a first start's encoders
    // Taken before the dialog opens, so the proposed start can only be measured from a moment at
    // or before its own.
    const QDateTime before = QDateTime::currentDateTime();
    dlg.OnInitDialog();
    const QDateTime start(static_cast<QDateEdit*>(dlg.GetControl(CScheduleDlg::kStartDateId))->date(),
                          static_cast<QTimeEdit*>(dlg.GetControl(CScheduleDlg::kStartTimeId))->time());
    const QDateTime end(static_cast<QDateEdit*>(dlg.GetControl(CScheduleDlg::kEndDateId))->date(),
                        static_cast<QTimeEdit*>(dlg.GetControl(CScheduleDlg::kEndTimeId))->time());
    // The proposal is about ten minutes ahead. The range of 540 to 660 seconds leaves room for
    // seconds being cut or rounded: opened at 10:00:40, a start of 10:10:00 is 560 seconds away.
    EXPECT_GE(before.secsTo(start), 9 * 60);
    EXPECT_LE(before.secsTo(start), 11 * 60);
    EXPECT_EQ(start.secsTo(end), 60 * 60);
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetControl(CScheduleDlg::kStationNameId))->text(), station.m_name);
    EXPECT_EQ(static_cast<QComboBox*>(dlg.GetControl(CScheduleDlg::kActionId))->currentData().toInt(), 4)
        << "the station's remembered action";
    // The recording-output list names the programs a person knows, never the stored "lame.exe"/"OggEnc2.exe".
    const auto* outputs = static_cast<QComboBox*>(dlg.GetControl(CScheduleDlg::kRecOutputId));
    // The default row and at least two programs; an ASSERT, since the rows are read next.
    ASSERT_GT(outputs->count(), 2);
    EXPECT_EQ(outputs->itemText(0), Text("L_MESS_REC_OUTPUT_DEFAULT"));
    EXPECT_FALSE(outputs->itemText(0).isEmpty());
    QStringList shown;
    // Row 0 is the default entry and is left out of the program names.
    for (int i = 1; i < outputs->count(); ++i)
        shown << outputs->itemText(i);
    EXPECT_TRUE(shown.contains(QStringLiteral("lame"))) << shown.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("oggenc"))) << shown.join(u',').toStdString();
    for (const QString& text : shown)
        EXPECT_FALSE(text.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) << text.toStdString();
    dlg.grab().save(kvtest::PicturePath(QStringLiteral("schedule_dlg.png")));

    // One moment serves the next four attempts, so their offsets fit together.
    const QDateTime now = QDateTime::currentDateTime();
    // Only the start is wrong: ten minutes ago, with the end an hour ahead.
    SetTimes(dlg, now.addSecs(-600), now.addSecs(3600));
    dlg.accept();
    // This end is before now and also before the start. The text expected for it shows that the
    // end is compared with the current time first.
    SetTimes(dlg, now.addSecs(600), now.addSecs(-60));
    dlg.accept();
    // Both times lie ahead, so only their order is left to refuse: start in two hours, end in one.
    SetTimes(dlg, now.addSecs(7200), now.addSecs(3600));
    dlg.accept();
    // Longer than the started program can be told (a week).
    SetTimes(dlg, now.addSecs(600), now.addSecs(600).addDays(7).addSecs(60));
    // Seven days and 60 seconds are 10081 minutes, one more than the 10080 of a week.
    dlg.accept();
    // Later in the minute under way: jobs start at a minute's beginning, so it is refused before saving.
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return QTime::currentTime().second() < 55; }, 10000));
    // Read after the wait, which leaves a few seconds of the minute, so that it is still under way
    // when accept() runs.
    const QDateTime minute = QDateTime::currentDateTime();
    // Second 59 is later than now but in the same minute. At 10:20:30 the start is 10:20:59, which
    // passes the check against the current time and must fail on the minute.
    SetTimes(dlg, QDateTime(minute.date(), QTime(minute.time().hour(), minute.time().minute(), 59)),
             minute.addSecs(3600));
    dlg.accept();
    EXPECT_EQ(m_boxes->m_texts,
              (QStringList{Text("L_MESS_START_TIME_BEFORE_CURRENT_TIME"), Text("L_MESS_END_TIME_BEFORE_CURRENT_TIME"),
                           Text("L_MESS_END_TIME_BEFORE_START_TIME"), Text("L_MESS_SCHEDULE_TOO_LONG"),
                           Text("L_MESS_START_TIME_IN_CURRENT_MINUTE")}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // None of the five refusals may leave a job behind.
    EXPECT_TRUE(Jobs().isEmpty());
}

// Two stations share one dialog and one OK. The clipboard is checked first, while the dialog is
// still open, then the jobs that accept() writes.
TEST_F(ScheduleDlg, OkWritesAJobPerStationAndTheClipboardTheSameWords)
{
    CStation a, b;
    // Quotes, a blank and, in the second id, a dollar sign mean something to a shell; the ids must
    // come back from the crontab unchanged.
    a.m_id = QStringLiteral("a 'one'");
    a.m_name = QStringLiteral("Alpha");
    b.m_id = QStringLiteral("b$two");
    b.m_name = QStringLiteral("Beta");
    QList<CStation*> stations{&a, &b};
    CTestScheduleDlg dlg;
    dlg.m_stations = &stations;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.GetControl(CScheduleDlg::kRecOutputId)->isEnabled()) << "two stations: no output choice";
    const QDateTime start = QDateTime::currentDateTime().addDays(1);
    // Tomorrow is ahead at any hour the test runs. The full minute matters because a crontab entry
    // has no seconds, and the start read back is compared exactly.
    const QDateTime begin(start.date(), QTime(10, 0));
    SetTimes(dlg, begin, begin.addSecs(90 * 60));
    static_cast<QCheckBox*>(dlg.GetControl(CScheduleDlg::kFileNameCheckId))->setChecked(true);
    // The percent sign has a special meaning in a crontab command, and the name is expected back
    // without it, as "night 100".
    static_cast<QLineEdit*>(dlg.GetControl(CScheduleDlg::kFileNameId))->setText(QStringLiteral("night 100%"));

    dlg.OnClipboard();
    CScheduleCommand copied;
    // Parsed back into a command, so the values are compared and not the exact quoting. With two
    // stations the clipboard describes the first.
    ASSERT_TRUE(copied.FromText(QGuiApplication::clipboard()->text()));
    EXPECT_EQ(copied.m_stationID, a.m_id);
    EXPECT_EQ(copied.m_durationMinutes, 90);
    EXPECT_EQ(copied.m_fileName, QStringLiteral("night 100"));
    EXPECT_TRUE(copied.m_recOutput.isEmpty());

    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QList<CSchedule> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2);
    // The jobs come in the order of the stations in the list.
    EXPECT_EQ(jobs[0].m_stationID, a.m_id);
    EXPECT_EQ(jobs[1].m_stationID, b.m_id);
    for (const CSchedule& job : jobs) {
        EXPECT_EQ(job.m_startTime, begin);
        EXPECT_EQ(job.m_endTime, begin.addSecs(90 * 60));
        // The test chose no action, so this is the one the dialog offers by itself; the station
        // remembers it below as 1.
        EXPECT_EQ(job.m_action, QStringLiteral("PlayAndRecordSplit"));
        EXPECT_EQ(job.m_actionEnd, QStringLiteral("NoAction"));
        EXPECT_EQ(job.m_recurrence.m_kind, int(CRecurringSchedule::None));
    }
    EXPECT_EQ(a.m_compressorLevel >> 16, 1) << "the action is remembered with the station";
}

// Covers two things in one job: 26 hours are 1560 minutes, which must not be cut at a day, and the
// daily rule must leave out the weekend.
TEST_F(ScheduleDlg, ADayAndMoreCarriesItsDurationAndWorkdaysSkipTheWeekend)
{
    CStation station;
    station.m_id = QStringLiteral("w1");
    station.m_name = QStringLiteral("Workdays");
    QList<CStation*> stations{&station};
    CTestScheduleDlg dlg;
    dlg.m_stations = &stations;
    dlg.OnInitDialog();
    const QDateTime begin(QDate::currentDate().addDays(1), QTime(7, 15));
    SetTimes(dlg, begin, begin.addSecs(26 * 60 * 60));
    // The rule is set directly, without going through the recurring dialog.
    dlg.m_rule.m_kind = CRecurringSchedule::Daily;
    dlg.m_rule.m_recordEveryDays = 1;
    dlg.m_rule.m_excludeWeekends = 1;
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << m_boxes->m_texts.join(u'|').toStdString();

    // The whole duration goes into the job's words (the started program takes up to a week).
    QList<scheduler::CJob> jobs;
    // Read as raw jobs, not as CSchedule, because the command words themselves are checked.
    scheduler::CCrontab crontab;
    ASSERT_TRUE(crontab.ListJobs(jobs));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].arguments.contains(QStringLiteral("Duration=1560")))
        << jobs[0].arguments.join(u' ').toStdString();
    // Not on weekends: Monday to Friday only.
    QFile file(scheduler::GetCrontabFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Cron's order is minute, hour, day of month, month, weekday, so 07:15 is written "15 7". The
    // last blank pins the end of the weekday field.
    EXPECT_TRUE(file.readAll().contains("15 7 * * 1-5 "));
}

// Three runs share one crontab file, so the job count grows from 0 after the cancelled one to 1
// and then 2.
TEST_F(ScheduleDlg, ControlOnOkOffersTheJobNameFirst)
{
    CStation station;
    station.m_id = QStringLiteral("n1");
    station.m_name = QStringLiteral("Night");
    QList<CStation*> stations{&station};
    const QDateTime begin(QDate::currentDate().addDays(1), QTime(23, 0));
    // Each run gets a new dialog, returned by pointer since a QDialog cannot be copied, and its
    // offers and result are read after accept().
    const auto run = [&](bool control, const QStringList& names) {
        auto dlg = std::make_unique<CTestScheduleDlg>();
        dlg->m_stations = &stations;
        dlg->m_control = control;
        dlg->m_names = names;
        dlg->OnInitDialog();
        SetTimes(*dlg, begin, begin.addSecs(600));
        dlg->accept();
        return dlg;
    };

    // No names means that the first prompt is cancelled: one offer, no job.
    auto cancelled = run(true, {});
    EXPECT_EQ(cancelled->m_offered.size(), 1);
    EXPECT_TRUE(cancelled->m_offered[0].startsWith(QStringLiteral("WexlaRadio_Night_")));
    EXPECT_NE(cancelled->result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes->m_texts.isEmpty()) << "a cancelled prompt is no failure";
    EXPECT_TRUE(Jobs().isEmpty());

    // A name without the product word is refused and offered again.
    auto named = run(true, {QStringLiteral("late show"), QStringLiteral("late show WexlaRadio")});
    // The generated first offer is compared with itself, so what is checked is that there were two
    // offers and that the second was the refused name.
    EXPECT_EQ(named->m_offered, (QStringList{named->m_offered[0], QStringLiteral("late show")}));
    EXPECT_EQ(named->result(), QDialog::Accepted);
    ASSERT_EQ(Jobs().size(), 1);
    EXPECT_EQ(Jobs()[0].m_taskName, QStringLiteral("late show WexlaRadio"));

    auto plain = run(false, {});
    EXPECT_TRUE(plain->m_offered.isEmpty()) << "without Control the generated name is used";
    // The job of the named run is still there, hence two.
    EXPECT_EQ(Jobs().size(), 2);
}

// Here m_schedule is filled and no stations are given, so the dialog takes its values from an
// existing schedule.
TEST_F(ScheduleDlg, AnEditedRepeatingScheduleKeepsItsRule)
{
    CTestScheduleDlg dlg;
    const QDateTime begin(QDate::currentDate().addDays(2), QTime(6, 30));
    dlg.m_schedule.m_stationID = QStringLiteral("s1");
    dlg.m_schedule.m_stationName = QStringLiteral("Morning");
    dlg.m_schedule.m_action = QStringLiteral("PlayOnly");
    dlg.m_schedule.m_startTime = begin;
    dlg.m_schedule.m_endTime = begin.addSecs(1800);
    dlg.m_schedule.m_recurrence.m_kind = CRecurringSchedule::Weekly;
    // Days count from 1 for Sunday, so "2,4" is Monday and Wednesday.
    dlg.m_schedule.m_recurrence.m_daysOfWeek = QStringLiteral("2,4");
    dlg.OnInitDialog();
    // PlayOnly is number 3 in the action box.
    EXPECT_EQ(static_cast<QComboBox*>(dlg.GetControl(CScheduleDlg::kActionId))->currentData().toInt(), 3);

    // With m_answer empty the recurring dialog is cancelled, and the rule it was shown must still
    // be saved by accept().
    dlg.OnRecurringSchedule();
    EXPECT_EQ(dlg.m_seen.m_daysOfWeek, QStringLiteral("2,4")) << "the recurring dialog opens on the rule";
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const QList<CSchedule> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].m_startTime, begin);
    EXPECT_EQ(jobs[0].m_recurrence.m_kind, int(CRecurringSchedule::Weekly));
    EXPECT_EQ(jobs[0].m_recurrence.m_daysOfWeek, QStringLiteral("2,4"));
}

TEST(RecurringScheduleDlg, RulesRoundTripAndEmptyDayListsAreRefused)
{
    // Each case fills one day list and leaves the other empty; both must come back as they went
    // in.
    struct Case
    {
        const char* what;
        int kind;
        const char* weekdays;
        const char* monthDays;
    };
    const Case cases[] = {{"weekly", CRecurringSchedule::Weekly, "2,4", ""},
                          {"monthly", CRecurringSchedule::Monthly, "", "1,15,31"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecurringScheduleDlg dlg;
        dlg.m_rule.m_kind = c.kind;
        dlg.m_rule.m_daysOfWeek = QString::fromLatin1(c.weekdays);
        dlg.m_rule.m_daysOfMonth = QString::fromLatin1(c.monthDays);
        dlg.OnInitDialog();
        // Neither a weekly nor a monthly rule uses the day interval.
        EXPECT_FALSE(dlg.GetEvery()->isEnabled());
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_rule.m_kind, c.kind);
        EXPECT_EQ(dlg.m_rule.m_daysOfWeek, QString::fromLatin1(c.weekdays));
        EXPECT_EQ(dlg.m_rule.m_daysOfMonth, QString::fromLatin1(c.monthDays));
    }

    CRecurringScheduleDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetFrequency()->currentData().toInt(), int(CRecurringSchedule::Daily)) << "a new rule is daily";
    EXPECT_TRUE(dlg.GetDays()->isHidden());
    // Row 1 of the frequency box is weekly and brings seven days; row 2 is monthly.
    dlg.GetFrequency()->setCurrentIndex(1);
    ASSERT_EQ(dlg.GetDays()->count(), 7);
    dlg.GetDays()->item(0)->setCheckState(Qt::Checked); // Monday
    dlg.GetDays()->item(6)->setCheckState(Qt::Checked); // Sunday
    EXPECT_EQ(dlg.GetDays()->GetCheckedDays(), QStringLiteral("2,1")) << "row order, Monday first";
    // The weekdays checked above must not count as days of the month.
    dlg.GetFrequency()->setCurrentIndex(2);
    const auto prompts = std::make_shared<kvtest::CPromptLog>();
    // This test has no fixture, so the prompts are swapped here, and put back before the checks.
    const auto previous = SetUserPrompts(prompts);
    dlg.accept();
    SetUserPrompts(previous);
    EXPECT_NE(dlg.result(), QDialog::Accepted) << "a monthly rule needs a day";
    EXPECT_EQ(prompts->m_texts.size(), 1);

    // The weekend flag of a daily rule is kept.
    CRecurringScheduleDlg daily;
    daily.m_rule.m_kind = CRecurringSchedule::Daily;
    daily.m_rule.m_recordEveryDays = 3;
    daily.m_rule.m_excludeWeekends = 1;
    daily.OnInitDialog();
    EXPECT_EQ(daily.GetEvery()->currentText(), QStringLiteral("3"));
    daily.accept();
    EXPECT_EQ(daily.m_rule.m_recordEveryDays, 3);
    EXPECT_EQ(daily.m_rule.m_excludeWeekends, 1);
}
