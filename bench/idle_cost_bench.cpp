// What KvStreamer costs while a person does nothing: the CPU seconds a minute of the whole program (every thread),
// started as scripts/run starts it under a HOME of its own, measured after it settled; idle with nothing playing,
// and playing one station of the local Icecast server (its address given on the command line, as a person may).
// Goal for idle: under 0.1 CPU s a minute. Runs on the offscreen platform; the figures are process CPU time, which
// the machine's load changes less than wall time.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include "tests/support/icecast_fixture.h"

namespace {

constexpr int kSettleSeconds = 10;
constexpr int kMeasureSeconds = 30;

QProcessEnvironment Environment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_MUSIC_DIR", home + "/Music");
    env.insert("TMPDIR", home + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// User and system CPU seconds of a running process, every thread; negative when it is gone.
double ProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// CPU seconds a minute of `program` with `arguments`, measured for kMeasureSeconds after kSettleSeconds.
double CpuPerMinute(const QString& program, const QStringList& arguments)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(Environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    QThread::sleep(kSettleSeconds);
    const double before = ProcessCpuSeconds(process.processId());
    QThread::sleep(kMeasureSeconds);
    const double after = ProcessCpuSeconds(process.processId());
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (before < 0 || after < 0)
        return -1;
    return (after - before) * 60.0 / kMeasureSeconds;
}

QString InBenchFolder(const char* name)
{
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name);
}

void Run(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    double cpu = 0;
    for (auto _ : state) {
        cpu = CpuPerMinute(program, arguments);
        if (cpu < 0) {
            state.SkipWithError("the program did not run through the measurement");
            return;
        }
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_s_per_min"] = cpu;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("IdleCpuPerMinute/KvStreamer",
                                 [](benchmark::State& state) { Run(state, InBenchFolder("KvStreamer"), {}); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "PlayingCpuPerMinute/KvStreamer",
        [](benchmark::State& state) {
            auto* icecast = kvtest::CIcecastFixture::Shared();
            if (!icecast || !icecast->StartToneStation("/idle.mp3", "MP3", {{440, "Tone", "One"}}, 120)) {
                state.SkipWithError("the local Icecast station did not start");
                return;
            }
            Run(state, InBenchFolder("KvStreamer"), {QString::fromStdString(icecast->Url("/idle.mp3"))});
            icecast->StopSource();
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
