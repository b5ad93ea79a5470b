// The station queries on the fixture catalogue: the rows, their order and their counts, radio before TV, the
// favourites switches, the random pick and the stations of the open streams.
#include <algorithm>
#include <functional>
#include <set>
#include <span>
#include <thread>
#include <vector>


#include "stations/db_stations.h"
#include "stations/stations_record_set1.h"
#include "stations/tv_station.h"
#include "tests/stations/queries/query_fixture.h"

namespace {

using CList = CBaseStations<CStation>;

// A query to run and the names it must give. The query gets its database object and list from the
// runner, so the same form serves queries that replace the list and queries that append to it.
struct QueryCase
{
    const char* what;
    std::function<bool(CDBStations&, CList&)> run;
    QStringList names; // in the order the query gives them
};

// Each case gets a fresh database object and list, so no setting or row carries over. A query that
// answers false ends the whole run, because the assertion returns from this function; wrong names
// are reported and the next case still runs.
void RunCases(std::initializer_list<QueryCase> cases)
{
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDBStations db;
        CList list;
        list.Add(new CStation); // an earlier result, which the query replaces
        ASSERT_TRUE(c.run(db, list));
        EXPECT_EQ(Names(list), c.names);
    }
}

} // namespace

using StationQueries = QueryCatalogueTest;

// Where a query takes a kind, 1 asks for radio, 2 for TV and 3 for both. The last two numbers are
// mostly the row limit and the highest bit rate, with 0 for no limit; GetStationsByBitrate instead
// takes the row limit and then the exact bit rate.
TEST_F(StationQueries, EachQueryGivesItsRowsInOrder)
{
    // Names come in an order that ignores case: by plain bytes the X of "ZetaXTalk" (88) would
    // come before the underscore (95), but as a small x (120) it comes after it. The most played
    // and recently played lists have orders of their own. The "ZetaXTalk" and "Iota 1000 Hits"
    // stations are near misses that a live wildcard would let in.
    RunCases({
        {"name anywhere, case ignored",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "jazz", 0, 0); },
         {"Alpha Jazz", "Kappa Jazz"}},
        {"the max count", [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "jazz", 1, 0); }, {"Alpha Jazz"}},
        // LIKE wildcards typed by a person are plain characters.
        {"a percent sign is no wildcard",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "100%", 0, 0); },
         {"Delta 100% Hits"}},
        {"an underscore is no wildcard",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "zeta_", 0, 0); },
         {"Zeta_Talk"}},
        {"quotes are plain characters",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "\"Classic\"", 0, 0); },
         {"Eta \"Classic\""}},
        {"apostrophe",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "O'Brien", 0, 0); },
         {"Theta O'Brien"}},
        {"ID", [](auto& db, auto& l) { return db.ListStationsByID(l, 3, "A3", 0, 0); }, {"Gamma Lounge"}},
        {"ID, all rows", [](auto& db, auto& l) { return db.GetStationsByID(l, "A10"); }, {"Kappa Jazz"}},
        {"exact name", [](auto& db, auto& l) { return db.ListStationsByName(l, "beta rock"); }, {"Beta Rock"}},
        {"exact name, part only", [](auto& db, auto& l) { return db.ListStationsByName(l, "Beta"); }, {}},
        {"web site exactly",
         [](auto& db, auto& l) { return db.GetStationsByWebSite(l, true, 1, "http://beta.example", 0, 0); },
         {"Beta Rock"}},
        {"web site anywhere",
         [](auto& db, auto& l) { return db.GetStationsByWebSite(l, false, 1, "gamma", 0, 0); },
         {"Gamma Lounge"}},
        {"any URL of the list",
         [](auto& db, auto& l) { return db.GetStationsByURL(l, 1, "backup", 0, 0); },
         {"Gamma Lounge"}},
        {"network exactly",
         [](auto& db, auto& l) { return db.GetStationsByNetwork(l, true, 1, "CBC", 0, 0); },
         {"Zeta_Talk"}},
        {"network anywhere",
         [](auto& db, auto& l) { return db.GetStationsByNetwork(l, false, 1, "CBC", 0, 0); },
         {"Zeta_Talk", "ZetaXTalk"}},
        {"region",
         [](auto& db, auto& l) { return db.GetStationsByRegion(l, 1, "north", 0, 0); },
         {"Delta 100% Hits", "Iota 1000 Hits", "Zeta_Talk", "ZetaXTalk"}},
        {"genre anywhere",
         [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 0, 0); },
         {"Alpha Jazz", "Gamma Lounge", "Kappa Jazz"}},
        {"genre with a bit-rate limit",
         [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 0, 128); },
         {"Alpha Jazz", "Gamma Lounge"}},
        {"country exactly",
         [](auto& db, auto& l) { return db.GetStationsByCountry(l, true, 1, "germany", 0, 0); },
         {"Alpha Jazz", "Beta Rock", "Kappa Jazz"}},
        {"country anywhere",
         [](auto& db, auto& l) { return db.GetStationsByCountry(l, false, 1, "united", 0, 0); },
         {"Delta 100% Hits", "Iota 1000 Hits"}},
        {"country state",
         [](auto& db, auto& l) { return db.GetStationsByCountryState(l, true, 1, "Bayern", 0, 0); },
         {"Alpha Jazz"}},
        {"national: empty state",
         [](auto& db, auto& l) { return db.GetNationalStations(l, true, 1, "Germany", 0, 0); },
         {"Beta Rock"}},
        {"national: no state",
         [](auto& db, auto& l) { return db.GetNationalStations(l, true, 1, "Austria", 0, 0); },
         {"Eta \"Classic\""}},
        {"comment", [](auto& db, auto& l) { return db.GetStationsByComment(l, 1, "NIGHT", 0, 0); }, {"Alpha Jazz"}},
        {"played at least",
         [](auto& db, auto& l) { return db.GetStationsByPlayed(l, 1, 5, 0, 0); },
         {"Alpha Jazz", "Eta \"Classic\"", "Gamma Lounge", "Iota 1000 Hits"}},
        {"added since",
         [](auto& db, auto& l) { return db.GetStationsAddedSince(l, 1, "2023-03-01", 0, 0); },
         {"Delta 100% Hits", "Kappa Jazz", "Zeta_Talk"}},
        {"added since, with a limit",
         [](auto& db, auto& l) { return db.GetStationsAddedSince(l, 1, "2023-03-01", 0, 200); },
         {"Kappa Jazz", "Zeta_Talk"}},
        {"bit rate exactly",
         [](auto& db, auto& l) { return db.GetStationsByBitrate(l, 0, 128); },
         {"Alpha Jazz", "Iota 1000 Hits", "Theta O'Brien"}},
        {"presets",
         [](auto& db, auto& l) { return db.GetPresetStations(l, 0, 0); },
         {"Alpha Jazz", "Delta 100% Hits", "Theta O'Brien"}},
        {"presets with a limit",
         [](auto& db, auto& l) { return db.GetPresetStations(l, 0, 128); },
         {"Alpha Jazz", "Theta O'Brien"}},
        {"most played first",
         [](auto& db, auto& l) { return db.GetMostPlayedStations(l, 0); },
         {"Eta \"Classic\"", "Gamma Lounge", "Iota 1000 Hits", "Alpha Jazz", "Delta 100% Hits", "Kappa Jazz",
          "ZetaXTalk"}},
        {"most played with a limit",
         [](auto& db, auto& l) { return db.GetMostPlayedStations(l, 128); },
         {"Gamma Lounge", "Iota 1000 Hits", "Alpha Jazz", "ZetaXTalk"}},
        {"recently played, newest first",
         [](auto& db, auto& l) {
             // This query appends, so the placeholder station from the runner has to go first;
             // otherwise its empty name would head the result. The other cases that clear the list
             // do so for the same reason.
             l.RemoveAll();
             return db.GetRecentlyPlayed(l, 0);
         },
         {"Gamma Lounge", "Alpha Jazz", "Eta \"Classic\"", "Iota 1000 Hits"}},
        {"offline",
         [](auto& db, auto& l) {
             l.RemoveAll();
             return db.GetStationsByState(l, 0);
         },
         {"Beta Rock", "Theta O'Brien"}},
        {"load by ID", [](auto& db, auto& l) { return db.LoadStationByID(l, "A8", true); }, {"Eta \"Classic\""}},
        {"root folder",
         [](auto& db, auto& l) {
             l.RemoveAll();
             return db.GetFavoriteRadioStations(l, 1, 0, 0);
         },
         {"Alpha Jazz", "Delta 100% Hits", "Eta \"Classic\""}},
        {"a folder",
         [](auto& db, auto& l) {
             // Two favourites lie in folder 777, and neither of them shows up in the root folder's
             // list above.
             l.RemoveAll();
             return db.GetFavoriteStations(l, 777, 0, 0);
         },
         {"Gamma Lounge", "Zeta_Talk"}},
        {"root folder by its empty name",
         [](auto& db, auto& l) {
             // An empty folder name is a valid question here and gives the same three rows as the
             // root folder; a name that matches no folder is a failure instead, as a later test
             // shows.
             l.RemoveAll();
             return db.GetFavoriteStationsByFolder(l, "", 0, 0);
         },
         {"Alpha Jazz", "Delta 100% Hits", "Eta \"Classic\""}},
    });
}

// A row limit goes into the query, which gives its first rows in its own order; while a counter lives, a query cut
// by its limit also counts every match.
TEST_F(StationQueries, LimitedQueriesGiveTheirFirstRowsAndCountTheRest)
{
    // A limited query has two results: the rows it gives, in names, and the number of matches
    // there would be without the row limit, in found. For the genre case that is 2 rows out of 3.
    struct Case
    {
        const char* what;
        std::function<bool(CDBStations&, CList&)> run;
        QStringList names;
        int found;
    };
    // The bit-rate limit belongs to the filter and the row limit does not. "Jazz" up to 128
    // therefore counts 2, not 3, though just one row is given.
    const Case cases[] = {
        {"genre",
         [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 2, 0); },
         {"Alpha Jazz", "Gamma Lounge"},
         3},
        // The bit rate alone is the filter: counting must not lose it.
        {"bit rate exactly",
         [](auto& db, auto& l) { return db.GetStationsByBitrate(l, 2, 128); },
         {"Alpha Jazz", "Iota 1000 Hits"},
         3},
        {"genre with a bit-rate limit",
         [](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 1, 128); },
         {"Alpha Jazz"},
         2},
        {"played at least", [](auto& db, auto& l) { return db.GetStationsByPlayed(l, 1, 5, 1, 0); }, {"Alpha Jazz"}, 4},
        {"a state of the current form",
         [](auto& db, auto& l) { return db.GetNationalStations(l, true, 1, "Germany", 1, 0); },
         {"Beta Rock"},
         1},
        {"the limit not reached",
         [](auto& db, auto& l) { return db.GetStationsByName(l, 1, "jazz", 5, 0); },
         {"Alpha Jazz", "Kappa Jazz"},
         2},
        {"no limit",
         [](auto& db, auto& l) { return db.GetStationsByRegion(l, 1, "north", 0, 0); },
         {"Delta 100% Hits", "Iota 1000 Hits", "Zeta_Talk", "ZetaXTalk"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDBStations db;
        CList list;
        // The counter has to exist before the query runs, as it counts the queries made during its
        // lifetime.
        stations::CFoundCounter counter;
        ASSERT_TRUE(c.run(db, list));
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(counter.GetFound(), c.found);
    }
    // Without a counter nothing is counted, and a counter sees only its own queries.
    CDBStations db;
    CList list;
    ASSERT_TRUE(db.GetStationsByGenre(list, "Jazz", 1, 0));
    // The query above ran before this counter was made, so it stays at -1, which tells "nothing
    // counted" apart from a count of 0.
    stations::CFoundCounter counter;
    EXPECT_EQ(counter.GetFound(), -1);
}

TEST_F(StationQueries, FailuresAndAppendingQueries)
{
    CDBStations db;
    CList list;
    // An exact name must not be empty, unlike the folder name, where empty stands for the root.
    EXPECT_FALSE(db.ListStationsByName(list, ""));
    EXPECT_FALSE(db.GetFavoriteStationsByFolder(list, "No Such Folder", 0, 0));
    EXPECT_FALSE(db.GetStationsAddedSince(list, 1, "not a date", 0, 0));
    EXPECT_TRUE(list.IsEmpty()) << "no whole table for a text that is no date";

    // The appending queries keep what the list held.
    list.Add(new CStation);
    // One placeholder and the two stations with state 0, "Beta Rock" and "Theta O'Brien", make the
    // 3 expected below.
    ASSERT_TRUE(db.GetStationsByState(list, 0));
    EXPECT_EQ(list.GetSize(), 3);

    // A database error is shown and answered false; the TV table has no Region column.
    EXPECT_FALSE(db.GetStationsByRegion(list, 2, "Europe", 0, 0));
    // The count of one also shows that the three refusals at the top of the test put up no
    // message; they were turned down without a database error.
    EXPECT_EQ(m_shown.size(), 1);
    // With an empty path there is no database to open, so the queries after this fail for a reason
    // outside their own text.
    stations::GetStationServices().databaseFile = [](int) { return QString(); };
    m_shown.clear();
    EXPECT_FALSE(db.GetFavoriteRadioStations(list, 1, 0, 0));
    // The false asks for a quiet failure: the call still answers false, but adds nothing to the
    // messages shown.
    EXPECT_FALSE(db.GetTVStations(list, false));
    EXPECT_EQ(m_shown.size(), 1) << "the favourites error is shown, the quiet TV one is not";
}

TEST_F(StationQueries, RadioRowsComeBeforeTVRowsEachLimitedOnItsOwn)
{
    // Two TV stations are stored, so that a row limit of 1 really has something to cut on the TV
    // side.
    CDBStations db;
    for (const char* name : {"Jazz TV One", "Jazz TV Two"}) {
        CTVStation tv;
        tv.m_name = name;
        tv.m_url = QStringLiteral("http://tv.example/") + name;
        ASSERT_TRUE(db.AddTVStation(&tv));
    }
    CList list;
    // A limit of 1 over both kinds gives two rows, one radio and one TV. A limit on the joined
    // result would have left the radio station alone.
    ASSERT_TRUE(db.GetStationsByName(list, 3, "jazz", 1, 0));
    ASSERT_EQ(Names(list), QStringList({"Alpha Jazz", "Jazz TV One"}));
    EXPECT_FALSE(list[0]->IsTVStation());
    EXPECT_TRUE(list[1]->IsTVStation());

    // The list still holds the two rows of the query before, so stale rows would show up in the
    // names.
    ASSERT_TRUE(db.GetStationsByName(list, 2, "jazz", 0, 0));
    EXPECT_EQ(Names(list), QStringList({"Jazz TV One", "Jazz TV Two"})) << "a TV-only query replaces the list too";
}

TEST_F(StationQueries, AllFavouritesAndTheRootFolderSetting)
{
    CDBStations db;
    // The three root favourites and the two of folder 777, merged into one order by name instead
    // of folder by folder.
    const QStringList every = {"Alpha Jazz", "Delta 100% Hits", "Eta \"Classic\"", "Gamma Lounge", "Zeta_Talk"};
    CList list;
    ASSERT_TRUE(db.GetAllFavoriteStations(list));
    EXPECT_EQ(Names(list), every);
    // The switch is read through a free function, so it does not go away with the database object.
    // It has to be off once the query is done, or it would still be on for the favourites queries
    // that follow.
    EXPECT_FALSE(stations::GetAllFavoritesSwitch());

    list.RemoveAll();
    // With this setting on, the root folder query that gave three stations in the cases above
    // gives the whole set of five. The list was cleared first because the query appends.
    stations::GetStationServices().showAllFavsRootFolder = [] { return true; };
    ASSERT_TRUE(db.GetFavoriteRadioStations(list, 1, 0, 0));
    EXPECT_EQ(Names(list), every);

    // The switch goes off again when the query fails.
    stations::GetStationServices().databaseFile = [](int) { return QString(); };
    EXPECT_FALSE(db.GetAllFavoriteStations(list));
    EXPECT_FALSE(stations::GetAllFavoritesSwitch());
}

TEST_F(StationQueries, RandomPickReachesEveryCandidate)
{
    CDBStations db;
    // Draws the given number of times and returns the distinct names. It uses EXPECT because the
    // ASSERT macros return without a value, which a lambda with a result does not allow. Each draw
    // gets a new station, so a name cannot be left from the one before.
    auto draw = [&](int kind, const QString& text, int times) {
        std::set<QString> seen;
        for (int i = 0; i < times; ++i) {
            CStation out;
            EXPECT_TRUE(db.GetRandomStation(out, kind, text));
            seen.insert(out.m_name);
        }
        return seen;
    };
    // Three root favourites: each is drawn (missing one in 150 draws has a chance of about 1e-26).
    EXPECT_EQ(draw(CDBStations::kRandomFavorite, {}, 150),
              (std::set<QString>{"Alpha Jazz", "Delta 100% Hits", "Eta \"Classic\""}));
    // With two candidates, the chance that 100 draws miss one of them is 2 / 2^100, about 1.6e-30.
    EXPECT_EQ(draw(CDBStations::kRandomGenre, "Talk", 100), (std::set<QString>{"Zeta_Talk", "ZetaXTalk"}));

    // A country with more stations than a country list shows: those beyond the first 1000 are drawn too.
    {
        // The inserts run in one transaction. It has to be committed before the draws, since
        // another connection does not see uncommitted rows.
        dao::CDaoDatabase file;
        file.Open(m_path);
        file.Execute(dao::CDaoSql("BEGIN"));
        // The number is both the ID and, padded to four digits, part of the name, so the order by
        // name is the order by number: "Many 0999" comes before "Many 1000". An ID of 1000 or more
        // therefore lies beyond the first 1000 names.
        for (int i = 0; i < 1500; ++i)
            file.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO Stations (ID,Name,URL,Country) VALUES(?,?,?,?)"),
                                      {QString::number(i), QStringLiteral("Many %1").arg(i, 4, 10, QChar(u'0')),
                                       QStringLiteral("http://many.example/%1").arg(i), QStringLiteral("Manyland")}));
        file.Execute(dao::CDaoSql("COMMIT"));
    }
    bool beyond = false;
    // A third of the stations, 500 of 1500, lie beyond the border, so missing them in 200 draws
    // has a chance of (2/3)^200, about 6e-36. The loop ends at the first hit.
    for (int i = 0; i < 200 && !beyond; ++i) {
        CStation out;
        ASSERT_TRUE(db.GetRandomStation(out, CDBStations::kRandomCountry, "Manyland"));
        beyond = out.m_id.toInt() >= 1000;
    }
    EXPECT_TRUE(beyond);

    // Too few candidates: false, and the out station as it was.
    dao::CDaoDatabase file;
    file.Open(m_path);
    // A8 is "Eta "Classic"", so two root favourites remain. Three were enough above and two are
    // not, while the genre draw managed with two: the least number of candidates depends on the
    // kind of draw.
    file.Execute(dao::CDaoSql("UPDATE Stations SET Favorite=0 WHERE ID='A8'"));
    CStation kept;
    // The name is a marker: a failed draw that had written into the station before giving up would
    // have changed it.
    kept.m_name = "Kept";
    EXPECT_FALSE(db.GetRandomStation(kept, CDBStations::kRandomFavorite, {}));
    EXPECT_FALSE(db.GetRandomStation(kept, CDBStations::kRandomNetwork, "No Such Network"));
    EXPECT_EQ(kept.m_name, "Kept");

    // A5 is "Iota 1000 Hits". This also removes the 1500 added stations and leaves a single
    // candidate, which is enough for a draw from the whole table.
    file.Execute(dao::CDaoSql("DELETE FROM Stations WHERE ID<>'A5'"));
    EXPECT_EQ(draw(CDBStations::kRandomAny, {}, 5), (std::set<QString>{"Iota 1000 Hits"}));
}

TEST_F(StationQueries, StatusListsTheOpenStreamsStations)
{
    // The open streams come from this callback and not from the database. It builds the stations
    // anew each time it is called, so one query cannot alter what the next one sees.
    stations::GetStationServices().openStreamStations = [](CBaseStations<CStation>& open) {
        auto add = [&](CStation* s, const char* name, quint32 flags, int bitrate) {
            s->m_name = name;
            s->m_statusFlags = flags;
            s->m_bitrate = bitrate;
            open.Add(s);
        };
        add(new CStation, "Playing", CStation::kStatusPlaying, 128);
        add(new CStation, "Recording", CStation::kStatusPlaying | CStation::kStatusRecording, 320);
        add(new CTVStation, "TV Playing", CStation::kStatusPlaying, 0);
    };
    CDBStations db;
    CList list;
    // The status works as a bit filter: "Recording" also has the playing bit set and still matches
    // on the recording bit alone.
    ASSERT_TRUE(db.GetStationsByStatus(list, 1, CStation::kStatusRecording, 0, 0));
    EXPECT_EQ(Names(list), QStringList({"Recording"}));
    // "Recording" is playing as well, but its bit rate of 320 is over the limit of 200. The TV
    // station's bit rate of 0 passes.
    ASSERT_TRUE(db.GetStationsByStatus(list, 3, CStation::kStatusPlaying, 0, 200));
    EXPECT_EQ(Names(list), QStringList({"Playing", "TV Playing"}));
    // A status of 0 filters nothing out, so the row limit of 1 is what leaves one station of each
    // kind.
    ASSERT_TRUE(db.GetStationsByStatus(list, 3, 0, 1, 0));
    EXPECT_EQ(Names(list), QStringList({"Playing", "TV Playing"})) << "each kind limited on its own";
}

TEST_F(StationQueries, CountryComboBoxAndStatements)
{
    CDBStations db;
    QStringList countries;
    // Each country appears once and in order, though the fixture has three stations in Germany.
    ASSERT_TRUE(db.FillCountryComboBox(countries));
    EXPECT_EQ(countries, QStringList({"Austria", "Canada", "France", "Germany", "Ireland", "United States"}));

    CList list;
    ASSERT_TRUE(db.LoadStationByID(list, "A9", true));
    // A copy is needed, because the second LoadStationByID replaces the contents of the list while
    // theta is the station that the setters were given.
    CStation theta(*list[0]);
    theta.m_played = 41;
    EXPECT_TRUE(db.SetPlayed(theta));
    theta.m_logo = "theta.png";
    EXPECT_TRUE(db.SetStationLogo(theta));
    EXPECT_TRUE(db.SetLastPlayed(theta));
    // The row is read again from the database, so the checks below look at what was stored and not
    // at theta's own fields.
    ASSERT_TRUE(db.LoadStationByID(list, "A9", true));
    EXPECT_EQ(list[0]->m_played, 41);
    EXPECT_EQ(list[0]->m_logo, "theta.png");
    // The test gives theta no play time, so a valid date here comes from the SetLastPlayed call.
    EXPECT_TRUE(list[0]->m_dateLastPlayed.isValid());
}

// A list's read of the shown columns gives the rows, order and count of the full read, each with the full read's
// shown columns and none of the others, in both table forms.
TEST_F(StationQueries, ShownColumnsReadMatchesTheFullReadOnTheListedColumns)
{
    // Runs one query twice, first as a full read and then as a shown-columns read, and compares
    // them row by row. The full read is the yardstick, so a new column in the lists needs a line
    // here to be covered.
    auto expectShownColumns = [](const std::function<bool(CDBStations&, CList&)>& query) {
        CList full;
        // The count is copied out because the counter ends with the block. The two counters must
        // not overlap, as a living counter takes in the queries made meanwhile.
        int fullFound = 0;
        {
            CDBStations db;
            stations::CFoundCounter counter;
            ASSERT_TRUE(query(db, full));
            fullFound = counter.GetFound();
        }
        CList shown;
        CDBStations db;
        // The setting belongs to the database object and has to be made before the query; the full
        // read above used an object without it.
        db.SetShownColumnsOnly(true);
        stations::CFoundCounter counter;
        ASSERT_TRUE(query(db, shown));
        EXPECT_EQ(counter.GetFound(), fullFound);
        // Equal names mean equal sizes too, so one index is valid for both lists in the loop.
        ASSERT_EQ(Names(shown), Names(full));
        // Without this, a query that finds nothing would pass with the loop never entered.
        ASSERT_FALSE(full.IsEmpty());
        for (int i = 0; i < full.GetSize(); ++i) {
            const CStation& f = *full.GetAt(i);
            const CStation& s = *shown.GetAt(i);
            SCOPED_TRACE(f.m_name.toStdString());
            EXPECT_TRUE(s.m_shownColumnsOnly);
            EXPECT_FALSE(f.m_shownColumnsOnly);
            EXPECT_EQ(s.m_id, f.m_id);
            EXPECT_EQ(s.GetURL(), f.GetURL());
            EXPECT_EQ(s.m_genre, f.m_genre);
            EXPECT_EQ(s.m_country, f.m_country);
            EXPECT_EQ(s.m_network, f.m_network);
            EXPECT_EQ(s.GetComment(), f.GetComment());
            EXPECT_EQ(s.GetUserName(), f.GetUserName());
            EXPECT_EQ(s.GetRating(), f.GetRating());
            EXPECT_EQ(s.GetStreamType(), f.GetStreamType());
            EXPECT_EQ(s.m_bitrate, f.m_bitrate);
            EXPECT_EQ(s.m_state, f.m_state);
            EXPECT_EQ(s.m_played, f.m_played);
            EXPECT_EQ(s.m_dspPlugin, f.m_dspPlugin);
            EXPECT_EQ(s.m_dateAdded, f.m_dateAdded);
            EXPECT_EQ(s.m_dateLastPlayed, f.m_dateLastPlayed);
            // Left for the full read.
            EXPECT_TRUE(s.m_webSite.isEmpty());
            EXPECT_TRUE(s.m_region.isEmpty());
            EXPECT_EQ(s.m_favorite, 0);
        }
    };
    {
        SCOPED_TRACE("genre, limited and counted");
        // Two of three matches are given, so the rows have to stop at the limit while the count
        // goes on to 3 in both reads.
        expectShownColumns([](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 2, 0); });
    }
    {
        // The bit rate alone is the filter, and the query uses it up.
        SCOPED_TRACE("bit rate exactly");
        expectShownColumns([](auto& db, auto& l) { return db.GetStationsByBitrate(l, 2, 128); });
    }
    {
        SCOPED_TRACE("a state of the current form");
        expectShownColumns([](auto& db, auto& l) { return db.GetNationalStations(l, true, 1, "Germany", 0, 0); });
    }

    // The older form packs the stream type into the rating and has no Scrobble column.
    CreateDatabase(true);
    CStation older;
    older.m_id = QStringLiteral("O1");
    older.m_name = QStringLiteral("Older Form");
    older.m_genre = QStringLiteral("Jazz");
    older.m_webSite = QStringLiteral("http://older.example");
    older.SetURL(QStringLiteral("http://older.example/live.mp3"));
    // Type and rating share one stored number in the older form; the comparison of both getters
    // would show a shown-columns read that failed to split them.
    older.SetStreamType(CStation::TypeAAC);
    older.SetRating(4);
    older.SetDateAddedNow();
    // The credentials are there for the user name column, so the comparison has a text to match
    // and not two empty ones.
    older.SetCredentials(QStringLiteral("user"), QStringLiteral("secret"));
    CStationsRecordSet1 set;
    ASSERT_TRUE(set.AddStation(older, false, false));
    SCOPED_TRACE("older form");
    expectShownColumns([](auto& db, auto& l) { return db.GetStationsByGenre(l, "Jazz", 0, 0); });
}

// The shown-columns read shares the texts and dates it has seen: a value that repeats, changes, comes back, or
// gives way to an empty one reads as the full read has it, in each repeated column and both dates.
TEST_F(StationQueries, ShownColumnsReadKeepsNoStaleValueOfTheRowBefore)
{
    // The columns whose values are likely to repeat from row to row, plus the day in March 2020
    // for the date added.
    struct CRowValues
    {
        const char* country;
        const char* network;
        const char* plugin;
        int addedDay; // 0: none
    };
    // The sequence is the test. Row 1 repeats row 0, row 2 changes the country and empties two
    // columns, and row 3 brings the first values back. Row 4 has no country and no date, row 5 has
    // a country outside ASCII, and row 6 empties the network between filled neighbours.
    const CRowValues values[] = {
        {"Germany", "Net A", "x.so", 1}, {"Germany", "Net A", "x.so", 1}, {"France", "", "", 2},
        {"Germany", "Net A", "x.so", 1}, {"", "Net B", "y.so", 0},       {"Österreich", "Net B", "y.so", 3},
        {"Germany", "", "x.so", 2},
    };
    // Stored as they are: adding a station through the record set would give each the time of its adding.
    dao::CDaoDatabase stored;
    stored.Open(m_path);
    // The counter moves on in the middle of the loop body, when the name is made: the first
    // station gets the ID "RV0", the name "Repeat 0" and an address ending in 1. The numbers have
    // one digit, so the order by name keeps the order of the table above.
    int n = 0;
    for (const CRowValues& v : values) {
        CStation s;
        s.m_id = QStringLiteral("RV%1").arg(n);
        s.m_name = QStringLiteral("Repeat %1").arg(n++);
        s.m_genre = QStringLiteral("Repeat");
        s.m_country = QString::fromUtf8(v.country);
        s.m_network = QString::fromUtf8(v.network);
        s.m_dspPlugin = QString::fromUtf8(v.plugin);
        s.SetURL(QStringLiteral("http://repeat.example/%1").arg(n));
        // Without a day the date stays invalid, which is how a row without a date comes about.
        if (v.addedDay > 0)
            s.m_dateAdded = QDateTime(QDate(2020, 3, v.addedDay), QTime(10, 30));
        stored.Execute(CStationsTable::InsertStatement(s, false));
    }
    CList full;
    ASSERT_TRUE(CDBStations().GetStationsByGenre(full, QStringLiteral("Repeat"), 0, 0));
    CList shown;
    CDBStations db;
    db.SetShownColumnsOnly(true);
    ASSERT_TRUE(db.GetStationsByGenre(shown, QStringLiteral("Repeat"), 0, 0));
    ASSERT_EQ(Names(shown), Names(full));
    // All seven rows are there in the order of the table, so the fixed indexes 5 and 3 used at the
    // end mean rows 5 and 3 of it.
    ASSERT_EQ(shown.GetSize(), int(std::size(values)));
    for (int i = 0; i < full.GetSize(); ++i) {
        const CStation& f = *full.GetAt(i);
        const CStation& s = *shown.GetAt(i);
        SCOPED_TRACE(f.m_name.toStdString());
        EXPECT_TRUE(s.m_shownColumnsOnly);
        EXPECT_EQ(s.m_country, f.m_country);
        EXPECT_EQ(s.m_network, f.m_network);
        EXPECT_EQ(s.m_dspPlugin, f.m_dspPlugin);
        EXPECT_EQ(s.m_genre, f.m_genre);
        EXPECT_EQ(s.m_dateAdded, f.m_dateAdded);
        EXPECT_EQ(s.m_dateLastPlayed, f.m_dateLastPlayed);
    }
    // Compared with a literal, since an error made by both reads alike would pass the loop above.
    EXPECT_EQ(shown.GetAt(5)->m_country, QStringLiteral("Österreich"));
    // Both rows were added on day 1, with day 2 in between, so the earlier date has to come back.
    EXPECT_EQ(shown.GetAt(3)->m_dateAdded, shown.GetAt(0)->m_dateAdded);
}

// A list reading into a sink gets every row in the query's order in one station reused from row to row: nothing
// of a row (its log-in above all) may stay for the next, and no station goes into the list.
TEST_F(StationQueries, ARowSinkGetsEachShownRowWithNothingLeftOfTheRowBefore)
{
    // "Sink A" has a comment and a log-in and "Sink B" has neither. A comes first by name, so
    // whatever is left over from it would appear in B.
    for (const char* name : {"Sink A", "Sink B"}) {
        CStation s;
        s.m_id = QString::fromLatin1(name).remove(u' ');
        s.m_name = QString::fromLatin1(name);
        s.m_genre = QStringLiteral("Sink");
        s.m_country = QStringLiteral("Germany");
        s.SetURL(QStringLiteral("http://sink.example/%1").arg(s.m_id));
        if (s.m_name.endsWith(u'A')) {
            s.m_comment = QStringLiteral("late");
            s.SetCredentials(QStringLiteral("user"), QStringLiteral("secret"));
        }
        ASSERT_TRUE(CStationsRecordSet1().AddStation(s, false, false));
    }
    // The values are copied out, because the sink is handed the same station for each row; a kept
    // pointer would end up showing the last one.
    struct CRow
    {
        QString name, comment, user, country;
        bool shownOnly;
    };
    std::vector<CRow> rows;
    CDBStations db;
    db.SetShownColumnsOnly(true);
    // The sink has to be set before the query runs, and the vector it captures by reference has to
    // outlive the queries made through db.
    db.SetRowSink([&rows](const CStation& s) {
        rows.push_back({s.m_name, s.GetComment(), s.GetUserName(), s.m_country, s.m_shownColumnsOnly});
    });
    CList list;
    ASSERT_TRUE(db.GetStationsByGenre(list, QStringLiteral("Sink"), 0, 0));
    // The rows went to the sink instead, so the list stays empty although the query succeeded.
    EXPECT_TRUE(list.IsEmpty());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Sink A"));
    EXPECT_EQ(rows[0].comment, QStringLiteral("late"));
    EXPECT_EQ(rows[0].user, QStringLiteral("user"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Sink B"));
    EXPECT_TRUE(rows[1].comment.isEmpty());
    EXPECT_TRUE(rows[1].user.isEmpty());
    // Clearing the row must not lose a value that both rows share: the second one still has its
    // country.
    EXPECT_EQ(rows[1].country, QStringLiteral("Germany"));
    EXPECT_TRUE(rows[0].shownOnly && rows[1].shownOnly);
}

// A read of many rows reuses one station for them all: no row may show a text, a log-in or a date of an earlier
// row. Without a row limit and with any order allowed, every row still comes; with a limit, the first ones by name.
TEST_F(StationQueries, ManyShownRowsComeWholeInAnyOrderOrTheFirstByNameUnderALimit)
{
    constexpr int kRows = 1000;
    const QString many = QStringLiteral("Many");
    // Stations numbered 0 to 999 are stored; the numbers below kEarlyStations have a comment, a
    // log-in, a network and a date, and the others have none of these.
    StoreManyStations(m_path, many, kRows);
    struct CRow
    {
        QString id, name, comment, user, network;
        bool dated;
    };
    std::vector<CRow> rows;
    CDBStations db;
    db.SetShownColumnsOnly(true);
    db.SetRowSink([&rows](const CStation& s) {
        rows.push_back({s.m_id, s.m_name, s.GetComment(), s.GetUserName(), s.m_network, s.m_dateAdded.isValid()});
    });
    // Any order is allowed from here on, so the first half of the test identifies rows by their ID
    // and not by their place.
    db.SetAnyOrder(true);
    CList list;
    ASSERT_TRUE(db.GetStationsByGenre(list, many, 0, 0));
    ASSERT_EQ(rows.size(), size_t(kRows));
    std::set<QString> ids;
    for (const CRow& row : rows) {
        ids.insert(row.id);
        // The ID is the genre text followed by the number: "Many17" without its first four
        // characters gives 17, and from that number the expected columns are worked out.
        const int i = row.id.mid(many.size()).toInt();
        EXPECT_EQ(row.name, ManyStationName(many, kRows, i));
        // The later stations are the real check, as a value left from an early one would turn up
        // where an empty text or an invalid date is expected.
        const bool early = i < kEarlyStations;
        EXPECT_EQ(row.comment, early ? QStringLiteral("note %1").arg(i) : QString()) << i;
        EXPECT_EQ(row.user, early ? QStringLiteral("user%1").arg(i) : QString()) << i;
        EXPECT_EQ(row.network, early ? QStringLiteral("Net") : QString()) << i;
        EXPECT_EQ(row.dated, early) << i;
    }
    // A thousand rows with a thousand different IDs: none came twice, so none is missing.
    EXPECT_EQ(ids.size(), size_t(kRows));

    // The sink only adds to the vector, so the rows of the first query have to be cleared.
    rows.clear();
    ASSERT_TRUE(db.GetStationsByGenre(list, many, 600, 0));
    ASSERT_EQ(rows.size(), 600u);
    // Names run against the numbers, so the first by name is station 999 and the 600th is 1000 - 1
    // - 599 = 400. The limit brings the order by name back although any order is still allowed.
    for (size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k].name, ManyStationName(many, kRows, kRows - 1 - int(k)));
}

// A whole read in any order of a table that spans many row numbers comes in parts, each on a connection of its
// own and stepped here on a thread of its own at once: together they give every row once, each row its own
// columns. A read under a row limit, or in the engine's order, stays whole.
TEST_F(StationQueries, AWholeReadInAnyOrderOfAWideTableComesInPartsThatGiveEveryRowOnce)
{
    constexpr int kRows = 1000;
    const QString many = QStringLiteral("Wide");
    StoreManyStations(m_path, many, kRows);
    // This has to come after the stations are stored: it moves their row numbers apart, and the
    // split into parts goes by the range of those numbers, not by how many rows there are.
    SpreadRowNumbers(m_path, many);
    struct CRow
    {
        QString id, name, comment, user;
        bool dated;
    };
    // One vector for each part. Each thread writes to its own vector only, so no lock is needed.
    std::vector<std::vector<CRow>> parts;
    bool threads = false;
    CDBStations db;
    db.SetShownColumnsOnly(true);
    // The reader replaces the row sink. It gets one function for each part, calls it with a
    // station until it answers false, and returns the number of rows it took. The flag tells
    // whether the parts may be stepped on other threads.
    db.SetRowReader([&](std::span<const CDBStations::CRowNext> nexts, bool anyThread) {
        threads = anyThread;
        // This drops the parts of the read before and sets the size before any thread starts; a
        // resize later would move the vectors while they are being written to.
        parts.assign(nexts.size(), {});
        std::vector<std::thread> readers;
        for (size_t i = 0; i < nexts.size(); ++i) {
            // The index is captured by value, because the loop changes it while the threads run.
            readers.emplace_back([&, i] {
                // Each thread has a station of its own, refilled for each row, so the wanted
                // values are copied out before the next step.
                CStation row;
                while (nexts[i](row))
                    parts[i].push_back(
                        {row.m_id, row.m_name, row.GetComment(), row.GetUserName(), row.m_dateAdded.isValid()});
            });
        }
        int taken = 0;
        for (size_t i = 0; i < readers.size(); ++i) {
            // A part's size may be read only after its thread has been joined; until then the
            // thread may still be adding to the vector.
            readers[i].join();
            taken += int(parts[i].size());
        }
        return taken;
    });
    db.SetAnyOrder(true);
    CList list;
    ASSERT_TRUE(db.GetStationsByGenre(list, many, 0, 0));
    EXPECT_TRUE(threads);
    // A part a core, two at least: the rows lie in the first part's row numbers and the last's.
    ASSERT_GE(parts.size(), 2u);
    // More than 250 of the 1000 rows in both the first and the last part shows that the work was
    // really shared, and not left to one part with the others empty.
    EXPECT_GT(parts.front().size(), size_t(kRows / 4));
    EXPECT_GT(parts.back().size(), size_t(kRows / 4));
    std::set<QString> ids;
    for (const auto& part : parts) {
        for (const CRow& row : part) {
            // The insert answers false for an ID seen before, in the same part or an earlier one,
            // so parts that overlap at their borders are caught here.
            EXPECT_TRUE(ids.insert(row.id).second) << row.id.toStdString();
            const int i = row.id.mid(many.size()).toInt();
            const bool early = i < kEarlyStations;
            EXPECT_EQ(row.name, ManyStationName(many, kRows, i));
            EXPECT_EQ(row.comment, early ? QStringLiteral("note %1").arg(i) : QString()) << i;
            EXPECT_EQ(row.user, early ? QStringLiteral("user%1").arg(i) : QString()) << i;
            EXPECT_EQ(row.dated, early) << i;
        }
    }
    // Together with the check for repeats this rules out a gap between the parts.
    EXPECT_EQ(ids.size(), size_t(kRows));

    // Any order is still allowed here, so it is the row limit alone that keeps the read in one
    // part.
    ASSERT_TRUE(db.GetStationsByGenre(list, many, 600, 0));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].size(), 600u);
    // Now the limit is gone and the order is back, which by itself also has to keep the read
    // whole.
    db.SetAnyOrder(false);
    ASSERT_TRUE(db.GetStationsByGenre(list, many, 0, 0));
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0].size(), size_t(kRows));
    // The first row by name is the station with the highest number, 999, because names run against
    // the numbers.
    EXPECT_EQ(parts[0].front().name, ManyStationName(many, kRows, kRows - 1));
}

// Stations by a list of IDs: those the catalogue holds, whole, and none for an unknown ID or a repeated one.
TEST_F(StationQueries, StationsByIDsAreReadWholeAndUnknownIDsLeftOut)
{
    CDBStations db;
    CList list;
    list.Add(new CStation); // an earlier result, which the read replaces
    // The unknown ID stands between two known ones, so the read has to carry on after it and still
    // answer true.
    ASSERT_TRUE(db.GetStationsByIDs(list, {QStringLiteral("A10"), QStringLiteral("nope"), QStringLiteral("A1")}));
    // The names go into a set, so the test does not depend on the order in which the stations come
    // back.
    std::set<QString> names;
    for (const CStation* s : list) {
        names.insert(s->m_name);
        EXPECT_FALSE(s->m_shownColumnsOnly);
    }
    EXPECT_EQ(names, (std::set<QString>{QStringLiteral("Alpha Jazz"), QStringLiteral("Kappa Jazz")}));
    // The set would hide a station given twice and the list's size does not; it also shows that
    // the placeholder is gone.
    EXPECT_EQ(list.GetSize(), 2);
    const auto alpha = std::find_if(list.begin(), list.end(), [](const CStation* s) { return s->m_id == "A1"; });
    // Asserted before the iterator is used, since the end of the list must not be dereferenced.
    ASSERT_NE(alpha, list.end());
    // The web site is one of the columns that a shown-columns read leaves empty, so a value here
    // shows a full read.
    EXPECT_EQ((*alpha)->m_webSite, QStringLiteral("http://alpha.example"));
    // No IDs is a valid question with an empty answer: the call succeeds and still clears the two
    // stations from before.
    ASSERT_TRUE(db.GetStationsByIDs(list, {}));
    EXPECT_TRUE(list.IsEmpty());
}
