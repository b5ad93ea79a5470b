// The wish list (RecWishList, station database) and the exclude list (ExcludeList, external database) in real
// database files: option blocks, bound texts, duplicate refusals and the reload notice after each statement.
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "stations/db_stations.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station_services.h"

namespace {

// A zero letter becomes a null QChar, which stands for "no letter". Both letters must be set
// before SetArtistWithOptions, since it builds the stored text from them: 'C' and 'R' with "Air"
// give "<CR>Air", while 0 and 'A' give a block with a single letter, "<A>".
CRecordingWish Wish(const QString& artist, const QString& title, char compare, char action)
{
    CRecordingWish wish;
    wish.m_songTitle = title;
    wish.m_compareMode = compare ? QChar(compare) : QChar();
    wish.m_action = action ? QChar(action) : QChar();
    wish.SetArtistWithOptions(artist);
    return wish;
}

// Each test gets two database files in the home folder and services that record what the code
// under test reports. Messages collect in m_shown, and the two counters tell which list asked for
// a reload, so a test can check both the stored rows and the notices around them.
class WishLists : public testing::Test
{
protected:
    void SetUp() override
    {
        stations::ResetStationServices();
        m_stations = QDir::homePath() + QStringLiteral("/radio_stations2.mdb");
        m_external = QDir::homePath() + QStringLiteral("/external.mdb");
        // A fatal failure here keeps the test body from running. The tests count rows from zero,
        // so both tables have to start empty.
        ASSERT_TRUE(CRecordingWishListRecordSet::CreateTable(m_stations));
        ASSERT_TRUE(CExcludeListRecordSet::CreateTable(m_external));
        auto& services = stations::GetStationServices();
        // The lambda takes copies of the two paths, so it does not depend on the fixture's members
        // as the callbacks below do.
        const QString stations = m_stations;
        const QString external = m_external;
        // Index 0 leads to the station database and index 2 to the external one. Another index
        // gets an empty path.
        services.databaseFile = [stations, external](int index) {
            return index == 0 ? stations : index == 2 ? external : QString();
        };
        services.showMessage = [this](const QString& text) { m_shown << text; };
        services.wishListChanged = [this] { ++m_wishReloads; };
        services.excludeListChanged = [this] { ++m_excludeReloads; };
    }
    // The callbacks hold a pointer to this fixture and must not be called once it is destroyed.
    void TearDown() override { stations::ResetStationServices(); }

    // Reads through CDBStations instead of the record set that wrote, so a test sees what reached
    // the file. EXPECT is used because a fatal assertion cannot stand in a function that returns a
    // value; after a failed read the list is still returned.
    CBaseWishList<CRecordingWish> Wishes()
    {
        CBaseWishList<CRecordingWish> list;
        EXPECT_TRUE(CDBStations().GetRecordingWishes(list));
        return list;
    }
    CBaseWishList<CExcludeTags> Excluded()
    {
        CBaseWishList<CExcludeTags> list;
        EXPECT_TRUE(CDBStations().GetExcludeTags(list));
        return list;
    }

    QString m_stations;
    QString m_external;
    QStringList m_shown;
    int m_wishReloads = 0;
    int m_excludeReloads = 0;
};

} // namespace

TEST(RecordingWish, OptionBlockIsWrittenAndRead)
{
    struct Case
    {
        const char* stored;
        const char* artist;
        char action;
        char compare;
    };
    const Case cases[] = {
        {"<CR>Air", "Air", 'R', 'C'},
        {"<XV>^The .*", "^The .*", 'V', 'X'},
        {"Plain Artist", "Plain Artist", 0, 0}, // a row of an older version: no block, letters untouched
        {"<YA>> \t Spaced", "Spaced", 'A', 'Y'}, // every ">" after the block, then blanks and tabs, are skipped
        {"<>Nobody", "Nobody", 0, 0},
    };
    for (const Case& c : cases) {
        // Names the stored text in a failure message, since the checks are the same lines for all
        // cases.
        SCOPED_TRACE(c.stored);
        CRecordingWish wish;
        // The text goes in directly and the letters stay unset. GetArtist runs first and so has to
        // strip the block without help from ParseArtist, which also fills the two letters.
        wish.m_artist = QString::fromUtf8(c.stored);
        EXPECT_EQ(wish.GetArtist(), QString::fromUtf8(c.artist));
        EXPECT_EQ(wish.ParseArtist(), QString::fromUtf8(c.artist));
        EXPECT_EQ(wish.m_action, c.action ? QChar(c.action) : QChar());
        EXPECT_EQ(wish.m_compareMode, c.compare ? QChar(c.compare) : QChar());
    }
    // The opposite direction: a text without a block gets one from the letters. The compare letter
    // comes first, so action 'V' and mode 'H' become "<HV>".
    CRecordingWish older;
    older.m_artist = QStringLiteral("Pink Floyd");
    older.m_action = u'V';
    older.m_compareMode = u'H';
    older.RebuildArtistText();
    EXPECT_EQ(older.m_artist, QStringLiteral("<HV>Pink Floyd"));
}

TEST_F(WishLists, WishesAreStoredReadUpdatedAndDeletedRowByRow)
{
    CRecordingWishListRecordSet set;
    const CRecordingWish air = Wish(QStringLiteral("Air"), QString(), 'C', 'R');
    ASSERT_TRUE(set.AddWish(&air, true));
    // Quotes, an apostrophe, a percent sign and a backslash would change or break a statement that
    // had the text pasted into it. They must come back unchanged.
    const CRecordingWish quoted = Wish(QStringLiteral("Guns \"N\" Roses"), QStringLiteral("It's 100% \\ \"real\""), 0, 'A');
    ASSERT_TRUE(set.AddWish(&quoted, false));
    EXPECT_EQ(m_wishReloads, 1) << "only the add that asked for it";

    CBaseWishList<CRecordingWish> list = Wishes();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0)->m_artist, QStringLiteral("<CR>Air"));
    EXPECT_EQ(list.GetAt(1)->m_artist, QStringLiteral("<A>Guns \"N\" Roses"));
    EXPECT_EQ(list.GetAt(1)->m_songTitle, QStringLiteral("It's 100% \\ \"real\""));
    CRecordingWishListRecordSet filtered;
    // The artist filter is compared with the stored text, block included. The title filter also
    // lets through a wish with an empty title, so "Any Title" finds the Air row; the second row
    // has another artist and stays out.
    filtered.m_filterArtist = QStringLiteral("<CR>Air");
    filtered.m_filterTitle = QStringLiteral("Any Title");
    CBaseWishList<CRecordingWish> found;
    ASSERT_TRUE(filtered.GetWishes(found));
    ASSERT_EQ(found.GetSize(), 1) << "the artist's wish without a title";
    EXPECT_EQ(found.GetAt(0)->m_id, list.GetAt(0)->m_id);

    // An update writes the block from the wish's letters into that row alone.
    CRecordingWish edited = *list.GetAt(1);
    // The copy keeps the row's m_id, which ties the update to its row. The new artist has no
    // block; UpdateWish builds it from 'Y' and 'V' and changes the passed wish as well as the row.
    edited.m_artist = QStringLiteral("Guns N' Roses");
    edited.m_action = u'V';
    edited.m_compareMode = u'Y';
    ASSERT_TRUE(set.UpdateWish(&edited));
    EXPECT_EQ(edited.m_artist, QStringLiteral("<YV>Guns N' Roses"));
    list = Wishes();
    EXPECT_EQ(list.GetAt(0)->m_artist, QStringLiteral("<CR>Air"));
    EXPECT_EQ(list.GetAt(1)->m_artist, QStringLiteral("<YV>Guns N' Roses"));

    ASSERT_TRUE(set.DeleteWish(list.GetAt(0)));
    list = Wishes();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->GetArtist(), QStringLiteral("Guns N' Roses"));
    // One add with the notice requested, one update and one delete make three. The add that passed
    // false is not counted.
    EXPECT_EQ(m_wishReloads, 3);
    EXPECT_TRUE(m_shown.isEmpty());

    // A set opened on another file reads that file's wishes.
    const QString older = QDir::homePath() + QStringLiteral("/older.mdb");
    ASSERT_TRUE(CRecordingWishListRecordSet::CreateTable(older));
    // A path given to the constructor takes the place of the one the services answer. Wishes()
    // still goes through the services, which is how the last check tells the two files apart.
    CRecordingWishListRecordSet olderSet(older);
    ASSERT_TRUE(olderSet.AddWish(&air, false));
    CBaseWishList<CRecordingWish> olderWishes;
    ASSERT_TRUE(CRecordingWishListRecordSet(older).GetWishes(olderWishes));
    ASSERT_EQ(olderWishes.GetSize(), 1);
    EXPECT_EQ(Wishes().GetSize(), 1) << "the settings' file is untouched";
}

TEST_F(WishLists, AWishAlreadyRecordedIsNotStoredTwice)
{
    CRecordingWishListRecordSet set;
    const CRecordingWish record = Wish(QStringLiteral("Moby"), QStringLiteral("Porcelain"), 'C', 'R');
    ASSERT_TRUE(set.AddWish(&record, true));
    // Both letters differ from the stored wish, yet it is refused: artist and title are compared
    // without the block, and the stored action 'R' decides. A new mode or action does not make it
    // a new wish.
    const CRecordingWish again = Wish(QStringLiteral("Moby"), QStringLiteral("Porcelain"), 'Y', 'V');
    EXPECT_FALSE(set.AddWish(&again, true)) << "an exact record wish is stored already";
    const CRecordingWish otherCase = Wish(QStringLiteral("MOBY"), QStringLiteral("Porcelain"), 'C', 'R');
    EXPECT_TRUE(set.AddWish(&otherCase, true)) << "the test is exact";

    // The first exact match decides: an activate-only wish in front lets a record wish in.
    const CRecordingWish activateOnly = Wish(QStringLiteral("Air"), QStringLiteral("Sexy Boy"), 'C', 'A');
    ASSERT_TRUE(set.AddWish(&activateOnly, true));
    const CRecordingWish recordAir = Wish(QStringLiteral("Air"), QStringLiteral("Sexy Boy"), 'C', 'R');
    EXPECT_TRUE(set.AddWish(&recordAir, true));
    // A null wish is refused with false, and no notice follows even though one was requested.
    EXPECT_FALSE(set.AddWish(nullptr, true));
    // Stored are the first Moby wish, the one in capitals and both Air wishes. The refused
    // duplicate and the null wish add neither a row nor a notice, so both counts are 4.
    EXPECT_EQ(Wishes().GetSize(), 4);
    EXPECT_EQ(m_wishReloads, 4);
    EXPECT_TRUE(m_shown.isEmpty()) << "a refused duplicate shows nothing";
}

TEST_F(WishLists, ExcludeEntriesKeepTheirStoredArtistAndRefuseExactDuplicates)
{
    CExcludeListRecordSet set;
    CExcludeTags anyArtist;
    anyArtist.m_songTitle = QStringLiteral("Jingle \"Station\"");
    anyArtist.m_action = u'R';
    // An empty artist still gets a block when a letter is set. With action 'R' and no compare
    // letter the stored text is "<R>".
    anyArtist.SetArtistWithOptions(QString());
    ASSERT_TRUE(set.AddExcludeTag(&anyArtist));
    CExcludeTags band;
    band.m_artist = QStringLiteral("<YR>Noise");
    ASSERT_TRUE(set.AddExcludeTag(&band));
    CExcludeTags same;
    // "<YR>Noise" and "<CR>Noise" differ in the compare letter alone, and both titles are empty.
    // The block does not count in the comparison, so the second is refused.
    same.m_artist = QStringLiteral("<CR>Noise");
    EXPECT_FALSE(set.AddExcludeTag(&same)) << "an entry already covers it exactly";

    CBaseWishList<CExcludeTags> list = Excluded();
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0)->m_artist, QStringLiteral("<R>"));
    EXPECT_EQ(list.GetAt(0)->m_songTitle, QStringLiteral("Jingle \"Station\""));

    CExcludeTags edited = *list.GetAt(1);
    // Unlike UpdateWish, this update does not rebuild the block from the letters. The 'C' set next
    // must leave "<XR>" as it is.
    edited.m_artist = QStringLiteral("<XR>No.se");
    edited.m_compareMode = u'C'; // the stored text is written as it stands
    ASSERT_TRUE(set.UpdateExcludeTag(&edited));
    ASSERT_TRUE(set.DeleteExcludeTag(list.GetAt(0)));
    list = Excluded();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->m_artist, QStringLiteral("<XR>No.se"));
    // Two adds, one update and one delete. AddExcludeTag has no argument for the notice, so each
    // successful add counts, and the refused one does not.
    EXPECT_EQ(m_excludeReloads, 4);
}

TEST_F(WishLists, AFailedStatementIsReportedAndReloadsNothing)
{
    QFile::remove(m_stations);
    // The folder "none" is not there, so no database can be opened in it. The path is the same for
    // every index, which makes both lists fail.
    stations::GetStationServices().databaseFile = [](int) { return QDir::homePath() + QStringLiteral("/none/x.mdb"); };
    CRecordingWishListRecordSet set;
    const CRecordingWish air = Wish(QStringLiteral("Air"), QString(), 'C', 'R');
    EXPECT_FALSE(set.AddWish(&air, true));
    // This must be fatal, because the next line reads the first message. The reason after the
    // fixed prefix comes from the failed statement and is left unchecked.
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].startsWith(QStringLiteral("Failed to add new recording watch\n\nReason: ")));
    CExcludeTags entry;
    entry.m_artist = QStringLiteral("Noise");
    EXPECT_FALSE(CExcludeListRecordSet().DeleteExcludeTag(&entry));
    // The counters never go down, so a sum of zero proves that neither list asked for a reload.
    EXPECT_EQ(m_wishReloads + m_excludeReloads, 0);

    CBaseWishList<CExcludeTags> list;
    EXPECT_FALSE(CDBStations().GetExcludeTags(list));
    // The failed add and the failed delete gave one message each. The failed read before this line
    // must leave the count at 2.
    EXPECT_EQ(m_shown.size(), 2) << "exclude-list read errors are not shown";
}
