// The older program's station database (a Jet file) read through libmdb: its favourites in the current station
// form, its folders and wishes, and the files it refuses.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "stations/older_station_database.h"
#include "tests/support/old_database.h"

namespace {

// A file that cannot be opened gives an empty array instead of a failure, so two failed reads
// would compare equal. The Open asserted between the two digests shows that the file can be read.
QByteArray Digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed, and its buffer flushed, when the local
// QFile goes out of scope on return, so the caller can open the path at once.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class OlderStationDatabase : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test starts without its
    // database.
    void SetUp() override
    {
        m_path = QDir::home().filePath(QStringLiteral("radio_stations.mdb"));
        ASSERT_TRUE(kvtest::MakeOldDatabase(m_path));
    }

    QString m_path;
};

} // namespace

TEST_F(OlderStationDatabase, ReadsTheFavouritesInTheCurrentFormTheirFoldersAndTheWishes)
{
    const QByteArray before = Digest(m_path);
    COlderStationDatabase older;
    ASSERT_TRUE(older.Open(m_path)) << older.GetReason().toStdString();

    CBaseStations<CStation> stations(true);
    ASSERT_TRUE(older.ReadFavoriteStations(stations)) << older.GetReason().toStdString();
    ASSERT_EQ(stations.GetSize(), 3) << "the station outside any folder is no favourite";
    // The reference points at the list's own station, so the list has to stay unchanged while it
    // is in use.
    const CStation& cafe = *stations.GetAt(0);
    EXPECT_EQ(cafe.m_id, "OLD0001");
    EXPECT_EQ(cafe.m_name, QStringLiteral("Café ©, Жанр"));
    EXPECT_EQ(cafe.m_genre, QStringLiteral("Жанр"));
    EXPECT_EQ(cafe.GetURL(), "http://127.0.0.1:1/cafe");
    EXPECT_EQ(cafe.m_webSite, "http://www.example.com/old0001");
    EXPECT_EQ(cafe.m_region, "Europe");
    EXPECT_EQ(cafe.m_country, "France");
    EXPECT_EQ(cafe.m_network, "Net 1");
    EXPECT_EQ(cafe.m_comment, "note OLD0001");
    EXPECT_FALSE(cafe.m_olderForm);
    // One stored number carries two values: type 1 with rating 4 is 4 * 65536 + 1 = 262145.
    EXPECT_EQ(cafe.GetStreamType(), 1) << "the low 16 bits of the older Rating";
    EXPECT_EQ(cafe.GetRating(), 4) << "its high 16 bits";
    EXPECT_EQ(cafe.m_bitrate, 128);
    EXPECT_EQ(cafe.m_played, 7);
    EXPECT_EQ(cafe.m_favorite, 2);
    EXPECT_EQ(cafe.m_scheduled, 1);
    EXPECT_EQ(cafe.m_downloadAlbumCovers, 1);
    EXPECT_EQ(cafe.m_dateAdded, QDateTime(QDate(2005, 3, 4), QTime(5, 6, 7)));
    EXPECT_FALSE(cafe.m_dateLastPlayed.isValid());
    EXPECT_TRUE(cafe.m_logo.isEmpty());

    const CStation& jazz = *stations.GetAt(1);
    EXPECT_EQ(jazz.m_name, "Jazz Radio");
    // The row before has "Europe" here; a reader that left its column buffer untouched on NULL
    // would repeat it.
    EXPECT_TRUE(jazz.m_region.isEmpty()) << "a NULL after a row that had a value";
    EXPECT_EQ(jazz.GetStreamType(), 4);
    EXPECT_EQ(jazz.GetRating(), 0);
    EXPECT_EQ(jazz.m_scheduled, 0);
    // The negative value has to keep its sign on the way through the reader.
    EXPECT_EQ(stations.GetAt(2)->m_favorite, -1);
    EXPECT_EQ(stations.GetAt(2)->GetStreamType(), 3);

    CFavFolders folders(true);
    ASSERT_TRUE(older.ReadFavFolders(folders));
    ASSERT_EQ(folders.GetSize(), 2);
    EXPECT_EQ(folders.FindByID(1)->m_name, "Jazz & Blues");
    EXPECT_EQ(folders.FindByID(2)->m_name, QStringLiteral("Café Русский"));

    CBaseWishList<CRecordingWish> wishes;
    ASSERT_TRUE(older.ReadWishes(wishes));
    ASSERT_EQ(wishes.GetSize(), 2);
    EXPECT_EQ(wishes.GetAt(0)->m_artist, "<CR>Air");
    EXPECT_EQ(wishes.GetAt(0)->m_songTitle, "Sexy Boy");
    EXPECT_EQ(wishes.GetAt(1)->m_artist, QStringLiteral("<YV>Björk"));
    EXPECT_EQ(wishes.GetAt(1)->m_songTitle, QStringLiteral("Jóga"));

    EXPECT_EQ(Digest(m_path), before) << "the file is only read";
}

TEST_F(OlderStationDatabase, AFileThatIsNoReadableOlderDatabaseIsRefusedWithItsReason)
{
    const QByteArray good = Bytes(m_path);
    // The cuts below follow page borders: three pages are the first 12288 bytes, and page 4 begins
    // at byte 16384.
    const int page = 4096;
    QByteArray noStationsTable = good;
    // The Stations table's definition page (page 4) is wiped.
    noStationsTable.replace(4 * page, page, QByteArray(page, '\0'));
    struct Case
    {
        const char* name;
        QByteArray bytes; // empty: no file at all
        bool opens;
    };
    // The SQLite header needs its explicit length of 16, because a plain C string would end before
    // its closing NUL; with 4080 zeros it fills 4096 bytes, one whole page.
    const Case cases[] = {
        {"missing", QByteArray(), false},
        {"text", QByteArray("ID|Name|URL\n1|A|http://a/\n"), false},
        {"other database", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), false},
        {"catalogue only", good.left(3 * page), true},
        {"header only", good.left(page), false},
        {"no stations table", noStationsTable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir::home().filePath(QStringLiteral("broken.mdb"));
        // The cases share one path, so the file of the case before has to go; otherwise "missing"
        // could find a leftover.
        QFile::remove(path);
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(Write(path, c.bytes));
        }
        COlderStationDatabase older;
        CBaseStations<CStation> stations(true);
        const bool opened = older.Open(path);
        EXPECT_EQ(opened, c.opens) << older.GetReason().toStdString();
        // A file may fail at either step: Open refuses it, or Open succeeds and the read of the
        // stations fails. The short circuit keeps the read from running on a database that did not
        // open.
        EXPECT_FALSE(opened && older.ReadFavoriteStations(stations));
        // Whichever step failed has to leave a reason, and no half-read stations in the list.
        EXPECT_FALSE(older.GetReason().isEmpty());
        EXPECT_TRUE(stations.IsEmpty());
    }
}
