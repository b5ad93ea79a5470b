// The TV table: scrambled URLs that read back exactly, its queries, its statements' answers and its list import.
#include <optional>

#include "stations/db_stations.h"
#include "stations/import_progress.h"
#include "stations/station_id.h"
#include "stations/tv_station_count_record_set.h"
#include "stations/tv_stations_record_set.h"
#include "tests/stations/queries/query_fixture.h"

namespace {

// Leaves m_id empty; AddTVStation fills it in the station it is given. `urls` may hold several
// addresses joined by "|".
CTVStation MakeTV(const QString& name, const QString& urls, const QString& country = {}, const QString& state = {},
                  const QString& genre = {})
{
    CTVStation s;
    s.m_name = name;
    s.m_url = urls;
    s.m_country = country;
    s.m_countryState = state;
    s.m_genre = genre;
    return s;
}

// The row's URL column as the file holds it.
QString StoredURL(const QString& path, const QString& id)
{
    dao::CDaoDatabase db;
    db.Open(path);
    struct Peek : dao::CDaoRecordset
    {
        using CDaoRecordset::CDaoRecordset;
        dao::CDaoSql GetDefaultSQL() override
        {
            return dao::CDaoSql(QStringLiteral("SELECT URL, DateAdded, Scheduled FROM Stations WHERE ID=?"), {m_id});
        }
        void DoFieldExchange(dao::CDaoFieldExchange& fx) override
        {
            dao::DFX_Text(fx, "URL", m_url);
            m_date = fx.Value("DateAdded");
            m_scheduled = fx.Value("Scheduled");
        }
        QString m_id, m_url;
        QVariant m_date, m_scheduled;
    } peek(&db);
    // GetDefaultSQL binds m_id as it stands when the statement is built, so the ID has to be in
    // place before Open.
    peek.m_id = id;
    peek.Open();
    return peek.m_url;
}

QStringList SortedNames(const CBaseStations<CStation>& list)
{
    // Sorted so that a test does not depend on the order of the query. Expected lists must be
    // written in the same case-sensitive order.
    QStringList names = Names(list);
    names.sort();
    return names;
}

} // namespace

using TVStationsTable = QueryCatalogueTest;

TEST_F(TVStationsTable, URLListIsStoredScrambledAndReadBackExactly)
{
    CTVStationsRecordSet set;
    CTVStation two = MakeTV("Two Streams", "http://tv.example/a|http://tv.example/b");
    ASSERT_TRUE(set.AddTVStation(&two));
    // The ID hashes the whole list, separator included (a radio ID takes the first URL only).
    EXPECT_EQ(two.m_id, QString::number(HashString("http://tv.example/a|http://tv.example/b"), 16).toUpper());
    EXPECT_NE(two.m_id, MakeStationID(two));
    const QString stored = StoredURL(m_tvPath, two.m_id);
    // Scrambling takes the row's ID as well as the URL, so the ID has to be made first. The
    // leading '#' marks a scrambled value.
    EXPECT_EQ(stored, CStation::ScrambleURL(two.m_url, two.m_id));
    EXPECT_TRUE(stored.startsWith(u'#'));
    EXPECT_NE(stored.mid(1), two.m_url);

    // A URL whose shifted units include a lone surrogate still reads back unit for unit.
    CTVStation odd;
    // The ID is a hash of the URL, so how far the units shift is not known beforehand; the loop
    // tries the 256 characters just below the surrogates, which start at 0xD800. A unit of 0xD7F8
    // raised by 8, for example, lands on 0xD800. The search ends with the first probe that gives a
    // surrogate, since only then does `odd` get an ID.
    for (char16_t c = 0xD700; c < 0xD800 && odd.m_id.isEmpty(); ++c) {
        CTVStation probe = MakeTV("Odd", QStringLiteral("http://tv.example/") + QChar(c));
        probe.m_id = MakeTVStationID(probe);
        for (QChar unit : CStation::ScrambleURL(probe.m_url, probe.m_id)) {
            if (unit.isSurrogate())
                odd = probe;
        }
    }
    // Without a matching character the test stops here instead of passing with the case untried.
    ASSERT_FALSE(odd.m_id.isEmpty());
    ASSERT_TRUE(set.AddTVStation(&odd));

    // Rows stored by other means: a plain URL, and an ID too short to scramble with.
    RunSqlFile("tv_plain_rows.sql", m_tvPath);

    CBaseStations<CStation> all;
    ASSERT_TRUE(CDBStations().GetTVStations(all, true));
    QMap<QString, QString> urls;
    for (const CStation* s : all) {
        EXPECT_TRUE(s->IsTVStation());
        urls[s->m_name] = s->m_url;
    }
    EXPECT_EQ(urls.value("Two Streams"), "http://tv.example/a|http://tv.example/b");
    EXPECT_EQ(urls.value("Odd"), odd.m_url);
    EXPECT_EQ(urls.value("Plain Row"), "http://plain.example/tv");
    // A leading '#' alone does not make a value scrambled: with an ID too short for it, the text
    // comes back as stored, '#' included.
    EXPECT_EQ(urls.value("Short ID"), "#plain-after-hash");
}

TEST_F(TVStationsTable, QueriesByGenreCountryAndState)
{
    CDBStations db;
    // Taken by value because the list's elements are const and AddTVStation writes the ID into the
    // station. The URLs differ because equal ones would give equal IDs, and the second insert
    // would fail.
    for (CTVStation s : {MakeTV("Berlin TV", "http://b.example", "Germany", "Berlin", "News"),
                         MakeTV("German News", "http://d.example", "Germany", "", "News"),
                         MakeTV("German Music", "http://m.example", "Germany", "", ""),
                         MakeTV("Texas TV", "http://t.example", "United States", "Texas", "News"),
                         MakeTV("No State Anywhere", "http://n.example", "France", "", "Music")})
        ASSERT_TRUE(db.AddTVStation(&s));
    RunSqlFile("tv_plain_rows.sql", m_tvPath);

    struct Case
    {
        const char* what;
        std::function<bool(CBaseStations<CStation>&)> run;
        QStringList names;
    };
    // The joined arguments differ in order: "Berlin|Germany" puts the state first, "Germany|News"
    // the country.
    const Case cases[] = {
        // Only the country's own stations, not those of every country without a state.
        {"country",
         [&](auto& l) { return db.GetTVStationsByCountryExact(l, true, "Germany"); },
         {"German Music", "German News", "Short ID"}},
        {"state and country",
         [&](auto& l) { return db.GetTVStationsByCountryAndState(l, "Berlin|Germany"); },
         {"Berlin TV"}},
        {"state alone", [&](auto& l) { return db.GetTVStationsByCountryAndState(l, "Texas"); }, {"Texas TV"}},
        {"genre",
         [&](auto& l) { return db.GetTVStationsByGenre(l, "News"); },
         {"Berlin TV", "German News", "Texas TV"}},
        {"Unknown is no genre",
         [&](auto& l) { return db.GetTVStationsByGenre(l, "Unknown"); },
         {"German Music", "Plain Row", "Short ID"}},
        {"country and genre",
         [&](auto& l) { return db.GetTVStationsByCountryAndGenre(l, "Germany|News"); },
         {"Berlin TV", "German News"}},
        {"states of a country", [&](auto& l) { return db.GetTVStatesOfCountry(l, "Germany"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBaseStations<CStation> list;
        ASSERT_TRUE(c.run(list));
        // Compared through a view because == on two char pointers would compare addresses. This
        // case's rows carry states and not names, so they are checked apart and in the order the
        // query gives; renaming the case means changing this line too.
        if (QByteArrayView(c.what) == "states of a country") {
            QStringList states;
            for (const CStation* s : list)
                states << s->m_countryState;
            // Four German stations give three rows: the query tells NULL from an empty state, but
            // both read back as an empty string.
            EXPECT_EQ(states, QStringList({"", "", "Berlin"})) << "no state (NULL) and an empty one";
        } else {
            EXPECT_EQ(SortedNames(list), c.names);
        }
    }

    CTVStationsRecordSet genres;
    ASSERT_TRUE(genres.SearchBy(CTVStationsRecordSet::kSearchGenres));
    QStringList distinct;
    for (; !genres.IsEOF(); genres.MoveNext())
        distinct << genres.GetTVStation().m_genre;
    EXPECT_EQ(distinct, QStringList({"", "", "Music", "News"}));

    CTVStationCountRecordSet count;
    count.GetTVStation().m_country = "Germany";
    // 4 here against 3 in the "country" case: the count includes Berlin TV, which the exact
    // country list leaves out because it has a state. This set answers GetCount(false) without an
    // earlier query, unlike the radio count set.
    EXPECT_EQ(count.GetCount(false), 4);
}

TEST_F(TVStationsTable, UpdateAndDeleteAnswerWhetherARowChanged)
{
    CDBStations db;
    CTVStation s = MakeTV("Original", "http://o.example", "Germany");
    ASSERT_TRUE(db.AddTVStation(&s));

    s.m_name = "Renamed";
    s.m_dateAdded = QDateTime();
    s.m_scheduled = 1;
    ASSERT_TRUE(db.UpdateTVStation(&s));
    CTVStationsRecordSet read;
    // The ID that AddTVStation filled in still finds the row after the rename, because the name
    // has no part in it.
    read.GetTVStation().m_id = s.m_id;
    read.Open();
    EXPECT_EQ(read.GetTVStation().m_name, "Renamed");
    EXPECT_FALSE(read.GetTVStation().m_dateAdded.isValid()) << "a missing date is stored as no date";
    EXPECT_EQ(read.GetTVStation().m_scheduled, 1);
    read.Close();
    EXPECT_TRUE(m_status.isEmpty());

    CTVStation ghost = MakeTV("Ghost", "http://g.example");
    // Set by hand so that both calls run against an ID no row has. A statement that changes no row
    // is not a database error, so the failure goes to the status list and not to the shown
    // messages.
    ghost.m_id = "NOSUCHID";
    EXPECT_FALSE(db.UpdateTVStation(&ghost));
    EXPECT_FALSE(db.DeleteTVStation(&ghost));
    EXPECT_EQ(m_status, (QList<std::pair<QString, int>>{{"Update failed!", 2}, {"Delete failed!", 2}}));
    EXPECT_TRUE(m_shown.isEmpty()) << "no database error";

    EXPECT_TRUE(db.DeleteTVStation(&s));
    CBaseStations<CStation> left;
    ASSERT_TRUE(db.GetTVStations(left, true));
    EXPECT_TRUE(left.IsEmpty());
}

TEST_F(TVStationsTable, ImportCountsRowsAndTellsFailuresOnce)
{
    CBaseStations<CStation> list;
    auto add = [&](const QString& name, const QString& url, const QString& action) {
        auto* s = new CTVStation(MakeTV(name, url));
        s->m_actionText = action;
        list.Add(s);
    };
    add("First \"TV\"", "http://1.example", "");
    add("Same URL", "http://1.example", "insert"); // the same ID: the insert fails
    add("Second", "http://2.example", "Insert");
    add("Modified New", "http://3.example", "modify"); // no row yet: added
    add("Unknown Action", "http://4.example", "rename");

    CTVStationsRecordSet set;
    // Of five rows, three are added: the empty action, "Insert" in another case, and "modify"
    // without a row to change. The repeated URL is the one failure; "rename" is neither added nor
    // counted as failed.
    EXPECT_EQ(set.ImportTVStations(list), 3);
    EXPECT_EQ(m_shown, QStringList({"1 stations failed to import"}));

    CBaseStations<CStation> stored;
    ASSERT_TRUE(CDBStations().GetTVStations(stored, true));
    // The double quotes in the first name have become single ones in the stored row.
    EXPECT_EQ(SortedNames(stored), QStringList({"First 'TV'", "Modified New", "Second"}));
}
