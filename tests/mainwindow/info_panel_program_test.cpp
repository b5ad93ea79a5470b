// The information panel below the song list as a person meets it: a station started from the program fills its
// page, a hostile title stays text, another layout of the View menu shows the same values, and the picture rules
// (busy, no cover, a wide cover) reach the page.
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "core/lang/lang_manager.h"
#include "core/records/album_cover.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "media/album_cover_worker.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPageWaitMs = 30000;
const QString kHostileTitle = QStringLiteral("<img src=x onerror=alert(1)>");

// The page's state as one object: the texts and markup of the elements the panel fills.
QJsonObject PageState(CHtmlInfoCtrl* panel)
{
    QVariant value;
    const bool ok = panel->ExecScript(QStringLiteral(R"JS(
(function () {
  function t(id) { var e = document.getElementById(id); return e ? e.textContent : null; }
  function h(id) { var e = document.getElementById(id); return e ? e.innerHTML : null; }
  var cover = document.getElementById('div_cover');
  var link = document.querySelector('#idArtist a.artist');
  var rule = '';
  for (var i = 0; i < document.styleSheets.length; i++)
    for (var j = 0; j < document.styleSheets[i].cssRules.length; j++) {
      var r = document.styleSheets[i].cssRules[j];
      if (r.selectorText === '.div_lyrics') rule = r.style.left;
    }
  return JSON.stringify({station: t('idStation'), labelStation: t('idLabelStation'), artist: h('idArtist'),
    artistText: t('idArtist'), images: document.querySelectorAll('#idArtist img').length,
    link: link ? link.getAttribute('href') : '', bitrate: t('idBitrate'), type: t('idType'),
    coverShown: cover ? cover.style.display : '', album: document.getElementById('idAlbum').getAttribute('src') || '',
    albumWidth: document.getElementById('idAlbum').width, lyricsLeft: rule,
    page: location.pathname.split('/').pop()});
})()
)JS"),
                                      QString(), &value);
    return ok ? QJsonDocument::fromJson(value.toString().toUtf8()).object() : QJsonObject();
}

bool PageShows(CHtmlInfoCtrl* panel, const std::function<bool(const QJsonObject&)>& test)
{
    return kvtest::RunEventsUntil([&] { return !panel->IsBusy() && test(PageState(panel)); }, kPageWaitMs);
}

} // namespace

TEST(InfoPanelProgram, AStartedStationFillsThePageAndItsTitleStaysText)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlInfoCtrl* panel = program.Panel()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->geometry().top(), program.Panel()->GetSongList()->geometry().bottom());

    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(server->StartToneStation(kvtest::CRunningProgram::kMount, "MP3",
                                         {{440, QStringLiteral("Loopback"), kHostileTitle},
                                          {550, QStringLiteral("Loopback"), kHostileTitle}},
                                         30) &&
                server->WaitForMount(kvtest::CRunningProgram::kMount));
    ASSERT_NE(program.Play(), nullptr);
    const QString station = program.Station().m_name;

    // The labels come from the language, the values from the stream; the title is text, never markup.
    ASSERT_TRUE(PageShows(panel, [&](const QJsonObject& page) {
        return page["station"].toString() == station && page["artistText"].toString().contains(kHostileTitle);
    })) << QJsonDocument(PageState(panel)).toJson().toStdString();
    const QJsonObject page = PageState(panel);
    EXPECT_EQ(page["labelStation"].toString(), GetLangManager().GetString(QStringLiteral("IDC_STATIC_NAME"), true));
    EXPECT_EQ(page["images"].toInt(), 0);
    EXPECT_TRUE(page["artist"].toString().contains(QStringLiteral("&lt;img")));
    EXPECT_TRUE(page["link"].toString().startsWith(QStringLiteral("wexla:"))) << page["link"].toString().toStdString();
    EXPECT_TRUE(page["link"].toString().endsWith(QStringLiteral("/artist/Loopback")));
    const QString shot = kvtest::PicturePath(QStringLiteral("info_panel_playing.png"));
    EXPECT_TRUE(program.ScreenShot().save(shot));

    // A cover search that ends without a cover, told as the stream tells it: the busy picture (a moving one, drawn
    // on and on) shows while it runs and gives way to the station's picture, in the panel and on the page.
    CStream* stream = program.Panel()->GetCurrentStream();
    ASSERT_NE(stream, nullptr);
    IAlbumCoverWorker* worker = stream->GetAlbumCoverWorker();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !worker->IsBusy(); }, kPageWaitMs));
    worker->Reset();
    const win::HWND hwnd = program.Panel()->GetSafeHwnd();
    win::SendMessage(hwnd, StreamMsg::UM_COVER_DOWNLOAD_STATE, win::WPARAM(stream), 1);
    EXPECT_EQ(program.Panel()->GetLogoFile(), CMainDlg::BusyPictureFile());
    win::SendMessage(hwnd, StreamMsg::UM_ALBUM_COVER_READY, win::WPARAM(stream), 0);
    EXPECT_EQ(program.Panel()->GetLogoFile(), CMainDlg::DefaultPictureFile());
    EXPECT_TRUE(PageShows(panel, [](const QJsonObject& state) {
        return state["coverShown"].toString() != QLatin1String("block") ||
            !state["album"].toString().endsWith(QLatin1String("busy.gif"));
    })) << QJsonDocument(PageState(panel)).toJson().toStdString();

    // View > Layouts > Dark: the other page, with the same values.
    const int loads = panel->GetPageLoads();
    bool chose = false;
    for (int id = frame::ID_FIRST_LAYOUT; id < frame::ID_FIRST_LAYOUT + 5 && !chose; ++id) {
        QMenu probe;
        program.Frame()->BuildLayoutsMenu(&probe);
        for (QAction* action : probe.actions())
            if (int(GetActionCommandId(action)) == id && action->text() == QLatin1String("Dark"))
                chose = program.Choose(id);
    }
    ASSERT_TRUE(chose);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetPageLoads() > loads; }, kPageWaitMs));
    EXPECT_TRUE(PageShows(panel, [&](const QJsonObject& state) {
        return state["page"].toString() == QLatin1String("main_info_dark.html") &&
            state["station"].toString() == station;
    })) << QJsonDocument(PageState(panel)).toJson().toStdString();
    EXPECT_TRUE(program.ScreenShot().save(kvtest::PicturePath(QStringLiteral("info_panel_dark.png"))));
}

TEST(InfoPanelProgram, ThePictureRulesReachThePage)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlInfoCtrl* panel = program.Panel()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetPageLoads() > 0 && !panel->IsBusy(); }, kPageWaitMs));

    // The busy picture: the cover box at 78 pixels with the picture at 75.
    panel->ShowAlbumPicture(CMainDlg::BusyPictureFile());
    EXPECT_TRUE(PageShows(panel, [](const QJsonObject& page) {
        return page["coverShown"].toString() == QLatin1String("block") && page["albumWidth"].toInt() == 75 &&
            page["album"].toString().endsWith(QLatin1String("busy.gif"));
    })) << QJsonDocument(PageState(panel)).toJson().toStdString();
    // The station picture hides the cover box and leaves the picture as it was.
    panel->ShowAlbumPicture(CMainDlg::DefaultPictureFile());
    EXPECT_TRUE(PageShows(panel, [](const QJsonObject& page) {
        return page["coverShown"].toString() == QLatin1String("none") &&
            page["album"].toString().endsWith(QLatin1String("busy.gif"));
    }));

    // A cover 200 wide: the lyrics box moves to 46 per cent once the page is loaded again.
    CAlbumCover* cover = program.App().m_settings.GetCurrentAlbumCover();
    if (!cover)
        GTEST_SKIP() << "no cover size is set up";
    cover->m_width = 200;
    cover->m_height = 200;
    const int loads = panel->GetPageLoads();
    win::SendMessage(program.Panel()->GetSafeHwnd(), PanelMsg::UM_INFO_PAGE_REFRESH, 0, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetPageLoads() > loads; }, kPageWaitMs));
    EXPECT_TRUE(PageShows(panel, [](const QJsonObject& page) { return page["lyricsLeft"].toString() == "46%"; }))
        << QJsonDocument(PageState(panel)).toJson().toStdString();
    panel->ShowAlbumPicture(QDir::homePath() + QStringLiteral("/cover.jpg"));
    EXPECT_TRUE(PageShows(panel, [](const QJsonObject& page) {
        return page["coverShown"].toString() == QLatin1String("block") && page["albumWidth"].toInt() == 200;
    }));
}

// The album the cover search finds comes with its track list: the panel lists the tracks under the album's title,
// the playing song's track in bold, and a track title that holds markup stays text.
TEST(InfoPanelProgram, TheFoundAlbumsTracksAreListedWithTheSongsOwnInBold)
{
    kvtest::CLocalHttpServer services;
    const QString page =
        QStringLiteral("<?xml version=\"1.0\"?><ItemSearchResponse><Items><Item><DetailPageURL>%1</DetailPageURL>"
                       "<MediumImage><URL>%2</URL></MediumImage><ItemAttributes><Artist>Loopback</Artist>"
                       "<Title>Tones &amp; More</Title></ItemAttributes><Tracks><Disc Number=\"1\">"
                       "<Track Number=\"1\">Tone 1</Track><Track Number=\"2\">Tone 2</Track>"
                       "<Track Number=\"3\">&lt;i&gt;Three&lt;/i&gt;</Track></Disc></Tracks></Item></Items>"
                       "</ItemSearchResponse>")
            .arg(services.Url(QStringLiteral("/detail")), services.Url(QStringLiteral("/img/cover.png")));
    services.Route("/onca/xml", kvtest::CHttpReply::Text(page.toUtf8(), "text/xml"));
    services.Route("/img/cover.png", kvtest::CHttpReply::Png());
    ASSERT_TRUE(kvtest::PointServiceHostsAt(services));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlInfoCtrl* panel = program.Panel()->GetInfoPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(program.StartStation(2, 30));
    ASSERT_NE(program.Play(), nullptr);

    QString tracks;
    const auto listed = [&] {
        QVariant value;
        if (panel->IsBusy() || !panel->ExecScript(QStringLiteral("document.getElementById('idTracks').innerHTML"),
                                                  QString(), &value))
            return false;
        tracks = value.toString();
        return tracks.contains(QLatin1String("Tone 2"));
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(listed, kPageWaitMs)) << tracks.toStdString();
    EXPECT_TRUE(tracks.contains(QLatin1String("<u><b>Tones &amp; More (Loopback)</b></u>"))) << tracks.toStdString();
    EXPECT_TRUE(tracks.contains(QLatin1String("<b>1. Tone 1</b>"))) << tracks.toStdString();
    EXPECT_FALSE(tracks.contains(QLatin1String("<b>2. Tone 2</b>"))) << tracks.toStdString();
    EXPECT_TRUE(tracks.contains(QLatin1String("3. &lt;i&gt;Three&lt;/i&gt;"))) << tracks.toStdString();
}
