// The navigation tree over a generated catalogue of 100,000 radio stations spread over the shipped country list:
// opening a node (its query and the fill of its children: the networks, a region's countries with their station
// counts, a country's states) should take under 200 ms, and a typed search under 100 ms.
#include <random>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "core/settings/app_folders.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/search_item.h"
#include "mainwindow/navtree/station_search.h"
#include "platform/dao/dao_database.h"
#include "stations/country_codes_file.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/stations_table.h"

namespace {

constexpr int kStations = 100000;
// Passed to FindStations as its last argument by each search.
constexpr int kList = 1000;

// Generate draws from these two arrays with the literal bounds 20 and 8, so a change in an array's
// length must be matched there.
const char* const kWords[] = {"Radio", "FM",   "Sound", "Wave",  "City",  "Hits",  "Classic", "Groove", "Beat", "Star",
                              "Sun",   "Blue", "Night", "Coast", "River", "Metro", "Gold",    "Planet", "Live", "One"};
const char* const kGenres[] = {"Pop", "Rock", "Jazz", "Classical", "Electronic", "Talk", "News", "Country"};

QString g_radio;

// Fills the station table at g_radio, so main sets that path and creates the schema before calling
// this.
void Generate()
{
    // Owns the country records; list below holds bare pointers into it, so it has to live until
    // the last insert.
    COUNTRIES::CCountryCodesFile countries;
    countries.Load(GetProgramListsFolder() + QStringLiteral("countries.txt"));
    std::vector<const COUNTRIES::CCountryCode*> list;
    for (const auto& [name, country] : countries.GetCountries())
        list.push_back(country.get());
    // A fixed seed draws the same numbers in every run, which keeps timings comparable between
    // runs.
    std::mt19937 random(20240601);
    // Gives 0 to n - 1. n must be above zero, so the country list must not be empty.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    dao::CDaoDatabase db;
    db.Open(g_radio);
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself,
    // which is far slower.
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kStations; ++i) {
        const COUNTRIES::CCountryCode* country = list[size_t(pick(int(list.size())))];
        CStation s;
        // Two words and the row number, such as "Groove Beat 42". A given ordered pair comes up
        // once in 20 * 20 = 400 rows, about 250 times in the catalogue.
        s.m_name = QStringLiteral("%1 %2 %3").arg(kWords[pick(20)], kWords[pick(20)]).arg(i);
        s.m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        // The row number in hexadecimal keeps ids unique: 255 becomes FF.
        s.m_id = QString::number(i, 16).toUpper();
        s.m_genre = QString::fromLatin1(kGenres[pick(8)]);
        s.m_country = country->m_name;
        s.m_region = country->m_regionKey;
        // About a third of the stations get one of 300 networks, roughly 111 stations each; the
        // rest have a null string.
        s.m_network = pick(3) == 0 ? QStringLiteral("Network %1").arg(pick(300)) : QString();
        db.Execute(CStationsTable::InsertStatement(s, false));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
}

// Opens the node reached by the labels from the top and measures the last step.
void OpenNode(benchmark::State& state, int kind, const QStringList& path)
{
    int children = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new tree for each pass, so that no node has been opened by an earlier one.
        CGenreTreeCtrl tree;
        HTREEITEM item = tree.GetFixedNode(kind);
        for (const QString& label : path) {
            // Each level is opened before its children are searched. For Europe, Germany this
            // opens the top node and then Europe, both untimed; an empty path leaves the fixed
            // node itself to be measured.
            tree.Expand(item, tree::TVE_EXPAND);
            HTREEITEM child = tree.GetChildItem(item);
            while (child && child->text != label)
                child = tree.GetNextSiblingItem(child);
            item = child;
        }
        // The sibling search ends on null when no label matches exactly.
        if (!item) {
            state.SkipWithError("no such node");
            return;
        }
        state.ResumeTiming();
        tree.Expand(item, tree::TVE_EXPAND);
        state.PauseTiming();
        children = 0;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            ++children;
        // The timer has to be running again when the pass ends, because the benchmark loop stops
        // it itself.
        state.ResumeTiming();
    }
    state.counters["children"] = children;
}

// Times one search per pass into a new list, so rows is the result of the last pass and not a
// running sum.
void Search(benchmark::State& state, unsigned field, const QString& text)
{
    int rows = 0;
    for (auto _ : state) {
        CBaseStations<CStation> list;
        if (!FindStations(CSearchItem(CSearchItem::kRadio, field, text), list, kList))
            state.SkipWithError("the search failed");
        rows = list.GetSize();
    }
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application exists, so that settings and data paths resolve inside the
    // temporary folder and not in the person's own home.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = home.path() + "/";
    g_radio = folder + "radio_stations2.mdb";
    // Index 0 is the radio database and 3 the TV one; any other index gives an empty path. The
    // folder is captured by value, so the function does not depend on main's local variable.
    stations::GetStationServices().databaseFile = [folder](int index) {
        return index == 0 ? folder + "radio_stations2.mdb" : index == 3 ? folder + "tv_stations.mdb" : QString();
    };
    CStationDatabaseSchema::Create(g_radio, false);
    Generate();

    benchmark::RegisterBenchmark("Open Network (distinct over 100,000)",
                                 [](benchmark::State& s) { OpenNode(s, navtree::kKindNetworks, {}); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open Region > Europe (a count per country)",
                                 [](benchmark::State& s) { OpenNode(s, navtree::kKindRegions, {"Europe"}); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Open Region > Europe > Germany (states)", [](benchmark::State& s) {
        OpenNode(s, navtree::kKindRegions, {"Europe", "Germany"});
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search name LIKE",
                                 [](benchmark::State& s) { Search(s, CSearchItem::kFieldName, "Groove Beat"); })
        ->Unit(benchmark::kMillisecond);
    // One station in eight is Jazz, about 12,500 matches, many more than kList.
    benchmark::RegisterBenchmark("Search genre", [](benchmark::State& s) { Search(s, CSearchItem::kFieldGenre, "Jazz"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Search country LIKE",
                                 [](benchmark::State& s) { Search(s, CSearchItem::kFieldCountry, "German"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
