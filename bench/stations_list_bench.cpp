// The stations list at 100,000 stations of one genre of a generated catalogue: the genre shown (query and fill)
// with the default row cap (MaxStationsList 1000, what a person sees) and without it (0: every row), the fill
// alone from the loaded rows (what a refresh or a bitrate change costs), and a name search typed over the
// catalogue, each keystroke's query and refill. Goals: under 200 ms for the genre, under 100 ms per keystroke.
// Beside them the import picker's duplicate check, and the picker over 100,000 offered stations.
// Runs on Qt's offscreen platform, with the allocator set up as the program sets it up; the events run between
// two shows, as they do between two clicks or keystrokes.
#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/threads/private_heap.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "platform/dao/dao_database.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/stations_table.h"

namespace {

constexpr int kStations = 100000;

const bool kAllocatorAsInTheProgram = (KeepFreedMemoryForReuse(), true);

// Lives to the process's end: deleted among the static destructors it would tear Qt down too late.
struct CBenchWorld
{
    QTemporaryDir dir;
    CAppSettings settings;
    std::unique_ptr<CStationsListCtrl> list;
};

CBenchWorld& World()
{
    static CBenchWorld* world = nullptr;
    if (world)
        return *world;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "stations_list_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    world = new CBenchWorld;
    const QString path = world->dir.filePath(QStringLiteral("radio_stations2.mdb"));
    QString error;
    CStationDatabaseSchema::Create(path, false, &error);
    auto& services = stations::GetStationServices();
    services.databaseFile = [path](int index) { return index == 0 ? path : QString(); };
    services.olderDatabase = [] { return false; };
    services.showMessage = [](const QString&) {};
    services.logInfo = [](const QString&) {};
    services.readSecret = [](const QString&) { return QString(); };
    dao::CDaoDatabase db;
    db.Open(path);
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kStations; ++i) {
        CStation s;
        s.m_id = QString::number(i, 16).toUpper();
        s.m_name = QStringLiteral("Station %1").arg(i);
        s.m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        s.m_genre = QStringLiteral("Pop");
        s.m_country = QStringLiteral("Country %1").arg(i % 120);
        s.m_network = i % 3 == 0 ? QStringLiteral("Network %1").arg(i % 300) : QString();
        s.m_bitrate = 32 * (1 + i % 10);
        s.m_played = i % 20 == 0 ? i % 500 : 0;
        s.m_dateAdded = QDateTime(QDate(2014, 1, 1), QTime(0, 0)).addDays(i % 3650);
        db.Execute(CStationsTable::InsertStatement(s, false));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
    streams::GetStreamServices().settings = &world->settings;
    world->list = std::make_unique<CStationsListCtrl>();
    world->list->resize(1000, 600);
    world->list->InitControl();
    return *world;
}

// Between two clicks or keystrokes the program is idle: what a list left to do then runs outside the figure.
void Idle(benchmark::State& state)
{
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// The figures are of a program that has shown lists before: the first two shows, which find the list's memory
// unused, are not timed.
template <typename Show>
void WarmUp(const Show& show)
{
    for (int i = 0; i < 2; ++i) {
        show();
        QCoreApplication::processEvents();
    }
}

// A fill that lists empty or wrong rows is no figure: every row must show a station's own name.
void CheckRows(benchmark::State& state, const CStationsListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (!list.GetItemText(row, list.GetNameColumn()).startsWith(QLatin1String("Station "))) {
            state.SkipWithError("a row shows no station's name");
            return;
        }
    }
}

void BM_ShowGenre(benchmark::State& state)
{
    CBenchWorld& world = World();
    world.settings.SetMaxStationsList(std::uint32_t(state.range(0)));
    CStationsListCtrl& list = *world.list;
    WarmUp([&] { list.ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Pop"), 0, 0); });
    for (auto _ : state) {
        list.ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Pop"), 0, 0);
        Idle(state);
    }
    state.counters["rows"] = list.GetItemCount();
    CheckRows(state, list);
}
BENCHMARK(BM_ShowGenre)->ArgName("MaxStationsList")->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillFromArray(benchmark::State& state)
{
    CBenchWorld& world = World();
    world.settings.SetMaxStationsList(0);
    CStationsListCtrl& list = *world.list;
    list.ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Pop"), 0, 0);
    WarmUp([&] { list.RefillWithBitrate(0); });
    for (auto _ : state) {
        list.RefillWithBitrate(0);
        Idle(state);
    }
    state.counters["rows"] = list.GetItemCount();
    CheckRows(state, list);
}
BENCHMARK(BM_FillFromArray)->Unit(benchmark::kMillisecond)->Iterations(5);

// Typing "Station 4242" into the search: each keystroke lists the stations whose name holds the text typed so
// far (the first keystroke finds all 100,000, the last 11). Arguments: the row cap, the keystrokes typed.
void BM_TypeSearch(benchmark::State& state)
{
    CBenchWorld& world = World();
    world.settings.SetMaxStationsList(std::uint32_t(state.range(0)));
    CStationsListCtrl& list = *world.list;
    const QString typed = QStringLiteral("Station 4242").left(int(state.range(1)));
    WarmUp([&] { list.ShowStationsByName(CDBStations::kRadioDatabase, typed, 0, 0); });
    for (auto _ : state) {
        list.ShowStationsByName(CDBStations::kRadioDatabase, typed, 0, 0);
        Idle(state);
    }
    state.counters["rows"] = list.GetItemCount();
    CheckRows(state, list);
}
BENCHMARK(BM_TypeSearch)
    ->ArgNames({"MaxStationsList", "typed"})
    ->ArgsProduct({{1000, 0}, {1, 8, 9, 12}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

// The import picker's duplicate check of 500 stations against the catalogue: one indexed look-up of the whole
// address per station, every other station a duplicate. Goal: under one second for all 500.
void BM_PickerDuplicateCheck(benchmark::State& state)
{
    World();
    std::vector<CStation> stations(500);
    for (int i = 0; i < 500; ++i) {
        const int n = i * 199;
        stations[size_t(i)].m_url = i % 2 == 0 ? QStringLiteral("http://stream%1.example/%2").arg(n % 97).arg(n)
                                               : QStringLiteral("http://elsewhere.example/%1").arg(i);
    }
    int duplicates = 0;
    for (auto _ : state) {
        duplicates = 0;
        for (CStation& station : stations)
            duplicates += CImportStationsDlg::IsDuplicate(station);
    }
    state.counters["duplicates"] = duplicates;
    if (duplicates != 250)
        state.SkipWithError("every other station is a duplicate");
}
BENCHMARK(BM_PickerDuplicateCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import picker over a long list of offered stations: every station is listed (no row cap), then OK with ten
// ticked keeps exactly those ten. Each row finds its station through one hash look-up and the unticked stations go
// in one pass over the list, so the whole stays linear. Goal: under five seconds at 100,000 stations.
void BM_PickerOffersAllAndTakesTheTicked(benchmark::State& state)
{
    World();
    const int count = int(state.range(0));
    constexpr int kTicked = 10;
    int listed = 0;
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBaseStations<CStation> offered(true);
        for (int i = 0; i < count; ++i) {
            auto* station = new CStation;
            station->m_name = QStringLiteral("Offered %1").arg(i);
            station->m_url = QStringLiteral("http://offered%1.example/%2").arg(i % 97).arg(i);
            offered.Add(station);
        }
        state.ResumeTiming();
        {
            CImportStationsDlg picker;
            picker.m_stations = &offered;
            picker.show();
            while (!picker.IsFilled())
                QCoreApplication::processEvents();
            CStationsListCtrl& list = *picker.GetList();
            listed = list.GetItemCount();
            for (int row = 0; row < listed; ++row)
                list.SetItemCheck(row, row % (listed / kTicked) == 0);
            picker.accept();
        }
        kept = offered.GetSize();
    }
    state.counters["listed"] = listed;
    state.counters["kept"] = kept;
    if (listed != count || kept != kTicked)
        state.SkipWithError("every station listed, the ticked ones kept");
}
BENCHMARK(BM_PickerOffersAllAndTakesTheTicked)
    ->ArgName("offered")
    ->Arg(16000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
