// Start-up: from process start to the main window shown and idle, KvStreamer with a catalogue of 100,000 radio
// stations against a bare Qt program that shows a main window with a menu (startup_bare_window, built beside this
// bench from its own source: it links Qt Widgets alone, nothing of the program). Both print the steady clock when
// idle; the time counted is from just before the start to that moment. KvStreamer also says when its information
// panel's page is made (the browser engine's start, which follows the idle window at once): the page counters.
// Each iteration starts the two one after the other, so that the machine's load falls on both alike; the counters
// give the minimum and the median of each and their ratios. Runs on the offscreen platform and, where Xvfb is
// installed, on an X display of its own.
// Goal: KvStreamer within two times the bare window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include "core/settings/app_settings.h"
#include "platform/dao/dao_database.h"
#include "stations/station.h"
#include "stations/stations_table.h"

namespace {

constexpr int kStations = 100000;

QTemporaryDir* g_home = nullptr;
// The X display of the Xvfb the bench started; empty without one.
QString g_display;

long long Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QProcessEnvironment Environment(bool onX = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = g_home->path();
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
    if (onX) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", g_display);
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    env.insert("KV_STARTUP_PROBE", "1");
    return env;
}

// Seconds from the start to the program's probe line, and to its page line (KvStreamer's information page made,
// the browser engine started); negative for a line it did not print.
struct CStartTimes
{
    double idle = -1;
    double page = -1;
};

CStartTimes StartOnce(const QString& program, const QStringList& arguments, bool onX = false)
{
    QProcess process;
    process.setProcessEnvironment(Environment(onX));
    const long long start = Now();
    process.start(program, arguments);
    CStartTimes times;
    if (!process.waitForFinished(120000))
        return times;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const double seconds = double(line.mid(space + 1).toLongLong() - start) / 1e9;
        if (line.startsWith("startup-probe "))
            times.idle = seconds;
        else if (line.startsWith("startup-page "))
            times.page = seconds;
    }
    return times;
}

QString KvStreamer()
{
    return QCoreApplication::applicationDirPath() + "/KvStreamer";
}

QString BareWindow()
{
    return QCoreApplication::applicationDirPath() + "/startup_bare_window";
}

double Min(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An Xvfb on the first free display from :70; false when there is none to start.
bool StartXvfb(QProcess& xvfb)
{
    for (int display = 70; display < 100; ++display) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
            continue;
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), "-screen", "0", "1280x1024x24"});
        if (!xvfb.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
            QThread::msleep(50);
        if (xvfb.state() != QProcess::Running)
            continue;
        g_display = QStringLiteral(":%1").arg(display);
        return true;
    }
    return false;
}

// A first start makes the databases; then the radio catalogue grows to kStations.
bool MakeCatalogue()
{
    if (StartOnce(KvStreamer(), {}).idle < 0)
        return false;
    const QProcessEnvironment env = Environment();
    for (const QString& key : env.keys())
        qputenv(key.toLocal8Bit(), env.value(key).toLocal8Bit());
    CAppSettings settings;
    settings.Load();
    dao::CDaoDatabase db;
    db.Open(settings.GetDatabasePath(0));
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kStations; ++i) {
        CStation s;
        s.m_name = QStringLiteral("Bench Station %1").arg(i);
        s.m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        s.m_id = QStringLiteral("B%1").arg(i, 7, 16, QLatin1Char('0')).toUpper();
        s.m_genre = QStringLiteral("Genre %1").arg(i % 26);
        s.m_country = QStringLiteral("Country %1").arg(i % 120);
        db.Execute(CStationsTable::InsertStatement(s, false));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
    return true;
}

// Each iteration starts the bare window, then KvStreamer; the time counted is KvStreamer's.
void Run(benchmark::State& state, bool onX)
{
    std::vector<double> bare;
    std::vector<double> program;
    std::vector<double> page;
    for (auto _ : state) {
        const double reference = StartOnce(BareWindow(), {}, onX).idle;
        const CStartTimes times = StartOnce(KvStreamer(), {}, onX);
        if (reference < 0 || times.idle < 0) {
            state.SkipWithError("a program printed no probe line");
            return;
        }
        bare.push_back(reference);
        program.push_back(times.idle);
        if (times.page >= 0)
            page.push_back(times.page);
        state.SetIterationTime(times.idle);
    }
    state.counters["bare_min_ms"] = Min(bare) * 1e3;
    state.counters["bare_median_ms"] = Median(bare) * 1e3;
    state.counters["program_min_ms"] = Min(program) * 1e3;
    state.counters["program_median_ms"] = Median(program) * 1e3;
    state.counters["ratio_min"] = Min(program) / Min(bare);
    state.counters["ratio_median"] = Median(program) / Median(bare);
    // The window is idle before the information panel's page is made: the engine's start follows at once.
    if (page.size() == program.size()) {
        state.counters["page_min_ms"] = Min(page) * 1e3;
        state.counters["page_median_ms"] = Median(page) * 1e3;
        state.counters["page_ratio_min"] = Min(page) / Min(bare);
        state.counters["page_ratio_median"] = Median(page) / Median(bare);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    if (!MakeCatalogue()) {
        std::fprintf(stderr, "KvStreamer did not start\n");
        return 1;
    }
    benchmark::RegisterBenchmark("KvStreamer100kStationsAgainstBareWindow/offscreen",
                                 [](benchmark::State& state) { Run(state, false); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    QProcess xvfb;
    if (StartXvfb(xvfb)) {
        benchmark::RegisterBenchmark("KvStreamer100kStationsAgainstBareWindow/xvfb",
                                     [](benchmark::State& state) { Run(state, true); })
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::fprintf(stderr, "No Xvfb: the start-up on an X display is not measured\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
