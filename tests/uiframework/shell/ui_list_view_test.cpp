// The list views of a document: the list fills its view and keeps its state under the view's own class name,
// commands reach the list first, and the shell list view shows the embedded browser for the Internet folder and the
// list again for a folder.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/shell/shell_folder.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/ui_list_view.h"
#include "uiframework/ui_constants.h"

namespace {

// A folder chosen in another view of the document, as the shell tree announces it.
void ChooseFolder(CUIDocument& document, const CItemIdList& absolute)
{
    CRefreshShellFolder request;
    request.m_absolute = absolute;
    document.UpdateAllViews(nullptr, kSelectionHint, &request);
}

} // namespace

TEST(UIListView, EachViewClassKeepsItsListStateApartAndTheListFillsTheView)
{
    QWidget frame;
    frame.resize(600, 400);
    CUIListView plain(4711, &frame);
    CIEShellListView shell(&frame);
    shell.SetStartInMyComputer(false);
    ASSERT_TRUE(plain.Create());
    ASSERT_TRUE(shell.Create());
    EXPECT_EQ(plain.GetListCtrl()->GetProfileSection(), QStringLiteral("UIODListControl\\CUIListView"));
    EXPECT_EQ(shell.GetListCtrl()->GetProfileSection(), QStringLiteral("UIODListControl\\CIEShellListView"));
    EXPECT_TRUE(plain.GetListCtrl()->IsStateSaving());
    EXPECT_EQ(plain.GetListCtrl()->property("kvControlId").toInt(), 4711);
    EXPECT_EQ(shell.GetListCtrl()->property("kvControlId").toInt(), CIEShellListView::kShellListControlId);

    frame.show();
    for (const QSize size : {QSize(300, 200), QSize(420, 160)}) {
        plain.resize(size);
        shell.resize(size);
        EXPECT_EQ(plain.GetListCtrl()->geometry(), QRect(QPoint(0, 0), size));
        EXPECT_EQ(shell.GetShellListCtrl()->geometry(), QRect(QPoint(0, 0), size));
    }
    plain.setFocus();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return plain.GetListCtrl()->hasFocus(); }, 2000));
}

TEST(IEShellListView, TheInternetFolderShowsTheBrowserAndAFolderShowsTheListAgain)
{
    const QString home = kvtest::CurrentHome();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Recordings")));
    const QString page = home + "/page.html";
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Station page</h1></body></html>");
    }
    QStringList addresses;
    kvtest::CTargetWidget frame([&addresses](const win::Message& msg) -> win::LRESULT {
        if (msg.message == ui::UM_SHELL_ADDRESS_TEXT)
            addresses << std::any_cast<QString>(msg.data);
        return 0;
    });
    frame.resize(600, 400);
    CUIDocument document;
    auto* view = new CIEShellListView(&frame);
    view->SetDocument(&document);
    ASSERT_TRUE(view->Create());
    view->setGeometry(0, 0, 600, 400);
    frame.show();
    CIEShellListCtrl* list = view->GetShellListCtrl();
    EXPECT_TRUE(shell::IsComputer(list->GetCurrentFolder())) << "starts in Computer";
    EXPECT_EQ(view->GetShownWindow(), list);

    // A folder's commands reach the list first: New Folder makes one in the folder shown.
    ChooseFolder(document, shell::IDListFromPath(home + "/Recordings"));
    ASSERT_EQ(list->GetFolder(), QDir::cleanPath(home + "/Recordings"));
    const int before = int(QDir(home + "/Recordings").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    EXPECT_TRUE(view->OnCommand(shellui::ID_NEW_FOLDER));
    EXPECT_EQ(QDir(home + "/Recordings").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), before + 1);

    ChooseFolder(document, CShellPidl::GetSpecialFolderLocation(shell::CSIDL_INTERNET));
    CHtmlCtrl* browser = view->GetBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(view->GetShownWindow(), browser);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->GetFolder(), QDir::cleanPath(home + "/Recordings")) << "the list stays where it was";

    // An address typed while the browser shows is loaded there.
    CShellAddressNotice notice;
    notice.address = QUrl::fromLocalFile(page).toString();
    EXPECT_EQ(win::SendMessage(view->GetSafeHwnd(), ui::UM_SHELL_NOTIFY, 1, 0, notice), 1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return browser->GetLocationUrl().endsWith("page.html"); }, 10000));
    frame.grab().save(kvtest::PicturePath(QStringLiteral("ie_shell_list_view_browser.png")));

    ChooseFolder(document, shell::IDListFromPath(home));
    EXPECT_EQ(view->GetShownWindow(), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(list->GetFolder(), QDir::cleanPath(home));

    // The Internet folder again: the browser that exists comes back and its address goes to the frame.
    ChooseFolder(document, CShellPidl::GetSpecialFolderLocation(shell::CSIDL_INTERNET));
    EXPECT_EQ(view->GetShownWindow(), browser);
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_TRUE(addresses.front().endsWith("page.html"));
    ChooseFolder(document, shell::IDListFromPath(home));
    frame.grab().save(kvtest::PicturePath(QStringLiteral("ie_shell_list_view.png")));
}
