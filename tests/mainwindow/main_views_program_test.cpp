// The views of the main window as a person switches between them in the running program: every view command of
// the View menu, the tool bar and the Help key brings its view from every other view, the web-browser panel among
// them, and the window then shows the lists (a grab of the window, not only the widgets' flags).
#include <functional>
#include <map>

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/widget_ids.h"

namespace {

// A click on the main tool bar's button of the command (on the button itself, not on a menu arrow beside it).
bool ClickToolButton(CMainFrame* frame, int commandId)
{
    CToolBarEx* bar = frame->GetMainToolBar();
    for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
        if (int(GetActionCommandId(action)) != commandId)
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 3, button->height() / 2));
        return true;
    }
    return false;
}

// Whether the window shows something where `widget` is: an area left blank is one colour.
bool ShowsSomething(QWidget* window, QWidget* widget)
{
    const QImage shot = window->grab().toImage();
    const QRect area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()) & shot.rect();
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(shot.pixel(x, y));
    return colours.size() >= 3;
}

} // namespace

TEST(MainViews, EveryViewCommandBringsItsViewFromEveryOtherView)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    CMainFrame* frame = program.Frame();
    CMainDlg* panel = program.Panel();
    CKvStreamerView* view = program.App().GetView();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    enum class EShows { MainPanel, Browser, BrowserToggle };
    struct CCommand
    {
        const char* name;
        std::function<bool()> run;
        EShows shows;
    };
    const auto menu = [&program](int id) { return [&program, id] { return program.Choose(id); }; };
    const auto button = [frame](int id) { return [frame, id] { return ClickToolButton(frame, id); }; };
    const std::vector<CCommand> commands = {
        {"View > Radio Stations", menu(frame::ID_VIEW_STATIONS), EShows::MainPanel},
        {"the bar's Radio Stations", button(toolbars::ID_STATIONS), EShows::MainPanel},
        {"View > Favorites", menu(frame::ID_VIEW_FAVORITES), EShows::MainPanel},
        {"View > History > History", menu(frame::ID_VIEW_HISTORY), EShows::MainPanel},
        {"View > History > Song History", menu(frame::ID_VIEW_SONG_HISTORY), EShows::MainPanel},
        {"View > Recordings", menu(frame::ID_VIEW_RECORDINGS), EShows::MainPanel},
        {"View > Active Stations", menu(frame::ID_VIEW_ACTIVE_STATIONS), EShows::MainPanel},
        {"View > Playlist", menu(frame::ID_VIEW_PLAYLIST), EShows::MainPanel},
        {"View > Web Browser", menu(toolbars::ID_WEB_BROWSER), EShows::BrowserToggle},
        {"the bar's Web Browser", button(toolbars::ID_WEB_BROWSER), EShows::BrowserToggle},
        {"Help Index (F1)",
         [frame] {
             QTest::keyClick(frame, Qt::Key_F1);
             return true;
         },
         EShows::Browser},
    };

    // Each list view as its command shows it from the stations list.
    std::map<std::string, QWidget*> listOf;
    for (const CCommand& command : commands) {
        if (command.shows != EShows::MainPanel)
            continue;
        ASSERT_TRUE(command.run()) << command.name;
        // A view the frame posts to the panel is shown when the loop takes the post.
        QCoreApplication::processEvents();
        listOf[command.name] = panel->GetCurrentView();
    }

    const auto check = [&](const CCommand& to, bool browserBefore) {
        const bool browser =
            to.shows == EShows::Browser || (to.shows == EShows::BrowserToggle && !browserBefore);
        // Some commands post their view to the panel: it comes with the next turn of the loop.
        const auto arrived = [&] {
            if (browser)
                return view->IsWebBrowserShown();
            return view->GetShownWindow() == panel &&
                (to.shows != EShows::MainPanel || panel->GetCurrentView() == listOf[to.name]);
        };
        kvtest::RunEventsUntil(arrived, 10000);
        if (browser) {
            ASSERT_TRUE(view->IsWebBrowserShown());
            CWebBrowserCtrl* page = view->GetWebBrowser();
            EXPECT_TRUE(page->isVisible());
            EXPECT_FALSE(panel->isVisible());
            if (to.shows == EShows::Browser) {
                EXPECT_TRUE(kvtest::RunEventsUntil(
                    [&] { return page->GetLocationUrl().endsWith(QLatin1String("/Introduction.html")); }))
                    << page->GetLocationUrl().toStdString();
            }
            return;
        }
        ASSERT_EQ(view->GetShownWindow(), panel);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(view->IsTopPanelShown());
        QWidget* list = panel->GetCurrentView();
        if (to.shows == EShows::MainPanel) {
            EXPECT_EQ(list, listOf[to.name]);
        }
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(ShowsSomething(frame, list));
    };
    for (const CCommand& from : commands) {
        for (const CCommand& to : commands) {
            if (&from == &to || (from.shows != EShows::MainPanel && to.shows == EShows::BrowserToggle))
                continue; // a browser command while the browser shows closes it: its own row below
            SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
            // From the main panel's stations list, so that each command starts from its own view.
            if (view->IsWebBrowserShown()) {
                ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
            }
            ASSERT_TRUE(program.Choose(frame::ID_VIEW_STATIONS));
            ASSERT_TRUE(from.run());
            QCoreApplication::processEvents();
            const bool browserBefore = view->IsWebBrowserShown();
            ASSERT_TRUE(to.run());
            check(to, browserBefore);
        }
    }

    // The browser commands while the browser shows: the main panel again, on the view it left.
    for (const CCommand& from : commands) {
        for (const CCommand& to : commands) {
            if (from.shows == EShows::MainPanel || to.shows != EShows::BrowserToggle)
                continue;
            SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
            if (view->IsWebBrowserShown()) {
                ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
            }
            ASSERT_TRUE(program.Choose(frame::ID_VIEW_FAVORITES));
            ASSERT_TRUE(from.run());
            QCoreApplication::processEvents();
            ASSERT_TRUE(view->IsWebBrowserShown());
            ASSERT_TRUE(to.run());
            check(to, true);
            EXPECT_EQ(panel->GetCurrentView(), listOf["View > Favorites"]);
        }
    }
}

// Escape where a person has clicked in the window (a list, the tree, the address strip) leaves every panel in place:
// the main panel once closed itself on it, and the area between the bars stayed empty until the next start.
TEST(MainViews, EscapeLeavesThePanelsInTheWindow)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    CMainDlg* panel = program.Panel();
    CKvStreamerView* view = program.App().GetView();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    struct CPlace
    {
        const char* name;
        int viewCommand;
        std::function<QWidget*()> widget;
    };
    const std::vector<CPlace> places = {
        {"the stations list", frame::ID_VIEW_STATIONS, [panel] { return panel->GetCurrentView(); }},
        {"the recordings", frame::ID_VIEW_RECORDINGS, [panel] { return panel->GetCurrentView(); }},
        {"the tree", frame::ID_VIEW_FAVORITES, [panel] { return static_cast<QWidget*>(panel->GetGenreTree()); }},
        {"the address strip", frame::ID_VIEW_STATIONS,
         [view] { return static_cast<QWidget*>(view->GetTopPanel()->GetAddressBox()); }},
    };
    for (const CPlace& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(program.Choose(place.viewCommand));
        QCoreApplication::processEvents();
        QWidget* widget = place.widget();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Escape);
        QCoreApplication::processEvents();

        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(view->GetTopPanel()->isVisible());
        QWidget* list = panel->GetCurrentView();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(ShowsSomething(frame, list));
    }
}
