/*
 * Drives browser views with command messages and mouse clicks and checks the text size, page
 * history, favourites pane and folder list that follow. A command is handled before Command
 * returns, so the tests check widget state at once but poll with WaitFor for what depends on the
 * browser process. The favourites pane is reached through static functions of the view class and
 * its command toggles it, so the order of commands in those tests matters.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/web_browser_cool_bar.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/widget_ids.h"

using namespace browser;
using kvtest::CBrowserTest;

namespace {

class BrowserCommands : public CBrowserTest
{
};

// Sends the command straight to the view's window and returns once it is handled, which lets
// callers check a pane's visibility on the next line.
void Command(CUIHtmlView& view, int commandId)
{
    win::SendMessage(view.GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(commandId), 0);
}

TEST_F(BrowserCommands, TextSizeCommandsWrapAround)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml("<p>size</p>"));
    struct Case
    {
        int start;
        bool backwards;
        int next;
    };
    // Sizes run from 0 to 4, and a step past either end comes out at the other: on from 4 gives 0,
    // back from 0 gives 4.
    for (const Case c : {Case{4, false, 0}, Case{0, true, 4}, Case{2, false, 3}, Case{3, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.start << (c.backwards ? " back" : " on"));
        // The size is added to the first command's id, so the size commands must keep consecutive
        // ids in the order of the sizes.
        Command(*view, ID_WEB_FONT_SMALLEST + c.start);
        EXPECT_TRUE(view->IsBrowserCommandChecked(ID_WEB_FONT_SMALLEST + c.start));
        view->NextTextSize(c.backwards);
        EXPECT_EQ(view->GetTextSize(), c.next);
    }
}

// The bar's fourteen buttons send their commands to the view; Back works only once there is a page to go back to.
TEST_F(BrowserCommands, BrowserBarDrivesTheViewAndBackWaitsForHistory)
{
    // MakeView runs this function before Create, so both bands are already switched off when the
    // view is created.
    CUIHtmlView* view = MakeView<CUIHtmlView>([](CUIHtmlView& v) {
        v.SetBrowserBarAddressBand(false);
        v.SetBrowserBarLinksBand(false);
    });
    CWebBrowserCoolBar* bar = view->GetBrowserBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->HasAddressBand());
    std::vector<int> ids;
    for (QAction* action : bar->actions())
        ids.push_back(int(GetActionCommandId(action)));
    EXPECT_EQ(ids,
              (std::vector<int>{42587, 42588, 42591, 42590, 42589, 42592, 42593, 42594, 42595, 42596, 42609, 42610,
                                42611, 42612}));
    EXPECT_EQ(bar->GetButton(ID_WEB_BACK)->toolTip(), "Go back one page");

    ASSERT_TRUE(view->LoadHtml("<p id=first>first</p>", "kv_first.html"));
    EXPECT_FALSE(bar->GetButton(ID_WEB_BACK)->isEnabled());
    Command(*view, ID_WEB_BACK); // the view does not go back either
    // A navigation that must not happen gives no signal to wait for, so events run for a while to
    // let a wrong one show itself.
    kvtest::RunEventsFor(200);
    EXPECT_TRUE(view->GetLocationUrl().endsWith("kv_first.html"));

    ASSERT_TRUE(view->LoadHtml("<p id=second>second</p>", "kv_second.html"));
    ASSERT_TRUE(WaitFor([bar] { return bar->GetButton(ID_WEB_BACK)->isEnabled(); }));
    EXPECT_TRUE(view->CanGoBack());
    Command(*view, ID_WEB_BACK);
    ASSERT_TRUE(WaitFor([view] { return view->GetLocationUrl().endsWith("kv_first.html") && !view->IsBusy(); }));
    EXPECT_TRUE(view->CanGoForward());
}

TEST_F(BrowserCommands, ViewWithABarJoinsItsFramesCommandTargets)
{
    CUIFrameWnd frame;
    auto* central = new QWidget;
    frame.setCentralWidget(central);
    frame.show();
    // Declared after the frame, so the view is destroyed first, while the widget it was created in
    // still exists.
    CUIHtmlView view;
    ASSERT_TRUE(view.Create(central, QRect(0, 0, 300, 200), 5));
    ASSERT_TRUE(view.LoadHtml("<p>frame</p>"));
    EXPECT_TRUE(frame.OnCmdMsg(ID_WEB_FONT_SMALLEST + 4));
    EXPECT_EQ(view.GetTextSize(), 4);
}

// The pane is one for the process; it closes when the last view that showed it goes, however often it was shown.
TEST_F(BrowserCommands, FavoritesPaneClosesWithTheLastViewThatShowedIt)
{
    CUIHtmlView* first = MakeView();
    CUIHtmlView* second = MakeView();
    Command(*first, ID_WEB_FAVORITES);
    // QPointer turns null when the pane is deleted, which is how the end of the test sees it go.
    QPointer<CDlgFavorites> pane = CUIHtmlView::GetFavoritesPane();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible());
    // The division comes first and drops the remainder: a view 480 wide gives 4 * 30 = 120, not
    // 144.
    EXPECT_EQ(pane->width(), first->width() / 100 * 30);
    Command(*first, ID_WEB_FAVORITES);
    EXPECT_FALSE(pane->isVisible());
    Command(*first, ID_WEB_FAVORITES);
    EXPECT_TRUE(pane->isVisible());
    // Users are views, not showings: the first view has shown the pane twice and counts once.
    EXPECT_EQ(CUIHtmlView::GetFavoritesUsers(), 1);

    Command(*second, ID_WEB_FAVORITES); // visible: hides
    Command(*second, ID_WEB_FAVORITES);
    EXPECT_EQ(CUIHtmlView::GetFavoritesUsers(), 2);
    // Showing the pane moves it under the view that asked, so it does not go down with the first
    // view below.
    EXPECT_EQ(pane->parentWidget(), second);

    DestroyView(first);
    // Gives a deletion that was put off to the event loop time to run, so that a pane closed too
    // early would be noticed.
    kvtest::RunEventsFor(50);
    EXPECT_TRUE(pane);
    DestroyView(second);
    EXPECT_TRUE(WaitFor([&pane] { return pane.isNull(); }));
    EXPECT_EQ(CUIHtmlView::GetFavoritesUsers(), 0);
}

// A click on a shortcut of the pane's tree opens its address in the view; a click on a folder shows the folder's
// list in the view's place.
TEST_F(BrowserCommands, FavoritesPaneOpensShortcutsAndFolders)
{
    const QString folder = CDlgFavorites::GetFavoritesFolder();
    QDir(folder).mkpath("Stations");
    QFile shortcut(folder + "/Radio.url");
    ASSERT_TRUE(shortcut.open(QIODevice::WriteOnly));
    // BASEURL ends in the same letters as the wanted key and comes first, so a reader that merely
    // looked for URL= would return the base address.
    shortcut.write(
        "[DEFAULT]\r\nBASEURL=http://127.0.0.1:9/base\r\n[InternetShortcut]\r\nURL=http://127.0.0.1:9/radio\r\n");
    shortcut.close();
    EXPECT_EQ(CDlgFavorites::ReadShortcutUrl(folder + "/Radio.url"), "http://127.0.0.1:9/radio");

    CUIHtmlView* view = MakeView();
    m_owner->m_answer = [](const kvtest::COwnerMessage& m) {
        return m.message == WM_UIHTML_BEFORENAVIGATE ? win::LRESULT(1) : 0; // stays on this machine
    };
    Command(*view, ID_WEB_FAVORITES);
    CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
    ASSERT_NE(pane, nullptr);
    CIEFavoritesTreeCtrl* tree = pane->GetTree();
    // A failed ASSERT_NE leaves just this function, not the test, and needs it to return nothing.
    const auto click = [tree](const QString& path) {
        HTREEITEM item = tree->FindItemByPath(path);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(item).center());
    };
    click(folder + "/Radio.url");
    ASSERT_TRUE(WaitFor([this] { return m_owner->Count(WM_UIHTML_BEFORENAVIGATE) == 1; }));
    EXPECT_EQ(m_owner->Texts(WM_UIHTML_BEFORENAVIGATE).front(), "http://127.0.0.1:9/radio");

    // Opening a shortcut hides the pane, so it has to be shown again before the folder can be
    // clicked.
    Command(*view, ID_WEB_FAVORITES);
    ASSERT_TRUE(pane->isVisible());
    click(folder + "/Stations");
    EXPECT_EQ(view->GetShownWindow(), view->GetFolderList());
    EXPECT_EQ(view->GetFolderList()->GetFolder(), QDir(folder + "/Stations").absolutePath());
    EXPECT_TRUE(pane->isVisible());
}

// The bar's Favorites command shows the favourites as a tree: a click opens the favourite in the view and hides the
// pane; Esc and the close button hide it and give the focus back to the view.
TEST_F(BrowserCommands, FavoritesPaneTreeOpensAFavouriteAndHidesOnEscOrClose)
{
    const QString folder = CDlgFavorites::GetFavoritesFolder();
    // The first file starts with a UTF-8 byte order mark. The second has bare line feeds and a
    // lone E9 byte, which is not valid UTF-8 and has to be read as a single-byte character.
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"Station.url",
                                                                     "\xEF\xBB\xBF[InternetShortcut]\r\n"
                                                                     "URL=http://127.0.0.1:9/station\r\n"},
                                      {"Caf\u00e9.url", "[InternetShortcut]\nURL=http://127.0.0.1:9/caf\xE9\n"}}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    CUIHtmlView* view = MakeView();
    m_owner->m_answer = [](const kvtest::COwnerMessage& m) {
        return m.message == WM_UIHTML_BEFORENAVIGATE ? win::LRESULT(1) : 0; // stays on this machine
    };
    // Keyboard focus needs an active window, and the focus check after Esc depends on it.
    m_owner->activateWindow();
    Command(*view, ID_WEB_FAVORITES);
    CDlgFavorites* pane = CUIHtmlView::GetFavoritesPane();
    ASSERT_NE(pane, nullptr);
    CIEFavoritesTreeCtrl* tree = pane->GetTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(pane->width(), view->width() / 100 * 30);
    HTREEITEM root = tree->GetRootItem();
    QStringList names;
    for (HTREEITEM item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item))
        names << tree->GetItemText(item);
    // Station was written first, so this order does not come from the order of writing. The match
    // is exact: the favourites folder must hold nothing else.
    EXPECT_EQ(names, (QStringList{"Caf\u00e9", "Station"}));

    HTREEITEM cafe = tree->FindItemByPath(folder + "/Caf\u00e9.url");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(cafe).center());
    ASSERT_TRUE(WaitFor([this] { return m_owner->Count(WM_UIHTML_BEFORENAVIGATE) == 1; }));
    // The E9 byte of the file has become U+00E9, which is C3 A9 in the UTF-8 of the expected text.
    EXPECT_EQ(m_owner->Texts(WM_UIHTML_BEFORENAVIGATE).front(), QString::fromUtf8("http://127.0.0.1:9/caf\xC3\xA9"));
    EXPECT_FALSE(pane->isVisible());

    Command(*view, ID_WEB_FAVORITES);
    ASSERT_TRUE(pane->isVisible());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_TRUE(view->GetShownWindow()->hasFocus() ||
                view->GetShownWindow()->isAncestorOf(QApplication::focusWidget()));

    Command(*view, ID_WEB_FAVORITES);
    ASSERT_TRUE(pane->isVisible());
    QTest::mouseClick(pane->GetCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->isVisible());
}

TEST_F(BrowserCommands, FolderTakesThePagesPlaceUntilTheNextNavigation)
{
    QTemporaryDir folder;
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->LoadHtml("<p>page</p>"));
    const QWidget* page = view->GetShownWindow();

    const QString path = folder.path();
    // wParam carries the address of the string, not its text. A local will do because the message
    // is handled before SendMessage returns.
    win::SendMessage(view->GetSafeHwnd(), WM_UIHTML_SHOWFOLDER, reinterpret_cast<win::WPARAM>(&path), 0);
    ASSERT_NE(view->GetFolderList(), nullptr);
    EXPECT_EQ(view->GetShownWindow(), view->GetFolderList());
    EXPECT_TRUE(view->GetFolderList()->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(view->GetFolderList()->IsThumbnailView());

    ASSERT_TRUE(view->LoadHtml("<p>back</p>"));
    // The same widget comes back: the page was hidden while the folder showed, not made anew.
    EXPECT_EQ(view->GetShownWindow(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(view->GetFolderList()->isVisible());
}

} // namespace
