// The tree views of a document: the tree fills its view and takes its focus, a selection in the shell tree makes a
// folder list of the same document show that folder, the desktop tree is loaded once, status texts go to the frame.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/shell/ie_shell_explorer_list_view.h"
#include "uiframework/shell/ie_shell_tree_ctrl.h"
#include "uiframework/shell/ui_list_view.h"
#include "uiframework/shell/ui_tree_view.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"

namespace {

// A view that writes down the updates the document gives it.
class CRecordingView : public CUIView
{
public:
    struct CUpdate
    {
        CUIView* sender;
        win::WPARAM hint;
        void* object;
    };
    // The target part ends here, before m_updates and the WindowProc override below are gone.
    ~CRecordingView() override { DestroyTarget(); }
    void OnUpdate(CUIView* sender, win::WPARAM hint, void* object) override
    {
        m_updates.push_back({sender, hint, object});
    }
    std::vector<CUpdate> m_updates;

protected:
    // Answers zero and passes nothing to CUIView, so messages leave no trace in this view; the
    // tests look at OnUpdate alone.
    win::LRESULT WindowProc(const win::Message&) override { return 0; }
};

} // namespace

TEST(UITreeView, TheTreeFillsTheViewTakesItsFocusAndItsSelectionUpdatesTheOtherViews)
{
    kvtest::CTargetWidget frame;
    frame.resize(500, 400);
    // Declared after the frame and so destroyed before it: the views, which the frame deletes as
    // its children, are still alive when the document ends.
    CUIDocument document;
    auto* view = new CUITreeView(&frame);
    auto* other = new CRecordingView;
    // The class has no constructor that takes a parent, so the view joins the frame here and is
    // deleted with it.
    other->setParent(&frame);
    view->SetDocument(&document);
    other->SetDocument(&document);
    ASSERT_TRUE(view->Create());
    view->setGeometry(10, 10, 300, 200);
    frame.show();
    kvtest::RunEventsFor(20);
    CUITreeCtrl* tree = view->GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    // The view stands at 10, 10 in the frame, but the tree's geometry is relative to the view and
    // therefore starts at 0, 0.
    EXPECT_EQ(tree->geometry(), QRect(0, 0, 300, 200));
    view->resize(250, 150);
    // Checked without running events in between: the tree has to follow within the resize itself.
    EXPECT_EQ(tree->geometry(), QRect(0, 0, 250, 150));

    view->setFocus();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return tree->hasFocus(); }, 2000)) << "the focus goes on to the tree";

    const HTREEITEM first = tree->InsertItem(TVI_ROOT, QStringLiteral("First"));
    const HTREEITEM second = tree->InsertItem(TVI_ROOT, QStringLiteral("Second"));
    ASSERT_TRUE(first && second);
    // The second item is clicked so that an update naming the first one would be noticed. The
    // item's rectangle is in viewport coordinates, which is why the viewport receives the click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(second).center());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !other->m_updates.empty(); }, 2000));
    // A reference into the vector: another update could move the elements, so no events may run
    // before its last use below.
    const CRecordingView::CUpdate& update = other->m_updates.back();
    EXPECT_EQ(update.hint, kSelectionHint);
    ASSERT_NE(update.object, nullptr);
    EXPECT_EQ(static_cast<CRefresh*>(update.object)->m_item, second);
    frame.grab().save(kvtest::PicturePath(QStringLiteral("ui_tree_view.png")));
}

TEST(IEShellTreeView, ChoosingAFolderInTheTreeShowsItInTheListOfTheSameDocument)
{
    const QString home = kvtest::CurrentHome();
    // mkpath() makes the missing parents too, so Music itself exists for the song written into it
    // below.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Music/Rock")));
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Podcasts")));
    QFile song(home + "/Music/song.mp3");
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    // Declared before the frame, whose handler holds a reference to it, so it outlives that
    // handler.
    QStringList status;
    kvtest::CTargetWidget frame([&status](const win::Message& msg) -> win::LRESULT {
        if (msg.message == WM_SETMESSAGESTRING)
            status << std::any_cast<QString>(msg.data);
        return 0;
    });
    frame.resize(700, 400);
    CUIDocument document;
    auto* treeView = new CIEShellTreeView(&frame);
    auto* listView = new CIEShellListView(&frame);
    treeView->SetDocument(&document);
    listView->SetDocument(&document);
    ASSERT_TRUE(treeView->Create());
    ASSERT_TRUE(listView->Create());
    treeView->setGeometry(0, 0, 250, 400);
    listView->setGeometry(250, 0, 450, 400);
    frame.show();
    EXPECT_EQ(treeView->GetTreeCtrl()->property("kvControlId").toInt(), CIEShellTreeView::kShellTreeControlId);

    // The first initial update roots the tree at the desktop; a second one does not load it again.
    treeView->OnInitialUpdate();
    ASSERT_TRUE(treeView->IsTreeLoaded());
    CIEShellTreeCtrl* tree = treeView->GetShellTreeCtrl();
    EXPECT_EQ(tree->GetRootPath(), QDir::cleanPath(home));
    // Moves the root away from the desktop folder on purpose. If the second initial update loaded
    // the tree again, the root would be back at home and the check after it would fail.
    ASSERT_TRUE(treeView->LoadTree(home + "/Music"));
    treeView->OnInitialUpdate();
    EXPECT_EQ(tree->GetRootPath(), QDir::cleanPath(home + "/Music")) << "not reloaded";
    // Back to home, since the Music item can be found and clicked only while it lies below the
    // root.
    ASSERT_TRUE(treeView->LoadTree(home));
    // The root's children must be in the tree before FindItemByPath is asked for one of them.
    tree->ExpandRoot();
    kvtest::RunEventsFor(50);

    const HTREEITEM music = tree->FindItemByPath(QDir::cleanPath(home + "/Music"));
    ASSERT_NE(music, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(music).center());
    CIEShellListCtrl* list = listView->GetShellListCtrl();
    // The click is followed through the document to the list by running events until the folder
    // matches, or failing after the limit and printing the folder the list did show.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetFolder() == QDir::cleanPath(home + "/Music"); }, 3000))
        << list->GetFolder().toStdString();
    // The list fills on a worker.
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [&] { return !list->IsFilling() && list->FindRow(QDir::cleanPath(home + "/Music/song.mp3")) >= 0; }, 10000));
    // A file folder is shown by the list, not by the browser that the view can put in its place.
    EXPECT_EQ(listView->GetShownWindow(), list);

    // Sent to the tree view, not to the frame, so the text arrives in status only if the view
    // hands it up. Comparing the whole list also proves that no other status text came earlier in
    // the test.
    win::SendMessage(treeView->GetSafeHwnd(), WM_SETMESSAGESTRING, 0, 0, QStringLiteral("Ready"));
    EXPECT_EQ(status, QStringList{QStringLiteral("Ready")}) << "the status text reaches the frame";
    frame.grab().save(kvtest::PicturePath(QStringLiteral("ie_shell_tree_view.png")));
}

// The explorer list view in the same document as a shell tree view follows the folder chosen in the tree.
TEST(IEShellTreeView, ChoosingAFolderInTheTreeShowsItInTheExplorerOfTheSameDocument)
{
    const QString home = kvtest::CurrentHome();
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Music/Rock")));
    kvtest::CTargetWidget frame;
    frame.resize(700, 400);
    CUIDocument document;
    auto* treeView = new CIEShellTreeView(&frame);
    auto* explorer = new CIEShellExplorerListView(&frame);
    // Has to be set before Create(). The explorer then does not browse on its own at creation, and
    // the path it shows later comes from the tree.
    explorer->SetBrowseOnCreate(false);
    treeView->SetDocument(&document);
    explorer->SetDocument(&document);
    ASSERT_TRUE(treeView->Create());
    explorer->Create();
    treeView->setGeometry(0, 0, 250, 400);
    explorer->setGeometry(250, 0, 450, 400);
    frame.show();
    // Loads the root directly, without OnInitialUpdate(), which is enough for a selection to reach
    // the other view.
    ASSERT_TRUE(treeView->LoadTree(home));
    CIEShellTreeCtrl* tree = treeView->GetShellTreeCtrl();
    tree->ExpandRoot();
    const HTREEITEM music = tree->FindItemByPath(QDir::cleanPath(home + "/Music"));
    ASSERT_NE(music, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetItemRect(music).center());
    // The explorer is polled, because its path need not have changed by the time the click
    // returns.
    EXPECT_TRUE(
        kvtest::RunEventsUntil([&] { return explorer->GetDisplayPath() == QDir::cleanPath(home + "/Music"); }, 3000))
        << explorer->GetDisplayPath().toStdString();
}
