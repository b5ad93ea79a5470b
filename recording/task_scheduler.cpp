/*
 * Creates, lists and deletes the program's scheduled jobs in the crontab. A trigger setter stores
 * the pattern in members; CreateJob joins it with the schedule's start and writes the job, asking
 * for another name while the name is refused. ListJobs goes the other way and rebuilds a CSchedule
 * from a job's comment, arguments and trigger. IsOwnJobName guards all three, so a job whose name
 * lacks kJobProductWord is not created, listed or deleted here.
 */
#include "recording/task_scheduler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include "core/system/file_paths.h"
#include "recording/schedule_command.h"
#include "stations/station_services.h"

namespace {

constexpr int kDayListCapacity = 100;
constexpr quint16 kAllMonths = 4095;

} // namespace

CTaskScheduler::CTaskScheduler()
    : m_applicationPath(QCoreApplication::applicationFilePath())
{
}

void CTaskScheduler::Reset()
{
    m_errorText.clear();
    m_result = 0;
}

bool CTaskScheduler::Fail(const QString& text)
{
    // Answers false so that callers can record the reason and return in one expression.
    m_result = 1;
    m_errorText = QStringLiteral("Error: %1\n\n").arg(text);
    return false;
}

void CTaskScheduler::SetDailyTrigger(int days, bool weekdaysOnly)
{
    m_triggerKind = scheduler::ETriggerKind::Daily;
    m_daysInterval = days;
    // Set in both cases, so that days from an earlier weekly trigger do not linger.
    m_weekdayFlags = weekdaysOnly ? scheduler::kMondayToFriday : 0;
}

void CTaskScheduler::SetWeeklyTrigger(const QString& weekdays)
{
    m_triggerKind = scheduler::ETriggerKind::Weekly;
    m_weeksInterval = 1;
    m_weekdayFlags = 0;
    for (int day : ParseDayList(weekdays, kDayListCapacity)) {
        // Day 1 is bit 0: days 1, 3 and 5 give 1 + 4 + 16 = 21. Other numbers are dropped, as day
        // 0 would shift by -1.
        if (day >= 1 && day <= 7)
            m_weekdayFlags |= quint16(1u << (day - 1));
    }
}

void CTaskScheduler::SetMonthlyTrigger(const QString& monthDays)
{
    m_triggerKind = scheduler::ETriggerKind::MonthlyDate;
    m_monthFlags = kAllMonths;
    m_monthDays = 0;
    for (int day : ParseDayList(monthDays, kDayListCapacity)) {
        if (day >= 1 && day <= 31)
            m_monthDays |= 1u << (day - 1);
    }
}

QString CTaskScheduler::MakeJobName(const QString& stationName, const QDateTime& now)
{
    QString time = QLocale().toString(now, QLocale::ShortFormat);
    // Keeps the parts of the time apart: "5/3/24 14:30" becomes "5_3_24_14_30".
    for (QChar c : {u' ', u'/', u':'})
        time.replace(c, u'_');
    QString name = QStringLiteral("%1_%2_%3").arg(QLatin1String(kJobProductWord), stationName, time);
    MakeSafeFileName(name);
    name.remove(u'\\');
    name.remove(u'.');
    return name;
}

bool CTaskScheduler::IsOwnJobName(const QString& name)
{
    return name.contains(QLatin1String(kJobProductWord), Qt::CaseInsensitive);
}

bool CTaskScheduler::CreateJob(CSchedule& schedule)
{
    Reset();
    // A name set beforehand is kept. A generated one stays in m_jobName, so a second call on this
    // object starts from it.
    if (m_jobName.isEmpty())
        m_jobName = MakeJobName(schedule.m_stationName, QDateTime::currentDateTime());

    scheduler::CJob job;
    job.program = m_applicationPath;
    job.arguments = m_parameters;
    job.comment = m_comment;
    job.trigger.kind = m_triggerKind;
    job.trigger.begin = schedule.m_startTime;
    job.trigger.daysInterval = m_daysInterval;
    job.trigger.weekdayFlags = m_weekdayFlags;
    job.trigger.monthDays = m_monthDays;

    if (m_confirmJobName && m_askJobName && !AskJobName())
        return false;

    scheduler::CCrontab crontab;
    for (;;) {
        QString refusal;
        // Stays true for a name without the product word; only a failure reported by the crontab
        // can clear it.
        bool nameRefused = true;
        if (!IsOwnJobName(m_jobName)) {
            refusal = QLatin1String(kJobProductWord) + stations::StationText(QStringLiteral("L_MESS_CANNOT_EMPTY"));
        } else {
            job.name = m_jobName;
            if (crontab.CreateJob(job)) {
                schedule.m_taskName = m_jobName;
                return true;
            }
            refusal = crontab.GetErrorText();
            nameRefused = crontab.IsNameInUse();
        }
        // Only a refused name is worth asking about again; any other failure, or no way to ask,
        // ends the loop with an error.
        if (!nameRefused || !m_askJobName)
            return Fail(refusal);
        stations::GetStationServices().showMessage(refusal);
        if (!AskJobName())
            return false;
    }
}

bool CTaskScheduler::AskJobName()
{
    QString name = m_jobName;
    if (!m_askJobName(name)) {
        // Cancelling is no error: the result and text are cleared, and m_jobName keeps its old
        // value.
        Reset();
        return false;
    }
    m_jobName = name;
    return true;
}

void CTaskScheduler::ListJobs(QList<CSchedule>& schedules)
{
    Reset();
    scheduler::CCrontab crontab;
    QList<scheduler::CJob> jobs;
    if (!crontab.ListJobs(jobs)) {
        Fail(crontab.GetErrorText());
        return;
    }
    for (const scheduler::CJob& job : jobs) {
        if (!IsOwnJobName(job.name))
            continue;
        CSchedule schedule;
        schedule.m_taskName = job.name;
        schedule.m_stationName = job.comment;
        CScheduleCommand command;
        // The answer is not needed: a job without a station ID is still listed, with that field
        // empty.
        command.FromWords(job.arguments);
        schedule.m_stationID = command.m_stationID;
        schedule.m_action = command.m_action;
        schedule.m_actionEnd = command.m_actionEnd;
        QDateTime start = job.trigger.begin;
        // Drops the seconds, so a start at 20:15:42 with 90 minutes is listed as 20:15 to 21:45.
        start.setTime(QTime(start.time().hour(), start.time().minute()));
        schedule.m_startTime = start;
        schedule.m_endTime = start.addSecs(qint64(command.m_durationMinutes) * 60);
        if (job.trigger.kind != scheduler::ETriggerKind::Once)
            schedule.m_recurrence.SetFromTrigger(job.trigger);
        schedules.append(schedule);
    }
}

bool CTaskScheduler::DeleteJob(const CSchedule& schedule)
{
    Reset();
    // Answers false with an empty error text, since Reset has just cleared it.
    if (schedule.m_taskName.isEmpty() || !IsOwnJobName(schedule.m_taskName))
        return false;
    scheduler::CCrontab crontab;
    return crontab.DeleteJob(schedule.m_taskName) || Fail(crontab.GetErrorText());
}
