// Networks, regions, countries, counts and the play history read from the fixture catalogue.
#include <functional>

#include "stations/country_record_set.h"
#include "stations/network_record_set.h"
#include "stations/region_record_set.h"
#include "stations/station_count_record_set.h"
#include "stations/station_history_record_set.h"
#include "stations/station_name_record_set.h"
#include "tests/stations/queries/query_fixture.h"

namespace {

// The values `read` takes from each row of the opened set.
template <class Set>
QStringList Rows(Set& set, const std::function<QString(CStation&)>& read)
{
    // Open selects the rows by what the set holds at that moment, so callers put filters or a
    // statement in beforehand. A set that opens at its end gives an empty list.
    QStringList rows;
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        rows << read(set.GetStation());
    set.Close();
    return rows;
}

} // namespace

using SmallRecordSets = QueryCatalogueTest;

TEST_F(SmallRecordSets, CountsFollowTheFirstFilterSet)
{
    struct Case
    {
        const char* what;
        std::function<void(CStation&)> filter;
        int count;
    };
    // The counts belong to the rows of the fixture catalogue and change with them. The favourite
    // cases check one another: 3 in the root folder and 2 in folder 777 make the 5 that -1 counts.
    const Case cases[] = {
        {"no filter counts every station", [](CStation&) {}, 10},
        {"genre is compared whole", [](CStation& s) { s.m_genre = "jazz"; }, 2},
        {"a URL is found anywhere", [](CStation& s) { s.m_url = "/talk"; }, 2},
        {"a URL's wildcard is a plain character", [](CStation& s) { s.m_url = "_"; }, 0},
        {"network", [](CStation& s) { s.m_network = "ARD"; }, 2},
        {"region", [](CStation& s) { s.m_region = "Europe"; }, 6},
        {"country", [](CStation& s) { s.m_country = "Germany"; }, 3},
        {"country state", [](CStation& s) { s.m_countryState = "Bayern"; }, 1},
        {"genre wins over country",
         [](CStation& s) {
             // Germany alone counts 3 in the case above, so the 2 expected with both fields set
             // cannot come from the country filter.
             s.m_genre = "Pop";
             s.m_country = "Germany";
         },
         2},
        {"Favorite -1 counts every favourite of any folder", [](CStation& s) { s.m_favorite = -1; }, 5},
        // A folder's ID is the hash of its name and may be negative ("Talk Radio"); its count is its own.
        {"a folder whose ID is negative", [](CStation& s) { s.m_favorite = -1108472773; }, 0},
        // The root folder (1) holds the stations marked -1; no station is ever marked 1.
        {"Favorite 1 counts the root folder", [](CStation& s) { s.m_favorite = 1; }, 3},
        {"another folder", [](CStation& s) { s.m_favorite = 777; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set per case, because the -1 below holds only before a set's first query and an
        // old filter would narrow the next count.
        CStationCountRecordSet set;
        EXPECT_EQ(set.GetCount(false), -1) << "no count before the first query";
        c.filter(set.GetStation());
        EXPECT_EQ(set.GetCount(true), c.count);
        EXPECT_EQ(set.GetCount(false), c.count) << "the last count is kept";
    }
    // Changed only after the loop, whose Favorite 1 case expects 3. With the setting on, the same
    // filter gives 5, as -1 does.
    stations::GetStationServices().showAllFavsRootFolder = [] { return true; };
    CStationCountRecordSet all;
    all.GetStation().m_favorite = 1;
    EXPECT_EQ(all.GetCount(true), 5) << "a root folder that lists every favourite counts them all";
}

TEST_F(SmallRecordSets, DistinctListsAndTheCountryCount)
{
    // Without a name the list includes ORF, which the Networks table lacks, so it is not read from
    // that table. An empty network is an entry too.
    CNetworkRecordSet networks;
    EXPECT_EQ(Rows(networks, [](CStation& s) { return s.m_network; }),
              QStringList({"", "ARD", "CBC", "CBC Radio", "NPR", "ORF", "Radio France", "RTÉ"}));

    // A name asks the Networks table, which knows ARD but not ORF.
    CNetworkRecordSet known;
    // Lower case finds the row, and what is read back is the stored ARD: the row's value replaces
    // the filter text in the station.
    known.GetStation().m_network = "ard";
    EXPECT_EQ(Rows(known, [](CStation& s) { return s.m_network; }), QStringList({"ARD"}));
    CNetworkRecordSet unknown;
    unknown.GetStation().m_network = "ORF";
    EXPECT_TRUE(Rows(unknown, [](CStation& s) { return s.m_network; }).isEmpty());

    CRegionRecordSet regions;
    EXPECT_EQ(Rows(regions, [](CStation& s) { return s.m_region; }), QStringList({"Europe", "North America"}));

    CCountryRecordSet countries;
    EXPECT_EQ(Rows(countries, [](CStation& s) { return s.m_country; }),
              QStringList({"Austria", "Canada", "France", "Germany", "Ireland", "United States"}));

    CCountryRecordSet ofRegion;
    const QString region = "North America";
    // OpenForRegion opens the set itself, so the rows are read by hand here; Rows would call Open
    // again.
    ASSERT_TRUE(ofRegion.OpenForRegion(&region));
    QStringList inRegion;
    for (; !ofRegion.IsEOF(); ofRegion.MoveNext())
        inRegion << ofRegion.GetStation().m_country;
    EXPECT_EQ(inRegion, QStringList({"Canada", "United States"}));

    CCountryRecordSet count;
    // Count mode has to be on before Open, which then reads a number of stations instead of the
    // country list: 3 for Germany, as in the count set's test.
    count.m_countMode = true;
    count.GetStation().m_country = "Germany";
    EXPECT_EQ(count.GetCount(false), -1);
    count.Open();
    EXPECT_EQ(count.GetCount(false), 3);
}

TEST_F(SmallRecordSets, NameSetKeepsItsStatement)
{
    CStationNameRecordSet names;
    names.m_statement =
        dao::CDaoSql(QStringLiteral("SELECT Name FROM Stations WHERE Genre=? ORDER BY Name"), {QStringLiteral("Talk")});
    // Byte order would put X (0x58) before the underscore (0x5F). The underscore comes first here,
    // as it does when letters are compared in lower case, where x is 0x78.
    EXPECT_EQ(Rows(names, [](CStation& s) { return s.m_name; }), QStringList({"Zeta_Talk", "ZetaXTalk"}));
    EXPECT_EQ(Rows(names, [](CStation& s) { return s.m_name; }), QStringList({"Zeta_Talk", "ZetaXTalk"}))
        << "opened again with the same statement";
}

TEST_F(SmallRecordSets, HistoryIsNewestFirstAndStampsBoundDates)
{
    CStationHistoryRecordSet history;
    EXPECT_EQ(Rows(history, [](CStation& s) { return s.m_name; }),
              QStringList({"Gamma Lounge", "Alpha Jazz", "Eta \"Classic\"", "Iota 1000 Hits"}));

    CStation beta;
    beta.m_id = "A2";
    beta.m_name = "Beta Rock";
    beta.m_url = "http://beta.example/rock";
    // One second of slack, so that the comparison below still holds if the stored time has lost
    // its milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(CStationHistoryRecordSet().SetLastPlayed(beta));
    // Stored as a date, whatever the user's locale writes, so it sorts first now.
    CStationHistoryRecordSet after;
    after.Open();
    EXPECT_EQ(after.GetStation().m_name, "Beta Rock");
    EXPECT_GE(after.GetStation().m_dateLastPlayed, before);
    after.Close();

    // Only the ID differs from the station accepted above, so the refusal can have no other cause.
    CStation noID = beta;
    noID.m_id.clear();
    EXPECT_FALSE(CStationHistoryRecordSet().SetLastPlayed(noID));

    ASSERT_TRUE(CStationHistoryRecordSet().ClearHistory());
    CStationHistoryRecordSet cleared;
    EXPECT_TRUE(Rows(cleared, [](CStation& s) { return s.m_name; }).isEmpty());
}
