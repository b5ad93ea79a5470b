// The main panel with Last.fm stations: tuned when made, one at a time, a menu pick and a track's end moving the
// stream on, and a refused tuning deleting the stream; against the stand-in service on loopback.
#include "audio/lastfm_stream.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_lastfm_radio.h"

namespace {

using kvtest::RunEventsUntil;
using paneltest::kPlayWaitMs;

class MainPanelLastFm : public paneltest::MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_settings.SetLastFMRadioHost(m_fake.m_server.Url(""));
        m_settings.SetLastFMScrobbleHost(m_fake.m_server.Url("/"));
        m_settings.SetLastFMUserName(QStringLiteral("me"));
        m_settings.SetLastFMPassword(kvtest::kLastFmPasswordMd5);
        m_session = std::make_shared<CLastFm>(m_settings);
        m_previousSession = SetLastFmSession(m_session);
        m_previousPicker = SetLastFmStationPicker(m_picker);
        m_picker->m_answer = QStringLiteral("Two Words");
    }

    void TearDown() override
    {
        MainPanel::TearDown();
        SetLastFmStationPicker(m_previousPicker);
        SetLastFmSession(m_previousSession);
    }

    CLastFM* StartLastFm(const QString& address)
    {
        const CStation station = Station(address.section(u'/', 2, 2), address);
        return dynamic_cast<CLastFM*>(Panel().StartStation(&station, true, false));
    }

    kvtest::CFakeLastFm m_fake;
    kvtest::CFakeLastFmRadio m_radio{m_fake.m_server};
    std::shared_ptr<CLastFm> m_session;
    std::shared_ptr<ILastFmSession> m_previousSession;
    std::shared_ptr<kvtest::CScriptedStationPicker> m_picker = std::make_shared<kvtest::CScriptedStationPicker>();
    std::shared_ptr<ILastFmStationPicker> m_previousPicker;
};

TEST_F(MainPanelLastFm, AStationTunesPlaysItsTracksAndTakesMenuPicks)
{
    CLastFM* stream = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_radio.Queries("/radio/adjust.php").back().queryItemValue(QStringLiteral("url")),
              QStringLiteral("lastfm://artist/Two+Words"));
    EXPECT_EQ(stream->GetCurrentEntry(), 0);
    EXPECT_EQ(stream->GetCurrentURL(), m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(1)));
    EXPECT_TRUE(stream->HasTrackPlayed());

    // One Last.fm stream at a time.
    EXPECT_EQ(StartLastFm(QStringLiteral("lastfm://globaltags/")), nullptr);
    EXPECT_TRUE(m_prompts->m_lines.contains(QStringLiteral("box: ") +
                                            streams::StreamText(QStringLiteral("L_MESS_LASTFM_SINGLE_STREAM_ONLY"))));
    EXPECT_EQ(Panel().GetStreamCount(), 1);

    // The menu's third track: the last of the playlist, so the next playlist is fetched, once.
    std::vector<CLastFmMenuEntry> menu;
    stream->AddPlaylistMenu(menu, PanelMsg::ID_LASTFM_TRACK_FIRST, PanelMsg::ID_LASTFM_TRACK_LAST);
    ASSERT_EQ(menu.size(), 2u);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_LASTFM_TRACK_FIRST + 2, 0);
    // (The next playlist may have replaced this one already: the track plays on.)
    EXPECT_EQ(stream->GetCurrentURL(), m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(3)));
    ASSERT_TRUE(RunEventsUntil([&] { return m_radio.Queries("/radio/xspf.php").size() == 2; }));

    // When that track ends the stream goes on with the new playlist's first track.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return Panel().IsStreamOpen(stream) && stream->GetCurrentEntry() == 0 && stream->IsPlayingNow(); },
        kPlayWaitMs));
    EXPECT_EQ(m_radio.Queries("/radio/xspf.php").size(), 2u);
}

TEST_F(MainPanelLastFm, AFailedTuningIsShownAndTheStreamDeleted)
{
    m_radio.QueueAdjustReplies({"response=FAILED\nerror=4\n"});
    EXPECT_EQ(StartLastFm(QStringLiteral("lastfm://artist/")), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    ASSERT_FALSE(m_prompts->m_lines.isEmpty());
    EXPECT_TRUE(m_prompts->m_lines.back().contains(QLatin1String("response=FAILED")));
}

} // namespace
