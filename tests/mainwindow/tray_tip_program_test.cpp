// The tray icon's tip in the running program: stations started from the stations list with Enter, the tip rebuilt
// on each now-playing refresh (volume, the number of open stations, each station's title with the active one
// marked), a new title followed, and Close All Streams leaving a tip of no open station.
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/global_stream_volume.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tray/tray_ctrl.h"
#include "mainwindow/tray/tray_icon.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "stations/stations_record_set1.h"
#include "tests/support/running_program.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kWaitMs = 60000;

QString Lang(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

QString TipOf(kvtest::CRunningProgram& program)
{
    return program.Frame()->GetTrayIcon()->GetTooltipText();
}

// The station listed by its name, its row clicked and Enter pressed, as a person starts it.
bool StartFromList(kvtest::CRunningProgram& program, const QString& name)
{
    CStationsListCtrl* list = program.Panel()->GetStationsList();
    program.Panel()->ShowStationsList();
    list->ShowStationsListedByName(name);
    if (!kvtest::RunEventsUntil([&] { return list->GetItemCount() == 1; }, kWaitMs))
        return false;
    CUIODListTreeView* view = list->GetTreeView();
    const int column = std::max(list->GetHeader()->logicalIndexAt(10), 0);
    const QPoint row = view->visualRect(list->GetModel()->index(0, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
    if (list->GetFirstSelectedItem() != 0)
        return false;
    QTest::keyClick(view, Qt::Key_Return);
    return true;
}

// The program with its tray icon and its own new-song pop-up (no balloon), playing a station of one long song.
bool PlayWithOwnNotifications(kvtest::CRunningProgram& program)
{
    return program.Start([](CAppSettings& settings) {
        settings.SetTrayIcon(true);
        settings.SetTrayToolTips(true);
        settings.SetShowTrayOSTip(false);
    }) &&
        program.StartStation(1, 120) && program.Play() != nullptr;
}

} // namespace

TEST(TrayTipProgram, TheTipFollowsTheOpenStationsTheirTitlesAndCloseAll)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetTrayIcon(true); }));
    ASSERT_TRUE(program.StartStation(6, 15));
    // A second catalogue station on the same source: the server reads no query.
    CStation second;
    second.m_name = QStringLiteral("Loopback Second");
    second.m_url = program.Station().m_url + QStringLiteral("?second");
    second.m_id = MakeStationID(second);
    ASSERT_TRUE(CStationsRecordSet1().AddStation(second, false, false));
    program.Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.Frame()));
    // Once the start has shown what it shows first in the list.
    kvtest::RunEventsFor(1500);
    CMainDlg* panel = program.Panel();
    ASSERT_NE(program.Frame()->GetTrayIcon(), nullptr);

    const QString volume = QStringLiteral("Volume: %1%\n").arg(GetGlobalStreamVolume());
    const auto active = [](const QString& title) { return FormatPrintfText(Lang("L_TT_ACTIVE"), {title}); };

    // One station: its title, marked as the active one.
    ASSERT_TRUE(StartFromList(program, program.Station().m_name));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentStream() != nullptr; }, kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && !panel->GetCurrentStream()->GetMetaInfo().Title.isEmpty(); },
        kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    CStream* first = panel->GetCurrentStream();
    QString title = first->GetMetaInfo().Title;
    const QString one =
        FormatPrintfText(Lang("L_TT_STREAM"), {QStringLiteral("DulvoRadio"), QStringLiteral("1")}) + u'\n';
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return TipOf(program) == volume + one + active(title); }, kWaitMs))
        << TipOf(program).toStdString();

    // The next song's title follows without a hand on the program.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return !first->GetMetaInfo().Title.isEmpty() && first->GetMetaInfo().Title != title; }, kWaitMs));
    title = first->GetMetaInfo().Title;
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return TipOf(program).endsWith(active(title)); }, kWaitMs))
        << TipOf(program).toStdString();

    // A second station: two open, the new one active, the first one's title plain.
    ASSERT_TRUE(StartFromList(program, second.m_name));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* current = panel->GetCurrentStream();
            return panel->GetStreamCount() == 2 && current != first && !current->GetMetaInfo().Title.isEmpty();
        },
        kWaitMs))
        << program.Prompts().m_texts.join('\n').toStdString();
    const QString two =
        FormatPrintfText(Lang("L_TT_STREAMS"), {QStringLiteral("DulvoRadio"), QStringLiteral("2")}) + u'\n';
    // In the list's order: the first station, then the second one, active.
    const auto both = [&] {
        return volume + two + first->GetMetaInfo().Title + u'\n' +
            active(panel->GetCurrentStream()->GetMetaInfo().Title);
    };
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return TipOf(program) == both(); }, kWaitMs))
        << TipOf(program).toStdString() << "\nnot\n"
        << both().toStdString();

    // Play > Close All Streams: no station open.
    ASSERT_TRUE(program.Choose(frame::ID_CLOSE_ALL_STREAMS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, kWaitMs));
    const QString none =
        FormatPrintfText(Lang("L_TT_STREAMS"), {QStringLiteral("DulvoRadio"), QStringLiteral("0")}) + u'\n';
    EXPECT_EQ(TipOf(program), volume + none);
}

// A station that sends a title with an empty artist (" - Song"): the new song's notification names the song, with
// no dash in front of it.
TEST(TrayTipProgram, ASongWithoutAnArtistIsNotifiedWithoutADash)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetTrayIcon(true); }));
    ASSERT_TRUE(program.StartStation(1, 120));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr) << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_TRUE(kvtest::CIcecastFixture::Shared()->SetTitle(kvtest::CRunningProgram::kMount,
                                                             QStringLiteral(" - No Dash Title Here")));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return stream->GetCurrentSong().GetTitle() == u"No Dash Title Here"; }, kWaitMs))
        << stream->GetMetaInfo().Title.toStdString();
    const auto notified = [] {
        TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification);
        return popup ? popup->Record().text : QString();
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return notified().contains("No Dash Title Here"); }, kWaitMs))
        << notified().toStdString();
    EXPECT_FALSE(notified().contains("- No Dash")) << notified().toStdString();
}

// The new-song notification's picture, right-clicked, shows the recordings' item menu (220); elsewhere on the
// notification a right click shows no menu at all (not the browser engine's own).
TEST(TrayTipProgram, TheNotificationsPictureHasTheRecordingsMenuAndNothingElseHasOne)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(PlayWithOwnNotifications(program)) << program.Prompts().m_texts.join('\n').toStdString();
    ASSERT_TRUE(kvtest::CIcecastFixture::Shared()->SetTitle(kvtest::CRunningProgram::kMount,
                                                             QStringLiteral("Menu Artist - Menu Title")));
    TRAY_MESSAGE::CTrayMessageWnd* popup = nullptr;
    CHtmlCtrl* html = nullptr;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification);
            auto* control = popup ? dynamic_cast<TRAY_MESSAGE::CTrayHtmlCtrl*>(popup->Record().control.get()) : nullptr;
            html = control ? control->GetHtml() : nullptr;
            return html && popup->Record().text.contains("Menu Title") && html->HasCurrentDocument() &&
                !html->IsBusy();
        },
        kWaitMs));
    // The person's mouse rests on the notification, which stays while it does.
    popup->SetCursorTest([] { return true; });
    // Where the picture and the text are on the page, once the picture shows (the station has no logo of its own:
    // the default picture).
    QVariant places;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return html->ExecScript(QStringLiteral("(function(){var p=document.images[0];if(!p.naturalWidth)return null;"
                                                   "var i=p.getBoundingClientRect();"
                                                   "var b=document.body.getBoundingClientRect();"
                                                   "return [i.left+i.width/2,i.top+i.height/2,b.right-4,b.bottom-4];})()"),
                                    QString(), &places) &&
                places.toList().size() == 4;
        },
        kWaitMs));
    const QVariantList xy = places.toList();
    QWidget* surface = html->GetBrowserWindow()->focusProxy();
    ASSERT_NE(surface, nullptr);
    const auto rightClick = [&](double x, double y) {
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(int(x), int(y)));
    };
    const auto popupMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    // The popup slides in while its page is drawn: under load a click can come before the engine can tell what
    // lies under it, and then nothing happens, as for a person who clicks again.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            rightClick(xy[0].toDouble(), xy[1].toDouble());
            return kvtest::RunEventsUntil([&] { return popupMenu() != nullptr; }, 2000);
        },
        kWaitMs));
    QList<int> ids;
    for (QAction* action : popupMenu()->actions())
        ids << int(GetActionCommandId(action));
    EXPECT_EQ(ids, QList<int>({32794, 32795, 32805, 32796}));
    popupMenu()->close();

    rightClick(xy[2].toDouble(), xy[3].toDouble());
    kvtest::RunEventsFor(500);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A song that comes after the last one's notification went: the notification shows again in the window and the
// page view that showed the last, with the new song written over its page; the frame's end takes the waiting window
// with it.
TEST(TrayTipProgram, TheNextSongsNotificationShowsInThePageViewOfTheLast)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(PlayWithOwnNotifications(program)) << program.Prompts().m_texts.join('\n').toStdString();
    // The person's mouse rests away from the tray's corner: a notification under it would stay.
    QCursor::setPos(0, 0);
    QPointer<TRAY_MESSAGE::CTrayMessageWnd> popup;
    QPointer<CHtmlCtrl> html;
    const auto pageSays = [&](const QString& song) {
        popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification);
        auto* control = popup ? dynamic_cast<TRAY_MESSAGE::CTrayHtmlCtrl*>(popup->Record().control.get()) : nullptr;
        html = control ? control->GetHtml() : nullptr;
        QVariant text;
        return html && popup->isVisible() &&
            html->ExecScript(QStringLiteral("document.body ? document.body.innerText : ''"), QString(), &text) &&
            text.toString().contains(song);
    };
    for (const QString& song : {QStringLiteral("First Song"), QStringLiteral("Second Song")}) {
        SCOPED_TRACE(song.toStdString());
        const QPointer<TRAY_MESSAGE::CTrayMessageWnd> last = popup;
        const QPointer<CHtmlCtrl> lastHtml = html;
        ASSERT_TRUE(kvtest::CIcecastFixture::Shared()->SetTitle(kvtest::CRunningProgram::kMount,
                                                                QStringLiteral("Band - ") + song));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return pageSays(song); }, kWaitMs));
        if (last) {
            EXPECT_EQ(popup, last);
            EXPECT_EQ(html, lastHtml);
            // Written over in place, not loaded anew (the window the last song's page had is still there), and the
            // new body styled as a loaded one is.
            QVariant kept;
            EXPECT_TRUE(html->ExecScript(QStringLiteral("(window.__lastSongsPage === 1) + ' ' + "
                                                        "getComputedStyle(document.body).overflow"),
                                         QString(), &kept));
            EXPECT_EQ(kept.toString().toStdString(), "true hidden");
        }
        ASSERT_TRUE(html->ExecScript(QStringLiteral("window.__lastSongsPage = 1"), QString(), nullptr));
        // The notification goes by itself when its time is over.
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [] { return TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification) == nullptr; }, kWaitMs));
        EXPECT_FALSE(popup->isVisible());
        ASSERT_FALSE(popup.isNull()) << "waits for the next song";
    }

    // A click on the page written over still goes to the frame: the notification goes, though the mouse rests on
    // it (where it would stay).
    ASSERT_TRUE(kvtest::CIcecastFixture::Shared()->SetTitle(kvtest::CRunningProgram::kMount,
                                                            QStringLiteral("Band - Third Song")));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return pageSays(QStringLiteral("Third Song")); }, kWaitMs));
    popup->SetCursorTest([] { return true; });
    QWidget* surface = html->GetBrowserWindow()->focusProxy();
    ASSERT_NE(surface, nullptr);
    // The engine may not yet know what lies under a click that comes while the page is drawn: a person clicks again.
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] {
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(surface->width() / 2, 30));
            return kvtest::RunEventsUntil(
                [] { return TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification) == nullptr; }, 2000);
        },
        kWaitMs));
    program.Stop();
    kvtest::RunEventsFor(100);
    EXPECT_TRUE(popup.isNull());
}
