// Start-up: from process start to the main window shown and idle, KvStreamer with a catalogue of 100,000 radio
// stations against a bare Qt program that shows an empty main window (this bench itself, started with
// "--bare-window"). Both print the steady clock when idle; the time counted is from just before the start to that
// moment. Goal: KvStreamer within three times the bare window.
#include <chrono>
#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include <benchmark/benchmark.h>

#include "core/settings/app_settings.h"
#include "platform/dao/dao_database.h"
#include "stations/station.h"
#include "stations/stations_table.h"

namespace {

constexpr int kStations = 100000;
constexpr char kBareWindow[] = "--bare-window";

QTemporaryDir* g_home = nullptr;
QString g_self;

long long Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QProcessEnvironment Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = g_home->path();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_MUSIC_DIR", home + "/Music");
    env.insert("TMPDIR", home + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KV_STARTUP_PROBE", "1");
    return env;
}

// Seconds from the start to the program's probe line; negative when it printed none.
double StartOnce(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    const long long start = Now();
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("startup-probe "))
            return double(line.mid(14).toLongLong() - start) / 1e9;
    return -1;
}

QString KvStreamer()
{
    return QCoreApplication::applicationDirPath() + "/KvStreamer";
}

// A first start makes the databases; then the radio catalogue grows to kStations.
bool MakeCatalogue()
{
    if (StartOnce(KvStreamer(), {}) < 0)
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

void Run(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        const double seconds = StartOnce(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the program printed no probe line");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

int BareWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &application, [] {
        std::printf("startup-probe %lld\n", Now());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kBareWindow) == 0)
        return BareWindow(argc, argv);
    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    g_self = QCoreApplication::applicationFilePath();
    if (!MakeCatalogue()) {
        std::fprintf(stderr, "KvStreamer did not start\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BareQtWindow", [](benchmark::State& state) {
        Run(state, g_self, {QString::fromLatin1(kBareWindow)});
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("KvStreamer100kStations", [](benchmark::State& state) {
        Run(state, KvStreamer(), {});
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
