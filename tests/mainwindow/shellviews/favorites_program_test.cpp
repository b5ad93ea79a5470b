// The favourites pane as a person meets it in the running program: View > Web Browser, the bar's Favorites
// button, the favourites tree over the favourites folder; its item menu updates a favourite's icon and title from
// a loopback site, and a click opens the favourite in the panel.
#include "core/system/internet_shortcut.h"
#include "tests/mainwindow/shellviews/favorites_pane.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_pictures.h"

namespace {

constexpr int kPageWaitMs = 30000;

} // namespace

TEST(FavoritesProgram, TheBarsFavoritesButtonShowsTheTreeThatUpdatesAndOpensFavourites)
{
    kvtest::CLocalHttpServer site;
    site.Route("/favicon.ico", kvtest::CHttpReply::Text(kvtest::EncodedPicture("ICO", Qt::red), "image/x-icon"));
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
    CDlgFavorites* pane = kvtest::OpenFavoritesPane(program);
    ASSERT_NE(pane, nullptr);
    CKvStreamerView* view = program.App().GetView();
    CWebBrowserCtrl* browser = view->GetWebBrowser();
    QToolButton* button = kvtest::FavoritesButton(program);
    CIEFavoritesTreeCtrl* tree = pane->GetTree();
    HTREEITEM item = tree->FindItemByPath(folder + "/Site.url");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree->GetItemText(item), "Site");

    // The item menu: Update Both on the favourites folder renames the favourite after its page and gives it the
    // site's icon.
    kvtest::ChooseFromFavoriteMenu(tree, tree->GetRootItem(), CIEFavoritesTreeCtrl::ID_FAV_UPDATE_BOTH);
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
    kvtest::CHttpReply slow = kvtest::CHttpReply::Text(kvtest::EncodedPicture("ICO", Qt::red), "image/x-icon");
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
    kvtest::ChooseFromFavoriteMenu(tree, tree->FindItemByPath(folder + "/Slow.url"),
                                   CIEFavoritesTreeCtrl::ID_FAV_UPDATE_ICONS);
    ASSERT_TRUE(tree->IsUpdating());
    ASSERT_TRUE(slowSite.WaitForRequests(1));
    // The Favorites button leaves a pane at work where it is.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pane->isVisible());
    ASSERT_TRUE(program.Choose(toolbars::ID_WEB_BROWSER));
    EXPECT_FALSE(view->IsWebBrowserShown());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !tree->IsUpdating(); }, 10000));
}
