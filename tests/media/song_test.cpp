// Songs: their derived texts, their pictures when copied, and the song heap under several threads.
#include <thread>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/system/file_paths.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/song_history.h"

namespace {

CSong Song(const QString& artist, const QString& title, int duration = 0)
{
    CSong song;
    song.SetArtist(artist);
    song.SetTitle(title);
    song.SetDuration(duration);
    return song;
}

QByteArray PngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Song, DerivedTexts)
{
    struct Case
    {
        const char* what;
        QString got;
        QString expected;
    };
    CSong lyrics;
    lyrics.SetLyrics(QStringLiteral("one\ntwo"));
    CSong marked;
    marked.SetLyrics(QStringLiteral("<u><b>A - B</b></u><br>one\ntwo<br/>three<br />"));
    CSong escaped;
    escaped.SetLyrics(QStringLiteral("&lt;b&gt;&quot;Rock&quot; &amp; &#39;Roll&#39;&lt;/b&gt; &amp;lt;"));
    const Case cases[] = {
        {"artist without title", Song("A", "").GetArtistTitle(), QString()},
        // A name is never built around an empty field.
        {"song name of both", Song("A", "B").GetSongName(), QStringLiteral("A - B")},
        {"song name without artist", Song("", "No Dash Title Here").GetSongName(),
         QStringLiteral("No Dash Title Here")},
        {"song name without title", Song("Only Artist", "").GetSongName(), QStringLiteral("Only Artist")},
        {"song name of nothing", Song("", "").GetSongName(), QString()},
        {"ampersands doubled for menus", Song("Tom & Jerry", "Rock & Roll").GetArtistTitle(true),
         QStringLiteral("Tom && Jerry - Rock && Roll")},
        // Minutes padded to two places with a blank.
        {"59 seconds", Song("", "", 59).GetDurationText(), QStringLiteral(" 0:59")},
        {"one hour", Song("", "", 3600).GetDurationText(), QStringLiteral(" 1:00:00")},
        {"hours counted modulo 24", Song("", "", 25 * 3600 + 61).GetDurationText(), QStringLiteral(" 1:01:01")},
        {"no duration", Song("", "", 0).GetDurationText(), QString()},
        {"lines become line breaks", lyrics.GetLyricsHtml(), QStringLiteral("one<br/>two")},
        {"lyrics with a line break tag stay", marked.GetLyricsHtml(), marked.GetLyrics()},
        {"plain lyrics with line ends", marked.GetPlainLyrics(true), QStringLiteral("A - B\none\ntwo\nthree\n")},
        {"plain lyrics without", marked.GetPlainLyrics(false), QStringLiteral("A - Bone\ntwothree")},
        {"escaped page text is plain again", escaped.GetPlainLyrics(false),
         QStringLiteral("<b>\"Rock\" & 'Roll'</b> &lt;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Song, StateTextsComeFromTheLanguageOrTheErrorText)
{
    ASSERT_GT(GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false), 0);
    CSong song;
    song.SetState(media::kSongError);
    song.SetErrorText(QStringLiteral("x"));
    EXPECT_EQ(song.GetStateText(), QStringLiteral("x"));
    song.SetState(media::kSongFinishedToo);
    EXPECT_EQ(song.GetStateText(), GetLangManager().GetString(media::L_STATUS_SONG_FINISHED));
    EXPECT_FALSE(song.GetStateText().isEmpty());
    EXPECT_EQ(SongStateText(99), QString());
    song.Clear();
    EXPECT_EQ(song.GetState(), media::kSongNew);
}

TEST(Song, CopiesShareThePictureAndMovesTakeIt)
{
    // A copy handed to the queue or a dialog must not strip the playing song of its picture.
    CSong playing = Song("A", "B");
    playing.SetEmbeddedPicture(PngBytes());
    ASSERT_TRUE(playing.GetPicture());
    CSong copy(playing);
    EXPECT_TRUE(playing.HasEmbeddedPicture());
    EXPECT_EQ(copy.GetPicture(), playing.GetPicture());
    CSong assigned;
    assigned = playing;
    EXPECT_TRUE(playing.HasEmbeddedPicture() && assigned.HasEmbeddedPicture());
    const CSong& same = assigned;
    assigned = same;
    EXPECT_TRUE(assigned.HasEmbeddedPicture());

    CSong moved(std::move(copy));
    EXPECT_TRUE(moved.HasEmbeddedPicture());
    EXPECT_FALSE(copy.HasEmbeddedPicture());
    // Clearing the texts keeps the pictures; releasing drops them.
    moved.Clear();
    EXPECT_TRUE(moved.HasEmbeddedPicture());
    moved.ReleasePicture();
    EXPECT_FALSE(moved.GetPicture());
    EXPECT_TRUE(playing.GetPicture());
}

TEST(Song, EmbeddedPictureIsSavedForTheViewers)
{
    CSong song;
    EXPECT_FALSE(song.SaveEmbeddedPicture());

    song.SetCoverArt(QStringLiteral("before"));
    song.SetEmbeddedPicture(QByteArray("no picture"));
    EXPECT_TRUE(song.SaveEmbeddedPicture());
    EXPECT_EQ(song.GetCoverArt(), QStringLiteral("before"));

    song.SetEmbeddedPicture(PngBytes());
    EXPECT_TRUE(song.SaveEmbeddedPicture());
    EXPECT_EQ(song.GetCoverArt(), GetTempFilePath(media::kAlbumArtFileName));
    EXPECT_FALSE(QImage(song.GetCoverArt(), "JPG").isNull());
}

TEST(Song, SongsMadeAndFreedOnManyThreadsPastTheHeapBudget)
{
    // More songs than the 144,000-byte heap holds, from four threads at once, freed in another order than made:
    // every block goes back where it came from.
    const long liveBefore = CSong::HeapCounters().Live();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            std::vector<CSong*> songs;
            for (int i = 0; i < 500; ++i)
                songs.push_back(new CSong(Song(QString::number(i), QStringLiteral("Title"))));
            for (std::size_t i = 0; i < songs.size(); i += 2)
                delete songs[i];
            for (std::size_t i = 1; i < songs.size(); i += 2)
                delete songs[i];
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(CSong::HeapCounters().Live(), liveBefore);
    EXPECT_EQ(CPrivateHeap::SongHeap().FallbackBlocks(), 0u);
}

// The history past its limit, with a stand-in for the list's rows: each row is a pointer to a history song, read
// after every addition. The oldest songs go one by one and their rows first, so no row ever reads a freed song
// (the sanitizer run checks that too).
TEST(SongHistory, PastTheLimitOnlyTheOldestGoAndTheirRowsFirst)
{
    CSongs history;
    std::vector<const CSong*> rows;
    for (int n = 1; n <= 205; ++n) {
        MakeHistoryRoom(history, 1, [&](CSong* old) { std::erase(rows, old); });
        auto* song = new CSong;
        song->SetArtist(QStringLiteral("Artist %1").arg(n));
        history.Add(song);
        rows.push_back(song);
        ASSERT_EQ(rows.size(), std::size_t(history.GetSize()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i]->GetArtist(), history.GetAt(int(i))->GetArtist()) << n;
    }
    ASSERT_EQ(history.GetSize(), media::kMaxHistorySongs);
    EXPECT_EQ(history.GetAt(0)->GetArtist(), QStringLiteral("Artist 6"));
    EXPECT_EQ(history.GetAt(media::kMaxHistorySongs - 1)->GetArtist(), QStringLiteral("Artist 205"));

    // Taking one song out deletes that one only.
    CSong* middle = history.GetAt(100);
    EXPECT_TRUE(history.Remove(middle));
    EXPECT_FALSE(history.Remove(middle));
    EXPECT_EQ(history.GetSize(), media::kMaxHistorySongs - 1);
    EXPECT_EQ(history.GetAt(100)->GetArtist(), QStringLiteral("Artist 107"));
}
