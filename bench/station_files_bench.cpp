// A catalogue of 100,000 stations (made as the stations list's bench makes its catalogue) written to a station file
// and read back, once as text and once as XML, each pass timed whole. Beside the time, the pass's peak memory above
// the process before the catalogue was made, as a multiple of what the catalogue itself takes in memory (the high
// water mark is reset before each pass). Goals: each pass under 10 s, its peak under four times the catalogue.
#include <algorithm>
#include <fstream>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/threads/private_heap.h"
#include "stations/station.h"
#include "stations/station_list_file.h"
#include "stations/xml_stations.h"

namespace {

constexpr int kStations = 100000;

const bool kAllocatorAsInTheProgram = (KeepFreedMemoryForReuse(), true);

// A /proc/self/status figure in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void MakeCatalogue(CBaseStations<CStation>& stations)
{
    for (int i = 0; i < kStations; ++i) {
        auto* s = new CStation;
        s->m_id = QString::number(i, 16).toUpper();
        s->m_name = QStringLiteral("Station %1").arg(i);
        s->m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        s->m_genre = QStringLiteral("Pop");
        s->m_country = QStringLiteral("Country %1").arg(i % 120);
        s->m_network = i % 3 == 0 ? QStringLiteral("Network %1").arg(i % 300) : QString();
        s->m_bitrate = 32 * (1 + i % 10);
        s->m_played = i % 20 == 0 ? i % 500 : 0;
        s->m_dateAdded = QDateTime(QDate(2014, 1, 1), QTime(0, 0)).addDays(i % 3650);
        stations.Add(s);
    }
}

void BM_ExportAndReimport(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "station_files_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    const bool xml = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(xml ? QStringLiteral("catalogue.xml") : QStringLiteral("catalogue.txt"));

    const long before = StatusKb("VmRSS");
    CBaseStations<CStation> stations(true);
    MakeCatalogue(stations);
    const long catalogue = std::max(1L, StatusKb("VmRSS") - before);
    long peak = 0;
    int read = 0;
    for (auto _ : state) {
        ResetPeak();
        CBaseStations<CStation> back(true);
        bool ok = false;
        if (xml) {
            CXmlStations reader;
            CFavFolders folders(true);
            ok = CXmlStations::Write(path, stations, nullptr, false) && reader.Open(path, false) &&
                reader.ReadAll(back, folders, 0);
        } else {
            CStationListFile reader;
            ok = CXmlStations::WriteText(path, stations, false) && reader.Load(path, back, false, false);
        }
        read = back.GetSize();
        back.RemoveAll();
        peak = std::max(peak, StatusKb("VmHWM") - before);
        if (!ok || read != kStations)
            state.SkipWithError("the file did not read back whole");
    }
    state.counters["stations"] = read;
    state.counters["catalogue_MB"] = double(catalogue) / 1024.0;
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["peak_x_catalogue"] = double(peak) / double(catalogue);
}
BENCHMARK(BM_ExportAndReimport)->ArgName("xml")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
