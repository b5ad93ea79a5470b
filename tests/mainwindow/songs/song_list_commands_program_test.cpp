// The song lists' artist commands and the history's order in the running program: "Artist Info From Last.FM"
// shows the row's artist page in the program's browser panel, "Artist LastFM" starts the catalogue's artist
// station with the row's artist offered in its box, and the Song History lists newest first however the history
// holds its songs. A recording whose album the cover service names joins the album library with its track.
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/lastfm/artist_dlg.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "media/db_albums.h"
#include "media/service_hosts.h"
#include "media/song.h"
#include "media/song_history.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"
#include "uiframework/lists/ui_od_combo_box.h"

namespace {

int RowOfArtist(CSongPlayingListCtrl* list, const QString& artist)
{
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, CSongPlayingListCtrl::kColArtist) == artist)
            return row;
    return -1;
}

} // namespace

TEST(SongListCommandsInTheProgram, TheArtistCommandsTakeTheRowsArtistToThePanelAndTheArtistStation)
{
    kvtest::CLocalHttpServer server;
    server.Route("/music/artist/Loopback", kvtest::CHttpReply::Text("<html><body>Loopback's page</body></html>"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    ASSERT_TRUE(media::SetServiceSetting(media::kArtistInfoHost, server.Url(QStringLiteral("/music"))));
    CStation artistStation;
    artistStation.m_name = QStringLiteral("Last.fm Artist");
    artistStation.m_url = QStringLiteral("lastfm://artist/");
    artistStation.m_id = MakeStationID(artistStation);
    ASSERT_TRUE(program.App().m_dbStations.AddStation(artistStation, false));
    ASSERT_TRUE(program.StartStation(2, 30));
    ASSERT_NE(program.Play(), nullptr);
    CSongPlayingListCtrl* songs = program.Panel()->GetSongList();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return RowOfArtist(songs, QStringLiteral("Loopback")) >= 0; }));

    // Artist Info: the artist's page in the program's own browser panel.
    ASSERT_TRUE(kvtest::CRunningProgram::ChooseFromRowMenu(songs, RowOfArtist(songs, QStringLiteral("Loopback")),
                                                           CSongPlayingListCtrl::ID_ARTIST_INFO));
    CKvStreamerView* view = program.App().GetView();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return view->IsWebBrowserShown(); }));
    const QString page = server.Url(QStringLiteral("/music/artist/Loopback"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return view->GetWebBrowser()->GetLocationUrl() == page; }, 30000))
        << view->GetWebBrowser()->GetLocationUrl().toStdString();

    // Artist LastFM: the artist station's box offers the row's artist (cancelled: nothing starts).
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    ASSERT_FALSE(view->IsWebBrowserShown());
    QString offered;
    kvtest::CRunningProgram::OnNextModalOf<CArtistDlg>([&offered](CArtistDlg* dialog) {
        ASSERT_NE(dialog, nullptr);
        offered = dialog->GetComboBox()->currentText();
        dialog->reject();
    });
    ASSERT_TRUE(kvtest::CRunningProgram::ChooseFromRowMenu(songs, RowOfArtist(songs, QStringLiteral("Loopback")),
                                                           CSongPlayingListCtrl::ID_ARTIST_LASTFM));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !offered.isEmpty(); }));
    EXPECT_EQ(offered, QStringLiteral("Loopback"));
    EXPECT_EQ(program.Prompts().m_texts.filter(QStringLiteral("Not available")).size(), 0)
        << program.Prompts().m_texts.join('\n').toStdString();
}

TEST(SongListCommandsInTheProgram, TheSongHistoryShowsTheNewestSongFirstWhateverOrderItWasKeptIn)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    // Kept in the order the songs ended, which with two streams is not the order they were heard in.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    const std::pair<const char*, int> kept[] = {{"Second", 120}, {"Third", 180}, {"First", 60}};
    int id = 9000;
    for (const auto& [title, seconds] : kept) {
        auto* song = new CSong;
        song->SetSongID(++id);
        song->SetArtist(QStringLiteral("History"));
        song->SetTitle(QString::fromLatin1(title));
        song->SetTimeHeard(base.addSecs(seconds));
        GetSongHistory().Add(song);
    }

    // View > Song History fills the list from the history.
    program.Frame()->OnCmdMsg(frame::ID_VIEW_SONG_HISTORY);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Panel()->FindSongHistory() != nullptr; }));
    CSongHistoryListCtrl* history = program.Panel()->FindSongHistory();
    QStringList titles;
    for (int row = 0; row < history->GetItemCount(); ++row)
        if (history->GetItemText(row, CSongHistoryListCtrl::kHColArtist) == u"History")
            titles << history->GetItemText(row, CSongHistoryListCtrl::kHColTitle);
    EXPECT_EQ(titles, (QStringList{"Third", "Second", "First"}));
}

TEST(SongListCommandsInTheProgram, ARecordingWithAnAlbumJoinsTheAlbumLibraryWithItsTrack)
{
    // The cover service names the album of every song.
    kvtest::CLocalHttpServer services;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    const QString page =
        QStringLiteral("<?xml version=\"1.0\"?><ItemSearchResponse><Items><Item><DetailPageURL>%1</DetailPageURL>"
                       "<MediumImage><URL>%2</URL></MediumImage><ItemAttributes><Artist>Loopback</Artist>"
                       "<Title>Loop &quot;Album&quot;</Title></ItemAttributes></Item></Items></ItemSearchResponse>")
            .arg(services.Url(QStringLiteral("/detail")), services.Url(QStringLiteral("/img/cover.png")));
    services.Route("/onca/xml", kvtest::CHttpReply::Text(page.toUtf8(), "text/xml"));
    services.Route("/img/cover.png", kvtest::CHttpReply::Text(png.data(), "image/png"));
    ASSERT_TRUE(kvtest::PointServiceHostsAt(services));

    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(3, 8));
    ASSERT_NE(program.Play(QStringLiteral("PlayAndRecordSplit")), nullptr);

    // The first recorded song's tags are written, then its album is in the library, quotes taken out, and then
    // (a write of its own, a moment later) its track.
    std::vector<CAlbum> albums;
    std::vector<CTrack> tracks;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            albums.clear();
            tracks.clear();
            return CDBAlbums().GetAlbums(albums, QStringLiteral("Loop"), CDBAlbums::kColumnTitle) && !albums.empty() &&
                CDBAlbums().GetTracks(tracks, albums[0].m_albumID) && !tracks.empty();
        },
        90000))
        << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0].m_title, QStringLiteral("Loop Album"));
    EXPECT_EQ(albums[0].m_artist, QStringLiteral("Loopback"));
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_TRUE(tracks[0].m_trackTitle.startsWith(QStringLiteral("Tone "))) << tracks[0].m_trackTitle.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tracks[0].m_trackFile)) << tracks[0].m_trackFile.toStdString();
}
