// Sessions, closing every stream, random stations and opening addresses and pages in the main panel, against
// the loopback Icecast station and the local HTTP test server.
#include "mainwindow/app_constants.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "stations/db_stations.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "uiframework/ui_profile.h"

using namespace paneltest;
using streams::StreamText;

namespace {

const QString kSection = QString::fromLatin1(PanelMsg::kOpenStreamsSection);

class MainPanelSession : public MainPanel
{
protected:
    // Two stations of the tone server in the test's database, in this order.
    void CreateTwoStations()
    {
        ASSERT_TRUE(StartServer());
        m_first = Station(QString(), MountUrl());
        m_first.m_name = QStringLiteral("First");
        CreateStationDatabase(m_first);
        m_second = Station(QString(), MountUrl() + QStringLiteral("?second"));
        m_second.m_name = QStringLiteral("Second");
        m_second.m_id = MakeStationID(m_second);
        CStationsRecordSet set;
        ASSERT_TRUE(set.AddStation(m_second, false, false));
    }

    QStringList OpenStationNames()
    {
        std::vector<CStream*> streams;
        Panel().GetStreams(streams);
        QStringList names;
        for (CStream* stream : streams)
            names << stream->GetStation().GetName();
        return names;
    }

    CStation m_first;
    CStation m_second;
};

} // namespace

// "OpenStreams" holds Stream1 and Stream3: one question, then both stations start in that order; the section is
// gone afterwards. Answered No, nothing starts and the section is gone too.
TEST_F(MainPanelSession, TheSavedSessionReopensAfterOneQuestion)
{
    CreateTwoStations();
    m_settings.SetSaveStreams(true);
    for (const int answer : {kAnswerYes, kAnswerNo}) {
        SCOPED_TRACE(answer);
        m_prompts->m_lines.clear();
        m_prompts->m_answer = answer;
        CUIProfile::WriteProfileString(kSection, QStringLiteral("Stream1"), m_first.GetID());
        CUIProfile::WriteProfileString(kSection, QStringLiteral("Stream3"), m_second.GetID());
        win::SendMessage(Panel().GetSafeHwnd(), app::UM_STARTUP_FINISHED, 0, 0);
        EXPECT_EQ(m_prompts->m_lines,
                  QStringList{QStringLiteral("ask: ") + StreamText(QStringLiteral("L_MESS_SAVED_SESSION"))});
        EXPECT_EQ(OpenStationNames(),
                  answer == kAnswerYes ? QStringList({"First", "Second"}) : QStringList());
        EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("Stream1")).isEmpty());
        EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("Stream3")).isEmpty());
        Panel().CloseAllStreams();
    }
}

// Closing every stream with questions: No to keeping them stores nothing, No to closing recording streams keeps
// the recording one and closes the other.
TEST_F(MainPanelSession, CloseAllStreamsKeepsARecordingStreamOnNo)
{
    CreateTwoStations();
    m_settings.SetSaveStreams(true);
    CUIProfile::WriteProfileString(kSection, QStringLiteral("Stream1"), QStringLiteral("stale"));
    CStream* first = Panel().StartStation(&m_first, true, false);
    CStream* second = Panel().StartStation(&m_second, true, false);
    ASSERT_TRUE(first && second);
    Panel().MakeCurrent(first, false);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_RECORD_CONTINUOUSLY, 0);
    ASSERT_TRUE(first->IsRecording());

    m_prompts->m_lines.clear();
    m_prompts->m_answer = kAnswerNo;
    Panel().CloseAllStreams(true);
    EXPECT_EQ(m_prompts->m_lines,
              QStringList({QStringLiteral("ask: ") + StreamText(QStringLiteral("L_MESS_SAVE_ALL_STREAMS")),
                           QStringLiteral("ask: ") + StreamText(QStringLiteral("L_MESS_CURRENTLY_RECORDING"))}));
    EXPECT_EQ(OpenStationNames(), QStringList{"First"});
    EXPECT_TRUE(first->IsRecording());
    EXPECT_TRUE(CUIProfile::GetProfileString(kSection, QStringLiteral("Stream1")).isEmpty());

    // Without questions the open streams are kept for the next start.
    Panel().CloseAllStreams();
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_EQ(CUIProfile::GetProfileString(kSection, QStringLiteral("Stream1")), m_first.GetID());
}

// A random favourite without favourites asks, and Yes picks among all stations.
TEST_F(MainPanelSession, ARandomFavouriteWithoutFavouritesOffersAnyStation)
{
    ASSERT_TRUE(StartServer());
    CStation only = Station(QString(), MountUrl());
    only.m_name = QStringLiteral("Only");
    CreateStationDatabase(only);
    m_prompts->m_answer = kAnswerYes;
    win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_RANDOM_STATION, 2, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([this] { return Panel().GetStreamCount() == 1; }, kPlayWaitMs));
    EXPECT_EQ(m_prompts->m_lines,
              QStringList{QStringLiteral("ask: ") + StreamText(QStringLiteral("L_MESS_NO_FAVORITES_RANDOM"))});
    EXPECT_EQ(OpenStationNames(), QStringList{"Only"});
}

// An address ending in ".m3u" is a station (its playlist served by the test server names the tone station); an
// existing ".m3u" file is read into the playlist view.
TEST_F(MainPanelSession, AnM3uAddressPlaysAndAnM3uFileOpensAsSongs)
{
    ASSERT_TRUE(StartServer());
    m_http.Route("/a.m3u", kvtest::CHttpReply::Text(MountUrl().toUtf8() + "\n", "audio/x-mpegurl"));
    const QString address = m_http.Url(QStringLiteral("/a.m3u"));
    win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, address);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [this] { return Panel().GetCurrentStream() && Panel().GetCurrentStream()->IsPlayingNow(); }, kPlayWaitMs));
    EXPECT_EQ(Panel().GetCurrentStream()->GetStation().GetFirstURL(), address);

    const QString song = m_dir.filePath(QStringLiteral("song.mp3"));
    QFile(song).open(QIODevice::WriteOnly);
    const QString list = m_dir.filePath(QStringLiteral("list.m3u"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("song.mp3\n");
    file.close();
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, list);
    ASSERT_NE(Panel().FindPlaylistView(), nullptr);
    EXPECT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(Panel().FindPlaylistView()));
    EXPECT_EQ(Panel().GetStreamCount(), 1);
}

// The address of a page's embedded media player is read on a worker and played; a page without one says so.
TEST_F(MainPanelSession, TheMediaPlayerAddressOfAPageIsFoundAndPlayed)
{
    ASSERT_TRUE(StartServer());
    const QByteArray page = "<html><object classid=\"clsid:6BF52A52-394A-11d3-B153-00C04F79FAA6\">"
                            "<param name=\"URL\" value=\"x\"><embed url=\"" +
                            MountUrl().toUtf8() + "\"></object></html>";
    m_http.Route("/player.html", kvtest::CHttpReply::Text(page, "text/html"));
    m_http.Route("/plain.html", kvtest::CHttpReply::Text("<html>no player</html>", "text/html"));

    Panel().FindMediaPlayerUrl(m_http.Url(QStringLiteral("/player.html")));
    ASSERT_TRUE(kvtest::RunEventsUntil([this] { return Panel().GetStreamCount() == 1; }, kPlayWaitMs));
    EXPECT_EQ(Panel().GetCurrentStream()->GetStation().GetFirstURL(), MountUrl());

    m_prompts->m_lines.clear();
    Panel().FindMediaPlayerUrl(m_http.Url(QStringLiteral("/plain.html")));
    ASSERT_TRUE(kvtest::RunEventsUntil([this] { return !m_prompts->m_lines.isEmpty(); }));
    EXPECT_EQ(m_prompts->m_lines,
              QStringList{QStringLiteral("box: ") + StreamText(QStringLiteral("L_TITLE_NO_URL_FOUND"))});
}

// The Live365 play address is formed on the host setting; members-only ids are marked.
TEST_F(MainPanelSession, Live365AddressesFollowTheirHostSetting)
{
    CUIProfile::WriteProfileString(QString::fromLatin1(PanelMsg::kLive365Section),
                                   QString::fromLatin1(PanelMsg::kLive365HostEntry), m_http.Url(QStringLiteral("/")));
    const QString base = m_http.Url(QStringLiteral("/cgi-bin/play.pls?stationid="));
    EXPECT_EQ(CMainDlg::Live365PlayUrl(QStringLiteral("jazz")), base + QStringLiteral("jazz"));
    EXPECT_EQ(CMainDlg::Live365PlayUrl(QStringLiteral("pm_only-7")), base + QStringLiteral("pm_only-7|VIP"));
    EXPECT_EQ(Panel().PlayLive365Station(QStringLiteral("jazz")), base + QStringLiteral("jazz"));
    EXPECT_TRUE(Panel().PlayLive365Station(QString()).isEmpty());
}
