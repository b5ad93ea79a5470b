// Listing the program's scheduled starts from a crontab of 2,000 lines, half of them the program's own jobs (500
// jobs of two lines), the other half other programs' lines. The schedule list opens on this: goal under 100 ms.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/scheduler/crontab.h"
#include "recording/schedule_command.h"
#include "recording/task_scheduler.h"

namespace {

constexpr int kJobs = 500;
constexpr int kForeignLines = 1000;

void Generate(const QString& file)
{
    QByteArray content;
    for (int i = 0; i < kForeignLines; ++i)
        content += "*/5 * * * * /usr/bin/backup --part " + QByteArray::number(i) + '\n';
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    out.close();

    // Jobs far enough ahead that none is spent while the benchmark runs.
    const QDateTime start = QDateTime::currentDateTime().addDays(30);
    scheduler::CCrontab crontab;
    QByteArray jobs;
    for (int i = 0; i < kJobs; ++i) {
        CScheduleCommand command;
        command.m_stationID = QStringLiteral("station %1").arg(i);
        command.m_durationMinutes = 60;
        command.m_action = QStringLiteral("PlayAndRecordSplit");
        command.m_actionEnd = QStringLiteral("NoAction");
        scheduler::CJob job;
        job.name = QStringLiteral("WexlaRadio_%1").arg(i);
        job.program = QStringLiteral("/usr/bin/KvStreamer");
        job.arguments = command.ToWords();
        job.comment = QStringLiteral("Station %1").arg(i);
        job.trigger.kind = i % 2 ? scheduler::ETriggerKind::Weekly : scheduler::ETriggerKind::Once;
        job.trigger.weekdayFlags = 0x2a;
        job.trigger.begin = start.addSecs(i * 60);
        crontab.CreateJob(job);
    }
}

void BM_ListJobs(benchmark::State& state)
{
    qsizetype listed = 0;
    for (auto _ : state) {
        QList<CSchedule> schedules;
        CTaskScheduler().ListJobs(schedules);
        listed = schedules.size();
    }
    state.counters["jobs"] = double(listed);
}
BENCHMARK(BM_ListJobs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/crontab");
    scheduler::SetCrontabFile(file);
    Generate(file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
