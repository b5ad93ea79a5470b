// Albums and tracks in a real SQLite file that the program makes itself: IDs pinned to the stored hash, names with
// quotes, wildcards and Cyrillic stored and found as typed, duplicates refused.
#include <climits>

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "media/albums_record_set.h"
#include "media/db_albums.h"
#include "media/song.h"
#include "media/track_process_queue_thread.h"

namespace {

// The pinned numbers fit a hash that rotates a 32-bit value left by four bits and XORs in each
// UTF-16 unit. Stored rows are keyed by it, so a changed number here means that existing albums
// are no longer recognised.
TEST(AlbumID, HashesUtf16UnitsIntoPinnedNonNegativeIDs)
{
    struct Case
    {
        QString artist;
        QString title;
        std::int32_t id;
        const char* why;
    };
    // For A and B, 0x41 becomes 0x410, and XOR 0x42 gives 0x452, which is 1106. Negating
    // 0xA735BA32 gives 0x58CA45CE, which is 1489651150.
    const Case cases[] = {
        {QString(), QString(), 0, "nothing to hash"},
        {QStringLiteral("A"), QStringLiteral("B"), 1106, "artist and title joined without a separator"},
        {QStringLiteral("Abba"), QStringLiteral("Waterloo"), 371605211, "the high nibble rotates back in"},
        {QStringLiteral("Кино"), QStringLiteral("Группа крови"), 433146133, "16-bit units, not UTF-8 bytes"},
        {QStringLiteral("Pink Floyd"), QStringLiteral("The Wall"), 1489651150, "negative hash 0xA735BA32 negated"},
        {QStringLiteral("nfff"), QStringLiteral("ffff"), INT_MAX, "hash 0x80000000 cannot be negated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CAlbum album;
        album.m_artist = c.artist;
        album.m_title = c.title;
        album.MakeID();
        EXPECT_EQ(album.m_albumID, c.id);
    }
    // The raw hash may be negative; only the album ID is folded. The first seven units give
    // 0x68000006, which rotates to 0x80000066, and XOR 0x66 leaves 0x80000000. Its negation does
    // not fit in 32 bits, hence INT_MAX in the last row above.
    EXPECT_EQ(media::AlbumHash(QStringLiteral("nfffffff")), INT_MIN);

    CTrack track;
    // The fields become the text 3Fernando5654A738, which is hashed the same way. The hex digits
    // must be upper case, since a lower-case a is another unit and gives another ID.
    track.m_trackNumber = 3;
    track.m_trackTitle = QStringLiteral("Fernando");
    track.m_albumID = 0x5654A738;
    EXPECT_EQ(media::MakeTrackID(track), 1730698259) << "\"%d%s%X\" of number, title and album ID";
}

// Add and Query each use a record set of their own on m_path, so what a test reads back has been
// through the file.
class AlbumDatabase : public testing::Test
{
protected:
    void SetUp() override { m_path = QDir::homePath() + QStringLiteral("/albums.mdb"); }

    // Returns what AddAlbum returned. The album is copied to out even after a refusal, so the
    // result must be checked first.
    bool Add(const QString& artist, const QString& title, CAlbum* out = nullptr)
    {
        CAlbum album;
        album.m_artist = artist;
        album.m_title = title;
        album.m_cover = QStringLiteral("/covers/") + title + QStringLiteral(".jpg");
        CAlbumsRecordSet set;
        set.m_databasePath = m_path;
        // AddAlbum writes into the object it is given: the ID and the date added are there
        // afterwards.
        const bool added = set.AddAlbum(&album);
        if (out)
            *out = album;
        return added;
    }

    // The criteria go into m_album before Open, and the same member then receives each row, so
    // they are gone once rows are fetched. The end is tested before the first read, so no match
    // gives an empty list.
    QList<CAlbum> Query(const CAlbum& params)
    {
        CAlbumsRecordSet set;
        set.m_databasePath = m_path;
        set.m_album = params;
        QList<CAlbum> rows;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            rows.append(set.m_album);
        set.Close();
        return rows;
    }

    QString m_path;
};

TEST_F(AlbumDatabase, AddsAlbumsToANewFileAndFindsThemByIdAndPrefix)
{
    // Rows left from an earlier run would upset the counts below and could refuse the first Add as
    // a duplicate.
    ASSERT_FALSE(QFile::exists(m_path));
    CAlbum added;
    ASSERT_TRUE(Add(QStringLiteral("Queen \"Live\""), QStringLiteral("100% _Hits_"), &added));
    EXPECT_NE(added.m_albumID, 0);
    EXPECT_TRUE(added.m_dateAdded.isValid());
    ASSERT_TRUE(Add(QStringLiteral("Кино"), QStringLiteral("Группа крови")));
    ASSERT_TRUE(Add(QStringLiteral("Queens of the Stone Age"), QStringLiteral("Songs for the Deaf")));
    ASSERT_TRUE(Add(QStringLiteral("Queen"), QStringLiteral("Innuendo")));
    EXPECT_FALSE(Add(QStringLiteral("Queen"), QStringLiteral("Innuendo"))) << "album IDs are unique";

    CAlbum byId;
    byId.m_albumID = added.m_albumID;
    const QList<CAlbum> one = Query(byId);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].m_artist, QStringLiteral("Queen \"Live\""));
    EXPECT_EQ(one[0].m_title, QStringLiteral("100% _Hits_"));
    EXPECT_EQ(one[0].m_cover, QStringLiteral("/covers/100% _Hits_.jpg"));
    EXPECT_EQ(one[0].GetDateAddedText(), added.GetDateAddedText());

    struct Case
    {
        QString search;
        bool inTitle;
        int rows;
        const char* why;
    };
    // Four albums are stored here. Queen finds Queen, Queen "Live" and Queens of the Stone Age. As
    // a wildcard, a lone % would match all four artists and 1_0 the title starting with 100, so
    // the zero rows show that both are taken literally.
    const Case cases[] = {
        {QStringLiteral("Queen"), false, 3, "a prefix of the artist"},
        {QStringLiteral("queen \""), false, 1, "case-blind, the quote is a letter"},
        {QStringLiteral("кИН"), false, 1, "Cyrillic ignores case too"},
        {QStringLiteral("100%"), true, 1, "in the title; % is a letter"},
        {QStringLiteral("1_0"), true, 0, "_ is a letter, not any character"},
        {QStringLiteral("%"), false, 0, "a lone % finds nothing"},
        {QStringLiteral("Song"), false, 0, "a title prefix is not an artist prefix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CAlbum params;
        params.m_search = c.search;
        params.m_searchInTitle = c.inTitle ? 1 : 0;
        EXPECT_EQ(Query(params).size(), c.rows);
    }

    // Neither ID nor search: each artist once.
    ASSERT_TRUE(Add(QStringLiteral("Queen"), QStringLiteral("Jazz")));
    QStringList artists;
    for (const CAlbum& a : Query(CAlbum()))
        artists << a.m_artist;
    // Five albums are stored, two of them by Queen, so four names come back. They are sorted: a
    // space comes before s, and Cyrillic after Latin.
    EXPECT_EQ(artists, (QStringList{QStringLiteral("Queen"), QStringLiteral("Queen \"Live\""),
                                    QStringLiteral("Queens of the Stone Age"), QStringLiteral("Кино")}));
}

TEST_F(AlbumDatabase, StoresTracksOfAnAlbumInNumberOrder)
{
    CAlbum album;
    ASSERT_TRUE(Add(QStringLiteral("Abba"), QStringLiteral("Arrival"), &album));
    const struct
    {
        int number;
        const char* title;
    } tracks[] = {{2, "Dancing \"Queen\""}, {-4, "Hidden"}, {1, "When I Kissed the Teacher"}};
    for (const auto& t : tracks) {
        CTrack track;
        track.m_trackNumber = t.number;
        track.m_trackTitle = QString::fromUtf8(t.title);
        track.m_trackFile = QStringLiteral("/music/") + track.m_trackTitle + QStringLiteral(".mp3");
        track.m_albumID = album.m_albumID;
        CTracksRecordSet set;
        set.m_databasePath = m_path;
        ASSERT_TRUE(set.AddTrack(&track));
        EXPECT_NE(track.m_trackID, 0);
        // The same track goes in through a second record set, so the refusal has to come from what
        // the file holds.
        CTracksRecordSet again;
        again.m_databasePath = m_path;
        EXPECT_FALSE(again.AddTrack(&track)) << "track IDs are unique";
    }

    CTracksRecordSet set;
    set.m_databasePath = m_path;
    set.m_track.m_albumID = album.m_albumID;
    set.Open();
    QList<std::pair<int, QString>> rows;
    for (; !set.IsEOF(); set.MoveNext())
        rows.append({set.m_track.m_trackNumber, set.m_track.m_trackTitle});
    set.Close();
    const QList<std::pair<int, QString>> expected = {{0, QStringLiteral("Hidden")},
                                                     {1, QStringLiteral("When I Kissed the Teacher")},
                                                     {2, QStringLiteral("Dancing \"Queen\"")}};
    EXPECT_EQ(rows, expected) << "a negative number is stored as 0";
}

// Unlike Add above, AddAlbumRows takes the double quotes out of artist, album and title before
// they are stored.
TEST_F(AlbumDatabase, ASongsAlbumAndTrackGoInOnceAndComeBackThroughTheLibrary)
{
    CAppSettings settings;
    CTrackProcessQueueThread queue(settings, nullptr);
    CSong song;
    song.SetArtist(QStringLiteral("Queen \"Live\""));
    song.SetAlbum(QStringLiteral("A Night at the \"Opera\""));
    song.SetTitle(QStringLiteral("Love of My \"Life\""));
    song.SetFilePath(QStringLiteral("/music/love.mp3"));
    song.SetCoverArt(QStringLiteral("/covers/opera.jpg"));
    song.SetTrackNumber(9);
    ASSERT_TRUE(queue.AddAlbumRows(song, m_path));

    const CDBAlbums library(m_path);
    std::vector<CAlbum> albums;
    ASSERT_TRUE(library.GetAlbums(albums, QStringLiteral("a night"), CDBAlbums::kColumnTitle));
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0].m_artist, QStringLiteral("Queen Live"));
    EXPECT_EQ(albums[0].m_title, QStringLiteral("A Night at the Opera"));
    EXPECT_EQ(albums[0].m_cover, QStringLiteral("/covers/opera.jpg"));
    std::vector<CTrack> tracks;
    ASSERT_TRUE(library.GetTracks(tracks, albums[0].m_albumID));
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].m_trackTitle, QStringLiteral("Love of My Life"));
    EXPECT_EQ(tracks[0].m_trackFile, QStringLiteral("/music/love.mp3"));
    EXPECT_EQ(tracks[0].m_trackNumber, 9);
    EXPECT_EQ(tracks[0].m_albumID, albums[0].m_albumID);

    // The album is there already: refused, and its second song adds no track.
    song.SetTitle(QStringLiteral("Bohemian Rhapsody"));
    // The ID is made from artist and album title, which are unchanged; the new song title plays no
    // part in it.
    EXPECT_FALSE(queue.AddAlbumRows(song, m_path));
    ASSERT_TRUE(library.GetTracks(tracks, albums[0].m_albumID));
    EXPECT_EQ(tracks.size(), 1u);
    // No album name: nothing.
    song.SetAlbum(QString());
    EXPECT_FALSE(queue.AddAlbumRows(song, m_path));

    ASSERT_TRUE(Add(QStringLiteral("Abba"), QStringLiteral("Gold")));
    // Null and a lone star both list all albums. The size is 2 on the second pass too, so
    // GetAlbums replaces the list instead of appending to it.
    for (const QString& all : {QString(), QStringLiteral("*")}) {
        ASSERT_TRUE(library.GetAlbums(albums, all, CDBAlbums::kColumnArtist));
        ASSERT_EQ(albums.size(), 2u);
        EXPECT_EQ(albums[0].m_artist, QStringLiteral("Abba"));
        EXPECT_EQ(albums[1].m_artist, QStringLiteral("Queen Live"));
    }
    ASSERT_TRUE(library.GetAlbums(albums, QStringLiteral("Gold"), CDBAlbums::kColumnArtist));
    EXPECT_TRUE(albums.empty()) << "a title is not an artist";

    // A library that cannot be opened answers false with empty lists.
    const CDBAlbums missing(QDir::homePath() + QStringLiteral("/no/such/folder/albums.mdb"));
    // Filled beforehand, so that the empty list below shows that the failed call cleared it.
    albums.resize(3);
    EXPECT_FALSE(missing.GetAlbums(albums, QStringLiteral("Abba"), CDBAlbums::kColumnArtist));
    EXPECT_TRUE(albums.empty());
    tracks.resize(2);
    EXPECT_FALSE(missing.GetTracks(tracks, 5));
    EXPECT_TRUE(tracks.empty());
}

TEST_F(AlbumDatabase, NullAlbumAndUnwritableFileFail)
{
    CAlbumsRecordSet set;
    set.m_databasePath = m_path;
    EXPECT_FALSE(set.AddAlbum(nullptr));
    // Add reads m_path at each call, so changing it here is enough to aim at a folder that does
    // not exist.
    m_path = QDir::homePath() + QStringLiteral("/no/such/folder/albums.mdb");
    EXPECT_FALSE(Add(QStringLiteral("Abba"), QStringLiteral("Gold")));
}

} // namespace
