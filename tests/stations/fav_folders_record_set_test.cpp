// Favourite folders: added, renamed and deleted through table FavFolders, with the cache following every change.
#include "stations/fav_folders_record_set.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "tests/stations/station_database_fixture.h"

using FavFolders = StationDatabaseTest;

// Changes folders through a record set on the fixture's database and compares the set's lookups,
// the shared cache and the values read back. An ID normally starts as the hash of the folder's
// name but stays the same through a rename, so names and IDs can drift apart; the collision test
// covers what follows from that. The fixture's m_posted and m_shown show which change messages and
// error texts came out. The last test needs no database and checks how copies of a folder treat
// its station list.
TEST_F(FavFolders, AddRenameDeleteFollowTheTableAndTheCache)
{
    // Quotes and a percent sign have meanings of their own in SQL, so the name must come back
    // exactly as it was given.
    const QString rock = QStringLiteral("Rock \"n\" Roll 100%");
    const QString russian = QStringLiteral("Любимые");
    CFavFoldersRecordSet set;
    ASSERT_TRUE(set.AddFolder(rock));
    ASSERT_TRUE(set.AddFolder(russian));
    EXPECT_TRUE(m_posted.contains(stations::UM_FAV_FOLDERS_CHANGED));

    CFavFolders& cache = GetFavFoldersCache();
    ASSERT_EQ(cache.GetSize(), 2);
    EXPECT_EQ(cache[0]->m_name, rock) << "ordered by name";
    EXPECT_EQ(cache[0]->m_favID, HashString(rock));
    EXPECT_EQ(set.GetFolderID(russian, false), HashString(russian));
    EXPECT_EQ(set.GetFolderID(QStringLiteral("любимые"), false), 0u) << "the cache compares exactly";

    ASSERT_TRUE(set.RenameFolder(rock, QStringLiteral("Rock & Pop")));
    EXPECT_EQ(GetFavFolderName(HashString(rock)), QStringLiteral("Rock & Pop")) << "a renamed folder keeps its ID";
    EXPECT_FALSE(set.RenameFolder(QStringLiteral("no such folder"), QStringLiteral("x")));

    ASSERT_TRUE(set.DeleteFolder(HashString(russian)));
    EXPECT_FALSE(IsFavFolderID(HashString(russian)));
    // The first delete removed the ID, so a second one finds nothing and returns false.
    EXPECT_FALSE(set.DeleteFolder(HashString(russian)));

    QList<CFavFolder> values;
    ASSERT_TRUE(set.GetFolders(values, true));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].m_name, QStringLiteral("Rock & Pop"));
}

TEST_F(FavFolders, IDsNeverCollideWithTheRootOrAnotherFolder)
{
    CFavFoldersRecordSet set;
    // Names whose hash is -1 (root member), 1 (the root) and 0 (no folder).
    const QString hashMinusOne = QStringLiteral("呍mvytxj");
    const QString hashOne = QStringLiteral("詫dwpdcd");
    const QString hashZero = QStringLiteral("捧dlmlbn");
    // These checks keep the test meaningful: if HashString changed, the names would no longer hit
    // the reserved values and the loop below would pass without testing them.
    ASSERT_EQ(HashString(hashMinusOne), 0xFFFFFFFFu);
    ASSERT_EQ(HashString(hashOne), 1u);
    ASSERT_EQ(HashString(hashZero), 0u);
    for (const QString& name : {hashMinusOne, hashOne, hashZero}) {
        ASSERT_TRUE(set.AddFolder(name));
        const quint32 id = set.GetFolderID(name, false);
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, 1u);
        EXPECT_NE(id, 0xFFFFFFFFu);
    }
    // Renamed, then added again under the old name: the new folder must not share the old one's stations.
    ASSERT_TRUE(set.AddFolder(QStringLiteral("Jazz")));
    ASSERT_TRUE(set.RenameFolder(QStringLiteral("Jazz"), QStringLiteral("Old Jazz")));
    ASSERT_TRUE(set.AddFolder(QStringLiteral("Jazz")));
    // "Old Jazz" still has the ID made from "Jazz", so the new "Jazz", whose hash is that same
    // number, has to be given a different one.
    EXPECT_NE(set.GetFolderID(QStringLiteral("Jazz"), false), set.GetFolderID(QStringLiteral("Old Jazz"), false));
    EXPECT_FALSE(set.AddFolder(QStringLiteral("  ")));
}

TEST_F(FavFolders, AMissingDatabaseIsReportedOnce)
{
    // Removed before the set is used, so both the add and the reload fail; only the reload adds a
    // text to m_shown.
    QFile::remove(m_path);
    CFavFoldersRecordSet set;
    EXPECT_FALSE(set.AddFolder(QStringLiteral("x")));
    EXPECT_TRUE(m_shown.isEmpty()) << "adding shows nothing";
    EXPECT_FALSE(ReloadFavFolders());
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].startsWith(QStringLiteral("Failed to load Favorite Folders\n\nReason: ")));
    EXPECT_FALSE(m_posted.contains(stations::UM_FAV_FOLDERS_CHANGED));
}

TEST(FavFolder, CopyNeverSharesOwnedStations)
{
    CFavFolder source;
    source.m_favID = 5;
    source.m_name = QStringLiteral("n");
    source.m_stations = std::make_unique<CBaseStations<CStation>>(true);
    source.m_stations->Add(new CStation);
    CFavFolder copy(source);
    EXPECT_EQ(copy.m_favID, 5u);
    ASSERT_TRUE(copy.m_stations);
    // The source owns its station, and two owning lists would delete it twice, so the copy gets a
    // list of its own that is empty.
    EXPECT_TRUE(copy.m_stations->IsEmpty());
    source.m_stations->SetOwns(false);
    CFavFolder view;
    view = source;
    // With ownership off, the station can appear in both lists, since neither will delete it.
    EXPECT_EQ(view.m_stations->GetSize(), 1);
    // Ownership is switched back on so that the source frees the station. The view is declared
    // later and is destroyed first, so it does not outlive what it points to.
    source.m_stations->SetOwns(true);

    CFavFolder byCaption;
    byCaption.SetFieldByCaption(QStringLiteral("COL_FAV_ID"), QStringLiteral("12"));
    EXPECT_EQ(byCaption.m_favID, 12u);
    EXPECT_EQ(byCaption.GetFieldText(0), QStringLiteral("12"));
}
