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

// The Live365 recogniser takes the forms of a link in order; a numbered launch reads the stream's page on the
// Live365 host. A recognised link fills the station: its play list address, web site, name, network, country.
TEST_F(MainPanelSession, Live365LinksAreRecognisedAndFillTheStation)
{
    const QString host = m_http.Url(QStringLiteral("/"));
    CUIProfile::WriteProfileString(QString::fromLatin1(PanelMsg::kLive365Section),
                                   QString::fromLatin1(PanelMsg::kLive365HostEntry), host);
    const QString site = m_http.Url(QStringLiteral("/stations/"));
    m_http.Route("/cgi-bin/mini.cgi",
                 kvtest::CHttpReply::Text("var stationUrl = \"" + site.toUtf8() +
                                          "blue_notes/\";\nvar streamDescription\t= \"Blue Notes\";\n"));
    struct Case
    {
        QString text;
        QString id; // empty: not recognised
        QString name;
    };
    const QString withoutScheme = site.mid(site.indexOf(QLatin1String("://")) + 3);
    const Case cases[] = {
        {"http://elsewhere/play?stationid=abc&x=1", "abc", "Live365 - abc"},
        {"javascript:LaunchBroadcast('jazzy')", "jazzy", "Live365 - jazzy"},
        {"javascript:LaunchBroadcast(jazzy)", {}, {}},    // no apostrophes
        {"javascript:Launch(0,'x')", "0", "Live365 - 0"}, // 0 is no stream number
        {"javascript:Launch(rock_1)", "rock_1", "Live365 - rock_1"},
        {"javascript:Launch(12,'x')", "blue_notes", "Live365 - Blue Notes"},
        {"https://" + withoutScheme + "indie&ref=1", "indie", "Live365 - indie"}, // either scheme
        {"http://elsewhere/stations/indie", {}, {}},
        {"Javascript:launch(rock)", {}, {}}, // case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CStation station;
        EXPECT_EQ(Panel().GetLive365Station(c.text, &station), !c.id.isEmpty());
        if (c.id.isEmpty()) {
            EXPECT_TRUE(station.GetFirstURL().isEmpty());
            continue;
        }
        EXPECT_EQ(station.GetFirstURL(), m_http.Url(QStringLiteral("/cgi-bin/play.pls?stationid=")) + c.id);
        EXPECT_EQ(station.m_webSite, site + c.id);
        EXPECT_EQ(station.GetName(), c.name);
        EXPECT_EQ(station.m_network, QStringLiteral("Live365"));
        EXPECT_EQ(station.m_country, QStringLiteral("USA"));
    }
    ASSERT_EQ(m_http.RequestCount("/cgi-bin/mini.cgi"), 1);
    for (const kvtest::CHttpRequestRecord& request : m_http.Requests()) {
        if (request.path == "/cgi-bin/mini.cgi") {
            EXPECT_EQ(request.target, QByteArray("/cgi-bin/mini.cgi?stream=12"));
        }
    }

    // A station that has a name keeps it.
    CStation named;
    named.m_name = QStringLiteral("Mine");
    EXPECT_TRUE(Panel().GetLive365Station(QStringLiteral("stationid=x"), &named));
    EXPECT_EQ(named.GetName(), QStringLiteral("Mine"));
}

// A dropped Live365 link offered as a new station reaches the new-station dialog filled in.
TEST_F(MainPanelSession, ADroppedLive365LinkIsOfferedFilledIn)
{
    CUIProfile::WriteProfileString(QString::fromLatin1(PanelMsg::kLive365Section),
                                   QString::fromLatin1(PanelMsg::kLive365HostEntry), m_http.Url(QStringLiteral("/")));
    CStation offered;
    Panel().Seams().newStationUrlDialog = [](QString&) { return kAnswerOk; };
    Panel().Seams().newStationDialog = [&](CStation& station, bool&) {
        offered = station;
        return kAnswerCancel;
    };
    Panel().OpenFiles({QStringLiteral("javascript:LaunchBroadcast('jazzy')")});
    EXPECT_EQ(offered.GetFirstURL(), m_http.Url(QStringLiteral("/cgi-bin/play.pls?stationid=jazzy")));
    EXPECT_EQ(offered.m_network, QStringLiteral("Live365"));
}

// Opening a session closes the open streams, then starts the session's addresses in their order.
TEST_F(MainPanelSession, ASessionReplacesTheOpenStreamsInItsOrder)
{
    ASSERT_TRUE(StartServer());
    m_settings.SetAllowMultipleStreams(true);
    ASSERT_TRUE(Start(QStringLiteral("101")));
    const QStringList addresses{MountUrl() + QStringLiteral("?one"), MountUrl() + QStringLiteral("?two")};
    Panel().OpenSession(addresses);
    std::vector<CStream*> streams;
    Panel().GetStreams(streams);
    QStringList opened;
    for (CStream* stream : streams)
        opened << stream->GetStation().GetFirstURL();
    EXPECT_EQ(opened, addresses);
}
