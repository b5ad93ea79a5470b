/*
 * Checks in-place editing of list cells, and the drop-down list used beside it, by sending mouse,
 * key and focus events to real widgets. The fixture shows a small three-row list; its tests open
 * an editor on a cell, end it with a key or a lost focus and read the cell back. Where a test goes
 * on after an edit, it first runs the event loop so the old editor is gone before the next step.
 * The last two tests build the drop-down directly on a parent widget and watch its toggle messages
 * and its end callback.
 */
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace lists;

namespace {

// A list that refuses texts starting with "!", as a station list refuses names it cannot store.
class CPickyList : public CUIODListCtrl
{
public:
    CPickyList()
        : CUIODListCtrl(false)
    {
    }
    // The text alone decides, so "!bad" is refused in whatever cell it is typed, while an empty
    // text is accepted.
    bool CanSetCellText(int, int, const QString& text) override { return !text.startsWith(u'!'); }
};

class ListEditors : public testing::Test
{
protected:
    void SetUp() override
    {
        // The columns add up to 400 in a list 420 wide, so column 2 starts out in view. The
        // scrolling test relies on breaking this by widening column 1.
        kvtest::SetUpList(m_list, {{"Name", 150}, {"Genre", 100}, {"Country", 150}}, {420, 240});
        kvtest::FillRows(m_list, {{"One", "Jazz", "Norway"}, {"Two", "Rock", "Chile"}, {"Three", "Pop", "Peru"}});
        m_list.show();
        kvtest::RunEventsFor(20);
    }
    // The cell rectangle is in the list's coordinates, but the clicks go to the tree view's
    // viewport, so the point has to be mapped before use.
    QPoint CellPoint(int item, int column) const
    {
        return m_list.GetTreeView()->viewport()->mapFrom(&m_list, m_list.GetSubItemRect(item, column).center());
    }
    // The cast yields null when no editor is open and also when the editor is of another type, so
    // a null here means "no text editor".
    CInPlaceEdit* Editor() const { return qobject_cast<CInPlaceEdit*>(m_list.GetInPlaceEditor()); }
    // The event goes straight to the editor and is handled before the call returns, so the result
    // does not depend on the window really having the keyboard focus.
    static void LoseFocus(QWidget* editor)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(editor, &out);
    }

    CPickyList m_list;
};

} // namespace

TEST_F(ListEditors, CtrlClickOnTheFocusedItemEditsExactlyThatCell)
{
    QWidget* viewport = m_list.GetTreeView()->viewport();
    // Row 1 must be the focused item before the Ctrl+click; the same click on row 2 further down
    // opens no editor.
    m_list.SelectItem(1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 1));
    CInPlaceEdit* editor = Editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Rock");
    EXPECT_EQ(editor->selectedText(), "Rock");
    const QRect cell = m_list.GetSubItemRect(1, 1);
    // The editor's geometry is relative to the viewport and the cell's rectangle to the list, so
    // the box is mapped to the list before the edges are compared.
    const QRect box(viewport->mapTo(&m_list, editor->geometry().topLeft()), editor->size());
    EXPECT_GE(box.left(), cell.left());
    EXPECT_LE(box.right(), cell.right());
    LoseFocus(editor);
    kvtest::RunEventsFor(10);

    // On another item Ctrl+click only selects; on empty space it does nothing at all.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellPoint(2, 0));
    EXPECT_FALSE(Editor());
    EXPECT_TRUE(m_list.IsItemSelected(2));
    // Counted after row 2 was selected, so the click below the last row is shown to neither add to
    // the selection nor clear it.
    const int selected = m_list.GetSelectedCount();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(10, viewport->height() - 5));
    EXPECT_FALSE(Editor());
    EXPECT_EQ(m_list.GetSelectedCount(), selected);
}

TEST_F(ListEditors, TheEndOfAnEditStoresOrKeepsTheText)
{
    // The cases share one cell and build on each other: escape must leave the "Blues" of the first
    // case, and the refused text must leave the "Soul" of the third. Reordering them breaks the
    // expected texts.
    const struct
    {
        const char* what;
        const char* typed;
        int end; // 0: lose the focus
        const char* stored;
    } cases[] = {{"enter stores", "Blues", Qt::Key_Return, "Blues"},
                 {"escape keeps", "Metal", Qt::Key_Escape, "Blues"},
                 {"a click elsewhere stores", "Soul", 0, "Soul"},
                 {"a refused text is dropped", "!bad", Qt::Key_Return, "Soul"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_list.EditCell(0, 1);
        CInPlaceEdit* editor = Editor();
        ASSERT_TRUE(editor);
        // Typing replaces the old text because the editor opens with it selected; otherwise the
        // first case would store "Jazz" and "Blues" joined.
        QTest::keyClicks(editor, c.typed);
        if (c.end)
            QTest::keyClick(editor, Qt::Key(c.end));
        else
            LoseFocus(editor);
        kvtest::RunEventsFor(10);
        EXPECT_FALSE(Editor());
        EXPECT_EQ(m_list.GetItemText(0, 1), c.stored);
    }
}

TEST_F(ListEditors, NarrowColumnsAreNotEditedAndFarColumnsScrollIntoView)
{
    m_list.SetColumnWidth(1, 4);
    m_list.EditCell(0, 1);
    EXPECT_FALSE(Editor());

    // Columns 0 and 1 now take 150 + 300 = 450, more than the list's 420, so column 2 lies past
    // the right edge until the list scrolls.
    m_list.SetColumnWidth(1, 300);
    m_list.EditCell(0, 2);
    CInPlaceEdit* editor = Editor();
    ASSERT_TRUE(editor);
    EXPECT_GT(m_list.GetTreeView()->horizontalScrollBar()->value(), 0);
    EXPECT_LE(editor->geometry().right(), m_list.GetTreeView()->viewport()->width());
    EXPECT_GE(editor->geometry().left(), 0);
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(ListEditors, TheEditBoxWidensWithItsTextUpToTheListsEdge)
{
    m_list.EditCell(0, 1);
    CInPlaceEdit* editor = Editor();
    ASSERT_TRUE(editor);
    const int start = editor->width();
    QTest::keyClicks(editor, "A genre name much longer than the column");
    EXPECT_GT(editor->width(), start);
    EXPECT_LE(editor->geometry().right(), m_list.GetTreeView()->viewport()->width());
    // Two hundred more letters are far wider than the list, so the box must now stop exactly at
    // the edge. QRect::right() is left + width - 1, hence the + 1 in the comparison.
    QTest::keyClicks(editor, QString(200, u'x'));
    EXPECT_EQ(editor->geometry().right() + 1, m_list.GetTreeView()->viewport()->width());
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST(ListCheckList, StaysOpenWhileTickingAndReportsEveryTick)
{
    std::vector<win::LPARAM> toggled;
    kvtest::CTargetWidget parent([&](const win::Message& m) -> win::LRESULT {
        // 100 is the id handed to the drop-down below, and lParam carries the index of the toggled
        // entry.
        if (m.message == UM_CHECK_LIST_TOGGLED && m.wParam == 100)
            toggled.push_back(m.lParam);
        return 0;
    });
    parent.resize(300, 200);
    parent.show();
    std::vector<CInPlaceChoice> choices{{0, false, "Jazz"}, {0, true, "Rock"}, {0, false, "Pop"}};
    int ends = 0;
    auto* list = new CInPlaceList(true, &parent, QRect(10, 10, 120, 20), 100, -1, 1, choices, {},
                                  [&](int, int, const QString&, int) { ++ends; });
    kvtest::RunEventsFor(20);
    ASSERT_TRUE(list->view()->isVisible());
    QWidget* entries = list->view()->viewport();
    const QPoint pop = list->view()->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(entries, Qt::LeftButton, {}, pop);
    QTest::mouseClick(entries, Qt::LeftButton, {}, pop);
    QTest::mouseClick(entries, Qt::LeftButton, {}, list->view()->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(toggled, (std::vector<win::LPARAM>{2, 2, 1}));
    EXPECT_TRUE(list->view()->isVisible());
    // Pop was ticked and unticked again, and the third click unticked Rock, which had started
    // ticked, so nothing remains.
    EXPECT_EQ(list->GetTickedTexts(), QStringList());
    EXPECT_EQ(ends, 0);
    EXPECT_LE(list->GetDroppedWidth(), CInPlaceList::kMaxDroppedWidth);
    list->hidePopup();
    EXPECT_EQ(ends, 1);
}

TEST(ListCheckList, EscapeRestoresTheInitialTextBeforeTheEnd)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    std::vector<CInPlaceChoice> choices{{0, false, "Jazz"}, {0, false, "Rock"}};
    QString ended;
    int key = 0;
    auto* list = new CInPlaceList(false, &parent, QRect(10, 10, 120, 20), -1, 0, 1, choices, "Jazz",
                                  [&](int, int, const QString& text, int lastKey) {
                                      ended = text;
                                      key = lastKey;
                                  });
    kvtest::RunEventsFor(20);
    // The choice moves to Rock first; without that, getting "Jazz" back would not show that escape
    // restored anything.
    list->setCurrentIndex(1);
    QTest::keyClick(list->view(), Qt::Key_Escape);
    EXPECT_EQ(ended, "Jazz");
    EXPECT_EQ(key, int(Qt::Key_Escape));
}
