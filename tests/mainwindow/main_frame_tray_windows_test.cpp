// The frame's track-information and cover-art windows beside the tray: opening and closing them, the command links
// of their pages, expanding them, and the cover-art window's place and height.
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "kv_source_paths.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "stations/station.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/browser/html_ctrl.h"

namespace {

const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");

using TRAY_MESSAGE::FindTrayPopup;

class CFrameTrayWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
        m_frame = std::make_unique<CMainFrame>(nullptr);
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->OnFrameCreated();
        m_frame->SetMainPanel(&m_panel);
    }
    void TearDown() override
    {
        for (const int kind : {frame::kTrayPopupInfo, frame::kTrayPopupCoverArt})
            while (TRAY_MESSAGE::CTrayMessageWnd* popup = FindTrayPopup(kind))
                delete popup;
        m_frame.reset();
    }
    // Closed popups go at the next turn of the event loop.
    static bool Gone(int kind)
    {
        return kvtest::RunEventsUntil([kind] { return FindTrayPopup(kind) == nullptr; }, 5000);
    }

    CMainDlg m_panel;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST(MainFrameTrayLinks, CommandLinksAreFoundAnywhereCaseBlindAndNoneHidesAnother)
{
    struct CCase
    {
        const char* url;
        frame::ETrayLink action;
        int preset;
    };
    const CCase cases[] = {
        {"wexla:tray_startrecording", frame::ETrayLink::StartRecording, 0},
        {"file:///x/radio_compact.html#WEXLA:TRAY_MUTESOUND", frame::ETrayLink::MuteSound, 0},
        {"wexla:tray_stopplaying", frame::ETrayLink::StopPlaying, 0},
        {"wexla:tray_expand", frame::ETrayLink::Expand, 0},
        // The cover window's own expand link is not taken for the information window's.
        {"wexla:tray_caw_expand", frame::ETrayLink::CoverExpand, 0},
        {"wexla:tray_favoritestations", frame::ETrayLink::FavoriteStations, 0},
        {"wexla:tray_preset7.", frame::ETrayLink::Preset, 7},
        {"wexla:tray_preset10.html", frame::ETrayLink::Preset, 10},
        {"https://www.example.com/expand", frame::ETrayLink::None, 0},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.url);
        int preset = -1;
        EXPECT_EQ(CMainFrame::FindTrayLink(QString::fromLatin1(test.url), preset), test.action);
        EXPECT_EQ(preset, test.preset);
    }
}

TEST(MainFrameTrayLinks, TheCoverWindowHasARowPerStream)
{
    struct CCase
    {
        int streams;
        int pictureHeight;
        bool labelsRow;
        bool meter;
        int height;
    };
    const CCase cases[] = {
        {3, 96, true, false, 473}, // 3 x 141 + 50
        {1, 96, false, true, 176}, // 1 x 106 + 70
        {0, 96, true, false, 191}, // no stream still takes a row
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.height);
        EXPECT_EQ(CMainFrame::CoverWindowHeight(test.streams, test.pictureHeight, test.labelsRow, test.meter),
                  test.height);
    }
}

TEST_F(CFrameTrayWindows, TheInformationWindowOpensClosesAndAnswersItsLinks)
{
    m_frame->OnCmdMsg(app::ID_INFO_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* info = FindTrayPopup(frame::kTrayPopupInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Record().placementKey, "InfoWindow");
    EXPECT_TRUE(info->Record().text.endsWith("/TrayWindows/radio_compact.html")) << info->Record().text.toStdString();
    CHtmlCtrl* html = m_frame->GetInfoHtml();
    ASSERT_NE(html, nullptr);
    const win::HWND control = html->GetSafeHwnd();

    // A command link runs and is not followed; an ordinary address is followed.
    ASSERT_FALSE(m_panel.IsMuted());
    EXPECT_EQ(m_frame->OnTrayNavigate("wexla:tray_mutesound", control), 1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_panel.IsMuted(); }, 5000));
    m_panel.SetMute(false);
    EXPECT_EQ(m_frame->OnTrayNavigate("https://www.example.com/", control), 0);
    // Links of a window that is no tray popup are not the frame's business.
    EXPECT_EQ(m_frame->OnTrayNavigate("wexla:tray_mutesound", m_frame->GetSafeHwnd()), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_panel.IsMuted());

    // Expanding grows the window by 45 pixels; twice gives the rectangle it opened with. (The offscreen screen is
    // no taller than the opened window, so the platform may move the grown window; only its height is sure.)
    const QRect opened = info->geometry();
    EXPECT_EQ(m_frame->OnTrayNavigate("wexla:tray_expand", control), 1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return info->geometry() != opened; }, 5000));
    EXPECT_EQ(info->geometry().height(), opened.height() + 45);
    m_frame->ToggleInfoSize();
    EXPECT_EQ(info->geometry(), opened);

    // The View menu checks the window's entry while it is open.
    QMenu* view = m_frame->GetMenuBar()->actions().at(2)->menu();
    m_frame->UpdateMenuStates(view);
    EXPECT_TRUE(view->actions().first()->isChecked());

    // The caption follows the panel's calls.
    m_frame->SetInfoCaption("Radio One");
    EXPECT_EQ(info->windowTitle(), "Radio One");

    // The cover-art window takes the information window's place; the command again closes its own window.
    m_frame->OnCmdMsg(frame::ID_COVER_ART_WINDOW);
    EXPECT_TRUE(Gone(frame::kTrayPopupInfo));
    ASSERT_NE(FindTrayPopup(frame::kTrayPopupCoverArt), nullptr);
    m_frame->OnCmdMsg(app::ID_INFO_WINDOW);
    EXPECT_TRUE(Gone(frame::kTrayPopupCoverArt));
    ASSERT_NE(FindTrayPopup(frame::kTrayPopupInfo), nullptr);
    m_frame->OnCmdMsg(app::ID_INFO_WINDOW);
    EXPECT_TRUE(Gone(frame::kTrayPopupInfo));
    m_frame->UpdateMenuStates(view);
    EXPECT_FALSE(view->actions().first()->isChecked());
}

TEST_F(CFrameTrayWindows, TheCoverWindowSitsAtTheBottomRightOfItsScreen)
{
    // Placing needs the window and its page.
    EXPECT_EQ(m_frame->PlaceCoverWindow(true), 0);
    for (int i = 0; i < 3; ++i)
        m_panel.AddStream(std::make_unique<CStream>());
    m_frame->OnCmdMsg(frame::ID_COVER_ART_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* cover = FindTrayPopup(frame::kTrayPopupCoverArt);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(m_frame->GetCoverHtml(), nullptr);
    const int opened = cover->height();

    EXPECT_EQ(win::SendMessage(m_frame->GetSafeHwnd(), tray::UM_TRAY_PLACE_COVER_WINDOW, 1, 0), 1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect expected(screen->geometry().right() + 1 - 130, screen->availableGeometry().bottom() + 1 - 473, 130,
                         473);
    EXPECT_EQ(cover->geometry(), expected);

    // Shrinking by 25 pixels keeps the top-left corner where it is.
    const QPoint corner = cover->pos();
    m_frame->ToggleCoverSize();
    EXPECT_EQ(cover->pos(), corner);
    EXPECT_EQ(cover->height(), opened - 25);
}

namespace {

// A stream that plays and may record, without a server.
class CRecordableStream : public CStream
{
public:
    bool IsActive() override { return true; }
    bool IsRecording() const override { return m_recording; }
    bool m_recording = false;
};

} // namespace

TEST_F(CFrameTrayWindows, ThePanelKeepsTheTrackWindowInStepWithTheStreams)
{
    streams::StreamSettings().EnsureFolders(); // the page is the shipped one
    m_frame->OnCmdMsg(app::ID_INFO_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* info = FindTrayPopup(frame::kTrayPopupInfo);
    ASSERT_NE(info, nullptr);
    CHtmlCtrl* html = m_frame->GetInfoHtml();
    ASSERT_NE(html, nullptr);
    const auto attribute = [html](const char* id, const char* name) {
        QVariant value;
        html->ExecScript(QStringLiteral("document.getElementById('%1').getAttribute('%2')")
                             .arg(QLatin1String(id), QLatin1String(name)),
                         QStringLiteral("JavaScript"), &value);
        return value.toString();
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [html] {
            QVariant ready;
            return html->ExecScript(QStringLiteral("document.getElementById('idMute') !== null"),
                                    QStringLiteral("JavaScript"), &ready) &&
                ready.toBool();
        },
        30000))
        << info->Record().text.toStdString();

    m_panel.SetMute(true);
    EXPECT_TRUE(attribute("idMute", "src").endsWith("/images/sound_mute.png"))
        << attribute("idMute", "src").toStdString();
    EXPECT_EQ(attribute("idMute", "alt"), "Restore Sound");
    m_panel.SetMute(false);
    EXPECT_TRUE(attribute("idMute", "src").endsWith("/images/sound_none.png"));

    // Recording shows on the record button and in the tray icon until no stream records any more.
    auto owned = std::make_unique<CRecordableStream>();
    CRecordableStream* stream = owned.get();
    CStation station;
    station.m_id = "R1";
    station.m_name = "Radio One";
    station.SetURL("http://127.0.0.1:9/r1");
    stream->SetStation(station);
    CSong song;
    song.SetArtist("AC/DC & Co");
    song.SetTitle("Title");
    stream->SetCurrentSong(song);
    m_panel.AddStream(std::move(owned));
    m_panel.MakeCurrent(stream, false);
    stream->m_recording = true;
    m_panel.ShowRecordState(stream, media::kSongRecording);
    EXPECT_TRUE(attribute("idRecord", "src").endsWith("/images/stop_record.png"));
    EXPECT_EQ(attribute("idRecord", "alt"), "Stop Recording");
    EXPECT_EQ(m_frame->GetTrayIconId(), frame::kTrayIconRecording);
    stream->m_recording = false;
    m_panel.ShowRecordState(stream, media::kSongPlaying);
    EXPECT_TRUE(attribute("idRecord", "src").endsWith("/images/record.png"));
    EXPECT_EQ(m_frame->GetTrayIconId(), frame::kTrayIconNormal);
    // A picture the web serves is used as its address, over https as over http.
    for (const char* web : {"http://pictures.example/stop.png", "https://pictures.example/stop.png"}) {
        m_frame->SetInfoButtonPicture("idStop", web);
        EXPECT_EQ(attribute("idStop", "src"), web);
    }

    // A now-playing refresh shows the current stream's station and song; the tick keeps the window shown.
    m_panel.ShowTrayTrack();
    EXPECT_EQ(info->windowTitle(), "Radio One");
    EXPECT_EQ(html->GetElementText("trackName"), "Title");
    EXPECT_EQ(html->GetElementText("artistName"), "AC/DC & Co");
    // The artist is one part of the wiki link's path, whatever it holds.
    EXPECT_TRUE(attribute("idArtistURL", "href").endsWith("/AC%2FDC%20%26%20Co/+wiki"))
        << attribute("idArtistURL", "href").toStdString();
    info->hide();
    m_panel.KeepTrayWindowsShown();
    EXPECT_TRUE(info->isVisible());
}

TEST_F(CFrameTrayWindows, TheCoverWindowsMeterStartsAfreshAtItsPlacedSize)
{
    m_panel.AddStream(std::make_unique<CStream>());
    m_frame->OnCmdMsg(frame::ID_COVER_ART_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* cover = FindTrayPopup(frame::kTrayPopupCoverArt);
    ASSERT_NE(cover, nullptr);
    auto* control = dynamic_cast<TRAY_MESSAGE::CTrayCurrentlyPlayingCtrl*>(cover->Record().control.get());
    ASSERT_NE(control, nullptr);
    CTrayCurrentlyPlayingWnd* window = control->GetPlayingWnd();
    // Shown, the meter has the window placed anew (0x803C with wParam 0): 130 wide instead of the 96 it opened
    // with, and the meter's bars drawn for that width rather than stretched from the old one.
    window->ShowMeter(true, false);
    CSpectrumWnd* meter = m_frame->GetCoverMeter();
    ASSERT_NE(meter, nullptr);
    const QSize before = meter->GetFrame().size();
    EXPECT_EQ(win::SendMessage(m_frame->GetSafeHwnd(), tray::UM_TRAY_PLACE_COVER_WINDOW, 0, 0), 1);
    ASSERT_EQ(cover->width(), 130);
    EXPECT_NE(meter->GetFrame().size(), before);
    EXPECT_EQ(meter->GetFrame().size(), QSize(meter->width() / 4 * 4, meter->height()));
}

namespace {

// Waits for the page of `html` to answer `ready` (a script giving true), then answers `script`'s value.
QVariant PageValue(CHtmlCtrl* html, const QString& ready, const QString& script)
{
    const bool loaded = kvtest::RunEventsUntil(
        [&] {
            QVariant value;
            return html->ExecScript(ready, QStringLiteral("JavaScript"), &value) && value.toBool();
        },
        30000);
    QVariant value;
    if (loaded)
        html->ExecScript(script, QStringLiteral("JavaScript"), &value);
    return value;
}

// The files behind the picture addresses of a page; a missing one (a broken picture) keeps its address.
QStringList MissingPictures(const QVariant& sources)
{
    QStringList missing;
    for (const QVariant& source : sources.toList()) {
        const QUrl url(source.toString());
        if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
            missing << source.toString();
    }
    return missing;
}

const QString kPictureSources = QStringLiteral(
    "Array.from(document.querySelectorAll('img[src], input[type=image]')).map(function (e) { return e.src; })");

} // namespace

TEST_F(CFrameTrayWindows, BothWindowsShowTheirPicturesWholeUnderATitle)
{
    streams::StreamSettings().EnsureFolders(); // the pages and pictures are the shipped ones
    m_frame->OnCmdMsg(app::ID_INFO_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* info = FindTrayPopup(frame::kTrayPopupInfo);
    ASSERT_NE(info, nullptr);
    CHtmlCtrl* html = m_frame->GetInfoHtml();
    ASSERT_NE(html, nullptr);
    // The four buttons; the cover's picture is the frame's to set once the page has loaded.
    const QVariant sources =
        PageValue(html, QStringLiteral("document.getElementById('idFavorites') !== null"), kPictureSources);
    EXPECT_GE(sources.toList().size(), 4) << sources.toStringList().join('\n').toStdString();
    EXPECT_EQ(MissingPictures(sources), QStringList());
    EXPECT_EQ(info->windowTitle(), "Track Information Window");
    // The window is as large as what its page shows: nothing is cut off.
    const QVariantList content = PageValue(html, QStringLiteral("true"),
                                           QStringLiteral("[document.getElementById('page').scrollWidth, "
                                                          "document.getElementById('page').scrollHeight]"))
                                     .toList();
    ASSERT_EQ(content.size(), 2);
    EXPECT_GE(info->width(), content[0].toInt());
    EXPECT_GE(info->height(), content[1].toInt());
    EXPECT_GE(info->size().width(), 240);
    EXPECT_GE(info->size().height(), 90);
    info->grab().save(kvtest::PicturePath("track_information_window.png"));

    // Nothing plays: the cover-art window shows the default cover, named after itself.
    m_frame->OnCmdMsg(frame::ID_COVER_ART_WINDOW);
    TRAY_MESSAGE::CTrayMessageWnd* cover = FindTrayPopup(frame::kTrayPopupCoverArt);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->windowTitle(), "Cover Art Window");
    CHtmlTrayCurrentlyPlayingCtrl* coverHtml = m_frame->GetCoverHtml();
    ASSERT_NE(coverHtml, nullptr);
    const QVariant coverSources =
        PageValue(coverHtml,
                  QStringLiteral("document.querySelector('img.logo') !== null && "
                                 "document.querySelector('img.logo').naturalWidth > 0"),
                  kPictureSources);
    EXPECT_FALSE(coverSources.toList().isEmpty());
    EXPECT_EQ(MissingPictures(coverSources), QStringList());
    kvtest::RunEventsFor(300);
    cover->grab().save(kvtest::PicturePath("cover_art_window.png"));
}
