// What KvStreamer costs while a person does nothing: the CPU seconds a minute of the whole program (every thread),
// started as scripts/run starts it under a HOME of its own, measured after it settled (a minute after its start, as
// a person leaves it); idle with nothing playing, and playing one station of the local Icecast server (its address
// given on the command line, as a person may) whose title changes every 8 seconds, as a music station's does.
// Each case runs on the offscreen platform and on an X display of its own (Xvfb, where installed): on X every
// repaint goes through the display, and a window holding the web view through its software renderer. The playing
// case runs once more on an X display with a system tray (trayer, where installed), as a desktop has: there a new
// song is told in the tray's balloon, where a display without a tray gets the program's own pop-up with its page.
// Goal for idle: under 0.1 CPU s a minute. The same station played by mpv (its null sound output, no video) is the
// reference for playing: goal within 1.2x of it. Without mpv (apt-get install mpv) that case is skipped. The figures
// are process CPU time, which the machine's load changes less than wall time: the program's own process (the time
// reported), and "with_children" that of the processes it started too (the web engine's page processes, which
// a person's machine runs for it as well). Run with --benchmark_repetitions=5 for the minimum and the median.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include "tests/support/icecast_fixture.h"

namespace {

constexpr int kSettleSeconds = 60;
constexpr int kMeasureSeconds = 30;
// The playing station: a new title every kSongSeconds, enough songs to last past the measurement.
constexpr double kSongSeconds = 8;
constexpr int kSongs = (kSettleSeconds + kMeasureSeconds + 30) / int(kSongSeconds);

// The X displays of the Xvfbs this bench started, the second one with a system tray; empty without one.
QString g_display;
QString g_trayDisplay;

// An Xvfb on a display it picks itself (-displayfd), so that benches running side by side never share one.
bool StartXvfb(QProcess& xvfb, QString& display)
{
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    if (!xvfb.waitForStarted(5000))
        return false;
    QByteArray number;
    while (!number.contains('\n') && xvfb.waitForReadyRead(10000))
        number += xvfb.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return false;
    display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

// A system tray (trayer) on `display`; false when it is not installed or does not start.
bool StartTray(QProcess& tray, const QString& display)
{
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty() || display.isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tray.setProcessEnvironment(env);
    tray.start(trayer, {});
    if (!tray.waitForStarted(5000))
        return false;
    // Its window is up before the program's icon looks for it.
    QThread::sleep(2);
    return tray.state() == QProcess::Running;
}

// The program's environment under `home`, on the X `display`, or offscreen when it is empty.
QProcessEnvironment Environment(const QString& home, const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_MUSIC_DIR", home + "/Music");
    // A temporary and a runtime folder of its own: a second start under the same runtime folder would hand its
    // work to the first instance (benches run side by side), and a missing TMPDIR folder is no folder at all.
    for (const char* sub : {"/tmp", "/.runtime"})
        QDir().mkpath(home + QLatin1String(sub));
    QFile::setPermissions(home + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("TMPDIR", home + "/tmp");
    env.insert("XDG_RUNTIME_DIR", home + "/.runtime");
    if (!display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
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

// The same for `pid` and every process below it: the web engine draws pages in processes of its own.
double TreeCpuSeconds(qint64 pid)
{
    std::multimap<qint64, qint64> children;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 child = name.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(fields[1].toLongLong(), child);
    }
    double total = ProcessCpuSeconds(pid);
    if (total < 0)
        return -1;
    std::vector<qint64> below;
    for (auto [it, end] = children.equal_range(pid); it != end; ++it)
        below.push_back(it->second);
    while (!below.empty()) {
        const qint64 child = below.back();
        below.pop_back();
        total += std::max(0.0, ProcessCpuSeconds(child));
        for (auto [it, end] = children.equal_range(child); it != end; ++it)
            below.push_back(it->second);
    }
    return total;
}

struct CCpuFigures
{
    double program = -1; // the program's own process
    double tree = -1;    // with the processes it started
};

// CPU seconds a minute of `program` with `arguments`, measured for kMeasureSeconds after kSettleSeconds. With
// `mount`, the program must be the local server's listener of it at the end, or the figure is refused.
CCpuFigures CpuPerMinute(const QString& program, const QStringList& arguments, const QString& display,
                         const std::string& mount = {})
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(Environment(home.path(), display));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return {};
    QThread::sleep(kSettleSeconds);
    double before = ProcessCpuSeconds(process.processId());
    const double treeBefore = TreeCpuSeconds(process.processId());
    QThread::sleep(kMeasureSeconds);
    const double after = ProcessCpuSeconds(process.processId());
    const double treeAfter = TreeCpuSeconds(process.processId());
    if (!mount.empty() && kvtest::CIcecastFixture::Shared()->Listeners(mount) < 1) {
        std::printf("%s did not listen to %s\n", qPrintable(program), mount.c_str());
        before = -1;
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (before < 0 || after < 0 || treeBefore < 0 || treeAfter < 0)
        return {};
    return {(after - before) * 60.0 / kMeasureSeconds, (treeAfter - treeBefore) * 60.0 / kMeasureSeconds};
}

QString InBenchFolder(const char* name)
{
    return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name);
}

// A station of the local server on `mount` whose title changes every kSongSeconds.
bool StartTitledStation(const std::string& mount)
{
    auto* icecast = kvtest::CIcecastFixture::Shared();
    std::vector<kvtest::CIcecastFixture::CToneSong> songs;
    for (int i = 0; i < kSongs; ++i)
        songs.push_back({440 + 20 * i, QStringLiteral("Tone"), QStringLiteral("Title %1").arg(i + 1)});
    return icecast && icecast->StartToneStation(mount, "MP3", songs, kSongSeconds);
}

// `display` names the X display (g_display, g_trayDisplay) or is null for offscreen.
void Run(benchmark::State& state, const QString& program, const QStringList& arguments, const QString* display,
         const std::string& mount = {})
{
    if (display && display->isEmpty()) {
        state.SkipWithError(display == &g_trayDisplay ? "no Xvfb with trayer" : "no Xvfb");
        return;
    }
    CCpuFigures cpu;
    for (auto _ : state) {
        cpu = CpuPerMinute(program, arguments, display ? *display : QString(), mount);
        if (cpu.program < 0) {
            state.SkipWithError("the program did not run through the measurement");
            return;
        }
        state.SetIterationTime(cpu.program);
    }
    state.counters["cpu_s_per_min"] = cpu.program;
    state.counters["with_children"] = cpu.tree;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QProcess xvfb;
    if (!StartXvfb(xvfb, g_display))
        std::fprintf(stderr, "No Xvfb: the cases on an X display are skipped\n");
    QProcess trayXvfb;
    QProcess tray;
    if (!StartXvfb(trayXvfb, g_trayDisplay) || !StartTray(tray, g_trayDisplay)) {
        std::fprintf(stderr, "No Xvfb with trayer: the case on a display with a system tray is skipped\n");
        g_trayDisplay.clear();
    }
    struct CPlace
    {
        const char* name;
        const QString* display; // null: offscreen
        const char* mount;
        bool idle;
    };
    for (const CPlace& place :
         {CPlace{"offscreen", nullptr, "/titled.mp3", true}, CPlace{"xvfb", &g_display, "/titled-x.mp3", true},
          CPlace{"xvfb-tray", &g_trayDisplay, "/titled-tray.mp3", false}}) {
        if (place.idle) {
            benchmark::RegisterBenchmark(
                (std::string("IdleCpuPerMinute/KvStreamer/") + place.name).c_str(),
                [place](benchmark::State& state) { Run(state, InBenchFolder("KvStreamer"), {}, place.display); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(
            (std::string("PlayingCpuPerMinute/KvStreamer/") + place.name).c_str(),
            [place](benchmark::State& state) {
                if (!StartTitledStation(place.mount)) {
                    state.SkipWithError("the local Icecast station did not start");
                    return;
                }
                Run(state, InBenchFolder("KvStreamer"),
                    {QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(place.mount))}, place.display,
                    place.mount);
                kvtest::CIcecastFixture::Shared()->StopSource();
            })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("PlayingCpuPerMinute/mpv",
                                 [](benchmark::State& state) {
                                     const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
                                     if (mpv.isEmpty()) {
                                         state.SkipWithError("mpv is not installed");
                                         return;
                                     }
                                     if (!StartTitledStation("/mpv.mp3")) {
                                         state.SkipWithError("the local Icecast station did not start");
                                         return;
                                     }
                                     Run(state, mpv,
                                         {QStringLiteral("--no-config"), QStringLiteral("--no-video"),
                                          QStringLiteral("--ao=null"), QStringLiteral("--really-quiet"),
                                          QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url("/mpv.mp3"))},
                                         nullptr, "/mpv.mp3");
                                     kvtest::CIcecastFixture::Shared()->StopSource();
                                 })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (QProcess* process : {&tray, &trayXvfb, &xvfb}) {
        process->terminate();
        process->waitForFinished(5000);
    }
    return 0;
}
