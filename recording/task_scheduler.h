// The program's scheduled starts as jobs of the user's crontab (platform/scheduler): create one for a schedule,
// list the program's own jobs as schedules, delete one by name. A job is the program's when its name holds the
// product word "WexlaRadio" (any case); other jobs are never listed or deleted, and a name without the word is
// refused. The job runs this program with the schedule's command words; its comment is the station name. The job
// runs as the user who created it, so no account or password is asked or kept.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/scheduler/crontab.h"
#include "stations/schedule.h"

inline constexpr char kJobProductWord[] = "WexlaRadio";

class CTaskScheduler
{
public:
    CTaskScheduler();
    virtual ~CTaskScheduler() = default;

    // Forgets the last error; the job settings stay.
    void Reset();
    // Every `days` days; with `weekdaysOnly` never on a Saturday or a Sunday.
    void SetDailyTrigger(int days, bool weekdaysOnly = false);
    // Numbers 1 (Sunday) to 7 (Saturday); others are ignored.
    void SetWeeklyTrigger(const QString& weekdays);
    // Day numbers 1 to 31.
    void SetMonthlyTrigger(const QString& monthDays);

    // Writes the job that starts at the schedule's start. An empty job name is generated from the station name and
    // the time now; the name used is written back into the schedule. False with the error text (and a non-zero
    // result) when the job is refused or the crontab cannot be written; false with result 0 when the person
    // cancelled the name prompt.
    bool CreateJob(CSchedule& schedule);
    // Appends one schedule per job of the program, in crontab order.
    void ListJobs(QList<CSchedule>& schedules);
    bool DeleteJob(const CSchedule& schedule);

    // "WexlaRadio_<station>_<time as the user's locale writes it>", with " ", "/" and ":" made "_", then reduced to
    // file-name-safe characters without "\" and ".".
    static QString MakeJobName(const QString& stationName, const QDateTime& now);
    static bool IsOwnJobName(const QString& name);

    QString m_errorText;
    int m_result = 0;
    QString m_jobName;
    QString m_applicationPath;
    QStringList m_parameters;
    QString m_comment;
    scheduler::ETriggerKind m_triggerKind = scheduler::ETriggerKind::Once;
    int m_daysInterval = 0;
    quint16 m_weeksInterval = 0;
    quint16 m_weekdayFlags = 0;
    quint32 m_monthDays = 0;
    quint16 m_monthFlags = 0;
    // Asked for another name when the name is refused (in use, or without the product word): false when the person
    // cancels. Without it a refused name fails the job.
    std::function<bool(QString& name)> m_askJobName;
    // The name is offered through m_askJobName before the first attempt (the person held Control on OK).
    bool m_confirmJobName = false;

private:
    bool Fail(const QString& text);
    // The name prompt on the job name; false (result 0) when the person cancels.
    bool AskJobName();
};
