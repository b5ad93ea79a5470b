// Live365 stations: the play list and station page from the local HTTP server in the service's place, the
// sound from a loopback Icecast mount.
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <mutex>

#include "audio/live365_stream.h"
#include "audio/stream_factory.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace streamtest;
using kvtest::CHttpReply;
using kvtest::CHttpRequestRecord;
using kvtest::CLocalHttpServer;

constexpr char kMount[] = "/live365.mp3";

// The values go into the XML as they are, so a caller must escape them itself, as in "Simon &amp;
// Garfunkel". An empty refresh leaves the element out altogether. The second entry, "Later", is
// there to show that only the first one counts.
QByteArray PlayList(const QByteArray& refresh, const QByteArray& artist, const QByteArray& title)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Live365>";
    if (!refresh.isEmpty())
        xml += "<Refresh>" + refresh + "</Refresh>";
    xml += "<Playlist><PlaylistEntry><Artist>" + artist + "</Artist><Title>" + title +
        "</Title><Seconds>200</Seconds></PlaylistEntry><PlaylistEntry><Artist>Later</Artist><Title>Not yet</Title>"
        "</PlaylistEntry></Playlist></Live365>";
    return xml;
}

class Live365Stream : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        auto* icecast = kvtest::CIcecastFixture::Shared();
        ASSERT_TRUE(icecast);
        const QString mp3 = icecast->MakeMp3(QStringLiteral("live365"), 60.0, 440, 128, QString(), QString());
        ASSERT_TRUE(icecast->StartSource(kMount, "MP3", {mp3}));
        ASSERT_TRUE(icecast->WaitForMount(kMount));
        m_audioUrl = QString::fromStdString(icecast->Url(kMount));
        // The service host is static and holds for each Live365 stream, not just for those of this
        // fixture. It must be set before a stream plays, or the requests would not reach the local
        // server.
        CLive365Stream::SetServiceHost(m_server.Url(QString()));
    }
    void TearDown() override
    {
        // Reset while m_server still exists: the fixture's members are destroyed after TearDown,
        // and the static host would otherwise keep the address of a server that is gone.
        CLive365Stream::SetServiceHost(QString());
        kvtest::CIcecastFixture::Shared()->StopSource();
        StreamTest::TearDown();
    }

    // The sound and the service are set apart: the station gets the Icecast address, while
    // stationUrl only supplies the handle for the page and play-list requests. The caller's stream
    // is a local of the test body, so it is destroyed before m_owner and m_server.
    std::unique_ptr<CLive365Stream> Open(const QString& stationUrl)
    {
        auto stream = std::make_unique<CLive365Stream>();
        stream->SetStation(Station(QString(), m_audioUrl));
        stream->SetHandleFromURL(stationUrl);
        // In milliseconds, and the base of the growing pauses that the failing-server test
        // measures.
        stream->SetRetryPause(100);
        m_owner.Watch(stream.get());
        return stream;
    }

    // Counts by path alone; the query with the handle does not matter here.
    int PlayListRequests() const { return m_server.RequestCount("/pls/front"); }

    CLocalHttpServer m_server;
    COwner m_owner;
    QString m_audioUrl;
};

// ParsePlaylist is static, so the parsing is checked without a stream or server. The last case has
// both artist and title, but its entry stands outside a Playlist element and so gives no title.
TEST(Live365PlayList, FirstEntryBecomesTheTitle)
{
    const struct
    {
        QByteArray xml;
        bool hasTitle;
        QString title;
        // Zero stands both for a missing interval and for one that is not a number, such as "x".
        int refresh;
        // Taken together with the title only: the list with the empty artist also says 200
        // seconds, yet 0 is expected.
        std::uint32_t seconds;
    } cases[] = {
        {PlayList("30", "AC-DC", "Song"), true, "ACDC - Song", 30, 200},
        // Entities are decoded once; dashes go from the artist only.
        {PlayList("5", "Simon &amp; Garfunkel", "Bridge - Live"), true, "Simon & Garfunkel - Bridge - Live", 5, 200},
        // No "Refresh": no automatic refresh.
        {PlayList("", "A", "B"), true, "A - B", 0, 200},
        {PlayList("x", "A", "B"), true, "A - B", 0, 200},
        // Without artist or title the title stays as it was; the interval is taken all the same.
        {PlayList("7", "", "Only"), false, "", 7, 0},
        {"<Refresh>9</Refresh><PlaylistEntry><Artist>A</Artist><Title>B</Title></PlaylistEntry>", false, "", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        const CLive365Result result = CLive365Stream::ParsePlaylist(QString::fromUtf8(c.xml));
        EXPECT_EQ(result.hasTitle, c.hasTitle);
        EXPECT_EQ(result.meta.Title, c.title);
        EXPECT_EQ(result.refresh, c.refresh);
        EXPECT_EQ(result.meta.Duration, c.seconds);
    }
}

// Host and parameter name are matched without regard to case, and "|VIP" is cut from the handle
// and kept as a flag. An address on the site without a station id still gives a Live365 stream,
// with an empty handle.
TEST(Live365Factory, StationsOnTheSiteBecomeLive365StreamsWithTheirHandle)
{
    const struct
    {
        const char* url;
        const char* handle;
        bool vip;
    } cases[] = {
        {"http://www.live365.com/play/x?stationid=abc", "abc", false},
        {"http://WWW.LIVE365.COM/play?StationID=abc|VIP", "abc", true},
        {"http://www.live365.com/stations/abc", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        CStation station;
        station.m_name = QStringLiteral("Live");
        station.SetURL(QString::fromLatin1(c.url));
        const std::unique_ptr<CStream> stream = MakeStream(nullptr, &station, false);
        ASSERT_TRUE(stream);
        ASSERT_EQ(stream->GetTypeId(), typeid(CLive365Stream));
        // The cast relies on the exact type asserted just before, which ends the test on a
        // mismatch.
        const auto& live = static_cast<const CLive365Stream&>(*stream);
        EXPECT_EQ(live.GetStationHandle(), QString::fromLatin1(c.handle));
        EXPECT_EQ(live.IsVip(), c.vip);
    }
}

TEST_F(Live365Stream, TitlesArriveOnTheUiThreadAndRefreshFollowsPlayedSeconds)
{
    int playLists = 0;
    // The play-list handler fills handles while the stream runs, so the handler and the final
    // check both take this lock.
    std::mutex lock;
    QByteArray handles;
    // Only the station's name may remain of this title: the part before the dashes, the dashes,
    // the tab and the outer blanks all go, which leaves "My Station".
    m_server.Route("/stations/abc", CHttpReply::Text("<html><head><title>Live365 -- \t My Station </title></head>"));
    m_server.Route("/pls/front", [&](const CHttpRequestRecord& request) {
        std::lock_guard guard(lock);
        // Skips the 7 characters of "handle=" and takes the rest, as the handle is the last
        // parameter. The earlier "handler=playlist" is not found by mistake, because its "r" comes
        // before the equals sign.
        handles += request.target.mid(request.target.indexOf("handle=") + 7) + ' ';
        return CHttpReply::Text(++playLists == 1 ? PlayList("2", "AC-DC", "Song") : PlayList("", "Next", "One"),
                                "text/xml");
    });
    auto stream = Open(QStringLiteral("http://www.example.com/play?StationID=abc"));
    EXPECT_EQ(stream->GetStationHandle(), QStringLiteral("abc"));
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();

    // The first song; paused at once, so that no played second is counted.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_owner.m_songs.contains(QStringLiteral("ACDC - Song")); },
                                       10000));
    stream->PauseChannel();
    EXPECT_EQ(stream->GetStation().GetName(), QStringLiteral("My Station"));
    EXPECT_EQ(m_owner.Count(StreamMsg::UM_LIVE365_PAGE_READ), 1);
    EXPECT_EQ(stream->GetRefreshInterval(), 2);
    // Longer than the interval of 2 seconds, so a refresh that went by the clock instead of by
    // played seconds would show up as a second request.
    kvtest::RunEventsFor(3000);
    EXPECT_EQ(PlayListRequests(), 1) << "a paused stream does not refresh";

    // Playing again: after two seconds the next play list, which has no "Refresh" and so ends the refreshing.
    stream->PlayChannel(false);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_owner.m_songs.contains(QStringLiteral("Next - One")); },
                                       10000));
    EXPECT_EQ(stream->GetRefreshInterval(), 0);
    // Again longer than the old interval: had it stayed in force after the second list, a third
    // request would come.
    kvtest::RunEventsFor(3000);
    EXPECT_EQ(PlayListRequests(), 2);
    // The station page is read once per start, not again with each play list.
    EXPECT_EQ(m_server.RequestCount("/stations/abc"), 1);
    std::lock_guard guard(lock);
    EXPECT_EQ(handles, "abc abc ");
}

TEST_F(Live365Stream, AFailingServerIsTriedAgainAfterLongerPausesAndVipAsksForItsOwnHandle)
{
    std::mutex lock;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> times;
    QByteArray target;
    m_server.Route("/stations/vip", CHttpReply::Text("<title>x - Named</title>"));
    m_server.Route("/pls/front", [&](const CHttpRequestRecord& request) {
        std::lock_guard guard(lock);
        // Taken when a request arrives, so a gap holds the pause plus the time of the failed call.
        // Only lower limits can be checked.
        times.push_back(clock.elapsed());
        target = request.target;
        CHttpReply reply;
        reply.status = 500;
        return reply;
    });
    auto stream = Open(QStringLiteral("http://www.example.com/play?stationid=vip"));
    stream->SetVip(true);
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();
    ASSERT_TRUE(m_server.WaitForRequests(6, 20000)); // the station page and five play-list calls
    kvtest::RunEventsFor(1000);
    std::lock_guard guard(lock);
    ASSERT_EQ(times.size(), 5u) << "at most five calls per trigger";
    // The pause doubles with each failure: 100, 200, 400 and 800 ms at least between the five
    // calls, from 100 shifted left by 0 to 3.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 100 << (i - 1)) << "call " << i;
    // A VIP station is asked for with "afl:" before its handle in the play-list request, while its
    // page is still read under the plain handle.
    EXPECT_TRUE(target.endsWith("&handle=afl:vip")) << target.toStdString();
    EXPECT_EQ(stream->GetStation().GetName(), QStringLiteral("Named")) << "the page read stands";
}

// Notes the messages of the stream's own target.
class CNoticedLive365 : public CLive365Stream
{
public:
    // The message is passed on after it is noted; without that the base class would not handle its
    // own messages any more.
    void OnOwnMessage(const win::Message& msg) override
    {
        m_notices << msg.message;
        CLive365Stream::OnOwnMessage(msg);
    }
    QList<win::UINT> m_notices;
};

TEST_F(Live365Stream, TheHandleIsEncodedAndTheTitleArrivesAsNewMetadata)
{
    QList<QByteArray> targets;
    std::mutex lock;
    // Keeps the target as it came over the wire, still encoded, and hands the reply through
    // unchanged.
    const auto note = [&](const CHttpRequestRecord& request, const CHttpReply& reply) {
        std::lock_guard guard(lock);
        targets << request.target;
        return reply;
    };
    // The route is given in encoded form: "&" is %26, "/" is %2F and the blank is %20. A bare "/"
    // would split the path, and a bare "&" would end the handle in the query below.
    m_server.Route("/stations/a%26b%2Fc%20d",
                   [&](const CHttpRequestRecord& r) { return note(r, CHttpReply::Text("<title>x - Named</title>")); });
    m_server.Route("/pls/front", [&](const CHttpRequestRecord& r) {
        return note(r, CHttpReply::Text(PlayList("", "Art", "Song"), "text/xml"));
    });
    CNoticedLive365 stream;
    stream.SetStation(Station(QString(), m_audioUrl));
    // The handle is whatever follows "stationid=": outside text that must stay inside its part of the request.
    stream.SetHandleFromURL(QStringLiteral("http://www.example.com/play?stationid=a&b/c d"));
    m_owner.Watch(&stream);
    ASSERT_TRUE(stream.Play(m_owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_owner.m_songs.contains(QStringLiteral("Art - Song")); }, 10000));
    std::lock_guard guard(lock);
    // Comparing the whole list also fixes the order, the station page before the play list, and
    // that neither was asked for twice by then.
    EXPECT_EQ(targets,
              (QList<QByteArray>{"/stations/a%26b%2Fc%20d",
                                 "/pls/front?handler=playlist&cmd=view&viewType=xml&handle=a%26b%2Fc%20d"}));
    EXPECT_TRUE(stream.m_notices.contains(StreamMsg::UM_META_CHANGED)) << "the title comes as new metadata";
    EXPECT_EQ(stream.GetStation().GetName(), QStringLiteral("Named"));
}

// The parameter "id" is not taken for "stationid", so the handle stays empty. That must stop the
// page and play-list requests but not the sound, which does not depend on the service.
TEST_F(Live365Stream, WithoutAStationIdNothingIsAsked)
{
    auto stream = Open(QStringLiteral("http://www.example.com/play?id=abc"));
    EXPECT_TRUE(stream->GetStationHandle().isEmpty());
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();
    kvtest::RunEventsFor(1500);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_TRUE(stream->IsPlayingNow());
}

} // namespace
