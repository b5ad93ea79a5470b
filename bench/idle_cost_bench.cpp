// What KvStreamer costs while a person does nothing: the CPU seconds a minute of the whole program (every thread),
// started as scripts/run starts it under a HOME of its own, measured after it settled; idle with nothing playing,
// and playing one station of the local Icecast server (its address given on the command line, as a person may).
// Goal for idle: under 0.1 CPU s a minute. The same station played by mpv (its null sound output, no video) is the
// reference for playing: goal within 1.2x of it. mpv is not among the build's packages: without it (apt-get install
// mpv) that case is skipped. Runs on the offscreen platform; the figures are process CPU time, which the machine's
// load changes less than wall time.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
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

// CPU seconds a minute of `program` with `arguments`, measured for kMeasureSeconds after kSettleSeconds. With
// `mount`, the program must be the local server's listener of it at the end, or the figure is refused.
double CpuPerMinute(const QString& program, const QStringList& arguments, const std::string& mount = {})
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(Environment(home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    QThread::sleep(kSettleSeconds);
    double before = ProcessCpuSeconds(process.processId());
    QThread::sleep(kMeasureSeconds);
    const double after = ProcessCpuSeconds(process.processId());
    if (!mount.empty() && kvtest::CIcecastFixture::Shared()->Listeners(mount) < 1) {
        std::printf("%s did not listen to %s\n", qPrintable(program), mount.c_str());
        before = -1;
    }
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

double& PlayingFigure()
{
    static double figure = 0;
    return figure;
}

void Run(benchmark::State& state, const QString& program, const QStringList& arguments, const std::string& mount = {})
{
    double cpu = 0;
    for (auto _ : state) {
        cpu = CpuPerMinute(program, arguments, mount);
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
            Run(state, InBenchFolder("KvStreamer"), {QString::fromStdString(icecast->Url("/idle.mp3"))}, "/idle.mp3");
            PlayingFigure() = state.counters["cpu_s_per_min"];
            icecast->StopSource();
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "PlayingCpuPerMinute/mpv",
        [](benchmark::State& state) {
            const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
            auto* icecast = kvtest::CIcecastFixture::Shared();
            if (mpv.isEmpty()) {
                state.SkipWithError("mpv is not installed");
                return;
            }
            if (!icecast || !icecast->StartToneStation("/mpv.mp3", "MP3", {{440, "Tone", "One"}}, 120)) {
                state.SkipWithError("the local Icecast station did not start");
                return;
            }
            Run(state, mpv,
                {QStringLiteral("--no-config"), QStringLiteral("--no-video"), QStringLiteral("--ao=null"),
                 QStringLiteral("--really-quiet"), QString::fromStdString(icecast->Url("/mpv.mp3"))},
                "/mpv.mp3");
            icecast->StopSource();
            const double reference = state.counters["cpu_s_per_min"];
            if (reference > 0 && PlayingFigure() > 0) {
                state.counters["ratio"] = PlayingFigure() / reference;
                std::printf("one playing station: KvStreamer %.3f, mpv %.3f CPU s a minute: %.2fx (goal <= 1.2x)\n",
                            PlayingFigure(), reference, PlayingFigure() / reference);
            }
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
