// The list's event side: selection notices, group rows skipped by the keyboard, the header menu, deletion of the
// selected items and drops that ask the list only when the button is released.
#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_app.h"
#include "uiframework/widget_ids.h"

using namespace lists;

namespace {

// A list that writes down what reached it; it refuses to delete the items whose first cell says "keep".
class CNoticeList : public CUIODListCtrl
{
public:
    explicit CNoticeList(QWidget* parent)
        : CUIODListCtrl(true, parent)
    {
    }
    // Replaces the base handler with a plain record, so the tests can count the calls as well as
    // check their items.
    void OnSelChanged(int item) override { m_selChanged.push_back(item); }
    void ShowContextMenu(int item, int, const QPoint&) override { m_menus.push_back(item); }
    bool CanDeleteItem(int item) override { return GetItemText(item, 0) != "keep"; }
    // Accepts the drag and counts the question, which lets a test tell at what moment the list was
    // asked.
    bool OnDragOver(CDD_OleDropTargetInfo& info) override
    {
        ++m_dragOvers;
        m_overPoint = info.m_point;
        return true;
    }
    bool OnDrop(CDD_OleDropTargetInfo& info) override
    {
        m_dropText = info.m_data ? info.m_data->text() : QString();
        m_dropItem = info.m_listItem;
        // Read inside the handler because the highlight is taken away once the drop is done;
        // afterwards it would be -1.
        m_highlightAtDrop = GetDropHighlightItem();
        return true;
    }
    void OnInitItemMenuPopup(QMenu& menu, int index, bool) override
    {
        m_menuInits.push_back(index);
        // Greys one command, if the menu has it, as a mark that can be found again in the popup on
        // the screen.
        if (QAction* action = FindMenuCommand(menu, ID_VIEW_LIST))
            action->setEnabled(false);
    }

    std::vector<int> m_selChanged;
    std::vector<int> m_menus;
    int m_dragOvers = 0;
    QPoint m_overPoint;
    QString m_dropText;
    // -2 means that no drop came, as -1 is already the list's own answer for "no item".
    int m_dropItem = -2;
    int m_highlightAtDrop = -2;
    std::vector<int> m_menuInits;
};

// Puts a recording list into a parent window, so that tests can compare what the list hears
// through its virtual methods with what the parent gets as messages. Tests that need more from the
// parent set m_parentHandler.
class ListNotices : public testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(520, 320);
        kvtest::SetUpList(m_list, {{"Name", 150}, {"Genre", 90}, {"Bitrate", 70}});
        kvtest::FillRows(m_list,
                         {{"Radio One", "Pop", "128"},
                          {"keep", "Jazz", "192"},
                          {"Smooth", "Jazz", "128"},
                          {"Rock FM", "Rock", "320"},
                          {"Classic", "Classical", "256"}});
        m_parent.show();
        // The clicks are aimed at positions on the screen, so the tests start only when the window
        // is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
        Pump();
        // Cleared after the pump, so that notices from filling and showing the list do not count
        // in a test.
        m_parentSelections.clear();
        m_list.m_selChanged.clear();
    }

    // Notices pass through two queues: the wait runs Qt's events and timers, then the posted
    // window messages are delivered. A check right after an event, without this, sees the state
    // before the notices.
    static void Pump()
    {
        QTest::qWait(30);
        win::PumpPendingMessages();
    }

    QStringList Names() const { return kvtest::ColumnTexts(m_list, 0); }

    // The order of these members matters, as they are built from top to bottom. The application
    // object comes before the widgets, the record and the handler before the parent whose callback
    // uses them, and the parent before the list that takes its address. In reverse, the list is
    // destroyed before its parent.
    CUIApp m_app;
    std::vector<std::pair<int, win::HWND>> m_parentSelections;
    std::function<win::LRESULT(const win::Message&)> m_parentHandler;
    kvtest::CTargetWidget m_parent{[this](const win::Message& msg) {
        // The selection is recorded and the message still goes on to the test's handler, whose
        // answer becomes the parent's.
        if (msg.message == UM_LIST_ITEM_SELECTED)
            m_parentSelections.push_back({int(msg.wParam), reinterpret_cast<win::HWND>(msg.lParam)});
        return m_parentHandler ? m_parentHandler(msg) : win::LRESULT(0);
    }};
    CNoticeList m_list{&m_parent};
};

// Picks a command in the popup the list is about to show.
void ChooseInNextPopup(int commandId)
{
    // Must be called before the popup opens: the popup runs its own event loop, and the timer
    // fires inside it. The wanted entry is made the active one and Return chooses it, as a user
    // would with the keyboard.
    QTimer::singleShot(100, [commandId] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (int(GetActionCommandId(action)) == commandId)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace

TEST_F(ListNotices, MouseSelectionIsPostedOnceToParentAndList)
{
    CUIODListTreeView* view = m_list.GetTreeView();
    const QRect row = view->visualRect(m_list.GetModel()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(m_parentSelections.empty()) << "posted, so the parent sees the finished selection";
    Pump();
    // Exactly one notice may reach the parent, naming the row and carrying the list's window
    // handle, by which a parent of several lists can tell them apart.
    ASSERT_EQ(m_parentSelections.size(), 1u);
    EXPECT_EQ(m_parentSelections[0].first, 2);
    EXPECT_EQ(m_parentSelections[0].second, m_list.GetSafeHwnd());
    // The list hears it once from the selection and once more as the focused item.
    EXPECT_EQ(std::count(m_list.m_selChanged.begin(), m_list.m_selChanged.end(), 2), 2);
}

TEST_F(ListNotices, KeyboardSkipsGroupRowsInTheKeysDirection)
{
    m_list.GroupByColumn(1);
    ASSERT_EQ(
        Names(),
        QStringList({"[Classical]", "Classic", "[Jazz]", "keep", "Smooth", "[Pop]", "Radio One", "[Rock]", "Rock FM"}));
    CUIODListTreeView* view = m_list.GetTreeView();
    // Before any key, a click on a group row selects nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m_list.GetModel()->index(2, 0)).center());
    Pump();
    EXPECT_EQ(m_list.GetSelectedCount(), 0);
    view->setFocus();
    // Smooth is row 4 now, and the row below it is the "[Pop]" group row, so the next key has
    // something to skip.
    m_list.SelectItem(4);
    Pump();
    QTest::keyClick(view, Qt::Key_Down);
    Pump();
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 6) << "down from Smooth lands below the Pop group row";
    EXPECT_EQ(m_list.GetSelectedCount(), 1);
    QTest::keyClick(view, Qt::Key_Up);
    Pump();
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 4) << "up lands above it";
    for (const auto& [item, window] : m_parentSelections)
        EXPECT_FALSE(m_list.IsGroupRow(item)) << "a group row is never reported selected";
}

TEST_F(ListNotices, HeaderMenuOpensAtTheReleaseHidesAColumnAndColumnsBringsItBack)
{
    QHeaderView* header = m_list.GetHeader();
    QWidget* headerViewport = header->viewport();
    const QPoint onGenre(header->sectionViewportPosition(1) + 5, 5);
    // The platform's menu event comes with the right press: no menu yet (one that opened is closed and told).
    bool openedAtThePress = false;
    // The timer fires within the 250 ms wait below. If a menu did open at the press, it is closed
    // here; its own loop would otherwise hold up the test.
    QTimer::singleShot(150, [&openedAtThePress] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            openedAtThePress = true;
            popup->close();
        }
    });
    QTest::mousePress(headerViewport, Qt::RightButton, {}, onGenre);
    // A simulated press brings no context menu event with it, so the one the platform would send
    // is made by hand.
    QContextMenuEvent press(QContextMenuEvent::Mouse, onGenre, headerViewport->mapToGlobal(onGenre));
    QApplication::sendEvent(headerViewport, &press);
    QTest::qWait(250);
    EXPECT_FALSE(openedAtThePress);
    ChooseInNextPopup(ID_HIDE_COLUMN);
    QTest::mouseRelease(headerViewport, Qt::RightButton, {}, onGenre);
    QTRY_VERIFY(m_list.IsColumnHidden(1));
    EXPECT_EQ(m_list.GetColumnCount(), 3) << "hidden, not removed";
    EXPECT_EQ(m_list.GetHeaderContextColumn(), -1);

    // Set up before the menu is opened, because the columns dialog comes up while ShowHeaderMenu
    // is still running. Ticking "Genre" and accepting brings back the column hidden above.
    kvtest::OnModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CLCColumnsDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->GetCheckList()->findItems("Genre", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
        dialog->accept();
    });
    ChooseInNextPopup(ID_COLUMNS);
    // The column is checked right after this call, so the menu and the dialog must both have
    // finished inside it.
    m_list.ShowHeaderMenu(header->mapToGlobal(QPoint(5, 5)), 0);
    EXPECT_FALSE(m_list.IsColumnHidden(1));
}

TEST_F(ListNotices, DeleteWithThreeSelectedOneRefusedDeletesTwo)
{
    // Selects Radio One, keep and Rock FM; selecting one more item leaves the others selected. The
    // list refuses the middle one, so rows 0 and 3 are the ones to go.
    for (int item : {0, 1, 3})
        m_list.SelectItem(item);
    QString asked;
    kvtest::OnModal([&asked](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // The question is kept before the answer is given and compared outside, after the box has
        // closed.
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    QTest::keyClick(m_list.GetTreeView(), Qt::Key_Delete);
    Pump();
    Pump();
    EXPECT_EQ(asked, "Are you sure you want to delete the selected items?");
    EXPECT_EQ(Names(), QStringList({"keep", "Smooth", "Classic"}));
    // The row at the index the last selected item had is selected afterwards; the refused one is not.
    EXPECT_EQ(m_list.GetSelectedCount(), 1);
    // Classic was row 4; with the two rows above it deleted it is row 2.
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 2);

    // No keeps everything.
    m_list.SelectItem(1);
    kvtest::OnModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click(); });
    QTest::keyClick(m_list.GetTreeView(), Qt::Key_Delete);
    Pump();
    Pump();
    EXPECT_EQ(m_list.GetItemCount(), 3);
}

TEST_F(ListNotices, ADropAsksTheListOnlyWhenTheButtonIsReleased)
{
    QWidget* target = m_list.GetTreeView()->viewport();
    // The events only point to this data, so it has to outlive them all.
    QMimeData data;
    data.setText("{Jazz FM|http://jazz.example/|Jazz|UK|}");
    // The centre of row 3 is the point of both the enter and the drop, which is why the drop must
    // report item 3.
    const QPoint at = m_list.GetTreeView()->visualRect(m_list.GetModel()->index(3, 0)).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    for (int y : {5, 20, 40}) {
        QDragMoveEvent over(QPoint(20, y), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &over);
        EXPECT_TRUE(over.isAccepted()) << "every move is accepted without asking";
    }
    EXPECT_EQ(m_list.m_dragOvers, 0);

    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // This single question belongs to the release: the count was still 0 after the enter and the
    // three moves.
    EXPECT_EQ(m_list.m_dragOvers, 1);
    EXPECT_EQ(m_list.m_dropText, "{Jazz FM|http://jazz.example/|Jazz|UK|}");
    EXPECT_EQ(m_list.m_dropItem, 3);
    EXPECT_EQ(m_list.m_highlightAtDrop, 3) << "the row the drop lands on is highlighted while it is handled";
    EXPECT_EQ(m_list.GetDropHighlightItem(), -1) << "and no longer once the drop is done";
    EXPECT_TRUE(drop.isAccepted());
    // The drag's source reads this action to learn what happened; with no effect reported, it has
    // no reason to remove its own data as after a move.
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "a list that handled the drop reports no effect";
}

TEST_F(ListNotices, WithDragAndDropOffTheDropMessagesAnswerOneAndGoNoFurther)
{
    m_list.SetDragDrop(false);
    CDD_OleDropTargetInfo info(m_list.GetSafeHwnd());
    for (const win::UINT message :
         {dragdrop::UM_DD_DRAGENTER, dragdrop::UM_DD_DRAGOVER, dragdrop::UM_DD_DROP, dragdrop::UM_DD_DRAGLEAVE}) {
        // Sent and not posted, so the answer comes back at once. The value 1 with no call counted
        // below shows that the messages end in the window handling.
        EXPECT_EQ(win::SendMessage(m_list.GetSafeHwnd(), message, win::WPARAM(&info), 0), 1) << message;
    }
    EXPECT_EQ(m_list.m_dragOvers, 0);
}

TEST_F(ListNotices, DraggingSelectedItemsOffersTheirDataToTheParent)
{
    int one = 1;
    int three = 3;
    // Only the addresses of the two numbers matter: they are attached to rows 0 and 2 and must
    // come back in the same order with the dragged data.
    m_list.GetItemBaseRecord(0)->SetUserData(&one);
    m_list.GetItemBaseRecord(2)->SetUserData(&three);
    m_list.SelectItem(0);
    m_list.SelectItem(2);

    std::vector<int> items;
    CCF_ItemData userData;
    CCF_Text text;
    CCF_RightMenu right;
    CCF_Window window;
    int asked = 0;
    m_parentHandler = [&](const win::Message& msg) {
        if (msg.message != dragdrop::UM_DD_BEGINDRAG)
            return win::LRESULT(0);
        ++asked;
        // The item numbers come as a plain array ended by a negative value, with no count beside
        // it.
        for (const int* item = reinterpret_cast<const int*>(msg.wParam); *item >= 0; ++item)
            items.push_back(*item);
        // The formats are read inside the handler, while the sender's data is certain to be alive,
        // and checked after the drag attempt is over.
        const auto* data = reinterpret_cast<const QMimeData*>(msg.lParam);
        const CQKClipboardData& table = GetClipboardFormatTable();
        table.ReadObject(data, &userData, dragdrop::CF_INDEX_ITEMDATA);
        table.ReadObject(data, &text, dragdrop::CF_INDEX_TEXT);
        table.ReadObject(data, &right, dragdrop::CF_INDEX_RIGHTMENU);
        table.ReadObject(data, &window, dragdrop::CF_INDEX_WINDOW);
        return win::LRESULT(0); // nobody takes it: no drag runs
    };

    QWidget* viewport = m_list.GetTreeView()->viewport();
    const QPoint start = m_list.GetTreeView()->visualRect(m_list.GetModel()->index(2, 0)).center();
    // The events are built by hand so that the move can carry the held right button: no button
    // changes in a move, but the set of pressed buttons must contain it.
    QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // Three pixels past the start distance, so that the move counts as a drag and not as a shaky
    // click.
    const QPoint away = start + QPoint(0, QApplication::startDragDistance() + 3);
    QMouseEvent move(QEvent::MouseMove, away, viewport->mapToGlobal(away), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);

    ASSERT_EQ(asked, 1);
    // The press is on row 2 alone, yet the whole selection is offered, in row order.
    EXPECT_EQ(items, std::vector<int>({0, 2}));
    EXPECT_EQ(userData.GetValues(), std::vector<void*>({&one, &three}));
    // The text format carries the first item's name only, unlike the item data, which has a value
    // for both rows.
    EXPECT_EQ(text.GetText(), "Radio One");
    EXPECT_TRUE(right.GetFlag());
    EXPECT_EQ(window.m_window, m_list.GetSafeHwnd());
}

TEST_F(ListNotices, ContextMenusOpenAtTheRightReleaseAndByKey)
{
    CUIODListTreeView* view = m_list.GetTreeView();
    QWidget* viewport = view->viewport();
    // Plays a whole right click and checks halfway that no menu was asked for. The count is
    // compared with the one before the pump, so the helper can be used again after earlier menus.
    auto rightClick = [&](const QPoint& point) {
        QTest::mousePress(viewport, Qt::RightButton, {}, point);
        // The platform's menu event comes with the press: it opens nothing, the release does.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        const size_t before = m_list.m_menus.size();
        Pump();
        EXPECT_EQ(m_list.m_menus.size(), before) << "nothing before the release";
        QTest::mouseRelease(viewport, Qt::RightButton, {}, point);
        Pump();
    };
    // The point is below the last of the five rows, so no item is under it.
    rightClick(QPoint(20, viewport->height() - 5));
    EXPECT_TRUE(m_list.m_menus.empty()) << "empty space opens nothing while the header menu is on";
    rightClick(view->visualRect(m_list.GetModel()->index(3, 0)).center());
    EXPECT_EQ(m_list.m_menus, std::vector<int>({3}));
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 3) << "the right press selected the row the menu is for";

    m_list.SelectItem(1);
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(m_list.m_menus, std::vector<int>({3, 1}));
    // A keyboard event carries no useful mouse position, so the menu has to be opened for the
    // selected item. Row 1 comes first in the selection.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), view->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(view, &menuKey);
    Pump();
    EXPECT_EQ(m_list.m_menus, std::vector<int>({3, 1, 1})) << "the menu key opens the first selected item's menu";
}

// The hand's path: presses and moves on the viewport, the row not selected before.
class ListDragByHand : public ListNotices
{
protected:
    void SetUp() override
    {
        ListNotices::SetUp();
        // Records every drag the list offers as its row numbers and the right-button flag.
        // Answering 0 keeps a real drag from starting, which would block the test in its own loop.
        m_parentHandler = [this](const win::Message& msg) {
            if (msg.message != dragdrop::UM_DD_BEGINDRAG)
                return win::LRESULT(0);
            std::vector<int> items;
            for (const int* item = reinterpret_cast<const int*>(msg.wParam); *item >= 0; ++item)
                items.push_back(*item);
            CCF_RightMenu right;
            GetClipboardFormatTable().ReadObject(reinterpret_cast<const QMimeData*>(msg.lParam), &right,
                                                 dragdrop::CF_INDEX_RIGHTMENU);
            m_drags.push_back({items, right.GetFlag()});
            return win::LRESULT(0); // nobody takes it: no drag runs
        };
        // Row 0 is selected from the start, so a drag from another row shows whether the press
        // replaced the selection or kept it.
        m_list.SelectItem(0);
        Pump();
    }

    QWidget* Viewport() const { return m_list.GetTreeView()->viewport(); }
    QPoint RowCentre(int row) const
    {
        return m_list.GetTreeView()->visualRect(m_list.GetModel()->index(row, 0)).center();
    }
    // A negative distance goes up, which the tests near the bottom of the list use.
    static QPoint Down(const QPoint& from, int by) { return from + QPoint(0, by); }

    std::vector<std::pair<std::vector<int>, bool>> m_drags;
};

TEST_F(ListDragByHand, PressAndMoveOnAnUnselectedRowDragsThatRowAlone)
{
    const QPoint start = RowCentre(3);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    // Two pixels are a small tremble of the hand, below the start distance, and must not begin a
    // drag.
    QTest::mouseMove(Viewport(), Down(start, 2));
    EXPECT_TRUE(m_drags.empty()) << "no drag inside the start distance";
    QTest::mouseMove(Viewport(), Down(start, QApplication::startDragDistance() + 3));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Down(start, QApplication::startDragDistance() + 3));
    ASSERT_EQ(m_drags.size(), 1u);
    // Row 0 was selected before the press; its absence here shows that the press had replaced the
    // selection by the time the drag began.
    EXPECT_EQ(m_drags[0].first, std::vector<int>({3})) << "the pressed row became the selection and is dragged";
    EXPECT_FALSE(m_drags[0].second);
    EXPECT_EQ(m_list.GetSelectedCount(), 1) << "the move did not extend the selection";
}

TEST_F(ListDragByHand, PressAndMoveOnASelectedRowDragsTheWholeSelection)
{
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
    const QPoint start = RowCentre(2);
    // This press has no modifier and would normally select row 2 alone. On a row already selected
    // it must leave the selection as it is, or the drag would lose row 0.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(Viewport(), Down(start, QApplication::startDragDistance() + 3));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, start);
    ASSERT_EQ(m_drags.size(), 1u);
    EXPECT_EQ(m_drags[0].first, std::vector<int>({0, 2}));
}

TEST_F(ListDragByHand, RightPressAndMoveDragsWithTheRightFlagAndOpensNoMenu)
{
    const QPoint start = RowCentre(4);
    QTest::mousePress(Viewport(), Qt::RightButton, {}, start);
    const QPoint end = Down(start, -(QApplication::startDragDistance() + 3));
    QTest::mouseMove(Viewport(), end);
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, end);
    // A menu could still arrive through the queues, so they are run before the check that none was
    // opened.
    Pump();
    ASSERT_EQ(m_drags.size(), 1u);
    EXPECT_EQ(m_drags[0].first, std::vector<int>({4}));
    EXPECT_TRUE(m_drags[0].second) << "the right button's drag says so to the drop";
    EXPECT_TRUE(m_list.m_menus.empty()) << "a drag began, so the release opens no menu";
}

TEST_F(ListDragByHand, PressAndMoveFromEmptySpaceStartsNoDrag)
{
    // Starts below the last row and moves up. Row 0 is still selected, so a drag that looked only
    // at the selection would start here by mistake.
    const QPoint start(20, Viewport()->height() - 5);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(Viewport(), Down(start, -(QApplication::startDragDistance() + 3)));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(m_drags.empty());
}

TEST_F(ListNotices, SelectAllIsOneNoticeForTheCurrentRow)
{
    // With 2000 rows selected at one stroke, a notice for each row would be plain to see in the
    // count.
    std::vector<QStringList> rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QString::number(i), "Pop", "128"});
    kvtest::FillRows(m_list, rows);
    CUIODListTreeView* view = m_list.GetTreeView();
    m_list.SelectItem(3);
    Pump();
    // The notices of the single selection above are dropped, so what follows belongs to Ctrl+A
    // alone.
    m_parentSelections.clear();
    m_list.m_selChanged.clear();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(m_list.GetSelectedCount(), m_list.GetItemCount());
    ASSERT_EQ(m_parentSelections.size(), 1u) << "one change, one notice";
    EXPECT_EQ(m_parentSelections[0].first, 0) << "the current row was selected before: the first new one is named";
    EXPECT_EQ(m_list.m_selChanged, std::vector<int>({0}));

    // A range whose rows include the current one names that row.
    m_list.GetTreeView()->clearSelection();
    Pump();
    m_parentSelections.clear();
    // Both clicks come before the pump, yet two notices are expected, one for each change. The
    // second names row 4, the current row of the range 1 to 4.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m_list.GetModel()->index(1, 0)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(m_list.GetModel()->index(4, 0)).center());
    Pump();
    ASSERT_EQ(m_parentSelections.size(), 2u);
    EXPECT_EQ(m_parentSelections[1].first, 4);
}

TEST_F(ListNotices, ChangeFontSetsTheChosenFontOnTheList)
{
    // Cancelling has to come first: the size 23 set by the accepted dialog would remain on the
    // list and make the cancelled case look wrong.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        kvtest::OnModal([ok](QWidget* modal) {
            auto* dialog = qobject_cast<QFontDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            QFont chosen = dialog->currentFont();
            chosen.setPointSize(23);
            dialog->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
        // The command counts as handled in both cases, also when the user cancels the dialog.
        EXPECT_TRUE(m_list.OnCommand(ID_CHANGE_FONT));
        EXPECT_EQ(m_list.GetListFont().pointSize() == 23, ok);
    }
}

TEST_F(ListNotices, ViewMenuFollowsTheViewAndStyles)
{
    struct Case
    {
        const char* name;
        int view;
        int marked;
        bool detailsItems;
    };
    const Case cases[] = {
        {"details", kViewDetails, ID_VIEW_DETAILS, true},
        {"list", kViewList, ID_VIEW_LIST, false},
        {"small icons", kViewSmallIcon, ID_VIEW_SMALL_ICONS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_list.SetViewType(c.view);
        // A fresh menu is loaded for each view, so checks and greyed entries of the case before
        // cannot hide a missing update.
        QMenu bar;
        ASSERT_TRUE(LoadMenuResource(kViewMenuId, bar));
        QMenu* menu = GetSubMenu(bar, 0);
        m_list.InitViewMenu(*menu);
        // Goes through all five view commands, so that a second entry left checked is found as
        // well as a missing one.
        for (const int id : {ID_VIEW_LARGE_ICONS, ID_VIEW_SMALL_ICONS, ID_VIEW_DETAILS, ID_VIEW_LIST, ID_VIEW_REPORT})
            EXPECT_EQ(FindMenuCommand(*menu, id)->isChecked(), id == c.marked) << id;
        for (const int id : {ID_FULL_ROW_SELECTION, ID_GRID_LINES, ID_COLUMN_SIZING, ID_COLUMN_ORDERING, ID_GROUPS})
            EXPECT_EQ(FindMenuCommand(*menu, id)->isEnabled(), c.detailsItems) << id;
        EXPECT_EQ(FindMenuCommand(*menu, ID_RENAME)->isEnabled(), c.detailsItems);
        EXPECT_EQ(FindMenuCommand(*menu, ID_COLUMN_SIZING)->isChecked(), m_list.IsColumnSizing());
        QAction* size = FindMenuCommand(*menu, ID_THUMBNAILS_128);
        EXPECT_TRUE(size->isChecked()) << "the default thumbnail size";
        // The size command's parent is the submenu it sits in, where the size in use must also be
        // the default entry.
        EXPECT_EQ(qobject_cast<QMenu*>(size->parent())->defaultAction(), size);
    }
}

TEST_F(ListDragByHand, WithoutDragAndDropARightClickThatMovesStillOpensTheMenu)
{
    m_list.SetDragDrop(false);
    const QPoint start = RowCentre(2);
    QTest::mousePress(Viewport(), Qt::RightButton, {}, start);
    const QPoint end = Down(start, QApplication::startDragDistance() + 3);
    QTest::mouseMove(Viewport(), end);
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, end);
    Pump();
    EXPECT_TRUE(m_drags.empty());
    // The expected row is read from the view at the release point, because the move may have
    // crossed into the row below, depending on the row height.
    EXPECT_EQ(m_list.m_menus, std::vector<int>({m_list.GetTreeView()->indexAt(end).row()}))
        << "the menu of the row under the release";
}

TEST_F(ListNotices, AHeldArrowKeyIsToldOnceWhenItIsLetGo)
{
    CUIODListTreeView* view = m_list.GetTreeView();
    view->setFocus();
    m_list.SelectItem(0);
    Pump();
    m_parentSelections.clear();
    // A key held down: the first press, then the keyboard's repeats.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat, so the first press is a real
        // one and the next two are repeats, going from row 0 to row 3.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(view, &press);
        Pump();
    }
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 3);
    ASSERT_EQ(m_parentSelections.size(), 1u) << "the first press is told at once, the repeats wait";
    EXPECT_EQ(m_parentSelections[0].first, 1);
    EXPECT_TRUE(m_list.IsKeyTimerRunning());
    // Waits out several periods of the key timer, to show that time alone does not end the hold.
    QTest::qWait(3 * kKeyTimerMs);
    Pump();
    EXPECT_EQ(m_parentSelections.size(), 1u) << "nothing while the key is still down";

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    // The notice needs the timer and then the message queue, so the condition itself pumps the
    // messages until the second one has arrived.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        win::PumpPendingMessages();
        return m_parentSelections.size() == 2;
    }));
    EXPECT_EQ(m_parentSelections[1].first, 3) << "one notice, for the row the selection came to rest on";
    EXPECT_FALSE(m_list.IsKeyTimerRunning());

    // Held again, and the focus leaves before the key is let go: the release never comes, the wait still ends.
    for (int i = 0; i < 2; ++i) {
        // The first Up goes from row 3 to 2 and is told at once, as the third notice. The repeat
        // goes on to row 1 and has to wait.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(view, &press);
        Pump();
    }
    // Stands in for the missing release: losing the focus ends the hold, and the fourth notice
    // names row 1, where the selection stopped.
    QFocusEvent away(QEvent::FocusOut);
    QApplication::sendEvent(view, &away);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        win::PumpPendingMessages();
        return m_parentSelections.size() == 4;
    }));
    EXPECT_EQ(m_parentSelections[3].first, 1);
}

// A list with an item menu of its own (the view menu's "View" popup stands in for one).
class CItemMenuList : public CNoticeList
{
public:
    using CNoticeList::CNoticeList;
    // Goes past the recording version of CNoticeList to the base, so a real menu opens, while the
    // inherited OnInitItemMenuPopup still records and greys.
    void ShowContextMenu(int item, int column, const QPoint& global) override
    {
        CUIODListCtrl::ShowContextMenu(item, column, global);
    }
};

TEST_F(ListNotices, AnItemMenuIsMadeReadyByTheListBeforeItShows)
{
    CItemMenuList list(&m_parent);
    kvtest::SetUpList(list, {{"Name", 150}});
    kvtest::FillRows(list, {{"Radio One"}, {"Smooth"}});
    list.SetViewMenu(false);
    list.SetItemMenu(kViewMenuId, 0);
    list.show();
    Pump();
    bool listGreyed = false;
    // Set before the right click, as the menu holds the test in its own loop. The timer looks at
    // the command in the menu on the screen and then closes it, which lets the click return.
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        if (QAction* action = FindMenuCommand(*menu, ID_VIEW_LIST))
            listGreyed = !action->isEnabled();
        menu->close();
    });
    QWidget* viewport = list.GetTreeView()->viewport();
    const QPoint at = list.GetTreeView()->visualRect(list.GetModel()->index(1, 0)).center();
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    Pump();
    // One call is expected, with 0 and not the clicked row 1: the index is that of the popup given
    // to SetItemMenu, not of the item.
    EXPECT_EQ(list.m_menuInits, std::vector<int>({0}));
    EXPECT_TRUE(listGreyed) << "what the list greyed is greyed in the menu shown";
}
