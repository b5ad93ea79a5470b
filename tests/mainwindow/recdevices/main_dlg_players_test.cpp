// The main panel with the other stream kinds: RealMedia stations with their players' windows, the Live365 station
// page's notice and the Live365 host setting.
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "audio/live365_stream.h"
#include "audio/real_player_stream.h"
#include "audio/stream_factory.h"
#include "mainwindow/players/real_player_wnd.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "tests/audio/kinds/real_media_server.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "uiframework/ui_profile.h"

namespace {

// Counts hidden player windows too, because Qt lists top-level widgets whether or not they are
// shown. A result of 0 therefore means that the windows are gone and not merely hidden.
int OpenPlayerWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<CRealPlayerWnd*>(widget) ? 1 : 0;
    return count;
}

// Fixture that serves RealMedia files from a local HTTP server, so the player streams have
// something to open. The server is filled after the base set-up, as it uses the base's directory.
class PlayersPanel : public paneltest::MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        QString error;
        ASSERT_TRUE(kvtest::ServeRealMediaStation(m_server, m_dir.path(), &error)) << error.toStdString();
    }

    // The path must begin with a slash: "/station.ram" gives the name "station.ram", while the URL
    // is made from the whole path. Null means either that nothing started or that the stream is of
    // another kind.
    CRealPlayerStream* StartReal(const QString& path)
    {
        CStation station = Station(path.mid(1), m_server.Url(path));
        return dynamic_cast<CRealPlayerStream*>(Panel().StartStation(&station, true, false));
    }

    kvtest::CLocalHttpServer m_server;
};

TEST_F(PlayersPanel, RealMediaStationShowsItsPlayerWindowAndClosesItWithTheStream)
{
    CRealPlayerStream* stream = StartReal(QStringLiteral("/station.ram"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    // StartStation can return before playback begins, so the test runs events until the player
    // reports it.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsPlaying(); }, 15000));
    // The stream knows its window only through an interface, so the cast checks that the view
    // behind it is the panel's own widget class.
    auto* window = dynamic_cast<CRealPlayerWnd*>(stream->GetWindow()->GetView());
    ASSERT_TRUE(window) << "the panel makes the players' windows";
    EXPECT_FALSE(window->isVisible()) << "it starts hidden";
    stream->ToggleWindow();
    EXPECT_TRUE(window->isVisible());
    // The title is waited for, as it need not be there when the window is first shown.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return window->GetTitleText() == kvtest::kRealMediaTitle; }));
    EXPECT_EQ(window->GetStateText(), streams::StreamText(QStringLiteral("L_STATUS_PLAYING")));
    stream->ToggleWindow();
    EXPECT_FALSE(window->isVisible());

    // A second RealMedia stream has a window of its own; closing both leaves none.
    const CStation other = Station(QStringLiteral("other"), m_server.Url(QStringLiteral("/station.rm")));
    // Made by hand and not through StartReal, which would give the station to the player already
    // open and never produce a second stream.
    std::unique_ptr<CStream> second = MakeStream(Panel().GetSafeHwnd(), &other, true);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->Play(Panel().GetSafeHwnd(), true, false, true));
    // The panel takes ownership here and `second` is null afterwards, so Play has to come first.
    Panel().AddStream(std::move(second));
    // The first window was hidden above but still counts.
    EXPECT_EQ(OpenPlayerWindows(), 2);
    Panel().CloseAllStreams(false);
    // Gives pending events a turn before the windows are counted.
    kvtest::RunEventsFor(100);
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_EQ(OpenPlayerWindows(), 0);
}

TEST_F(PlayersPanel, OneRealMediaPlayerTakesTheNextRealMediaStationAndMixingAsksFirst)
{
    CRealPlayerStream* stream = StartReal(QStringLiteral("/station.ram"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsPlaying(); }, 15000));

    // The next RealMedia station goes to the open player's stream.
    EXPECT_EQ(StartReal(QStringLiteral("/station.rm")), stream);
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    // The pointer stayed the same, so the changed URL is what shows that the open stream took over
    // the new station.
    EXPECT_EQ(stream->GetStation().GetFirstURL(), m_server.Url(QStringLiteral("/station.rm")));

    // Another kind of station beside it asks; No keeps the player playing alone.
    ASSERT_TRUE(StartServer());
    const QString question = streams::StreamText(QStringLiteral("L_MESS_REAL_MEDIA_SINGLE"));
    // Set before Start, because the question is asked and answered inside that call.
    m_prompts->m_answer = kAnswerNo;
    EXPECT_EQ(Start(QStringLiteral("1")), nullptr);
    EXPECT_TRUE(m_prompts->m_lines.contains(QStringLiteral("ask: ") + question));
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(Panel().GetCurrentStream(), stream);

    // Yes closes the player first.
    m_prompts->m_answer = kAnswerYes;
    // After this call the player has been closed, so `stream` must not be used any more. The count
    // of 1 below is the new stream alone.
    CStream* plain = Start(QStringLiteral("1"));
    ASSERT_TRUE(plain) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_FALSE(dynamic_cast<CRealPlayerStream*>(plain));
}

TEST_F(PlayersPanel, Live365PageNoticeRefillsTheCurrentlyPlayingList)
{
    ASSERT_TRUE(StartServer());
    CStream* stream = Start(QStringLiteral("1"));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    Panel().ShowViewByCode(std::any(), 15);
    CCurrentlyPlayingListCtrl* list = Panel().FindPlayingList();
    ASSERT_TRUE(list);
    // One row has to be there beforehand, so that the wait below proves a changed name and not a
    // first filling.
    ASSERT_EQ(list->GetItemCount(), 1);
    // Changes the stream's own station. The message posted next is what tells the panel to bring
    // the list up to date.
    stream->GetStation().m_name = QStringLiteral("Named By Its Page");
    win::PostMessage(Panel().GetSafeHwnd(), StreamMsg::UM_LIVE365_PAGE_READ, W(stream), 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        // The count is tested first so that row 0 is not read while the list is empty.
        return list->GetItemCount() == 1 && list->GetStationAt(0)->m_name == QStringLiteral("Named By Its Page");
    }));
}

TEST_F(PlayersPanel, Live365PlayListsComeFromTheHostSetting)
{
    // The setting must be stored before the panel is asked for, since the panel hands it on to the
    // stream class.
    ASSERT_TRUE(CUIProfile::WriteProfileString(QStringLiteral("Live365"), QStringLiteral("Host"),
                                               QStringLiteral("http://127.0.0.1:9/")));
    // Called for its effect alone; the returned panel is not needed.
    Panel();
    // The setting ends in a slash and the host does not, so the slash is cut off on the way.
    EXPECT_EQ(CLive365Stream::ServiceHost(), QStringLiteral("http://127.0.0.1:9"));
    // The host is static and outlives this panel, so it is set again here to keep the test's value
    // from later tests.
    CLive365Stream::SetServiceHost(QString());
}

} // namespace
