// The now-playing page's menus and its add-new icon in the running program: a right click on a stream's picture
// opens that stream's menu, whose commands reach the window that carries them out; the tray's cover window shows
// its peak-meter menu elsewhere; the add-new icon of a stream outside the catalogue offers the station.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_panel_constants.h"
#include "mainwindow/go_url_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "mainwindow/url_combo_box.h"
#include "media/album_cover_worker.h"
#include "stations/db_stations.h"
#include "tests/support/running_program.h"
#include "uiframework/controls/app_button.h"

namespace {

constexpr int kWaitMs = 30000;

QString Text(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// The element's centre in the page's widget, once the page holds the element and, for a picture, has loaded it (a
// picture still loading has not its size yet, and a click at that centre lands on the page once it comes); an
// invalid point before.
QPoint CentreOf(CHtmlCurrentlyPlayingCtrl* page, const QString& id)
{
    QVariant value;
    if (!page->ExecScript(QStringLiteral("(function(e){if(!e)return '';"
                                         "if(e.tagName=='IMG'&&!(e.complete&&e.naturalWidth>0))return '';"
                                         "var r=e.getBoundingClientRect();"
                                         "return (r.left+r.width/2)+','+(r.top+r.height/2);})"
                                         "(document.getElementById('%1'))")
                              .arg(id),
                          QStringLiteral("JavaScript"), &value))
        return {};
    const QStringList parts = value.toString().split(u',');
    if (parts.size() != 2)
        return {};
    const double zoom = page->GetZoomFactor();
    return QPoint(int(parts[0].toDouble() * zoom), int(parts[1].toDouble() * zoom));
}

QString DisplayOf(CHtmlCurrentlyPlayingCtrl* page, const QString& id)
{
    QVariant value;
    page->ExecScript(QStringLiteral("(function(e){return e ? e.style.display : 'missing';})"
                                    "(document.getElementById('%1'))")
                         .arg(id),
                     QStringLiteral("JavaScript"), &value);
    return value.toString();
}

// A person's click with `button` at the element's centre, once the page has settled (a refresh of the panel
// loads it anew).
bool ClickElement(CHtmlCurrentlyPlayingCtrl* page, const QString& id, Qt::MouseButton button)
{
    QPoint at;
    if (!kvtest::RunEventsUntil([&] { return !page->IsBusy() && !(at = CentreOf(page, id)).isNull(); }, kWaitMs)) {
        QVariant what;
        page->ExecScript(
            QStringLiteral("(function(e){return e?e.tagName+' '+e.complete+' '+e.naturalWidth+' '+e.src:'none';})"
                           "(document.getElementById('%1'))")
                .arg(id),
            QStringLiteral("JavaScript"), &what);
        std::fprintf(stderr, "%s not found: busy %d: %s\n", qPrintable(id), int(page->IsBusy()),
                     qPrintable(what.toString()));
        return false;
    }
    kvtest::RunEventsFor(300);
    if (page->IsBusy() || (at = CentreOf(page, id)).isNull()) {
        std::fprintf(stderr, "%s gone again: busy %d\n", qPrintable(id), int(page->IsBusy()));
        return false;
    }
    QTest::mouseClick(page->GetBrowserWindow()->focusProxy(), button, {}, at);
    return true;
}

bool HasItem(QMenu* menu, int commandId)
{
    const QList<QAction*> items = menu->actions();
    return std::any_of(items.begin(), items.end(),
                       [commandId](QAction* item) { return int(GetActionCommandId(item)) == commandId; });
}

// The right click on the element until its menu, the one with the item of `commandId`, comes: a page loaded anew
// meanwhile takes no click, or takes it beside the element as the browser's own, whose menu is closed. `look` sees
// the element's menu, then its item of `commandId` is chosen.
bool RightClickForMenu(CHtmlCurrentlyPlayingCtrl* page, const QString& id, int commandId,
                       const std::function<void(QMenu*)>& look)
{
    auto shown = std::make_shared<bool>(false);
    kvtest::CRunningProgram::ChooseInNextMenu(
        commandId,
        [shown, look](QMenu* menu) {
            *shown = true;
            look(menu);
        },
        [commandId](QMenu* menu) { return HasItem(menu, commandId); });
    for (int attempt = 0; attempt < 5 && !*shown; ++attempt) {
        if (ClickElement(page, id, Qt::RightButton))
            kvtest::RunEventsUntil([shown] { return *shown; }, 10000);
    }
    return *shown;
}

// The navigation tree's "Currently playing" node, clicked: the now-playing page shows.
CHtmlCurrentlyPlayingCtrl* ShowNowPlayingView(CMainDlg* panel)
{
    CGenreTreeCtrl* tree = panel->GetGenreTree();
    HTREEITEM node = tree->GetRootItem();
    while (node && tree->GetNodeKind(node) != navtree::kKindCurrentlyPlaying)
        node = tree->GetNextSiblingItem(node);
    if (!node)
        return nullptr;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(node).center());
    kvtest::RunEventsUntil([panel] { return panel->GetPlayingHtmlView() != nullptr; }, kWaitMs);
    return panel->GetPlayingHtmlView();
}

} // namespace

// The picture of a catalogue station opens the album-picture menu: the frame's commands in the frame's states, the
// stream's station standing for the stations list's station while it is open; the chosen command is carried out.
TEST(NowPlayingMenus, APicturesMenuIsItsStreamsAndItsCommandIsCarriedOut)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 30));
    ASSERT_NE(program.Play(), nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    CMainDlg* panel = program.Panel();
    CHtmlCurrentlyPlayingCtrl* page = ShowNowPlayingView(panel);
    ASSERT_NE(page, nullptr);
    const QString key = program.Station().m_id;
    // A catalogue station is no new station.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return DisplayOf(page, "idAddNew_" + key) == "none"; }, kWaitMs))
        << DisplayOf(page, "idAddNew_" + key).toStdString();

    QList<int> items;
    QList<int> greyed;
    const CStation* streamStation = &panel->GetCurrentStream()->GetStation();
    const CStation* duringMenu = nullptr;
    program.Prompts().m_texts.clear();
    // Save Album Cover As: the picture's file is asked for, or the box says there is none yet.
    QString asked;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        asked = modal->objectName();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    ASSERT_TRUE(RightClickForMenu(page, "idAlbumArt_" + key, frame::ID_SAVE_PICTURE_AS, [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            items << int(GetActionCommandId(action));
            if (!action->isEnabled())
                greyed << items.back();
        }
        duringMenu = panel->GetStationsList()->GetSelectedStation();
    }));
    const QString noCover = Text("L_MESS_NO_ALBUM_COVER_FOUND");
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return asked == "SavePictureDialog" || program.Prompts().m_texts.contains(noCover); }, kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(items,
              (QList<int>{frame::ID_SHOW_ALL_ALBUMS, frame::ID_SAVE_PICTURE_AS, frame::ID_REFRESH_PICTURE,
                          frame::ID_STOP_ALBUM_DOWNLOAD, frame::ID_ALBUM_PAGE}));
    EXPECT_TRUE(greyed.contains(frame::ID_ALBUM_PAGE));
    EXPECT_EQ(duringMenu, streamStation);
    // Once the menu has gone, the stations list's station is its own selection's again.
    EXPECT_NE(panel->GetStationsList()->GetSelectedStation(), streamStation);

    // A right click beside the pictures is the browser's, not the stream's.
    bool streamMenu = false;
    kvtest::CRunningProgram::ChooseInNextMenu(-1, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            streamMenu = streamMenu || int(GetActionCommandId(action)) == frame::ID_SAVE_PICTURE_AS;
    });
    QTest::mouseClick(page->GetBrowserWindow()->focusProxy(), Qt::RightButton, {},
                      QPoint(page->width() - 5, page->height() - 5));
    kvtest::RunEventsFor(500);
    EXPECT_FALSE(streamMenu);
}

// A station without a logo whose next song has no cover found (the services answer nothing here) keeps showing a
// picture: the lookup's end puts the stream's own picture back, the skin's when the station has no logo.
TEST(NowPlayingMenus, AStationWithoutLogoOrCoverKeepsAPictureFromSongToSong)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(3, 6));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_TRUE(stream->GetStation().FindLogoFile().isEmpty());
    CHtmlCurrentlyPlayingCtrl* page = ShowNowPlayingView(program.Panel());
    ASSERT_NE(page, nullptr);
    const QString id = "idAlbumArt_" + program.Station().m_id;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !CentreOf(page, id).isNull(); }, kWaitMs));
    // The next song, and its cover lookup to its end.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            const IAlbumCoverWorker* worker = stream->GetAlbumCoverWorker();
            return stream->GetCurrentSong().GetTitle() == QStringLiteral("Tone 2") && worker &&
                worker->GetRequestSongId() == stream->GetCurrentSong().GetSongID() && !worker->IsBusy();
        },
        kWaitMs))
        << qPrintable(stream->GetCurrentSong().GetTitle());
    // The picture is posted to the page after the lookup's end: watched for a while, it never turns into a broken
    // one (an empty source, which never loads).
    EXPECT_FALSE(kvtest::RunEventsUntil([&] { return CentreOf(page, id).isNull(); }, 3000))
        << "the stream's picture is broken";
}

// A stream opened from a typed address shows the add-new icon; a click on it offers the station to the catalogue
// (the new-station dialog, or its refusal while the program has none).
TEST(NowPlayingMenus, TheAddNewIconOffersATypedAddressAsAStation)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 30));
    QGuiApplication::clipboard()->setText(QString());
    // The station's address with a query the server does not read: outside the catalogue.
    const QString typed = program.Station().m_url + QStringLiteral("?page.php");
    program.Prompts().m_answer = kAnswerNo; // "play it as a station anyway"
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<CGoURLDlg*>(modal);
        QLineEdit* edit = dialog->GetAddressBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, typed);
        kvtest::CRunningProgram::ChooseInNextMenu(CTopPanelDlg::ID_GO_RADIO_STATION);
        kvtest::CRunningProgram::Click(dialog->GetOpenAsButton());
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_OPEN_URL));
    CMainDlg* panel = program.Panel();
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && panel->GetCurrentStream()->IsPlayingNow(); }, 60000));
    CStream* stream = panel->GetCurrentStream();
    const QString key = CHtmlCurrentlyPlayingCtrl::GetStreamKey(*stream);
    ASSERT_FALSE(key.isEmpty());

    CHtmlCurrentlyPlayingCtrl* page = ShowNowPlayingView(panel);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return DisplayOf(page, "idAddNew_" + key) == "block"; }, kWaitMs))
        << DisplayOf(page, "idAddNew_" + key).toStdString();
    program.Prompts().m_texts.clear();
    QString dialog;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        dialog = QString::fromLatin1(modal->metaObject()->className());
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    ASSERT_TRUE(ClickElement(page, "idAddNew_" + key, Qt::LeftButton));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !dialog.isEmpty(); }, kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(dialog, QStringLiteral("CStationNewDlg"));
    // Nothing was added without the person's OK.
    EXPECT_FALSE(CDBStations().StationExists(stream->GetStation(), false));
}

// The tray's cover window: beside the pictures its own menu shows, and Show Peak Meter switches the meter.
TEST(NowPlayingMenus, TheCoverWindowsMenuSwitchesItsPeakMeter)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(4, 30));
    ASSERT_NE(program.Play(), nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    CMainFrame* frame = program.Frame();
    ASSERT_TRUE(program.Choose(frame::ID_COVER_ART_WINDOW));
    CHtmlTrayCurrentlyPlayingCtrl* page = frame->GetCoverHtml();
    ASSERT_NE(page, nullptr);
    auto* window = qobject_cast<CTrayCurrentlyPlayingWnd*>(page->parentWidget());
    ASSERT_NE(window, nullptr);
    const bool before = window->IsMeterShown();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !CentreOf(page, "idControlPanel_Mess").isNull(); }, kWaitMs));

    QList<int> items;
    ASSERT_TRUE(RightClickForMenu(page, "idControlPanel_Mess", htmlpanels::ID_SHOW_PEAK_METER, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            items << int(GetActionCommandId(action));
    }));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return window->IsMeterShown() != before; }, kWaitMs));
    EXPECT_EQ(items, QList<int>{htmlpanels::ID_SHOW_PEAK_METER});
}
