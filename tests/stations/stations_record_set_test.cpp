// Table Stations in both forms: every value survives its statements, queries give the rows and order they name,
// failures are answered as failures.
#include <functional>
#include <memory>
#include <vector>

#include "platform/dao/dao_database.h"
#include "platform/secrets/secret_store.h"
#include "stations/fav_folders.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/stations_record_set.h"
#include "tests/stations/station_database_fixture.h"

namespace {

// The name and URL are filled in before MakeStationID runs, because the ID is derived from the
// station's own data. Two stations with the same first URL get the same ID even when their names
// differ, so tests that need separate rows must use different URLs.
CStation MakeStation(const QString& name, const QString& url)
{
    CStation s;
    s.m_name = name;
    s.m_url = url;
    s.m_id = MakeStationID(s);
    return s;
}

// Runs the query that `filter` sets up on a fresh set and answers the rows in their order.
std::vector<CStation> Query(const std::function<void(CStationsRecordSet&)>& filter = {})
{
    // Before Open the set's station serves as the filter, and after it the same station holds the
    // current row. A set that has already been read would therefore bring old values into the next
    // query.
    CStationsRecordSet set;
    // An empty std::function tests as false, so Query() without an argument sets no filter and
    // reads the whole table.
    if (filter)
        filter(set);
    std::vector<CStation> rows;
    try {
        set.Open();
    } catch (const dao::CDaoException& e) {
        // ADD_FAILURE marks the test as failed but does not stop it. A query that cannot open thus
        // fails the test even where the caller expects no rows.
        ADD_FAILURE() << e.GetDescription().toStdString();
        return rows;
    }
    while (!set.IsEOF()) {
        // push_back copies the station, which is needed because MoveNext goes on to the next row
        // in the same set.
        rows.push_back(set.GetStation());
        set.MoveNext();
    }
    return rows;
}

QStringList Names(const std::vector<CStation>& rows)
{
    QStringList names;
    for (const CStation& s : rows)
        names << s.m_name;
    return names;
}

// `favID` is the number that stations of an import list carry in m_favorite. The import uses it to
// get from a station to its folder's name, so both sides must be given the same value.
void AddFolder(CFavFolders& folders, quint32 favID, const QString& name)
{
    auto* folder = new CFavFolder;
    folder->m_favID = favID;
    folder->m_name = name;
    folders.Add(folder);
}

// Between them the names hold a double quote, apostrophes, the LIKE wildcards % and _, a trailing
// backslash and Cyrillic letters. The order matters: the case test at the end of the loop's test
// takes the Cyrillic name by its index, 2.
const QStringList kAwkwardNames = {QStringLiteral("Rock \"FM\""), QStringLiteral("100% Hits"),
                                   QStringLiteral("Радио Шансон"), QStringLiteral("O'Neil's_Radio\\")};

} // namespace

using StationsTable = StationDatabaseTest;

TEST_F(StationsTable, EveryFieldRoundTripsInTheCurrentForm)
{
    CStation s = MakeStation(QStringLiteral("Jazz \"Radio\" 100%"), QStringLiteral("http://a/1|http://a/2"));
    s.m_webSite = QStringLiteral("http://site");
    s.m_genre = QStringLiteral("Jazz");
    s.m_region = QStringLiteral("Europe");
    s.m_country = QStringLiteral("Deutschland");
    s.m_countryState = QStringLiteral("Bayern");
    s.m_network = QStringLiteral("ARD");
    s.m_comment = QStringLiteral("Fine");
    s.m_streamType = CStation::TypeOGG;
    s.m_rating = 4;
    s.m_bitrate = 192;
    s.m_recLimit = 50;
    // 0x10001 is 65537, one bit above the low 16 and one within them, so a value cut to 16 bits
    // would come back as 1 and fail the check.
    s.m_state = 0x10001;
    s.m_compressorLevel = 2;
    s.m_favorite = -1;
    s.m_regex = 1;
    s.m_scrobble = 1;
    // GetEncoderName is expected to find "lame" inside this text, so the check below covers both
    // the stored string and its parsing.
    s.m_dspPlugin = QStringLiteral("dsp.soE=|lame|");
    s.m_dspPluginEnabled = 1;
    CStationsRecordSet set;
    ASSERT_TRUE(set.AddStation(s, false, false));

    // The search goes by ID alone, so the name and URL compared below come from the row and not
    // from the filter.
    const auto rows = Query([&](CStationsRecordSet& q) { q.GetStation().m_id = s.m_id; });
    // An ASSERT is used because rows[0] below would read past the end of an empty vector.
    ASSERT_EQ(rows.size(), 1u);
    const CStation& r = rows[0];
    EXPECT_EQ(r.m_name, s.m_name);
    EXPECT_EQ(r.m_url, s.m_url);
    EXPECT_EQ(r.m_countryState, QStringLiteral("Bayern"));
    EXPECT_EQ(r.GetStreamType(), CStation::TypeOGG);
    EXPECT_EQ(r.GetRating(), 4);
    EXPECT_EQ(r.m_state, 0x10001);
    EXPECT_EQ(r.m_favorite, -1);
    EXPECT_EQ(r.m_regex, 1);
    EXPECT_EQ(r.m_scrobble, 1);
    EXPECT_EQ(r.GetEncoderName(), QStringLiteral("lame"));
    EXPECT_EQ(r.m_dspPluginEnabled, 1);
    // The test never sets this field, so the 1 is the default of a station that says nothing about
    // album covers.
    EXPECT_EQ(r.m_downloadAlbumCovers, 1);
    EXPECT_TRUE(r.IsDateAddedSet());
    // Times are compared in whole seconds, so a fraction of a second lost in storage does not
    // matter.
    EXPECT_EQ(r.m_dateAdded.toSecsSinceEpoch(), s.m_dateAdded.toSecsSinceEpoch());
}

// The rating is changed after the stream type was set, and both are read back. That shows a new
// rating leaves the type that shares its column alone: 3 with WMA becomes 5, still with WMA.
TEST_F(StationsTable, OlderFormPacksTheStreamTypeIntoTheRating)
{
    // This replaces the fixture's database with one in the older form and makes new sets use that
    // form, which the UsesOlderForm check confirms before anything is written.
    CreateDatabase(true);
    CStation s = MakeStation(QStringLiteral("Old"), QStringLiteral("http://old"));
    s.m_olderForm = true;
    s.SetRating(3);
    s.SetStreamType(CStation::TypeWMA);
    CStationsRecordSet set;
    ASSERT_TRUE(set.UsesOlderForm());
    ASSERT_TRUE(set.AddStation(s, false, false));
    s.SetRating(5);
    s.m_name = QStringLiteral("Old \"quoted\"");
    // The full update is needed here, since the basic one does not write the rating.
    ASSERT_TRUE(set.UpdateStation(s, true));

    const auto rows = Query();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].m_olderForm);
    EXPECT_EQ(rows[0].GetRating(), 5);
    EXPECT_EQ(rows[0].GetStreamType(), CStation::TypeWMA);
    EXPECT_EQ(rows[0].m_name, QStringLiteral("Old \"quoted\""));
    // The older file has no current-form columns; the current binding must not pretend it has.
    stations::GetStationServices().olderDatabase = [] { return false; };
    CStationsRecordSet current;
    // The set is opened directly because Query would catch the exception and report it as a
    // failure.
    EXPECT_THROW(current.Open(), dao::CDaoException);
}

TEST_F(StationsTable, AwkwardNamesSurviveEveryStatement)
{
    CStationsRecordSet set;
    int n = 0;
    for (const QString& name : kAwkwardNames) {
        CStation s = MakeStation(name, QStringLiteral("http://x/%1").arg(++n));
        ASSERT_TRUE(set.AddStation(s, false, false)) << name.toStdString();
        // Network and region change after the insert, so the updates that follow have a new
        // awkward text to write and not just the inserted one.
        s.m_network = name;
        s.m_region = name;
        ASSERT_TRUE(set.UpdateStationShort(s));
        ASSERT_TRUE(set.UpdateStation(s, false));
        ASSERT_TRUE(set.UpdateStation(s, true));
        // These three fields are set after the updates, so the values read back below can only
        // have been stored by the single-field statements.
        s.m_webSite = name;
        s.m_comment = name;
        s.m_dspPlugin = name;
        ASSERT_TRUE(set.SetWebSite(s) && set.SetComment(s) && set.SetDSPPlugin(s));
    }
    EXPECT_EQ(Names(Query()).size(), kAwkwardNames.size());
    for (const QString& name : kAwkwardNames) {
        // Exact and part matches find exactly the one station, whatever wildcard or quote the name holds.
        for (int exact : {1, 0}) {
            // With 1 the name must match as a whole, with 0 as a part. The four names have no part
            // in common that would make one a match for another, so each search must give a single
            // row.
            const auto rows = Query([&](CStationsRecordSet& q) {
                q.m_nExactMatch = exact;
                q.GetStation().m_name = name;
            });
            ASSERT_EQ(rows.size(), 1u) << name.toStdString() << " exact " << exact;
            EXPECT_EQ(rows[0].m_name, name);
            EXPECT_EQ(rows[0].m_webSite, name);
            EXPECT_EQ(rows[0].m_comment, name);
            EXPECT_EQ(rows[0].m_dspPlugin, name);
        }
        CStationsRecordSet renames;
        // Each network equals its station's name, so one rename touches one row: 100% Hits becomes
        // 100% Hits2. The exact query that follows finds it under the new name. Names later in the
        // loop are not yet renamed.
        EXPECT_TRUE(renames.RenameNetwork(name, name + QStringLiteral("2")));
        EXPECT_EQ(Query([&](CStationsRecordSet& q) {
                      q.m_nExactMatch = 1;
                      q.GetStation().m_network = name + QStringLiteral("2");
                  }).size(),
                  1u);
    }
    // Case is ignored in part matches for non-Latin letters as well.
    EXPECT_EQ(Names(Query([](CStationsRecordSet& q) { q.GetStation().m_name = QStringLiteral("шансон"); })),
              QStringList{kAwkwardNames[2]});
}

// One small table is queried through each filter in turn, with values chosen so that a wrong
// comparison or order changes the list of names. The last part then alters the table, so further
// queries on the four rows belong before it.
TEST_F(StationsTable, QueriesFollowTheirFilters)
{
    CStationsRecordSet set;
    struct Row
    {
        const char* name;
        int bitrate;
        int played;
        int preset;
        const char* country;
        const char* state;
    };
    // Lower and upper case first letters are mixed on purpose: a plain byte order would put Beta
    // and Gamma before alpha.
    const Row table[] = {
        {"Beta", 128, 5, 1, "Canada", "Ontario"},
        {"alpha", 64, 0, 0, "Canada", ""},
        {"Gamma", 320, 9, 2, "USA", "Texas"},
        {"delta", 128, 2, 0, "Canada", "Quebec"},
    };
    for (const Row& r : table) {
        CStation s = MakeStation(QString::fromUtf8(r.name), QStringLiteral("http://") + QString::fromUtf8(r.name));
        s.m_bitrate = r.bitrate;
        s.m_played = r.played;
        s.m_preset = r.preset;
        s.m_country = QString::fromUtf8(r.country);
        s.m_countryState = QString::fromUtf8(r.state);
        ASSERT_TRUE(set.AddStation(s, false, false));
        // Play count and preset have statements of their own, and the insert alone would not store
        // them. Without these two calls the top-10, preset and played queries below would find
        // nothing.
        ASSERT_TRUE(set.SetPlayed(s));
        ASSERT_TRUE(set.SetPreset(s));
    }
    // The default order is by name, case ignored.
    EXPECT_EQ(Names(Query()), (QStringList{"alpha", "Beta", "delta", "Gamma"}));
    // The bit-rate filter alone is an exact rate.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_bitrate = 128; })), (QStringList{"Beta", "delta"}));
    // With another filter the bit rate is an upper limit; top-10 keeps its own order.
    EXPECT_EQ(Names(Query([](auto& q) {
                  q.m_nTop10 = 1;
                  q.GetStation().m_bitrate = 200;
              })),
              (QStringList{"Beta", "delta"}));
    // The order is by play count, highest first: 9, 5, 2. alpha with 0 plays does not appear.
    EXPECT_EQ(Names(Query([](auto& q) { q.m_nTop10 = 1; })), (QStringList{"Gamma", "Beta", "delta"}));
    // The preset filter is a lower limit: 1 finds the presets 1 and 2, while 2 finds Gamma alone.
    // Stations with preset 0 stay out.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_preset = 1; })), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_preset = 2; })), (QStringList{"Gamma"}));
    // The play count is a lower limit too, so 5 and 9 match and 2 does not. The rows come in name
    // order here, not by plays as in the top-10.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_played = 5; })), (QStringList{"Beta", "Gamma"}));
    // kNationalState stands for stations of the country that name no state. alpha has an empty
    // one, while Beta and delta are left out for Ontario and Quebec.
    EXPECT_EQ(Names(Query([](auto& q) {
                  q.GetStation().m_country = QStringLiteral("Canada");
                  q.GetStation().m_countryState = stations::kNationalState;
              })),
              (QStringList{"alpha"}));
    CStation afterwards;
    afterwards.m_dateAdded = QDateTime::currentDateTime().addDays(1);
    // The rows were added just now, so a limit of tomorrow on the date added must leave none.
    EXPECT_TRUE(Query([&](auto& q) { q.GetStation().m_dateAdded = afterwards.m_dateAdded; }).empty());

    // A station built again from the same URL gets the same ID, which is enough for the statements
    // below to find the stored row.
    CStation gamma = MakeStation(QStringLiteral("Gamma"), QStringLiteral("http://Gamma"));
    ASSERT_TRUE(set.ClearPreset(gamma));
    ASSERT_TRUE(set.ResetPlayed());
    // Once the counts are reset no station has been played, so the top-10 has nothing to list.
    EXPECT_TRUE(Query([](auto& q) { q.m_nTop10 = 1; }).empty());
    EXPECT_TRUE(set.DeleteStation(gamma));
    // The first delete removed the row, and deleting an ID that is no longer there is answered as
    // false.
    EXPECT_FALSE(set.DeleteStation(gamma));
    EXPECT_EQ(Query().size(), 3u);
}

// BBC One has no network and is found by its name, Radio X by its network. BBC Two also has BBC in
// its name, but it belongs to the network Other and must stay out.
TEST_F(StationsTable, NameAndNetworkInExactModeFindTheNetworkAndTheUnnetworkedNamesakes)
{
    CStationsRecordSet set;
    CStation a = MakeStation(QStringLiteral("BBC One"), QStringLiteral("http://1"));
    CStation b = MakeStation(QStringLiteral("Radio X"), QStringLiteral("http://2"));
    b.m_network = QStringLiteral("BBC");
    CStation c = MakeStation(QStringLiteral("BBC Two"), QStringLiteral("http://3"));
    c.m_network = QStringLiteral("Other");
    for (CStation* s : {&a, &b, &c})
        ASSERT_TRUE(set.AddStation(*s, false, false));
    EXPECT_EQ(Names(Query([](auto& q) {
                  q.m_nExactMatch = 1;
                  // The name matches as a part even in exact mode when it is given together with a
                  // network; otherwise BBC would not find BBC One.
                  q.GetStation().m_name = QStringLiteral("BBC");
                  q.GetStation().m_network = QStringLiteral("BBC");
              })),
              (QStringList{"BBC One", "Radio X"}));
}

TEST_F(StationsTable, FindByUrlExistsAndFavourites)
{
    CStationsRecordSet set;
    CStation s = MakeStation(QStringLiteral("Fav"), QStringLiteral("http://fav/stream|http://fav/2"));
    // The second argument makes the station a favourite in the root folder, which is stored as -1,
    // and posts one change message.
    ASSERT_TRUE(set.AddStation(s, true, false));
    EXPECT_EQ(m_posted, QList<unsigned>{stations::UM_FAV_FOLDERS_CHANGED});

    CStation found;
    // With false the text must equal the whole stored URL field, both addresses with the bar
    // between them. With true a part of it is enough.
    EXPECT_FALSE(CStationsRecordSet().FindByURL(QStringLiteral("http://fav/stream"), &found, false));
    EXPECT_TRUE(CStationsRecordSet().FindByURL(QStringLiteral("http://fav/stream"), &found, true));
    EXPECT_EQ(found.m_name, QStringLiteral("Fav"));
    EXPECT_EQ(found.m_favorite, -1);
    // A null station pointer is allowed when the caller only wants to know whether there is a
    // match.
    EXPECT_TRUE(CStationsRecordSet().FindByURL(s.m_url, nullptr, false));
    // An empty text is a part of any URL, so without a rule of its own this search would find the
    // first row.
    EXPECT_FALSE(CStationsRecordSet().FindByURL(QString(), nullptr, true));

    // Asked whether to add a known station anyway: "Yes" makes it not count as existing.
    stations::GetStationServices().askYesNoCancel = [](const QString&) { return stations::IDYES; };
    // The second argument allows the question. With false nobody is asked, so the next call
    // answers true even though the service would still say yes.
    EXPECT_FALSE(CStationsRecordSet().StationExists(s, true));
    EXPECT_TRUE(CStationsRecordSet().StationExists(s, false));
    EXPECT_FALSE(CStationsRecordSet().AddStation(s, false, false)) << "a second row with the same ID";

    // The root folder lists its own stations, or every favourite when the settings say so.
    CStation other = MakeStation(QStringLiteral("Other"), QStringLiteral("http://other"));
    // 77 is a folder other than the root, so this station tells a root listing apart from a
    // listing of all favourites.
    other.m_favorite = 77;
    ASSERT_TRUE(set.AddStation(other, false, false));
    // The filter value 1 asks for the root folder, whose stations are stored with -1.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_favorite = 1; })), QStringList{"Fav"});
    stations::GetStationServices().showAllFavsRootFolder = [] { return true; };
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_favorite = 1; })), (QStringList{"Fav", "Other"}));
    EXPECT_TRUE(set.RemoveFromFavorites(s));
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_favorite = 1; })), QStringList{"Other"});
}

TEST_F(StationsTable, FailedWritesAreAnsweredAsFailures)
{
    CStation s = MakeStation(QStringLiteral("x"), QStringLiteral("http://x"));
    // With its file gone the table cannot be reached, so the writes below fail whatever the
    // station holds.
    QFile::remove(m_path);
    CStationsRecordSet set;
    EXPECT_FALSE(set.SetURL(s));
    EXPECT_FALSE(set.SetStateText(s));
    EXPECT_FALSE(set.SetBitrate(s));
    EXPECT_TRUE(m_shown.isEmpty()) << "these writes show nothing";
    EXPECT_FALSE(set.DeleteStation(s));
    // The count is asserted first because m_shown[0] needs an entry. The add further down must
    // leave it at 1.
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].startsWith(QStringLiteral("Failed to delete Station\n\nReason: ")));
    EXPECT_FALSE(set.AddStation(s, false, false));
    EXPECT_EQ(m_shown.size(), 1) << "an unannounced add shows nothing";
}

TEST_F(StationsTable, StateIsStoredAsANumber)
{
    CStationsRecordSet set;
    CStation s = MakeStation(QStringLiteral("S"), QStringLiteral("http://s"));
    ASSERT_TRUE(set.AddStation(s, false, false));
    s.m_state = 1;
    ASSERT_TRUE(set.SetStateText(s));
    // The filter compares the state inside the database, so the row is found only if the stored
    // value equals the number 1.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_state = 1; })), QStringList{"S"});
    ASSERT_TRUE(set.ClearState(s));
    EXPECT_TRUE(Query([](auto& q) { q.GetStation().m_state = 1; }).empty());
}

TEST_F(StationsTable, StreamPasswordsGoToTheSecretStoreNotTheComment)
{
    CStationsRecordSet set;
    CStation s = MakeStation(QStringLiteral("Private"), QStringLiteral("http://private"));
    s.m_comment = QStringLiteral("members only");
    // The password contains a bar, the character that also ends the fields of the log-in text in
    // the comment. It must come back whole from the store.
    s.SetCredentials(QStringLiteral("ann"), QStringLiteral("pa|ss"));
    ASSERT_TRUE(set.AddStation(s, false, false));

    // The column is read directly from the file, because a station read through the set would
    // return its comment without the log-in part.
    auto storedComment = [this] { return ReadFirstText(m_path, "SELECT Comment FROM Stations", "Comment"); };
    // The log-in follows the comment without a separator. The user name stays in the row, and the
    // password field is kept but empty.
    EXPECT_EQ(storedComment(), QStringLiteral("members onlyUsername=ann|Password=|"));
    EXPECT_EQ(m_secrets.value(StationPasswordKey(s.m_id)), QStringLiteral("pa|ss"));

    const auto rows = Query();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].GetUserName(), QStringLiteral("ann"));
    EXPECT_EQ(rows[0].GetPassword(), QStringLiteral("pa|ss"));
    EXPECT_EQ(rows[0].GetComment(), QStringLiteral("members only"));

    // A row written by an older version still holds its password: it is read, and moved out on the next write.
    dao::CDaoDatabase raw;
    raw.Open(m_path);
    raw.Execute(dao::CDaoSql(QStringLiteral("UPDATE Stations SET Comment=?"),
                             {QStringLiteral("oldUsername=bob|Password=pw|")}));
    CStation old = Query()[0];
    // The store still holds pa|ss for this ID at this point, so a password found in the row takes
    // precedence over the stored one.
    EXPECT_EQ(old.GetPassword(), QStringLiteral("pw"));
    ASSERT_TRUE(set.SetComment(old));
    EXPECT_EQ(m_secrets.value(StationPasswordKey(s.m_id)), QStringLiteral("pw"));
    EXPECT_EQ(storedComment(), QStringLiteral("oldUsername=bob|Password=|"));

    // A cleared password stays cleared, and a deleted station leaves no password behind.
    old.SetCredentials(QStringLiteral("bob"), QString());
    ASSERT_TRUE(set.SetComment(old));
    // Clearing removes the entry itself instead of storing an empty password under the key.
    EXPECT_FALSE(m_secrets.contains(StationPasswordKey(s.m_id)));
    EXPECT_EQ(Query()[0].GetPassword(), QString());
    // A password is set once more so that the delete has an entry to remove; the store was already
    // empty after the clearing.
    old.SetCredentials(QStringLiteral("bob"), QStringLiteral("again"));
    ASSERT_TRUE(set.SetComment(old));
    ASSERT_TRUE(set.DeleteStation(Query()[0]));
    EXPECT_TRUE(m_secrets.isEmpty());
}

// Six entries give four applied, one failed and one that counts as neither. The action text is
// matched without regard to case, and an empty action adds the station.
TEST_F(StationsTable, ImportAppliesActionsAndCountsFailures)
{
    CStationsRecordSet set;
    CStation existing = MakeStation(QStringLiteral("Existing"), QStringLiteral("http://e"));
    CStation doomed = MakeStation(QStringLiteral("Doomed"), QStringLiteral("http://d"));
    ASSERT_TRUE(set.AddStation(existing, false, false));
    ASSERT_TRUE(set.AddStation(doomed, false, false));

    CBaseStations<CStation> list;
    auto add = [&](const QString& name, const QString& url, const QString& action, const QString& id) {
        auto* s = new CStation;
        s->m_name = name;
        s->m_url = url;
        s->m_actionText = action;
        s->m_id = id;
        list.Add(s);
    };
    add(QStringLiteral("New \"quoted\""), QStringLiteral("http://n"), QString(), QStringLiteral("0"));
    // Without an ID one is made from the URL, so this entry finds the row of Existing and renames
    // it.
    add(QStringLiteral("Existing renamed"), QStringLiteral("http://e"), QStringLiteral("MODIFY"), QString());
    // No row has the ID ABC, so the change becomes an insert. It counts as applied, and the given
    // ID is kept.
    add(QStringLiteral("Missing"), QStringLiteral("http://m"), QStringLiteral("Modify"), QStringLiteral("ABC"));
    add(QStringLiteral("Doomed"), QStringLiteral("http://d"), QStringLiteral("delete"), QString());
    // The URL is that of the first entry, which gives the same ID, so this insert is the one
    // expected failure.
    add(QStringLiteral("Duplicate"), QStringLiteral("http://n"), QStringLiteral("insert"), QString());
    add(QStringLiteral("Ignored"), QStringLiteral("http://i"), QStringLiteral("frobnicate"), QString());

    EXPECT_EQ(set.ImportStations(list), 4);
    EXPECT_EQ(set.m_importFailures, 1);
    EXPECT_TRUE(set.m_importError.startsWith(QStringLiteral("Failed to add new station\n\nReason: ")));
    // The ID "0" given above counts as no ID and is replaced in the caller's list by one made from
    // the URL.
    EXPECT_EQ(list[0]->m_id, MakeStationID(*list[0]));
    EXPECT_EQ(list[2]->m_id, QStringLiteral("ABC"));
    EXPECT_EQ(Names(Query()), (QStringList{"Existing renamed", "Missing", "New \"quoted\""}));
}

TEST_F(StationsTable, ImportIntoFavFoldersMapsFoldersByNameAndPutsLooseStationsInTheRoot)
{
    CStationsRecordSet set;
    CBaseStations<CStation> list;
    auto* loose = new CStation(MakeStation(QStringLiteral("Loose"), QStringLiteral("http://loose")));
    auto* foldered = new CStation(MakeStation(QStringLiteral("Foldered"), QStringLiteral("http://f")));
    foldered->m_favorite = 4242;
    list.Add(loose);
    list.Add(foldered);
    CFavFolders source;
    AddFolder(source, 4242, QStringLiteral("Jazz"));

    EXPECT_EQ(set.ImportIntoFavFolders(list, source), 2);
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_favorite = 1; })), QStringList{"Loose"});
    // There is no local folder named Jazz in this test, so the folder keeps the ID 4242 it had in
    // the source. The next test covers the case where a local one exists.
    EXPECT_EQ(Names(Query([](auto& q) { q.GetStation().m_favorite = 4242; })), QStringList{"Foldered"});
}

// A favourite from another database carries that database's ID; its ID is made again from its first URL, so it
// finds the row made here from the same URL instead of becoming a second row of the same station.
TEST_F(StationsTable, ImportedFavouriteFindsTheLocalRowOfItsUrlWhateverItsId)
{
    CStationsRecordSet set;
    CStation local = MakeStation(QStringLiteral("Jazz Radio"), QStringLiteral("http://jazz/stream"));
    ASSERT_TRUE(set.AddStation(local, false, false));
    ASSERT_TRUE(CFavFoldersRecordSet().AddFolder(QStringLiteral("Jazz")));
    const quint32 localFolder = CFavFoldersRecordSet().GetFolderID(QStringLiteral("Jazz"), true);
    // This makes sure the folder really exists before its ID is used for the comparison at the
    // end.
    ASSERT_NE(localFolder, 0u);

    CBaseStations<CStation> list;
    auto* imported = new CStation(
        MakeStation(QStringLiteral("Jazz Radio (old)"), QStringLiteral("http://jazz/stream|http://jazz/backup")));
    imported->m_id = QStringLiteral("77");
    imported->m_favorite = 4242;
    list.Add(imported);
    CFavFolders source;
    AddFolder(source, 4242, QStringLiteral("Jazz"));

    EXPECT_EQ(set.ImportIntoFavFolders(list, source), 1);
    // The ID is rewritten in the caller's own station: 77 becomes the ID of the local row,
    // although the name and the second URL differ.
    EXPECT_EQ(imported->m_id, local.m_id);
    const auto rows = Query();
    ASSERT_EQ(rows.size(), 1u) << "no second row for the same station";
    EXPECT_EQ(rows[0].m_name, QStringLiteral("Jazz Radio"));
    // The import moves the row into the local Jazz folder instead of 4242 and keeps its local
    // name. The cast is needed because m_favorite is signed while folder IDs are unsigned, so a
    // large ID would be negative there.
    EXPECT_EQ(quint32(rows[0].m_favorite), localFolder);
}

TEST_F(StationsTable, TheDefaultSecretStoreKeepsStationPasswordsAcrossSets)
{
    // Resetting the services drops the fixture's password store along with everything else it set.
    // The database path is saved first and put back, so the test still works on the fixture's
    // file.
    const auto databaseFile = stations::GetStationServices().databaseFile;
    stations::ResetStationServices();
    stations::GetStationServices().databaseFile = databaseFile;
    stations::GetStationServices().logInfo = [](const QString&) {};

    CStation s = MakeStation(QStringLiteral("Login"), QStringLiteral("http://login"));
    s.SetCredentials(QStringLiteral("user"), QStringLiteral("pässword"));
    // The station is written by one set and read by another, so the password can't simply survive
    // in memory held by the set. The ä checks that letters outside ASCII are kept.
    ASSERT_TRUE(CStationsRecordSet().AddStation(s, false, false));
    const auto rows = Query();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].GetPassword(), QStringLiteral("pässword"));
    QFile secrets(CSecretStore::FallbackFilePath());
    // The permissions are checked only when this file exists. It must then be unreadable for group
    // and others.
    if (secrets.exists()) {
        EXPECT_EQ(secrets.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
}

TEST_F(StationsTable, DirectoryDownloadSendsTheFilterNeverAStatement)
{
    QByteArray sentBody;
    // The reply carries a web page after its rows, as the expected single station shows: the
    // trailer must not be read as a second one.
    QByteArray answer = "#Name|URL|Genre|Country|Bitrate\nJazz \"FM\"|http://j.example|Jazz|USA|128\n"
                        "<!DOCTYPE html><html>trailer</html>";
    stations::GetStationServices().tempFolder = [] { return QDir::homePath() + QStringLiteral("/tmp/"); };
    // The lambda holds `answer` by reference, so giving it a new value further down changes what
    // the next download receives.
    stations::GetStationServices().postDirectoryForm = [&](const QString& page, const QByteArray& body,
                                                           QByteArray& reply, QString&) {
        EXPECT_EQ(page, QStringLiteral("/stations.aspx"));
        sentBody = body;
        reply = answer;
        return true;
    };
    CStationsRecordSet set;
    set.GetStation().m_name = QStringLiteral("Jazz\" OR 1=1 --");
    set.GetStation().m_bitrate = 128;
    CBaseStations<CStation> list;
    ASSERT_TRUE(set.DownloadStationList(list));
    // The name travels as plain form data: the quote becomes %22, a space +, the equals sign %3D
    // and each hyphen %2D. The bit rate goes along as an upper limit.
    EXPECT_EQ(sentBody, QByteArray("Field=Name&Value=Jazz%22+OR+1%3D1+%2D%2D&Exact=0&MaxBitrate=128"));
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0]->m_name, QStringLiteral("Jazz \"FM\""));
    EXPECT_EQ(list[0]->m_userID, QStringLiteral("1"));

    // A reply that is only a web page leaves a file holding just the byte-order mark, and no station.
    answer = "<!DOCTYPE html><html>error</html>";
    EXPECT_FALSE(set.DownloadStationList(list));
    // The failed download neither clears the caller's list nor adds to it, so the station from the
    // first one is still there.
    EXPECT_EQ(list.GetSize(), 1);
    QFile saved(QDir::homePath() + QStringLiteral("/tmp/stations.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("\xEF\xBB\xBF"));
}
