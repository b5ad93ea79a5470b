// What starting and closing a station costs while four others record: a fifth station of the local Icecast server
// is started (until it plays) and closed (until its stream is gone) 45 times beside four stations that record per
// song, in the running program (the application object with its frame and panel, on the "no sound" device).
//
// Per cycle it prints the wall time of the start and of the close, the process's CPU time over the cycle and its
// resident memory after it. Goals: a cycle takes no more than the station's connect and pre-buffer plus a second,
// and the resident memory after the last cycle is within 16 MB of that after the fifth (no growth per cycle).
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <benchmark/benchmark.h>

#include "audio/stream.h"
#include "bench/bench_support.h"
#include "mainwindow/main_dlg.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/stations_record_set1.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"

namespace {

constexpr int kRecorders = 4;
constexpr int kCycles = 45;
constexpr int kWaitMs = 60000;

double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A catalogue station on the program's mount; the query tells the stations apart (the server ignores it).
CStation MakeStation(int number)
{
    CStation station;
    station.m_name = QStringLiteral("Cycle Radio %1").arg(number);
    station.m_url =
        QString::fromStdString(kvtest::CIcecastFixture::Shared()->Url(kvtest::CRunningProgram::kMount)) +
        QStringLiteral("?station=%1").arg(number);
    station.m_id = MakeStationID(station);
    return station;
}

CStream* OpenStreamOf(CMainDlg& panel, const CStation& station)
{
    return panel.FindStreamByStation(&station);
}

void StationCycles(benchmark::State& state)
{
    kvbench::EnsureApplication("station_cycles_bench", true);
    const QByteArray home = qgetenv("HOME");
    for (const char* sub : {"/.runtime", "/tmp", "/Music"})
        QDir().mkpath(QFile::decodeName(home + sub));
    QFile::setPermissions(QFile::decodeName(home + "/.runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    qputenv("TMPDIR", home + "/tmp");
    qputenv("XDG_MUSIC_DIR", home + "/Music");
    // The streams look their songs' covers up: here every outside service is a local server that answers 404.
    static const kvtest::CLocalHttpServer serviceHosts;
    kvtest::PointServiceHostsAt(serviceHosts);

    kvtest::CRunningProgram program;
    const bool started = program.Start([](CAppSettings& settings) {
        settings.SetAllowMultipleStreams(true);
        settings.SetMaxStreams(kRecorders + 2);
        settings.SetCheckForStationUpdate(false);
    });
    if (!started || !program.StartStation(1, 3600)) {
        state.SkipWithError("the program or the station did not start");
        return;
    }
    CMainDlg& panel = *program.Panel();
    std::vector<CStation> stations;
    for (int i = 0; i <= kRecorders; ++i) {
        stations.push_back(MakeStation(i + 1));
        CStationsRecordSet1().AddStation(stations.back(), false, false);
    }
    for (int i = 0; i < kRecorders; ++i) {
        CStream* stream = panel.StartStation(&stations[size_t(i)], true, false);
        if (!stream || !kvtest::RunEventsUntil([&] { return stream->IsPlayingNow(); }, kWaitMs) ||
            !stream->StartRecording(true)) {
            state.SkipWithError("a recorder did not start");
            return;
        }
    }
    const CStation& fifth = stations.back();

    std::vector<double> startSeconds, closeSeconds, cpuSeconds, residentMb;
    for (auto _ : state) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const double cpuBefore = CpuSeconds();
            QElapsedTimer clock;
            clock.start();
            CStream* stream = panel.StartStation(&fifth, true, false);
            if (!stream || !kvtest::RunEventsUntil([&] { return stream->IsPlayingNow(); }, kWaitMs)) {
                state.SkipWithError("the fifth station did not play");
                return;
            }
            const double started = double(clock.nsecsElapsed()) / 1e9;
            panel.CloseStream(stream, true);
            if (!kvtest::RunEventsUntil([&] { return OpenStreamOf(panel, fifth) == nullptr; }, kWaitMs)) {
                state.SkipWithError("the fifth station did not close");
                return;
            }
            startSeconds.push_back(started);
            closeSeconds.push_back(double(clock.nsecsElapsed()) / 1e9 - started);
            cpuSeconds.push_back(CpuSeconds() - cpuBefore);
            residentMb.push_back(ResidentMb());
            std::printf("cycle %2d: start %6.2f s, close %6.2f s, cpu %6.2f s, resident %7.1f MB\n", cycle + 1,
                        startSeconds.back(), closeSeconds.back(), cpuSeconds.back(), residentMb.back());
            std::fflush(stdout);
        }
    }
    std::vector<double> cycles;
    for (size_t i = 0; i < startSeconds.size(); ++i)
        cycles.push_back(startSeconds[i] + closeSeconds[i]);
    std::sort(cycles.begin(), cycles.end());
    state.counters["cycle_median_s"] = cycles[cycles.size() / 2];
    state.counters["cycle_max_s"] = cycles.back();
    state.counters["resident_after_5_mb"] = residentMb[4];
    state.counters["resident_after_last_mb"] = residentMb.back();
    state.counters["resident_growth_mb"] = residentMb.back() - residentMb[4];
    for (int i = 0; i < kRecorders; ++i)
        if (CStream* stream = OpenStreamOf(panel, stations[size_t(i)]))
            panel.CloseStream(stream, true);
}

} // namespace

BENCHMARK(StationCycles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
