// The station queries on a generated catalogue of 100,000 radio stations (and 5,000 TV stations), each list as
// long as the program shows by default (1000), and the import of a generated "stations.txt" of 100,000 tuples in
// one transaction. Every query a person triggers by a click should answer in under 50 ms here. A part of a genre,
// region, country or network is found through the column's index; a part of a name, address, web site or comment
// (LIKE) reads every row. The single-station look-ups ask for an ID and a name the catalogue holds.
#include <functional>
#include <random>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/threads/private_heap.h"
#include "platform/dao/dao_database.h"
#include "stations/db_stations.h"
#include "stations/network_record_set.h"
#include "stations/station.h"
#include "stations/station_count_record_set.h"
#include "stations/station_database_schema.h"
#include "stations/station_files_import.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "stations/stations_table.h"
#include "stations/tv_station.h"
#include "stations/tv_stations_table.h"

namespace {

// The allocator set up as the program's main() sets it up, before anything runs.
const bool kAllocatorAsInTheProgram = (KeepFreedMemoryForReuse(), true);

constexpr int kStations = 100000;
// The longest list the program shows by default (the MaxStationsList setting).
constexpr int kList = 1000;
constexpr int kTVStations = 5000;

const char* const kGenres[] = {"Pop",    "Rock",        "Jazz",    "Acid Jazz", "Classical", "Electronic", "Ambient",
                               "Talk",   "News",        "Country", "Hip Hop",   "Oldies",    "World",      "Eclectic",
                               "Top 40", "Alternative", "Indie",   "Folk",      "Metal",     "Reggae",     "Soul",
                               "Latin",  "Dance",       "House",   "Trance",    "Blues"};
const char* const kRegions[] = {"Europe", "North America", "South America", "Asia", "Africa", "Oceania", "Middle East"};
const char* const kWords[] = {"Radio", "FM",   "Sound", "Wave",  "City",  "Hits",  "Classic", "Groove", "Beat", "Star",
                              "Sun",   "Blue", "Night", "Coast", "River", "Metro", "Gold",    "Planet", "Live", "One"};

QString g_folder;
QString g_radio;
QString g_tv;
// An ID and a name that the generated catalogue holds (the name is made of random words).
const QString kKnownID = QString::number(62375, 16).toUpper();
QString g_knownName;
// A state and country that TV stations of the catalogue hold ("State|Country").
QString g_knownTVStateCountry;
// A country and genre of a TV station of the catalogue ("Country|Genre").
QString g_knownTVCountryGenre;
// Stations open in the program (playing, one in four also recording), for the queries of open streams.
constexpr int kOpenStations = 40;

// The catalogue: 120 countries in 7 regions, 40 states each for the first five, 300 networks, one station in 50 a
// favourite (of the root or of one of ten folders), one in 100 a preset, one in 100 offline, one in 20 played.
void Generate()
{
    std::mt19937 random(20240601);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    dao::CDaoDatabase db;
    db.Open(g_radio);
    db.Execute(dao::CDaoSql("BEGIN"));
    const QDateTime start(QDate(2014, 1, 1), QTime(0, 0));
    for (int i = 0; i < kStations; ++i) {
        CStation s;
        const int country = pick(120);
        s.m_name = QStringLiteral("%1 %2 %3").arg(kWords[pick(20)], kWords[pick(20)]).arg(i);
        if (i == 77)
            g_knownName = s.m_name;
        s.m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        s.m_id = QString::number(i, 16).toUpper();
        s.m_webSite = QStringLiteral("http://site%1.example").arg(i);
        s.m_genre = QString::fromLatin1(kGenres[pick(26)]);
        s.m_country = QStringLiteral("Country %1").arg(country);
        s.m_region = QString::fromLatin1(kRegions[country % 7]);
        s.m_countryState = country < 5 && pick(4) != 0 ? QStringLiteral("State %1").arg(pick(40)) : QString();
        s.m_network = pick(3) == 0 ? QStringLiteral("Network %1").arg(pick(300)) : QString();
        s.m_comment = pick(10) == 0 ? QStringLiteral("comment %1").arg(pick(1000)) : QString();
        s.m_bitrate = QList<int>{32, 64, 96, 128, 192, 256, 320}[pick(7)];
        s.m_played = pick(20) == 0 ? 1 + pick(500) : 0;
        s.m_state = pick(100) == 0 ? 1 : 0;
        s.m_favorite = pick(50) == 0 ? (pick(2) == 0 ? -1 : 1000 + pick(10)) : 0;
        s.m_dateAdded = start.addSecs(qint64(pick(3650)) * 86400);
        db.Execute(CStationsTable::InsertStatement(s, false));
        // Not written by the insert: each has a statement of its own in the program.
        if (pick(100) == 0 || pick(20) == 0)
            db.Execute(
                dao::CDaoSql(QStringLiteral("UPDATE Stations SET Preset=?, DateLastPlayed=? WHERE ID=?"),
                             {pick(100) == 0 ? 1 + pick(9) : 0, start.addSecs(qint64(pick(3650)) * 86400), s.m_id}));
    }
    db.Execute(dao::CDaoSql("COMMIT"));

    dao::CDaoDatabase tv;
    tv.Open(g_tv);
    tv.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kTVStations; ++i) {
        CTVStation s;
        s.m_name = QStringLiteral("TV %1 %2").arg(kWords[pick(20)]).arg(i);
        s.m_url = QStringLiteral("http://tv.example/%1").arg(i);
        s.m_id = QString::number(i, 16).toUpper();
        s.m_genre = QString::fromLatin1(kGenres[pick(26)]);
        s.m_country = QStringLiteral("Country %1").arg(pick(120));
        s.m_countryState = pick(3) == 0 ? QStringLiteral("State %1").arg(pick(40)) : QString();
        if (g_knownTVStateCountry.isEmpty() && !s.m_countryState.isEmpty())
            g_knownTVStateCountry = s.m_countryState + u'|' + s.m_country;
        if (g_knownTVCountryGenre.isEmpty())
            g_knownTVCountryGenre = s.m_country + u'|' + s.m_genre;
        tv.Execute(CTVStationsTable::InsertStatement(s));
    }
    tv.Execute(dao::CDaoSql("COMMIT"));
}

using CQuery = std::function<bool(CDBStations&, CBaseStations<CStation>&)>;

void RunQuery(benchmark::State& state, const CQuery& query)
{
    CDBStations db;
    int rows = 0;
    for (auto _ : state) {
        CBaseStations<CStation> list;
        if (!query(db, list))
            state.SkipWithError("the query failed");
        rows = list.GetSize();
    }
    // A query that finds nothing times a miss, not the reading of rows a person waits for.
    if (rows == 0)
        state.SkipWithError("the query found nothing");
    state.counters["rows"] = rows;
}

void Register(const char* name, CQuery query)
{
    benchmark::RegisterBenchmark(name, [query](benchmark::State& state) {
        RunQuery(state, query);
    })->Unit(benchmark::kMillisecond);
}

void RegisterQueries()
{
    // Clicks in the navigation tree and the lists: exact filters.
    benchmark::RegisterBenchmark("ByGenreExactCount", [](benchmark::State& state) {
        int counted = 0;
        for (auto _ : state) {
            CStationCountRecordSet count;
            count.m_nExactMatch = 1;
            count.GetStation().m_genre = "Jazz";
            counted = count.GetCount(true);
        }
        if (counted == 0)
            state.SkipWithError("the query found nothing");
        state.counters["rows"] = counted;
    })->Unit(benchmark::kMillisecond);
    // A look-up that finds nothing times a miss: each of these must find its one station.
    Register("ListStationsByID",
             [](auto& db, auto& l) { return db.ListStationsByID(l, 1, kKnownID, kList, 0) && l.GetSize() == 1; });
    Register("GetStationsByID", [](auto& db, auto& l) { return db.GetStationsByID(l, kKnownID) && l.GetSize() == 1; });
    Register("LoadStationByID",
             [](auto& db, auto& l) { return db.LoadStationByID(l, kKnownID, true) && l.GetSize() == 1; });
    Register("ListStationsByName",
             [](auto& db, auto& l) { return db.ListStationsByName(l, g_knownName) && l.GetSize() == 1; });
    Register("GetStationsByWebSite exact", [](auto& db, auto& l) {
        return db.GetStationsByWebSite(l, true, 1, "http://site4242.example", kList, 0);
    });
    Register("GetStationsByNetwork exact",
             [](auto& db, auto& l) { return db.GetStationsByNetwork(l, true, 1, "Network 17", kList, 0); });
    Register("GetStationsByCountry exact (1000 cap)",
             [](auto& db, auto& l) { return db.GetStationsByCountry(l, true, 1, "Country 3", kList, 0); });
    Register("GetStationsByCountryState",
             [](auto& db, auto& l) { return db.GetStationsByCountryState(l, true, 1, "State 7", kList, 0); });
    Register("GetNationalStations",
             [](auto& db, auto& l) { return db.GetNationalStations(l, true, 1, "Country 3", kList, 0); });
    Register("GetStationsByPlayed 100", [](auto& db, auto& l) { return db.GetStationsByPlayed(l, 1, 100, kList, 0); });
    Register("GetStationsAddedSince (last 30 days)",
             [](auto& db, auto& l) { return db.GetStationsAddedSince(l, 1, "2023-12-01", kList, 0); });
    Register("GetStationsByBitrate 320", [](auto& db, auto& l) { return db.GetStationsByBitrate(l, kList, 320); });
    Register("GetStationsByBitrate 320, no limit",
             [](auto& db, auto& l) { return db.GetStationsByBitrate(l, 0, 320); });
    Register("GetPresetStations", [](auto& db, auto& l) { return db.GetPresetStations(l, kList, 0); });
    Register("GetMostPlayedStations", [](auto& db, auto& l) { return db.GetMostPlayedStations(l, 0); });
    Register("GetStationsByState", [](auto& db, auto& l) { return db.GetStationsByState(l, kList); });
    Register("GetStationsByStatus", [](auto& db, auto& l) { return db.GetStationsByStatus(l, 3, 2, kList, 0); });
    Register("GetRecentlyPlayed max 100", [](auto& db, auto& l) { return db.GetRecentlyPlayed(l, 100); });
    Register("GetFavoriteRadioStations root",
             [](auto& db, auto& l) { return db.GetFavoriteRadioStations(l, 1, kList, 0); });
    Register("GetFavoriteStations folder", [](auto& db, auto& l) { return db.GetFavoriteStations(l, 1003, kList, 0); });
    Register("GetAllFavoriteStations", [](auto& db, auto& l) { return db.GetAllFavoriteStations(l); });
    Register("GetTVStations", [](auto& db, auto& l) { return db.GetTVStations(l, true); });
    Register("GetTVStatesOfCountry", [](auto& db, auto& l) { return db.GetTVStatesOfCountry(l, "Country 5"); });
    Register("GetTVStationsByCountryExact",
             [](auto& db, auto& l) { return db.GetTVStationsByCountryExact(l, true, "Country 5"); });
    Register("GetTVStationsByCountryAndState",
             [](auto& db, auto& l) { return db.GetTVStationsByCountryAndState(l, g_knownTVStateCountry); });
    Register("GetTVStationsByGenre", [](auto& db, auto& l) { return db.GetTVStationsByGenre(l, "Jazz"); });
    Register("GetTVStationsByCountryAndGenre",
             [](auto& db, auto& l) { return db.GetTVStationsByCountryAndGenre(l, g_knownTVCountryGenre); });
    // The station picked is the one row of these.
    const auto random = [](int kind, const char* text) {
        return [kind, text](auto& db, auto& l) {
            CStation out;
            if (!db.GetRandomStation(out, kind, QString::fromLatin1(text)))
                return false;
            l.Add(out.Clone());
            return true;
        };
    };
    Register("GetRandomStation any", random(0, ""));
    Register("GetRandomStation country", random(CDBStations::kRandomCountry, "Country 3"));
    Register("GetRandomStation favourite", random(CDBStations::kRandomFavorite, ""));
    // Each country a row, as the rows of the other cases are counted.
    Register("FillCountryComboBox", [](auto& db, auto& l) {
        QStringList countries;
        if (!db.FillCountryComboBox(countries))
            return false;
        for (const QString& country : countries) {
            auto* row = new CStation;
            row->m_country = country;
            l.Add(row);
        }
        return true;
    });
    Register("Networks list", [](auto&, auto& l) {
        CNetworkRecordSet networks;
        networks.Open();
        for (; !networks.IsEOF(); networks.MoveNext())
            l.Add(networks.GetStation().Clone());
        return true;
    });

    // Typed searches: a text found anywhere (LIKE), which reads every row.
    Register("GetStationsByName LIKE",
             [](auto& db, auto& l) { return db.GetStationsByName(l, 3, "Groove Beat", kList, 0); });
    Register("GetStationsByName LIKE, many rows",
             [](auto& db, auto& l) { return db.GetStationsByName(l, 3, "Groove", kList, 0); });
    Register("GetStationsByURL LIKE", [](auto& db, auto& l) { return db.GetStationsByURL(l, 1, "/4242", kList, 0); });
    Register("GetStationsByWebSite LIKE",
             [](auto& db, auto& l) { return db.GetStationsByWebSite(l, false, 1, "site4242.", kList, 0); });
    Register("GetStationsByNetwork LIKE",
             [](auto& db, auto& l) { return db.GetStationsByNetwork(l, false, 1, "Network 17", kList, 0); });
    Register("GetStationsByRegion LIKE",
             [](auto& db, auto& l) { return db.GetStationsByRegion(l, 1, "Oceania", kList, 0); });
    Register("GetStationsByGenre LIKE", [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", kList, 0); });
    Register("GetStationsByGenre LIKE, no limit",
             [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 0, 0); });
    Register("GetStationsByGenre LIKE bit-rate limit 128",
             [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", kList, 128); });
    Register("GetStationsByCountry LIKE",
             [](auto& db, auto& l) { return db.GetStationsByCountry(l, false, 1, "Country 11", kList, 0); });
    Register("GetStationsByComment LIKE",
             [](auto& db, auto& l) { return db.GetStationsByComment(l, 1, "comment 42", kList, 0); });
    Register("GetStationsByRegion bit-rate limit 128",
             [](auto& db, auto& l) { return db.GetStationsByRegion(l, 1, "Oceania", kList, 128); });
    Register("GetStationsByNetwork LIKE bit-rate limit 128",
             [](auto& db, auto& l) { return db.GetStationsByNetwork(l, false, 1, "Network 17", kList, 128); });

    // References: the same searches as a LIKE over every row (the form they had before the index walk), read the
    // same way. The ratio of each search to its reference is the gain.
    const auto old = [](const char* column, const char* text, int limit, int bitrate) {
        return [column, text, limit, bitrate](auto&, auto& l) {
            QString sql = QStringLiteral("SELECT * FROM Stations WHERE (%1 LIKE ? ESCAPE '\\')").arg(column);
            QVariantList values{dao::ContainsPattern(QString::fromLatin1(text))};
            if (bitrate > 0) {
                sql += QStringLiteral(" AND Bitrate <= ?");
                values << bitrate;
            }
            sql += QStringLiteral(" ORDER BY +Name");
            if (limit > 0) {
                sql += QStringLiteral(" LIMIT ?");
                values << limit;
            }
            CStationsRecordSet set;
            set.m_statement = dao::CDaoSql(sql, values);
            set.Open();
            for (; !set.IsEOF(); set.MoveNext())
                l.Add(set.GetStation().Clone());
            set.Close();
            return true;
        };
    };
    Register("Reference: Genre LIKE over every row", old("Genre", "Jazz", kList, 0));
    Register("Reference: Genre LIKE over every row, no limit", old("Genre", "Jazz", 0, 0));
    Register("Reference: Genre LIKE over every row, bit-rate limit 128", old("Genre", "Jazz", kList, 128));
    Register("Reference: Region LIKE over every row", old("Region", "Oceania", kList, 0));
    Register("Reference: Region LIKE over every row, bit-rate limit 128", old("Region", "Oceania", kList, 128));
    Register("Reference: Network LIKE over every row", old("Network", "Network 17", kList, 0));
    Register("Reference: Country LIKE over every row", old("Country", "Country 11", 1000, 0));
}

// 100,000 tuples with their URLs, as the shipped files hold them (UTF-16 little-endian).
void WriteTupleFiles(const QString& folder)
{
    QString stations;
    QString urls;
    for (int i = 0; i < kStations; ++i) {
        const QString id = QStringLiteral("T%1").arg(i);
        stations +=
            QStringLiteral("INSERT INTO Stations (ID,Name,Genre,Bitrate) VALUES('%1','Station %2','Rock',128);\r\n")
                .arg(id)
                .arg(i);
        urls += QStringLiteral("INSERT INTO URLs (ID,URL) VALUES('%1','http://import.example/%2');\r\n").arg(id).arg(i);
    }
    auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    write(folder + "stations.txt", stations);
    write(folder + "url.txt", urls);
}

void BM_ImportTuples(benchmark::State& state)
{
    const QString folder = g_folder + "/import/";
    QDir().mkpath(folder);
    WriteTupleFiles(folder);
    const QString target = folder + "radio_stations2.mdb";
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        CStationDatabaseSchema::Create(target, false);
        state.ResumeTiming();
        dao::CDaoDatabase db;
        db.Open(target);
        db.Execute(dao::CDaoSql("BEGIN"));
        CStationFilesImport import;
        import.Import(folder + "stations.txt", &db);
        db.Execute(dao::CDaoSql("COMMIT"));
        added = import.GetAdded();
    }
    state.counters["rows"] = added;
}
BENCHMARK(BM_ImportTuples)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_radio = g_folder + "/radio_stations2.mdb";
    g_tv = g_folder + "/tv_stations.mdb";
    CStationDatabaseSchema::Create(g_radio, false);
    CStationDatabaseSchema::CreateTV(g_tv);
    auto& services = stations::GetStationServices();
    services.databaseFile = [](int index) { return index == 0 ? g_radio : index == 3 ? g_tv : QString(); };
    services.logInfo = [](const QString&) {};
    services.openStreamStations = [](CBaseStations<CStation>& open) {
        for (int i = 0; i < kOpenStations; ++i) {
            auto* station = new CStation;
            station->m_id = QString::number(i, 16).toUpper();
            station->m_name = QStringLiteral("Open %1").arg(i);
            station->m_bitrate = 128;
            station->m_statusFlags = CStation::kStatusPlaying | (i % 4 == 0 ? CStation::kStatusRecording : 0);
            open.Add(station);
        }
    };
    Generate();
    RegisterQueries();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
