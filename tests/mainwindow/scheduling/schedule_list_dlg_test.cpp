// The schedule list and the schedule log dialogs: deletions wait for OK, edits replace their job, Clear+OK
// empties the log.
#include <QtCore/QDir>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "mainwindow/scheduling/schedule_history_dlg.h"
#include "mainwindow/scheduling/schedule_list_dlg.h"
#include "platform/dao/dao_database.h"
#include "platform/scheduler/crontab.h"
#include "recording/schedule_command.h"
#include "recording/task_scheduler.h"
#include "stations/schedule_log_record_set.h"
#include "stations/schedule_record_set.h"
#include "stations/schedule_tables.h"
#include "stations/station_services.h"

namespace {

// The schedule dialog's part in an edit: the edited schedule gets a job of its own.
class CTestScheduleListDlg : public CScheduleListDlg
{
public:
    // Moves the schedule by a day in the caller's object and writes it as a new job. The old job
    // is left alone here, so its removal is the list dialog's work. The result tells the dialog
    // whether the new job was created.
    bool RunScheduleDlg(CSchedule& schedule) override
    {
        schedule.m_startTime = schedule.m_startTime.addDays(1);
        schedule.m_endTime = schedule.m_endTime.addDays(1);
        return CreateJob(schedule, QStringLiteral("WexlaRadio_edited"));
    }
    // Static, so SetUp can make the starting jobs without a dialog. The command's words are built
    // first, then passed to the scheduler as the job's parameters.
    static bool CreateJob(CSchedule& schedule, const QString& name)
    {
        CScheduleCommand command;
        command.m_stationID = schedule.m_stationID;
        // Seconds to whole minutes: the 1800 seconds of SetUp's schedules give 30.
        command.m_durationMinutes = int(schedule.m_startTime.secsTo(schedule.m_endTime) / 60);
        command.m_action = schedule.m_action;
        CTaskScheduler tasks;
        // A program that does nothing and succeeds, so the job has a real path to name.
        tasks.m_applicationPath = QStringLiteral("/usr/bin/true");
        tasks.m_parameters = command.ToWords();
        tasks.m_comment = schedule.m_stationName;
        tasks.m_jobName = name;
        // Weekly is the one repeating kind SetUp makes, so no other rule is passed on.
        if (schedule.m_recurrence.m_kind == CRecurringSchedule::Weekly)
            tasks.SetWeeklyTrigger(schedule.m_recurrence.m_daysOfWeek);
        return tasks.CreateJob(schedule);
    }
};

// Starts each test with two jobs in a crontab file, one single and one weekly, and with a new
// schedule database for the table and log tests.
class ScheduleListDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        scheduler::SetCrontabFile(QDir::homePath() + QStringLiteral("/crontab"));
        // Reset first, so that the databaseFile set below stays in force.
        stations::ResetStationServices();
        m_external = QDir::homePath() + QStringLiteral("/external.mdb");
        ASSERT_TRUE(CScheduleTables::Create(m_external));
        const QString path = m_external;
        // Only index 2 has a database; the others answer with an empty path. The path is captured
        // by copy, so the function does not depend on the fixture object.
        stations::GetStationServices().databaseFile = [path](int index) { return index == 2 ? path : QString(); };

        // Three days ahead, so the times are still in the future after an edit adds a day.
        const QDateTime start(QDate::currentDate().addDays(3), QTime(20, 0));
        for (int i = 0; i < 2; ++i) {
            CSchedule s;
            s.m_stationID = QStringLiteral("st%1").arg(i);
            s.m_stationName = QStringLiteral("Station %1").arg(i);
            s.m_action = QStringLiteral("PlayOnly");
            // Job 0 runs from 20:00 to 20:30 and job 1 from 21:00 to 21:30.
            s.m_startTime = start.addSecs(i * 3600);
            s.m_endTime = s.m_startTime.addSecs(1800);
            if (i == 1) {
                s.m_recurrence.m_kind = CRecurringSchedule::Weekly;
                s.m_recurrence.m_daysOfWeek = QStringLiteral("3");
            }
            ASSERT_TRUE(CTestScheduleListDlg::CreateJob(s, QStringLiteral("WexlaRadio_%1").arg(i)));
        }
    }
    void TearDown() override
    {
        scheduler::SetCrontabFile({});
        stations::ResetStationServices();
    }
    static QList<CSchedule> Jobs()
    {
        QList<CSchedule> jobs;
        CTaskScheduler().ListJobs(jobs);
        return jobs;
    }
    // Takes the top row each time, because the rows below move up. The loop ends only if
    // DeleteSelected() removes the row from the view at once, even though the job itself waits for
    // OK.
    static void DeleteAll(CScheduleListDlg& dlg)
    {
        while (dlg.GetList()->topLevelItemCount() > 0) {
            dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
            dlg.DeleteSelected();
        }
    }

    QString m_external;
};

} // namespace

TEST_F(ScheduleListDlg, DeletionsWaitForOk)
{
    // The dialogs get a pointer to this list, so it has to live as long as they do.
    QList<CSchedule> listed = Jobs();
    ASSERT_EQ(listed.size(), 2);
    {
        CTestScheduleListDlg dlg;
        dlg.m_schedules = &listed;
        dlg.OnInitDialog();
        ASSERT_EQ(dlg.GetList()->topLevelItemCount(), 2);
        // Row 0 is the single schedule and row 1 the weekly one.
        EXPECT_EQ(dlg.GetList()->topLevelItem(0)->text(CScheduleListDlg::ColRecurring), QStringLiteral("No"));
        EXPECT_EQ(dlg.GetList()->topLevelItem(1)->text(CScheduleListDlg::ColRecurring), QStringLiteral("Yes"));
        DeleteAll(dlg);
        dlg.reject();
    }
    EXPECT_EQ(Jobs().size(), 2) << "Cancel deletes nothing";

    CTestScheduleListDlg dlg;
    // The same list is used again, so the cancelled dialog must have left its entries in place for
    // this one to delete both jobs.
    dlg.m_schedules = &listed;
    dlg.OnInitDialog();
    DeleteAll(dlg);
    dlg.accept();
    EXPECT_TRUE(Jobs().isEmpty());
}

TEST_F(ScheduleListDlg, AnEditReplacesItsJobAndAStoredRowIsDeletedFromTheTable)
{
    QList<CSchedule> listed = Jobs();
    CTestScheduleListDlg dlg;
    dlg.m_schedules = &listed;
    dlg.OnInitDialog();
    // Calls RunScheduleDlg() above, which adds the new job. The jobs are read right after it,
    // without accept(): unlike a deletion, an edit takes effect at once.
    dlg.EditSchedule(0);
    QList<CSchedule> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2);
    // The untouched job moves to the front and the edited one follows, as it was written last.
    EXPECT_EQ(jobs[0].m_taskName, QStringLiteral("WexlaRadio_1"));
    EXPECT_EQ(jobs[1].m_taskName, QStringLiteral("WexlaRadio_edited")) << "the old job is gone";
    EXPECT_EQ(dlg.m_edited.size(), 1);

    // A schedule of table Schedules has no job: deleting it deletes its row.
    CSchedule stored = listed[1];
    // Without a task name there is no job to look for, and the dialog goes to the table.
    stored.m_taskName.clear();
    {
        // The block ends the connection before the dialog works on the same file.
        dao::CDaoDatabase db;
        db.Open(m_external);
        // The values are bound to the question marks, so names and dates need no quoting.
        db.Execute(dao::CDaoSql(
            QStringLiteral("INSERT INTO Schedules (StationID,StartTime,EndTime,Action,StationName) "
                           "VALUES(?,?,?,?,?)"),
            {stored.m_stationID, stored.m_startTime, stored.m_endTime, stored.m_action, stored.m_stationName}));
    }
    QList<CSchedule> rows{stored};
    CTestScheduleListDlg table;
    table.m_schedules = &rows;
    table.OnInitDialog();
    DeleteAll(table);
    table.accept();
    QList<CSchedule> left;
    // Read anew from the database, not from the dialog or its list.
    ASSERT_TRUE(CScheduleRecordSet().GetSchedules(left));
    EXPECT_TRUE(left.isEmpty());
}

// Three dialogs in turn: Clear with Cancel, OK without Clear, and Clear with OK. Only the last may
// change the stored count of 2.
TEST_F(ScheduleListDlg, HistoryClearTakesEffectOnlyOnOk)
{
    CScheduleLogRecordSet set;
    // Added as b, then a, so finding "Station a" in the top row shows that the dialog sorts by
    // name and does not keep the order of entry.
    for (const char* station : {"b", "a"}) {
        CScheduleLog line;
        line.m_stationID = QString::fromLatin1(station);
        line.m_stationName = QStringLiteral("Station ") + line.m_stationID;
        line.m_startTime = QDateTime::currentDateTime();
        line.m_log = QStringLiteral("Started for action PlayOnly");
        ASSERT_TRUE(set.AddLogEntry(line));
    }
    // Counts through a new record set on each call, so it sees the table and not what a dialog
    // shows.
    const auto stored = [] {
        QList<CScheduleLog> logs;
        CScheduleLogRecordSet().GetLogs(logs);
        return logs.size();
    };
    {
        CScheduleHistoryDlg dlg;
        dlg.OnInitDialog();
        ASSERT_EQ(dlg.GetList()->topLevelItemCount(), 2);
        EXPECT_EQ(dlg.GetList()->topLevelItem(0)->text(0), QStringLiteral("Station a"));
        // Empties the view only; the reject() after it must leave both rows stored.
        dlg.OnClear();
        dlg.reject();
    }
    EXPECT_EQ(stored(), 2);
    {
        CScheduleHistoryDlg dlg;
        dlg.OnInitDialog();
        dlg.accept();
    }
    EXPECT_EQ(stored(), 2) << "OK with rows in view keeps the log";
    CScheduleHistoryDlg dlg;
    dlg.OnInitDialog();
    dlg.OnClear();
    dlg.accept();
    EXPECT_EQ(stored(), 0);
}
