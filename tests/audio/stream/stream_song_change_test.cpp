// Song changes as the station's titles come: once per new song, never for an excluded one, with the notices in
// their order, scrobbling through the scrobble session, and album covers only for the song still playing.
#include "audio/stream_constants.h"
#include "media/album_cover_worker.h"
#include "media/lastfm_session.h"
#include "media/track_queue.h"
#include "tests/audio/stream/stream_test_support.h"

using namespace streamtest;

namespace {

// Titles as the metadata sync leaves them, without a channel.
class CAnnouncedStream : public CStream
{
public:
    void Announce(const QString& raw, const QString& title)
    {
        {
            std::lock_guard lock(m_tagLock);
            m_metaInfo.Text = raw;
            m_metaInfo.Title = title;
        }
        OnMetaData();
    }
    // Recording the current song only, as far as a title change can tell (no file is written without a channel).
    void RecordCurrentSongOnly()
    {
        m_skippedRecording = true;
        SetRecordMode(streams::kRecordModeCurrentSong);
    }
};

struct CQueue : ITrackQueue
{
    bool PushTrack(const CSong& song, win::HWND) override
    {
        songs.push_back(song);
        return true;
    }
    std::vector<CSong> songs;
};

struct CSession : ILastFmSession
{
    int GetLoginAttempts() const override { return attempts; }
    void LoginFromSettings(bool) override { ++attempts; }
    QString GetScrobbleSessionKey() const override { return key; }
    void ResetSession() override { attempts = 0; }
    bool IsLoginPending() const override { return pending; }
    int attempts = 0;
    QString key;
    bool pending = false;
};

struct CWorker : IAlbumCoverWorker
{
    bool Request(const CAlbumCoverRequest&) override { return true; }
    bool Choose(int) override { return true; }
    void Stop() override { }
    void Reset() override { }
    bool IsBusy() const override { return false; }
    int GetStatus() const override { return kSucceeded; }
    std::int32_t GetRequestSongId() const override { return requestSongId; }
    std::optional<CAlbumCoverResult> GetChosenResult() const override { return result; }
    int GetResultCount() const override { return 1; }
    QString GetLyrics() const override { return lyrics; }
    bool HasLyrics() const override { return lyricsFound; }
    QString GetErrorText() const override { return {}; }
    void RunPendingRequest() override { }
    std::int32_t requestSongId = 0;
    QString lyrics = QStringLiteral("<u><b>A - One</b></u><br>la la");
    bool lyricsFound = true;
    CAlbumCoverResult result{QStringLiteral("Album"), QStringLiteral("/covers/a.jpg"), 3, {}};
};

class StreamSongChange : public StreamTest
{
protected:
    void TearDown() override
    {
        SetTrackQueue(nullptr);
        SetLastFmSession(nullptr);
        SetAlbumCoverWorkerFactory(nullptr);
        StreamTest::TearDown();
    }
};

} // namespace

TEST_F(StreamSongChange, ANewSongOnlyForANewArtistAndTitle)
{
    streams::GetStreamServices().isSongExcluded = [](const CSong& song) { return song.GetArtist() == "Excluded"; };
    COwner owner;
    CAnnouncedStream stream;
    stream.SetOwnerWindow(owner.Hwnd());
    owner.Watch(&stream);
    struct Step
    {
        const char* raw;
        const char* title;
        const char* current; // the song afterwards
        int songs;           // new songs so far
    };
    const Step steps[] = {
        {"StreamTitle='Artist - One';", "Artist - One", "Artist - One", 1},
        {"StreamTitle='Artist - One';", "Artist - One", "Artist - One", 1},               // the same text
        {"StreamTitle='Artist - One';StreamUrl='x';", "Artist - One", "Artist - One", 1}, // the same song
        {"StreamTitle='Station - Artist - Two';", "Station - Artist - Two", "Artist - Two", 2},
        {"StreamTitle='Excluded - Ad';", "Excluded - Ad", "Artist - Two", 2},
        {"StreamTitle='';", "", "Artist - Two", 2},
        {"StreamTitle='Artist - One';", "Artist - One", "Artist - One", 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.raw);
        stream.Announce(QString::fromUtf8(step.raw), QString::fromUtf8(step.title));
        kvtest::RunEventsFor(10);
        EXPECT_EQ(stream.GetCurrentSong().GetArtistTitle(), QString::fromUtf8(step.current));
        EXPECT_EQ(owner.Count(StreamMsg::UM_NEW_SONG), step.songs);
    }
    // The old song is finished (sent) before the new one is announced (posted).
    QList<win::UINT> order;
    for (const auto& m : owner.m_messages) {
        if (m.message == StreamMsg::UM_SONG_FINISHED || m.message == StreamMsg::UM_NEW_SONG)
            order << m.message;
    }
    EXPECT_EQ(order,
              (QList<win::UINT>{StreamMsg::UM_SONG_FINISHED, StreamMsg::UM_NEW_SONG, StreamMsg::UM_SONG_FINISHED,
                                StreamMsg::UM_NEW_SONG, StreamMsg::UM_SONG_FINISHED, StreamMsg::UM_NEW_SONG}));
    EXPECT_EQ(stream.GetCurrentSong().GetStationName(), QString()); // no header and no station name
}

TEST_F(StreamSongChange, SongsAreScrobbledWithTheScrobbleSessionAlone)
{
    auto queue = std::make_shared<CQueue>();
    auto session = std::make_shared<CSession>();
    SetTrackQueue(queue);
    SetLastFmSession(session);
    m_settings.SetLastFMScrobbling(true);
    CAnnouncedStream stream;
    CStation station = Station(QStringLiteral("Scrobbled"), QStringLiteral("http://x/"));
    station.SetScrobble(true);
    stream.SetStation(station);

    // No session key and no log-in under way (the log-in failed): nothing is queued.
    stream.Announce(QStringLiteral("1"), QStringLiteral("A - One"));
    stream.Announce(QStringLiteral("2"), QStringLiteral("B - Two"));
    EXPECT_EQ(session->attempts, 1); // one log-in, started once
    EXPECT_TRUE(queue->songs.empty());

    // A log-in under way: the song is queued, and the queue waits for the outcome.
    session->pending = true;
    stream.Announce(QStringLiteral("3"), QStringLiteral("C - Three"));
    session->pending = false;
    session->key = QStringLiteral("scrobble-key");
    stream.Announce(QStringLiteral("4"), QStringLiteral("D - Four"));
    ASSERT_EQ(queue->songs.size(), 2u);
    EXPECT_EQ(queue->songs[0].GetArtistTitle(), QStringLiteral("B - Two"));
    EXPECT_EQ(queue->songs[1].GetArtistTitle(), QStringLiteral("C - Three"));
    EXPECT_TRUE(queue->songs[0].IsScrobbleRequested());
    EXPECT_FALSE(queue->songs[0].IsSaveTagsRequested());
    EXPECT_EQ(session->attempts, 1);

    // A station that does not scrobble: only a song the person marked goes.
    stream.GetStation().SetScrobble(false);
    stream.Announce(QStringLiteral("5"), QStringLiteral("E - Five"));
    EXPECT_EQ(queue->songs.size(), 2u);
    EXPECT_TRUE(stream.ToggleScrobbleSong());
    stream.Announce(QStringLiteral("6"), QStringLiteral("F - Six"));
    ASSERT_EQ(queue->songs.size(), 3u);
    EXPECT_EQ(queue->songs[2].GetArtistTitle(), QStringLiteral("E - Five"));
    EXPECT_TRUE(stream.ToggleScrobbleSong()); // the mark went with its song
}

TEST_F(StreamSongChange, ACoverForASongThatEndedIsDropped)
{
    CWorker* worker = nullptr;
    SetAlbumCoverWorkerFactory([&](win::HWND) {
        auto made = std::make_unique<CWorker>();
        worker = made.get();
        return made;
    });
    COwner owner;
    CAnnouncedStream stream;
    stream.SetOwnerWindow(owner.Hwnd());
    ASSERT_TRUE(worker);
    stream.Announce(QStringLiteral("1"), QStringLiteral("A - One"));
    worker->requestSongId = stream.GetCurrentSong().GetSongID();
    stream.OnAlbumCover(0, 0);
    EXPECT_EQ(stream.GetCurrentSong().GetAlbum(), QStringLiteral("Album"));
    EXPECT_EQ(stream.GetCurrentSong().GetTrackNumber(), 3);
    EXPECT_EQ(stream.GetStatusLine(), QStringLiteral("Album"));
    EXPECT_EQ(stream.GetCurrentSong().GetLyrics(), worker->lyrics);

    // No lyrics found: the worker's heading alone never becomes the song's lyrics (nor its file's lyrics tag).
    worker->lyrics = QStringLiteral("<u><b>A - One</b></u><br>");
    worker->lyricsFound = false;
    stream.OnAlbumCover(0, 0);
    EXPECT_EQ(stream.GetCurrentSong().GetLyrics(), QString());

    stream.Announce(QStringLiteral("2"), QStringLiteral("B - Two"));
    stream.OnAlbumCover(0, 0); // still the result for "A - One"
    EXPECT_TRUE(stream.GetCurrentSong().GetAlbum().isEmpty());
    EXPECT_TRUE(stream.GetCurrentSong().GetCoverArt().isEmpty());
    EXPECT_TRUE(stream.GetStatusLine().isEmpty());
}

TEST_F(StreamSongChange, ADelayedSplitFadesOutAndInOverWholeSeconds)
{
    // A split delay of 20 s fades for 1,500 ms: one whole second out, then one second in.
    CStream stream;
    stream.StartFadeOut(20 * streams::kSplitFadeMsPerSecond);
    stream.StartFadeIn(3000); // a fade runs: nothing changes
    std::vector<float> samples(44100 * 2 * 3, 1.0f);
    for (std::size_t at = 0; at < samples.size(); at += 2048)
        stream.OnDsp(0, 0, samples.data() + at, static_cast<audio::DWORD>(2048 * sizeof(float)));
    const auto gainAt = [&](double seconds) { return samples[static_cast<std::size_t>(seconds * 44100) * 2]; };
    EXPECT_NEAR(gainAt(0.0), 1.0, 0.001);
    EXPECT_NEAR(gainAt(0.5), 0.5, 0.001);
    EXPECT_NEAR(gainAt(1.0), 0.0, 0.001);
    EXPECT_NEAR(gainAt(1.5), 0.5, 0.001);
    EXPECT_NEAR(gainAt(2.5), 1.0, 0.001);

    CStream quick;
    quick.StartFadeOut(999); // shorter than a second: no fade
    std::vector<float> untouched(1024, 1.0f);
    quick.OnDsp(0, 0, untouched.data(), static_cast<audio::DWORD>(untouched.size() * sizeof(float)));
    EXPECT_EQ(untouched, std::vector<float>(1024, 1.0f));
}

TEST_F(StreamSongChange, ASongRecordedOnItsOwnIsScrobbledAsTheSongThatEnded)
{
    auto queue = std::make_shared<CQueue>();
    auto session = std::make_shared<CSession>();
    SetTrackQueue(queue);
    SetLastFmSession(session);
    m_settings.SetLastFMScrobbling(true);
    CAnnouncedStream stream;
    CStation station = Station(QStringLiteral("Scrobbled"), QStringLiteral("http://x/"));
    station.SetScrobble(true);
    stream.SetStation(station);
    stream.Announce(QStringLiteral("1"), QStringLiteral("A - One"));
    session->key = QStringLiteral("scrobble-key");

    // The recording ends with the song; the song that ended is the one scrobbled, not the one coming.
    stream.RecordCurrentSongOnly();
    stream.Announce(QStringLiteral("2"), QStringLiteral("B - Two"));
    EXPECT_FALSE(stream.IsRecording());
    ASSERT_EQ(queue->songs.size(), 1u);
    EXPECT_EQ(queue->songs[0].GetArtistTitle(), QStringLiteral("A - One"));
    EXPECT_EQ(stream.GetCurrentSong().GetArtistTitle(), QStringLiteral("B - Two"));
}
