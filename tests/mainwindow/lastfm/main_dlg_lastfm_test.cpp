// The main panel with Last.fm stations: tuned when made, one at a time, a menu pick and a track's end moving the
// stream on, and a refused tuning deleting the stream; against the stand-in service on loopback.
#include <algorithm>

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "audio/lastfm_stream.h"
#include "core/text/printf_text.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "tests/mainwindow/panel/main_dlg_lastfm_fixture.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_lastfm_radio.h"

namespace {

using kvtest::RunEventsUntil;
using paneltest::kPlayWaitMs;

class MainPanelLastFm : public paneltest::MainPanelWithLastFm
{
protected:
    CLastFM* StartLastFm(const QString& address)
    {
        const CStation station = Station(address.section(u'/', 2, 2), address);
        return dynamic_cast<CLastFM*>(Panel().StartStation(&station, true, false));
    }
};

TEST_F(MainPanelLastFm, AStationTunesPlaysItsTracksAndTakesMenuPicks)
{
    CLastFM* stream = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_radio.Queries("/radio/adjust.php").back().queryItemValue(QStringLiteral("url")),
              QStringLiteral("lastfm://artist/Two+Words"));
    EXPECT_EQ(stream->GetCurrentEntry(), 0);
    EXPECT_EQ(stream->GetCurrentURL(), m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(1)));

    // The menu's third track: the last of the playlist, so the next playlist is fetched, once.
    std::vector<CLastFmMenuEntry> menu;
    stream->AddPlaylistMenu(menu, PanelMsg::ID_LASTFM_TRACK_FIRST, PanelMsg::ID_LASTFM_TRACK_LAST);
    ASSERT_EQ(menu.size(), 2u);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_LASTFM_TRACK_FIRST + 2, 0);
    // (The next playlist may have replaced this one already: the track plays on.)
    ASSERT_TRUE(RunEventsUntil(
        [&] { return stream->GetCurrentURL() == m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(3)); }));
    ASSERT_TRUE(RunEventsUntil([&] { return m_radio.Queries("/radio/xspf.php").size() == 2; }));

    // When that track ends the stream goes on with the new playlist's first track.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return Panel().IsStreamOpen(stream) && stream->GetCurrentEntry() == 0 && stream->IsPlayingNow(); },
        kPlayWaitMs));
    EXPECT_EQ(m_radio.Queries("/radio/xspf.php").size(), 2u);
}

TEST_F(MainPanelLastFm, ASecondStationAsksAndOnlyYesReplacesTheOpenOne)
{
    CLastFM* first = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(first, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    const std::uint32_t firstId = first->GetStreamId();
    const QString question = QStringLiteral("ask: ") +
        streams::StreamText(QStringLiteral("L_MESS_LASTFM_SINGLE_STREAM_ONLY"));

    for (const int answer : {kAnswerNo, kAnswerCancel}) {
        SCOPED_TRACE(answer);
        m_prompts->m_lines.clear();
        m_prompts->m_answer = answer;
        EXPECT_EQ(StartLastFm(QStringLiteral("lastfm://globaltags/")), nullptr);
        EXPECT_EQ(m_prompts->m_lines, QStringList{question});
        EXPECT_EQ(Panel().GetStreamCount(), 1);
        EXPECT_TRUE(Panel().IsStreamOpen(first));
    }
    EXPECT_EQ(m_radio.Queries("/radio/adjust.php").size(), 1u);

    m_prompts->m_lines.clear();
    m_prompts->m_answer = kAnswerYes;
    CLastFM* second = StartLastFm(QStringLiteral("lastfm://globaltags/"));
    ASSERT_NE(second, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_prompts->m_lines, QStringList{question});
    EXPECT_EQ(CStream::FindOpen(firstId), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(m_radio.Queries("/radio/adjust.php").back().queryItemValue(QStringLiteral("url")),
              QStringLiteral("lastfm://globaltags/Two+Words"));
}

TEST_F(MainPanelLastFm, AStartedTrackSelectsItsStreamAndASkipFadesTheTrackOut)
{
    // What the play step posts to the panel, seen on the way in.
    std::vector<win::UINT> posted;
    CStream* selected = nullptr;
    const win::HWND panel = Panel().GetSafeHwnd();
    win::SetWindowProcHook(panel, [&](const win::Message& msg) {
        if (msg.message == PanelMsg::UM_SELECT_STREAM || msg.message == PanelMsg::UM_INFO_PAGE_REFRESH)
            posted.push_back(msg.message);
        if (msg.message == PanelMsg::UM_SELECT_STREAM)
            selected = reinterpret_cast<CStream*>(msg.wParam);
        return win::CallTargetWindowProc(msg);
    });
    // Taken off before what it records goes, also when an assertion ends the test early.
    struct CUnhook
    {
        win::HWND hwnd;
        ~CUnhook() { win::SetWindowProcHook(hwnd, {}); }
    } unhook{panel};
    const auto count = [&](win::UINT message) { return std::count(posted.begin(), posted.end(), message); };

    CLastFM* stream = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return count(PanelMsg::UM_SELECT_STREAM) == 1 && count(PanelMsg::UM_INFO_PAGE_REFRESH) == 1; }));
    EXPECT_EQ(selected, stream);
    EXPECT_FALSE(stream->HasTrackPlayed()); // the step took it
    // A track is connected as a background connect is: its address is told, not "address 1 of 1".
    const QString interactive =
        FormatPrintfText(streams::StreamText(QStringLiteral("L_MESS_CONNECTING1")).remove(QLatin1String("%s")),
                         {QStringLiteral("1"), QStringLiteral("1")});
    EXPECT_FALSE(m_log.contains(interactive)) << m_log.join(u'\n').toStdString();

    // The skipped track fades out before the next one plays.
    bool faded = false;
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (Panel().IsStreamOpen(stream) && stream->IsFadingOut())
            faded = true;
    });
    sampler.start();
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return stream->GetCurrentEntry() == 1 && stream->IsPlayingNow(); }, kPlayWaitMs));
    EXPECT_TRUE(faded);
    EXPECT_TRUE(RunEventsUntil([&] { return count(PanelMsg::UM_SELECT_STREAM) == 2; }));
}

TEST_F(MainPanelLastFm, AFailedTuningIsShownAndTheStreamDeleted)
{
    m_radio.QueueAdjustReplies({"response=FAILED\nerror=4\n"});
    EXPECT_EQ(StartLastFm(QStringLiteral("lastfm://artist/")), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    ASSERT_FALSE(m_prompts->m_lines.isEmpty());
    EXPECT_TRUE(m_prompts->m_lines.back().contains(QLatin1String("response=FAILED")));
}

TEST_F(MainPanelLastFm, SkipPauseAndTheTrackMenuMoveTheStreamAndEachTrackGetsItsCover)
{
    m_settings.SetDownloadLyrics(false);
    // Without a Last.fm stream the menu says there is nothing to pick.
    QMenu menu;
    Panel().FillLastFmTrackMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    EXPECT_EQ(menu.actions()[0]->text(), streams::StreamText(QStringLiteral("L_MESS_NO_SONGS_FOUND")));

    CLastFM* stream = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    const auto panelShows = [&] { return Panel().GetNowPlaying().m_skipShown && Panel().GetNowPlaying().m_pauseShown; };
    EXPECT_TRUE(RunEventsUntil(panelShows));
    // The playlist's own picture becomes the track's cover.
    ASSERT_TRUE(RunEventsUntil([&] {
        const QString cover = stream->GetCurrentSong().GetCoverArt();
        return !cover.startsWith(QLatin1String("http")) && QFileInfo::exists(cover);
    }));
    EXPECT_EQ(m_fake.m_server.RequestCount("/cover1.png"), 1);

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PAUSE, 0);
    EXPECT_TRUE(stream->IsPausedNow());
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PAUSE, 0);
    EXPECT_TRUE(stream->IsPlayingNow());

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return stream->GetCurrentEntry() == 1 && stream->IsPlayingNow(); }));
    EXPECT_EQ(stream->GetCurrentURL(), m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(2)));

    // The menu offers the one track still to come, its "&" shown as it is.
    Panel().FillLastFmTrackMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Artist 3 - Song && 3"));
    menu.actions()[0]->trigger();
    ASSERT_TRUE(RunEventsUntil([&] {
        return stream->GetCurrentURL() == m_fake.m_server.Url(kvtest::CFakeLastFmRadio::TrackPath(3)) &&
            stream->IsPlayingNow();
    }));
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();
}

TEST_F(MainPanelLastFm, ATrackThatFailsIsFollowedByTheNextAndTwoFailuresCloseTheStreamWithOneBox)
{
    // (Each failed address would otherwise also offer to look the station up in the directory.)
    m_settings.SetCheckForStationUpdate(false);
    m_radio.SetBrokenTracks({1});
    CLastFM* stream = StartLastFm(QStringLiteral("lastfm://artist/"));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_EQ(stream->GetCurrentEntry(), 1);
    EXPECT_TRUE(stream->IsPlayingNow());
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();

    // The next two fail as well: one box, and the stream is gone.
    m_radio.SetBrokenTracks({1, 2, 3});
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return Panel().GetStreamCount() == 0; }, kPlayWaitMs));
    const QString failed = streams::StreamText(QStringLiteral("L_MESS_FAILED_CONNECT")).section(u'%', 0, 0);
    ASSERT_EQ(m_prompts->m_lines.size(), 1) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_TRUE(m_prompts->m_lines[0].contains(failed)) << m_prompts->m_lines[0].toStdString();
}

} // namespace
