// The favourites pane as a person meets it in the running program: View > Web Browser, the bar's Favorites
// button, the favourites tree over the favourites folder; its item menu updates a favourite's icon and title from
// a loopback site, and a click opens the favourite in the panel.
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "core/system/internet_shortcut.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/tool_bar_constants.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/running_program.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/web_browser_cool_bar.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kPageWaitMs = 30000;

QByteArray IconBytes()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return bytes;
}

// Right-clicks the item and chooses the command from its menu, as a person does.
void ChooseFromMenu(CIEFavoritesTreeCtrl* tree, HTREEITEM item, int command)
{
    QTimer::singleShot(100, [command] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = FindMenuCommand(*menu, command);
        ASSERT_NE(chosen, nullptr);
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->GetItemRect(item).center());
}

TEST(FavoritesProgram, TheBarsFavoritesButtonShowsTheTreeThatUpdatesAndOpensFavourites)
{
    kvtest::CLocalHttpServer site;
    site.Route("/favicon.ico", kvtest::CHttpReply::Text(IconBytes(), "image/x-icon"));
    site.Route("/page", kvtest::CHttpReply::Text("<html><head><title>Local &amp; Live</title></head><body>p</body>"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetUseExternalBrowser(false); }));
    const QString folder = CDlgFavorites::GetFavoritesFolder();
    const QByteArray written = "\xEF\xBB\xBF[InternetShortcut]\r\nURL=" + site.Url("/page").toUtf8() + "\r\n";
    {
        QFile file(folder + "/Site.url");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }

    // View > Web Browser, then the bar's Favorites button.
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    CKvStreamerView* view = program.App().GetView();
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    ASSERT_NE(browser, nullptr);
    CWebBrowserCoolBar* bar = browser->GetBrowserBar();
    ASSERT_NE(bar, nullptr);
    QAction* favorites = bar->GetButton(browser::ID_WEB_FAVORITES);
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(favorites->isEnabled());
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(favorites));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    CIEFavoritesTreeCtrl* tree = pane->GetTree();
    HTREEITEM item = tree->FindItemByPath(folder + "/Site.url");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree->GetItemText(item), "Site");

    // The item menu: Update Both on the favourites folder renames the favourite after its page and gives it the
    // site's icon.
    ChooseFromMenu(tree, tree->GetRootItem(), CIEFavoritesTreeCtrl::ID_FAV_UPDATE_BOTH);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !tree->IsUpdating(); }, kPageWaitMs));
    const QString renamed = folder + "/Local  Live.url";
    ASSERT_TRUE(QFileInfo::exists(renamed));
    CInternetShortcut shortcut;
    ASSERT_TRUE(shortcut.Load(renamed));
    EXPECT_EQ(shortcut.GetIconFile(), folder + "/_icons/Site.ico");
    item = tree->FindItemByPath(renamed);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(tree->GetItemTipText(item).contains("Title found - Local  Live"));

    // A click opens the favourite in the panel and hides the pane.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(item).center());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return browser->GetLocationUrl() == site.Url("/page"); }, kPageWaitMs));
    EXPECT_FALSE(pane->isVisible());

    // The button shows it again; Esc hides it.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pane->isVisible());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(pane->isVisible());

    // An update under way ends when View > Web Browser puts the panel away.
    kvtest::CLocalHttpServer slowSite;
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text(IconBytes(), "image/x-icon");
    slow.delayMs = 20000;
    slowSite.Route("/favicon.ico", slow);
    {
        QFile file(folder + "/Slow.url");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[InternetShortcut]\r\nURL=" + slowSite.Url("/").toUtf8() + "\r\n");
    }
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pane->isVisible());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return tree->FindItemByPath(folder + "/Slow.url") != nullptr; }));
    ChooseFromMenu(tree, tree->FindItemByPath(folder + "/Slow.url"), CIEFavoritesTreeCtrl::ID_FAV_UPDATE_ICONS);
    ASSERT_TRUE(tree->IsUpdating());
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    // The Favorites button leaves a pane at work where it is.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pane->isVisible());
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    EXPECT_FALSE(view->IsWebBrowserShown());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !tree->IsUpdating(); }, 10000));
}

} // namespace
