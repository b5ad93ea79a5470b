// Last.fm radio: the request texts and the XSPF reading, then tuning and playing against a stand-in radio service
// on loopback (handshakes, "/radio/adjust.php", "/radio/xspf.php", and the tracks' MP3s), on the "no sound" device.
#include <algorithm>
#include <chrono>

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>

#include "audio/lastfm_playlist.h"
#include "audio/lastfm_station_picker.h"
#include "audio/lastfm_stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_factory.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "media/media_tags.h"
#include "media/song.h"
#include "media/track_processing.h"
#include "media/track_queue.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/fake_lastfm_radio.h"
#include "tests/support/prompt_log.h"
#include "tests/support/qt_printers.h"

using namespace streamtest;
using kvtest::CHttpReply;
using kvtest::CHttpRequestRecord;
using kvtest::RunEventsFor;
using kvtest::RunEventsUntil;

namespace {

// ---- Texts. ----

TEST(LastFmTexts, EntitiesAreDecodedOnceFromLeftToRight)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        // An entity's own text is not decoded a second time.
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},
        {"&quot;Hi&quot; &apos;there&apos;", "\"Hi\" 'there'"},
        {"a&nbsp;b &lt;c&gt;", "a b <c>"},
        // Unknown entities and a lone "&" stay.
        {"R&B &eacute; &amp", "R&B &eacute; &amp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(lastfm::UnescapeXmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(LastFmTexts, TuningRequestEncodesTheTypedParameterWhole)
{
    const QString host = QStringLiteral("http://radio.test/");
    const struct
    {
        QString address;
        QString parameter;
        QString url;
    } cases[] = {
        {QStringLiteral("lastfm://artist/"), QStringLiteral("Two Words"), QStringLiteral("lastfm://artist/Two+Words")},
        // "&" and "#" would reshape the query; "/" would make another station.
        {QStringLiteral("lastfm://globaltags/"), QStringLiteral("AC/DC & Friends #1"),
         QStringLiteral("lastfm://globaltags/AC%2FDC+%26+Friends+%231")},
        {QStringLiteral("lastfm://user/"), QStringLiteral("Zoë"), QStringLiteral("lastfm://user/Zo%C3%AB")},
        // Without a parameter the whole address is encoded.
        {QStringLiteral("lastfm://artist/Two+Words/similarartists"), QString(),
         QStringLiteral("lastfm%3A%2F%2Fartist%2FTwo%2BWords%2Fsimilarartists")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(lastfm::MakeTuneUrl(host, QStringLiteral("KEY"), c.address, c.parameter),
                  QStringLiteral("http://radio.test/radio/adjust.php?session=KEY&url=") + c.url);
    }
    EXPECT_EQ(lastfm::MakePlaylistUrl(host, QStringLiteral("KEY"), 1234),
              QStringLiteral("http://radio.test/radio/xspf.php?sk=KEY&discovery=0&desktop=1.3.1.1&time=1234"));
    EXPECT_EQ(lastfm::MaskRadioUrl(QStringLiteral("h/adjust.php?session=KEY&url=x h/xspf.php?sk=KEY&time=1")),
              QStringLiteral("h/adjust.php?session=***&url=x h/xspf.php?sk=***&time=1"));
}

TEST(LastFmTexts, PlaylistTracksKeepTheirOrderAndMissingElementsStayEmpty)
{
    const QString reply =
        QStringLiteral("<playlist><trackList>"
                       "<track><location>http://a/1.mp3</location><title>Rock &amp; Roll</title><creator>A</creator>"
                       "<album>Al</album><duration>215500</duration><image>http://a/1.jpg</image>"
                       "<lastfm:trackauth>aa11</lastfm:trackauth></track>"
                       "<track><location>\thttp://a/2.mp3</location><title>Two</title><duration>0</duration></track>"
                       "<track><location>http://a/3.mp3</location></track>"
                       "</trackList></playlist>");
    const std::vector<CSong> songs = lastfm::ParseXspfPlaylist(reply, QStringLiteral("LastFM Station"));
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0].GetLocation(), QStringLiteral("http://a/1.mp3"));
    EXPECT_EQ(songs[0].GetTitle(), QStringLiteral("Rock & Roll"));
    EXPECT_EQ(songs[0].GetArtist(), QStringLiteral("A"));
    EXPECT_EQ(songs[0].GetAlbum(), QStringLiteral("Al"));
    EXPECT_EQ(songs[0].GetDuration(), 215);
    EXPECT_EQ(songs[0].GetCoverArt(), QStringLiteral("http://a/1.jpg"));
    EXPECT_EQ(songs[0].GetTrackAuth(), QStringLiteral("aa11"));
    EXPECT_EQ(songs[0].GetStationName(), QStringLiteral("LastFM Station"));
    EXPECT_NE(songs[0].GetSongID(), songs[1].GetSongID());
    EXPECT_EQ(songs[1].GetLocation(), QStringLiteral("http://a/2.mp3")); // the tab after the tag is skipped
    EXPECT_EQ(songs[1].GetDuration(), 0);
    EXPECT_TRUE(songs[2].GetArtist().isEmpty());
    EXPECT_TRUE(songs[2].GetTrackAuth().isEmpty());
    EXPECT_EQ(songs[2].GetDuration(), 0);

    EXPECT_TRUE(lastfm::ParseXspfPlaylist(QStringLiteral("<playlist></playlist>"), QString()).empty());
}

// ---- The stream against the stand-in service. ----

class LastFmStream : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        streams::GetStreamServices().settings = &m_fake.m_settings;
        m_fake.m_settings.SetLastFMUserName(QStringLiteral("me"));
        m_fake.m_settings.SetLastFMPassword(kvtest::kLastFmPasswordMd5);
        m_session = std::make_shared<CLastFm>(m_fake.m_settings);
        m_previousSession = SetLastFmSession(m_session);
        m_previousPicker = SetLastFmStationPicker(m_picker);
        m_previousPrompts = SetUserPrompts(m_prompts);
    }

    void TearDown() override
    {
        SetUserPrompts(m_previousPrompts);
        SetLastFmStationPicker(m_previousPicker);
        SetLastFmSession(m_previousSession);
        StreamTest::TearDown();
    }

    std::vector<QUrlQuery> Queries(const QByteArray& path) const { return m_radio.Queries(path); }

    // The stream the factory makes for a station of that address.
    std::unique_ptr<CLastFM> Make(const QString& address)
    {
        const CStation station = Station(QStringLiteral("LastFM"), address);
        auto stream = MakeStream(m_owner.Hwnd(), &station, false);
        return std::unique_ptr<CLastFM>(dynamic_cast<CLastFM*>(stream.release()));
    }

    kvtest::CFakeLastFm m_fake;
    std::shared_ptr<CLastFm> m_session;
    std::shared_ptr<ILastFmSession> m_previousSession;
    std::shared_ptr<kvtest::CScriptedStationPicker> m_picker = std::make_shared<kvtest::CScriptedStationPicker>();
    std::shared_ptr<ILastFmStationPicker> m_previousPicker;
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    kvtest::CFakeLastFmRadio m_radio{m_fake.m_server};
    COwner m_owner;
};

TEST_F(LastFmStream, EachStationKindTunesWithWhatThePersonTyped)
{
    const struct
    {
        QString address;
        QString typed;
        ELastFmStationKind kind;
        QString url; // as the service reads it
    } cases[] = {
        {QStringLiteral("lastfm://artist/"), QStringLiteral("Two Words"), ELastFmStationKind::Artist,
         QStringLiteral("lastfm://artist/Two Words")},
        {QStringLiteral("lastfm://artist/{0}/similarartists"), QStringLiteral("Two Words"), ELastFmStationKind::Artist,
         QStringLiteral("lastfm://artist/Two+Words/similarartists")},
        {QStringLiteral("lastfm://user/"), QStringLiteral("someone"), ELastFmStationKind::User,
         QStringLiteral("lastfm://user/someone")},
        {QStringLiteral("lastfm://globaltags/"), QStringLiteral("AC/DC & Friends #1"), ELastFmStationKind::Tag,
         QStringLiteral("lastfm://globaltags/AC/DC & Friends #1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        auto stream = Make(c.address);
        ASSERT_TRUE(stream);
        m_picker->m_answer = c.typed;
        const size_t before = Queries("/radio/adjust.php").size();
        ASSERT_TRUE(stream->TuneStation(c.address, QStringLiteral("preset"), m_owner.Hwnd()));
        EXPECT_EQ(m_picker->m_kinds.back(), c.kind);
        EXPECT_EQ(m_picker->m_presets.back(), QStringLiteral("preset"));
        const auto adjust = Queries("/radio/adjust.php");
        ASSERT_EQ(adjust.size(), before + 1);
        EXPECT_EQ(adjust.back().queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded).replace(u'+', u' '),
                  QString(c.url).replace(u'+', u' '));
        EXPECT_EQ(adjust.back().queryItemValue(QStringLiteral("session")), QStringLiteral("RADIOKEY"));
        EXPECT_EQ(Queries("/radio/xspf.php").back().queryItemValue(QStringLiteral("sk")), QStringLiteral("RADIOKEY"));
        EXPECT_EQ(stream->GetPlaylist().size(), 3u);
    }
    // The first tuning logged in first, and said so in the stream's status.
    EXPECT_TRUE(m_owner.Texts(StreamMsg::UM_INFO_TEXT).contains(QStringLiteral("Logging in to LastFM...")));
    // The similar-artists picker is titled apart from the artist picker.
    EXPECT_NE(m_picker->m_titles[0], m_picker->m_titles[1]);
    EXPECT_FALSE(AllTexts(m_owner).contains(QLatin1String("RADIOKEY")));
    EXPECT_FALSE(m_prompts->m_texts.join(u'\n').contains(QLatin1String("RADIOKEY")));

    m_picker->m_cancel = true;
    auto cancelled = Make(QStringLiteral("lastfm://artist/"));
    const size_t before = Queries("/radio/adjust.php").size();
    EXPECT_FALSE(cancelled->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_EQ(Queries("/radio/adjust.php").size(), before);
}

TEST_F(LastFmStream, TracksPlayInOrderAndTheNextPlaylistIsFetchedOnceAtTheLast)
{
    m_picker->m_answer = QStringLiteral("Two Words");
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    m_owner.Watch(stream.get());
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    const auto playlist = stream->GetPlaylist();
    ASSERT_EQ(playlist.size(), 3u);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(stream->PlayNextTrack(true));
        ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, true, false)) << stream->GetErrorText().toStdString();
        EXPECT_TRUE(stream->IsPlayingNow());
        EXPECT_EQ(stream->GetCurrentURL(), playlist[static_cast<size_t>(i)].GetLocation());
        EXPECT_EQ(stream->GetNowPlayingText(), playlist[static_cast<size_t>(i)].GetArtistTitle());
    }
    ASSERT_TRUE(RunEventsUntil([&] { return m_owner.m_songs.size() == 3; }));
    EXPECT_EQ(m_owner.m_songs,
              (QStringList{QStringLiteral("Artist 1 - Song & 1"), QStringLiteral("Artist 2 - Song & 2"),
                           QStringLiteral("Artist 3 - Song & 3")}));
    // The last track's start fetched the next playlist, once.
    ASSERT_TRUE(RunEventsUntil([&] { return Queries("/radio/xspf.php").size() == 2; }));
    RunEventsFor(300);
    EXPECT_EQ(Queries("/radio/xspf.php").size(), 2u);
    EXPECT_EQ(Queries("/radio/adjust.php").size(), 2u);
    // The new playlist starts from its first track.
    ASSERT_TRUE(stream->PlayNextTrack(true));
    EXPECT_EQ(stream->GetCurrentEntry(), 0);
    stream->StopPlaying(false);
}

TEST_F(LastFmStream, AMenuPickJumpsToThatTrack)
{
    m_picker->m_answer = QStringLiteral("x");
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    ASSERT_TRUE(stream->PlayNextTrack(true));

    std::vector<CLastFmMenuEntry> menu;
    stream->AddPlaylistMenu(menu, 2850, 2900);
    ASSERT_EQ(menu.size(), 2u); // the tracks after the current one
    EXPECT_EQ(menu[0].command, 2851);
    EXPECT_EQ(menu[1].command, 2852);
    EXPECT_EQ(menu[1].text, QStringLiteral("Artist 3 - Song & 3"));

    EXPECT_FALSE(stream->PlayMenuTrack(0));
    EXPECT_FALSE(stream->PlayMenuTrack(2899));
    ASSERT_TRUE(stream->PlayMenuTrack(2852));
    EXPECT_EQ(stream->GetCurrentEntry(), 2);
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, true, false));
    EXPECT_EQ(stream->GetCurrentURL(), m_fake.m_server.Url(QStringLiteral("/t3.mp3")));
    stream->StopPlaying(false);
}

TEST_F(LastFmStream, AFailedTuningShowsTheReplyAndABadSessionLogsInAgainOnce)
{
    m_picker->m_answer = QStringLiteral("x");
    m_radio.QueueAdjustReplies({"response=FAILED\nerror=4\n"});
    auto failed = Make(QStringLiteral("lastfm://artist/"));
    EXPECT_FALSE(failed->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    ASSERT_FALSE(m_prompts->m_texts.isEmpty());
    EXPECT_TRUE(m_prompts->m_texts.back().contains(QLatin1String("response=FAILED")));
    EXPECT_EQ(Queries("/radio/xspf.php").size(), 0u);

    m_radio.QueueAdjustReplies({"response=BADSESSION\n"});
    const int handshakes = m_fake.m_server.RequestCount("/radio/handshake.php");
    auto renewed = Make(QStringLiteral("lastfm://artist/"));
    EXPECT_TRUE(renewed->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_EQ(m_fake.m_server.RequestCount("/radio/handshake.php"), handshakes + 1);
    EXPECT_EQ(Queries("/radio/adjust.php").size(), 3u); // the failed one, then tuned twice
    EXPECT_EQ(renewed->GetPlaylist().size(), 3u);

    // A session that stays bad gives up after the one new log-in.
    m_radio.QueueAdjustReplies({"response=BADSESSION\n", "response=BADSESSION\n"});
    auto bad = Make(QStringLiteral("lastfm://artist/"));
    EXPECT_FALSE(bad->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_EQ(m_fake.m_server.RequestCount("/radio/handshake.php"), handshakes + 2);
}

TEST_F(LastFmStream, AnEmptyPlaylistIsATrueTuneAndTheNextPlayAsksAgain)
{
    m_picker->m_answer = QStringLiteral("x");
    m_radio.SetEmptyPlaylist(true);
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_TRUE(stream->GetPlaylist().empty());
    EXPECT_FALSE(stream->PlayNextTrack(true));
    EXPECT_EQ(Queries("/radio/xspf.php").size(), 2u);
    m_radio.SetEmptyPlaylist(false);
    EXPECT_TRUE(stream->PlayNextTrack(true));
    EXPECT_EQ(stream->GetCurrentEntry(), 0);
}

TEST_F(LastFmStream, ASecondTuneWhileBusyIsRefusedAndDeletingStopsASlowFetch)
{
    m_picker->m_answer = QStringLiteral("x");
    m_radio.SetPlaylistDelay(600);
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    bool second = true;
    QTimer::singleShot(
        100, [&] { second = stream->TuneStation(QStringLiteral("lastfm://user/"), QString(), m_owner.Hwnd()); });
    EXPECT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_FALSE(second);
    EXPECT_TRUE(m_prompts->m_texts.contains(streams::StreamText(QStringLiteral("L_MESS_APP_BUSY"))));
    EXPECT_EQ(Queries("/radio/adjust.php").size(), 1u);

    // A playlist that never comes: deleting the stream stops the fetch instead of waiting for the reply.
    m_radio.SetPlaylistDelay(60000);
    stream->OnLastFmTrack(0, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return Queries("/radio/xspf.php").size() == 2; }));
    QElapsedTimer timer;
    timer.start();
    stream.reset();
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(LastFmStream, ATuningWithoutAnAnswerEndsAtItsOwnLimitAndCanBeTriedAgain)
{
    m_picker->m_answer = QStringLiteral("x");
    m_radio.SetPlaylistDelay(60000);
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    stream->SetTuneWaitMs(300);
    EXPECT_FALSE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    EXPECT_TRUE(m_prompts->m_texts.join(u'\n').contains(QStringLiteral("timed out")))
        << m_prompts->m_texts.join(u'\n').toStdString();
    m_radio.SetPlaylistDelay(0);
    EXPECT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()))
        << "the stopped tuning left the stream free";
}

TEST_F(LastFmStream, ConnectLastFmLogsInOnTheStreamsWorkerWithoutProgress)
{
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    const int handshakes = m_fake.m_server.RequestCount("/radio/handshake.php");
    static_cast<CStream&>(*stream).ConnectLastFm();
    ASSERT_TRUE(RunEventsUntil([&] {
        return m_fake.m_server.RequestCount("/radio/handshake.php") == handshakes + 1 && !stream->IsBusy(false);
    }));
    EXPECT_EQ(m_session->GetSessionValues().radioKey, QStringLiteral("RADIOKEY"));
    EXPECT_TRUE(m_owner.Texts(StreamMsg::UM_INFO_TEXT).isEmpty());
    EXPECT_TRUE(m_prompts->m_texts.isEmpty());
}

TEST_F(LastFmStream, RecordingTheCurrentSongOnlyEndsWithTheTrack)
{
    m_fake.m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
    m_picker->m_answer = QStringLiteral("x");
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    ASSERT_TRUE(stream->PlayNextTrack(true));
    ASSERT_TRUE(stream->StartRecording(true)); // across tracks
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();
    ASSERT_TRUE(stream->IsRecording());

    // "Record this song to its end", as the panel's close question offers it.
    stream->SetRecordMode(streams::kRecordModeCurrentSong);
    ASSERT_TRUE(stream->PlayNextTrack(true));
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();
    EXPECT_FALSE(stream->IsRecording());
    stream->StopPlaying(false);
}

// Keeps the songs handed over for scrobbling.
class CScrobbleQueue : public ITrackQueue
{
public:
    bool PushTrack(const CSong& song, win::HWND) override
    {
        if (song.IsScrobbleRequested())
            m_auths << song.GetTrackAuth();
        return true;
    }
    QStringList m_auths;
};

TEST_F(LastFmStream, EachFinishedTrackIsHandedToTheScrobbleQueueOnceWithItsTrackAuth)
{
    auto queue = std::make_shared<CScrobbleQueue>();
    const auto previousQueue = SetTrackQueue(queue);
    m_fake.m_settings.SetLastFMScrobbling(true);
    m_picker->m_answer = QStringLiteral("x");
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    ASSERT_TRUE(stream->PlayNextTrack(true));
    ASSERT_TRUE(stream->PlayNextTrack(true));
    // Stopping finishes the second track; stopping again finishes nothing more.
    stream->StopPlaying(false);
    stream->StopPlaying(false);
    EXPECT_EQ(queue->m_auths, (QStringList{QStringLiteral("auth1"), QStringLiteral("auth2")}));
    SetTrackQueue(previousQueue);
}

TEST_F(LastFmStream, RecordingGoesOnAcrossTracksAndATrackHeardLongEnoughIsSubmittedWithItsAuth)
{
    // The program's own queue and session: tags are written into the recordings, songs submitted to the stand-in.
    CTrackProcessing processing(m_fake.m_settings);
    m_fake.m_settings.SetLastFMScrobbling(true);
    m_fake.m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
    m_picker->m_answer = QStringLiteral("x");
    auto stream = Make(QStringLiteral("lastfm://artist/"));
    m_owner.Watch(stream.get());
    ASSERT_TRUE(stream->TuneStation(QStringLiteral("lastfm://artist/"), QString(), m_owner.Hwnd()));
    ASSERT_TRUE(stream->PlayNextTrack(true));
    // Asked before the track plays: nothing records yet, the track's start begins it.
    ASSERT_TRUE(stream->StartRecording(true));
    EXPECT_FALSE(stream->IsRecording());

    for (int track = 1; track <= kvtest::CFakeLastFmRadio::kTracks; ++track) {
        SCOPED_TRACE(track);
        if (track > 1) {
            ASSERT_TRUE(stream->PlayNextTrack(true));
        }
        ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, true, false)) << stream->GetErrorText().toStdString();
        EXPECT_TRUE(stream->IsRecording()) << m_log.join(u'\n').toStdString();
        // The first track is heard for 30 seconds as the main panel's one-second tick counts them.
        if (track == 1) {
            for (int second = 0; second < 30; ++second)
                stream->TickSecond();
        }
        ASSERT_TRUE(RunEventsUntil([&] { return !stream->IsPlayingNow(); }, 20000));
    }
    stream->StopRecording(false, true);
    stream->StopPlaying(false);

    // One file per track, each tagged by the queue with the playlist's artist and title.
    const QString folder = m_dir.filePath(QStringLiteral("rec"));
    const auto recordings = [&] {
        QStringList files;
        QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    const auto tagged = [&](const QString& path) {
        CSong song;
        song.SetFilePath(path);
        CMediaTags tags;
        return tags.ReadTags(song) && !song.GetArtist().isEmpty() ? song.GetArtistTitle() : QString();
    };
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            const QStringList files = recordings();
            return files.size() == kvtest::CFakeLastFmRadio::kTracks &&
                std::all_of(files.begin(), files.end(), [&](const QString& f) { return !tagged(f).isEmpty(); });
        },
        20000))
        << recordings().join(u'|').toStdString() << "\n"
        << m_log.join(u'\n').toStdString();
    QStringList titles;
    for (const QString& file : recordings())
        titles << tagged(file);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Artist 1 - Song & 1"), QStringLiteral("Artist 2 - Song & 2"),
                                   QStringLiteral("Artist 3 - Song & 3")}));

    // Only the first track was heard long enough; it goes with source "L" and its authorisation.
    ASSERT_TRUE(RunEventsUntil([&] { return !m_fake.Submissions().empty(); }, 20000));
    RunEventsFor(300);
    const auto submissions = m_fake.Submissions();
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_TRUE(submissions[0].body.contains("&o[0]=Lauth1&")) << submissions[0].body.toStdString();
    EXPECT_TRUE(submissions[0].body.contains("&a[0]=Artist%201&")) << submissions[0].body.toStdString();
}

} // namespace
