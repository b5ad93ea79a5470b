// A station on the loopback Icecast server, scrobbled through the program's own queue and Last.fm session: the
// songs it finished reach the stand-in services after one log-in, only when the settings and the station ask for
// it (or the person marked the song), and none is lost when the service fails.
#include <algorithm>

#include "media/lastfm.h"
#include "media/track_process_queue_thread.h"
#include "media/track_processing.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/icecast_fixture.h"

using namespace streamtest;

namespace {

QByteArray Field(const QByteArray& body, const QByteArray& key)
{
    for (const QByteArray& item : body.split('&')) {
        if (item.startsWith(key + '='))
            return item.mid(key.size() + 1);
    }
    return QByteArray();
}

class ScrobbleStation : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        streams::GetStreamServices().settings = &m_fake.m_settings;
        m_fake.m_settings.SetLastFMUserName(QStringLiteral("me"));
        m_fake.m_settings.SetLastFMPassword(kvtest::kLastFmPasswordMd5);
    }

    // The titles of the submissions answered OK, in the order they were answered.
    QList<QByteArray> AcceptedTitles() const
    {
        QList<QByteArray> titles;
        for (const auto& submission : m_fake.Submissions())
            titles << Field(submission.body, "t[0]");
        return titles.mid(m_refusedSubmissions);
    }

    kvtest::CFakeLastFm m_fake;
    int m_refusedSubmissions = 0;
};

} // namespace

TEST_F(ScrobbleStation, FinishedSongsReachTheServiceOnlyWhenAskedAndNoneIsLostToItsFailures)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    kvtest::CHttpReply down;
    down.status = 503;
    const struct
    {
        const char* name;
        bool scrobbling; // LastFMScrobbling
        bool station;    // the station's "S=1"
        bool toggle;     // the person marks each song to be scrobbled
        std::vector<kvtest::CHttpReply> refusals; // the first submissions' replies
        int handshakes;
    } cases[] = {
        {"scrobbled", true, true, false, {}, 1},
        // The session is reset; the next song's end logs in again and the refused song follows.
        {"bad session", true, true, false, {kvtest::CHttpReply::Text("BADSESSION\n", "text/plain")}, 2},
        // Kept, and sent again once the service answers the next song.
        {"service down", true, true, false, {down}, 1},
        {"station without S=1", true, false, false, {}, 0},
        {"scrobbling off", false, true, false, {}, 0},
        {"marked songs of a station without S=1", false, false, true, {}, 1},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++run;
        const std::string mount = "/scrobble" + std::to_string(run) + ".mp3";
        const QString artist = QStringLiteral("Band%1").arg(run);
        const int hz = 200 + run * 100;
        ASSERT_TRUE(server->StartToneStation(mount, "MP3",
                                             {{hz, artist, QStringLiteral("One")},
                                              {hz + 30, artist, QStringLiteral("Two")},
                                              {hz + 60, artist, QStringLiteral("Three")}},
                                             3.0));
        const int requestsBefore = static_cast<int>(m_fake.m_server.Requests().size());
        const int handshakesBefore = m_fake.m_server.RequestCount("/");
        m_refusedSubmissions = static_cast<int>(m_fake.Submissions().size()) + static_cast<int>(c.refusals.size());
        {
            std::lock_guard lock(m_fake.m_lock);
            m_fake.m_submitReplies.assign(c.refusals.begin(), c.refusals.end());
        }
        m_fake.m_settings.SetLastFMScrobbling(c.scrobbling);

        CTrackProcessing processing(m_fake.m_settings);
        COwner owner;
        CStream stream;
        owner.Watch(&stream);
        CStation station = Station(QStringLiteral("Scrobbled %1").arg(run), QString::fromStdString(server->Url(mount)));
        station.SetScrobble(c.station);
        stream.SetStation(station);
        ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();

        // Each song is heard for 30 seconds as the main panel's one-second tick counts them.
        qsizetype ticked = 0;
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] {
                for (; ticked < owner.m_songs.size(); ++ticked) {
                    for (int second = 0; second < 30; ++second)
                        stream.TickSecond();
                    if (c.toggle)
                        stream.ToggleScrobbleSong();
                }
                return owner.m_songs.size() >= 3;
            },
            60000))
            << owner.m_songs.join(u',').toStdString();
        // Those that ended: every one but the song still playing.
        QList<QByteArray> ended;
        for (const QString& song : owner.m_songs.mid(0, owner.m_songs.size() - 1))
            ended << song.section(QStringLiteral(" - "), 1).toUtf8();

        if (c.handshakes == 0) {
            kvtest::RunEventsFor(1500);
            EXPECT_EQ(static_cast<int>(m_fake.m_server.Requests().size()), requestsBefore);
        } else {
            const auto readLog = [&] {
                QFile file(processing.Queue().GetScrobbleLogPath());
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            // The log line is written once the reply is in.
            ASSERT_TRUE(kvtest::RunEventsUntil(
                [&] {
                    const QByteArray log = readLog();
                    return std::all_of(ended.begin(), ended.end(), [&](const QByteArray& title) {
                        return log.contains(artist.toUtf8() + " - " + title + " - OK|");
                    });
                },
                30000))
                << readLog().toStdString();
            const QList<QByteArray> accepted = AcceptedTitles();
            for (const QByteArray& title : ended)
                EXPECT_TRUE(accepted.contains(title)) << title.toStdString();
            EXPECT_EQ(m_fake.m_server.RequestCount("/") - handshakesBefore, c.handshakes);
            const auto submissions = m_fake.Submissions();
            const QByteArray& body = submissions.back().body;
            EXPECT_EQ(Field(body, "s"), "SESSIONKEY");
            EXPECT_EQ(Field(body, "a[0]"), artist.toUtf8());
            EXPECT_EQ(Field(body, "o[0]"), "U");
            const int seconds = Field(body, "l[0]").toInt();
            EXPECT_TRUE(seconds >= 1 && seconds <= 10) << seconds;
            if (c.refusals.empty()) {
                EXPECT_EQ(AcceptedTitles(), ended);
            }
            EXPECT_FALSE(readLog().contains("SESSIONKEY"));
        }
        stream.StopPlaying(false);
        EXPECT_FALSE(AllTexts(owner).contains(QStringLiteral("SESSIONKEY")));
        EXPECT_FALSE(AllTexts(owner).contains(kvtest::kLastFmPasswordMd5));
        server->StopSource();
    }
}
