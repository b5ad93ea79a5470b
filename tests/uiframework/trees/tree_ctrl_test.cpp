// The tree control on real widgets: painting of the items' records, the deferred keyboard selection notice, the
// keys that reach the hooks, the in-window drag of a branch and drops of another tree's drag data.
#include <QtCore/QMimeData>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/popup_text.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_tree_ctrl.h"
#include "uiframework/menus/menu_constants.h"
#include "uiframework/widget_ids.h"

using namespace dragdrop;

namespace {

// Counts the destroyed records. It is global because the tree owns the records and the count must
// still be readable after they are gone.
int g_recordsFreed = 0;

class CCountedRecord : public CUIListCtrlData
{
public:
    CCountedRecord()
        : CUIListCtrlData(1)
    {
    }
    ~CCountedRecord() override { ++g_recordsFreed; }
};

// A tree that writes down which hooks were reached; it leaves the begin-drag notice unanswered unless asked, so
// its drags run inside the window.
class CTestTree : public CUITreeCtrl
{
public:
    explicit CTestTree(bool dragDrop = true, QWidget* parent = nullptr)
        : CUITreeCtrl(dragDrop, parent)
    {
    }

    // Notes the item before calling the base, so a test can count the notices and see which item
    // each was for.
    void OnSelChanged(HTREEITEM item, void* userData) override
    {
        m_selChanges.push_back(item);
        CUITreeCtrl::OnSelChanged(item, userData);
    }
    // Like the two hooks below, it writes down the call without calling the base, so no real menu
    // opens and waits for input during a test.
    void ShowContextMenu(HTREEITEM item, const QPoint&) override { m_hooks << "menu " + GetItemText(item); }
    void RefreshItem(HTREEITEM) override { m_hooks << "refresh"; }
    void OnItemActivate(HTREEITEM item) override { m_hooks << "activate " + GetItemText(item); }
    // Zero means that nobody took the drag, and the tree then runs it inside its own window. With
    // m_answerBeginDrag set the base class fills the data and returns the allowed effects.
    win::DWORD OnBeginDragData(const CTreeBeginDrag& notice, QMimeData& data) override
    {
        return m_answerBeginDrag ? CUITreeCtrl::OnBeginDragData(notice, data) : 0;
    }
    // Reads the text and the item values out of the drag data and keeps them with the target item
    // for the test. Returning true marks the drop as handled, which is why the drop event later
    // reports IgnoreAction.
    bool OnDropData(CDD_OleDropTargetInfo& info) override
    {
        CCF_Text text;
        CCF_ItemData items;
        GetClipboardFormatTable().ReadObject(info.m_data, &text, CF_INDEX_TEXT);
        GetClipboardFormatTable().ReadObject(info.m_data, &items, CF_INDEX_ITEMDATA);
        m_dropped = {text.GetText(), items.GetValues(), info.m_item};
        return true;
    }
    // Makes each item's record a counted one. The user data must be stored in it here, as
    // GetItemUserData() is expected to give it back.
    std::unique_ptr<CUIListCtrlData> CreateItemRecord(void* userData, HTREEITEM) override
    {
        auto record = std::make_unique<CCountedRecord>();
        record->SetUserData(userData);
        return record;
    }

    // Counts over the whole life of the tree, since m_messages is not cleared between the steps of
    // a test.
    int Count(win::UINT message) const { return int(std::count(m_messages.begin(), m_messages.end(), message)); }

    std::vector<HTREEITEM> m_selChanges;
    QStringList m_hooks;
    std::vector<win::UINT> m_messages;
    bool m_answerBeginDrag = false;
    struct
    {
        QString text;
        std::vector<void*> items;
        HTREEITEM target = nullptr;
    } m_dropped;

protected:
    // Notes the number before the base class acts on the message, so a message is counted whatever
    // the base does with it.
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        m_messages.push_back(msg.message);
        return CUITreeCtrl::WindowProc(msg);
    }
};

// Runs Qt events for the given time and then handles the messages that are still waiting in the
// message layer. Tests call it after a key or a release, whose work is posted and not done on the
// spot.
void Pump(int ms = 50)
{
    QTest::qWait(ms);
    win::PumpPendingMessages();
}

// In viewport coordinates, so the point suits events sent to the viewport.
QPoint Centre(CUITreeCtrl& tree, HTREEITEM item)
{
    return tree.GetItemRect(item).center();
}

// Sends a move with the given buttons held. A move has no button of its own, hence NoButton first;
// the held ones go into the buttons argument, which tells a drag from a plain move.
void Move(QWidget* viewport, const QPoint& point, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Presses on `from`, moves far enough to start a drag, then onto `to` (a viewport point).
void DragTo(CUITreeCtrl& tree, HTREEITEM from, const QPoint& to, Qt::MouseButton button)
{
    QWidget* viewport = tree.viewport();
    const QPoint start = Centre(tree, from);
    QTest::mousePress(viewport, button, {}, start);
    // The first move goes just past Qt's drag threshold: with a distance of 10 it is 12 pixels to
    // the right. The second one then brings the running drag to its target. The button stays down,
    // so the caller has to release it.
    Move(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0), button);
    Move(viewport, to, button);
}

// The tree of the drag tests: a first top-level item (never dragged), a folder with two children added out of
// order, and a second folder.
class TreeDrag : public testing::Test
{
protected:
    // Builds the tree, shows it and waits until it is on screen, because the drags need real item
    // rectangles. If the window is not exposed, the assertion ends the set-up and the test body
    // does not run.
    void SetUp() override
    {
        m_tree.resize(300, 300);
        m_tree.move(50, 50);
        m_tree.InitControl();
        m_all = m_tree.InsertItem(TVI_ROOT, "All stations");
        m_rock = m_tree.InsertItem(TVI_ROOT, "Rock", &m_rockData);
        // Zeta goes in before Alpha, so a later order of Alpha, Zeta proves that a move sorted the
        // children, and Zeta, Alpha that they were left alone.
        m_zeta = m_tree.InsertItem(m_rock, "Zeta FM");
        m_alpha = m_tree.InsertItem(m_rock, "Alpha FM");
        m_jazz = m_tree.InsertItem(TVI_ROOT, "Jazz");
        // Without this the two children have no visible row to press on or drop onto.
        m_tree.expandAll();
        m_tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree));
        // Reset last, so the count covers just what the test itself frees.
        g_recordsFreed = 0;
    }

    // Lists the texts of the direct children in tree order; a null parent stands for the top
    // level.
    QStringList Labels(HTREEITEM parent) const
    {
        QStringList labels;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child; child = m_tree.GetNextSiblingItem(child))
            labels << m_tree.GetItemText(child);
        return labels;
    }

    CTestTree m_tree;
    // Its address serves as the user data of Rock; the value is not used.
    int m_rockData = 0;
    HTREEITEM m_all = nullptr;
    HTREEITEM m_rock = nullptr;
    HTREEITEM m_zeta = nullptr;
    HTREEITEM m_alpha = nullptr;
    HTREEITEM m_jazz = nullptr;
};

} // namespace

TEST(TreeCtrl, PaintsColoursFontsExtraTextAndOwnIcons)
{
    CTestTree tree(false);
    tree.resize(320, 160);
    tree.InitControl();
    HTREEITEM coloured = tree.InsertItem(TVI_ROOT, "Coloured");
    HTREEITEM bold = tree.InsertItem(TVI_ROOT, "Bold station");
    HTREEITEM extra = tree.InsertItem(TVI_ROOT, "Extra");
    HTREEITEM icon = tree.InsertItem(TVI_ROOT, "Own icon");
    // A COLORREF keeps red in the lowest byte and blue in the third, the reverse of the usual RGB
    // notation. That is why 0xFF is red here and 0xFF0000 below is blue.
    tree.GetItemRecord(coloured)->SetBackColor(0x000000FF); // red as COLORREF
    tree.SetItemBold(bold, true);
    tree.GetItemRecord(extra)->SetExtraText("(12)");
    tree.GetItemRecord(extra)->m_extraTextColor = 0x00FF0000; // blue
    QPixmap green(16, 16);
    green.fill(Qt::green);
    tree.SetItemIcon(icon, QIcon(green));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    // The viewport is grabbed, not the whole control, so pixel positions agree with the item
    // rectangles.
    const QImage picture = tree.viewport()->grab().toImage();
    picture.save(kvtest::PicturePath("tree_items.png"));
    // Looks for one pixel of exactly this colour in the item's row, from fromX up to but not
    // including toX. The columns are cut to the picture, the rows are not, so the item must be
    // fully in view.
    auto rowHas = [&](HTREEITEM item, QColor colour, int fromX, int toX) {
        const QRect row = tree.visualRect(tree.Model().IndexOf(item));
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = std::max(fromX, 0); x < std::min(toX, picture.width()); ++x)
                if (QColor(picture.pixel(x, y)) == colour)
                    return true;
        return false;
    };
    const QRect extraLabel = tree.GetItemRect(extra);
    EXPECT_TRUE(rowHas(coloured, Qt::red, 0, picture.width()));
    // The counterpart of the check above: the back colour must not spread to the next row.
    EXPECT_FALSE(rowHas(bold, Qt::red, 0, picture.width()));
    // The icon stands left of the label, so the search ends at the label's left edge plus 4 pixels
    // of tolerance.
    EXPECT_TRUE(rowHas(icon, Qt::green, 0, tree.GetItemRect(icon).left() + 4));
    // Searches from the label's right edge, so colour inside the label does not count. It accepts
    // any clearly blue pixel, because smoothed glyph edges mix the text colour with the background
    // and an exact match could fail.
    auto blueAfterLabel = [&] {
        const QRect row = tree.visualRect(tree.Model().IndexOf(extra));
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = extraLabel.right(); x < picture.width(); ++x) {
                const QColor c(picture.pixel(x, y));
                if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(blueAfterLabel());

    // The bold item is wider in ink than the same text in the normal font.
    EXPECT_GT(QFontMetrics(tree.m_boldFont).horizontalAdvance("Bold station"),
              QFontMetrics(tree.font()).horizontalAdvance("Bold station"));
}

TEST(TreeCtrl, HoldingDownThroughTenItemsLoadsOnlyWhereTheKeyIsReleased)
{
    CTestTree tree(false);
    tree.resize(200, 400);
    // Twelve items leave one below the tenth step, so the selection does not stop merely because
    // the list ends.
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 12; ++i)
        items.push_back(tree.InsertItem(TVI_ROOT, QString("Station %1").arg(i)));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.setFocus();
    tree.SelectItem(items[0]);
    ASSERT_EQ(tree.m_selChanges.size(), 1u) << "a selection made otherwise than by key is told at once";
    tree.m_selChanges.clear();

    for (int i = 0; i < 10; ++i) {
        // The last argument marks auto-repeat: false for the first press and true for the nine
        // after it, as when a key is held.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(&tree, &press);
    }
    // Ten presses from index 0 lead to index 10.
    ASSERT_EQ(tree.GetSelectedItem(), items[10]);
    // Long enough for a notice delayed by a timer to come while the key is still down, if one were
    // wrongly started.
    Pump(300);
    EXPECT_TRUE(tree.m_selChanges.empty()) << "nothing loads while the key is held";

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&tree, &release);
    // Waits for the delayed notice in steps of 20 ms, up to about two seconds, and goes on as soon
    // as it is there.
    for (int i = 0; i < 100 && tree.m_selChanges.empty(); ++i)
        Pump(20);
    // Waits on after the first notice, so a second one for an item passed on the way would make
    // the count below wrong.
    Pump(200);
    ASSERT_EQ(tree.m_selChanges.size(), 1u);
    EXPECT_EQ(tree.m_selChanges[0], items[10]);
}

TEST(TreeCtrl, KeysReachTheirHooks)
{
    CTestTree tree(false);
    tree.resize(200, 200);
    HTREEITEM first = tree.InsertItem(TVI_ROOT, "First");
    HTREEITEM second = tree.InsertItem(TVI_ROOT, "Second");
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.setFocus();
    // The second item is selected so that the hooks' entries show they act on the selection and
    // not on the first item.
    tree.SelectItem(second);

    QTest::keyClick(&tree, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&tree, Qt::Key_F5);
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_TRUE(tree.m_hooks.isEmpty()) << "the keys are posted, not handled inside the key press";
    Pump();
    // The order also proves that the posted keys are handled in the order they were pressed.
    EXPECT_EQ(tree.m_hooks, QStringList({"menu Second", "refresh", "activate Second"}));
    EXPECT_EQ(tree.GetCommandItem(), second);

    QTest::keyClick(&tree, Qt::Key_F2);
    Pump();
    // The editor is a child widget of the tree while a label is being edited, so finding it proves
    // that F2 opened it.
    auto* editor = tree.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The base tree refuses label edits: the label stays.
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    Pump();
    EXPECT_EQ(tree.GetItemText(second), "Second");

    // Delete asks first; No keeps the item, Yes deletes it.
    QString asked;
    // No has to come first: the item must survive that round to be deleted in the next.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        // Set up before the key is pressed, because the message box runs its own event loop and
        // the test cannot go on until it is answered.
        kvtest::OnModal([&asked, answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(answer)->click();
        });
        // The label editor and the box have held the focus in between, so it is given back to the
        // tree in each round.
        tree.setFocus();
        tree.SelectItem(first);
        QTest::keyClick(&tree, Qt::Key_Delete);
        Pump();
        EXPECT_EQ(asked, QString(lists::kTreeDeletePrompt));
        // Both sides must agree: after No the root is still First, after Yes it is Second and both
        // sides are false.
        EXPECT_EQ(tree.GetRootItem() == first, answer == QMessageBox::No);
    }
}

TEST_F(TreeDrag, LeftDragMovesTheBranchUnderTheTarget)
{
    DragTo(m_tree, m_rock, Centre(m_tree, m_jazz), Qt::LeftButton);
    ASSERT_TRUE(m_tree.IsInWindowDrag()) << "nobody answered the begin-drag notice";
    EXPECT_EQ(m_tree.GetDropHilightItem(), m_jazz);
    QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, {}, Centre(m_tree, m_jazz));
    Pump();

    EXPECT_FALSE(m_tree.IsInWindowDrag());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Rock has left the top level, so this was a move and not a copy.
    EXPECT_EQ(Labels(nullptr), QStringList({"All stations", "Jazz"}));
    // The branch is inserted anew under Jazz and its source removed, so m_rock, m_zeta and m_alpha
    // must not be used from here on.
    HTREEITEM moved = m_tree.GetChildItem(m_jazz);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(m_tree.GetItemText(moved), "Rock");
    // The new item carries the same pointer: user data is passed on by address.
    EXPECT_EQ(m_tree.GetItemUserData(moved), &m_rockData);
    EXPECT_EQ(Labels(moved), QStringList({"Alpha FM", "Zeta FM"})) << "children are inserted sorted";
    EXPECT_EQ(m_tree.Count(UM_DD_DROP), 1);
    EXPECT_EQ(m_tree.Count(lists::UM_TREE_ITEM_REFRESH), 1);
    // Three records: Rock itself and its two children.
    EXPECT_EQ(g_recordsFreed, 3) << "the source branch's records are freed when the drag ends";
}

TEST_F(TreeDrag, NoDropOntoItselfItsBranchOrItsParent)
{
    struct Case
    {
        const char* name;
        HTREEITEM from;
        HTREEITEM to;
    };
    // Built inside the test, as the item handles exist only after SetUp().
    const Case cases[] = {
        {"onto itself", m_rock, m_rock},
        {"onto its own child", m_rock, m_alpha},
        {"onto its parent", m_zeta, m_rock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel below the centre, so in the first case the release is not at the very point of
        // the press.
        const QPoint to = Centre(m_tree, c.to) + QPoint(0, 1);
        DragTo(m_tree, c.from, to, Qt::LeftButton);
        // The drag itself does start; what is refused is the drop at its end.
        ASSERT_TRUE(m_tree.IsInWindowDrag());
        QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, {}, to);
        Pump();
        EXPECT_FALSE(m_tree.IsInWindowDrag());
        // The count runs over all the cases, so it has to stay at zero to the end of the loop.
        EXPECT_EQ(m_tree.Count(UM_DD_DROP), 0);
    }
    // Still in the order of insertion. Had the branch been inserted again, its children would now
    // be sorted.
    EXPECT_EQ(Labels(m_rock), QStringList({"Zeta FM", "Alpha FM"}));
}

TEST_F(TreeDrag, NoDragFromTheFirstItemOrWithDragAndDropOff)
{
    DragTo(m_tree, m_all, Centre(m_tree, m_jazz), Qt::LeftButton);
    EXPECT_FALSE(m_tree.IsDragging()) << "the first top-level item stays where it is";
    // Ends the press although no drag ran, so the next DragTo starts with no button held.
    QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, {}, Centre(m_tree, m_jazz));

    // Switched off on a living tree: the flag counts when the drag would begin, not just in the
    // constructor.
    m_tree.m_dragDrop = false;
    DragTo(m_tree, m_rock, Centre(m_tree, m_jazz), Qt::LeftButton);
    EXPECT_FALSE(m_tree.IsDragging());
    QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, {}, Centre(m_tree, m_jazz));
    Pump();
    EXPECT_EQ(m_tree.Count(UM_DD_BEGINDRAG), 0);
    EXPECT_EQ(Labels(nullptr), QStringList({"All stations", "Rock", "Jazz"}));
}

TEST_F(TreeDrag, RightDragEndingOnCancelChangesNothing)
{
    DragTo(m_tree, m_rock, Centre(m_tree, m_jazz), Qt::RightButton);
    ASSERT_TRUE(m_tree.IsInWindowDrag());
    QString defaultItem;
    // Must be started before the button is released. The release opens the menu, which waits for a
    // choice in its own event loop, and the timer fires inside that loop to make it.
    QTimer::singleShot(100, [&defaultItem] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        defaultItem = menu->defaultAction() ? menu->defaultAction()->text() : QString();
        for (QAction* action : menu->actions()) {
            // Cancel is found by its command number, so the test does not depend on the entry's
            // text or place.
            if (GetActionCommandId(action) == menus::ID_DD_CANCEL)
                menu->setActiveAction(action);
        }
        // Return triggers the entry made active above; without that step it would not be sure to
        // be Cancel.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseRelease(m_tree.viewport(), Qt::RightButton, {}, Centre(m_tree, m_jazz));
    Pump();
    EXPECT_EQ(defaultItem, "&Move Here");
    EXPECT_FALSE(m_tree.IsInWindowDrag());
    EXPECT_EQ(m_tree.Count(UM_DD_DROP), 0);
    EXPECT_EQ(Labels(nullptr), QStringList({"All stations", "Rock", "Jazz"}));
}

TEST_F(TreeDrag, ReleaseOutsideTheTreeEndsTheDragAndDropsNothing)
{
    DragTo(m_tree, m_rock, Centre(m_tree, m_jazz), Qt::LeftButton);
    ASSERT_TRUE(m_tree.IsInWindowDrag());
    // A point 80 pixels to the right of the 300 wide tree, x = 380 in its coordinates. It goes
    // through screen coordinates because the viewport may be offset inside the tree's frame.
    const QPoint outside = m_tree.viewport()->mapFromGlobal(m_tree.mapToGlobal(QPoint(m_tree.width() + 80, 10)));
    Move(m_tree.viewport(), outside, Qt::LeftButton);
    // Sent straight to the viewport although the point lies outside it, as a mouse grab would
    // deliver it. The left button is the one released, so no button is left in the held set.
    QMouseEvent release(QEvent::MouseButtonRelease, outside, m_tree.viewport()->mapToGlobal(outside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_tree.viewport(), &release);
    Pump();
    EXPECT_FALSE(m_tree.IsInWindowDrag());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(m_tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(m_tree.Count(UM_DD_DROP), 0);
    EXPECT_EQ(Labels(nullptr), QStringList({"All stations", "Rock", "Jazz"}));
}

TEST_F(TreeDrag, AnotherTreesDragDataArrivesThroughOnDropData)
{
    CTestTree source;
    source.InitControl();
    // Takes the first top-level place, whose item cannot be dragged; the station comes second for
    // that reason.
    source.InsertItem(TVI_ROOT, "First");
    int stationData = 0;
    HTREEITEM station = source.InsertItem(TVI_ROOT, "Радио Jazz", &stationData);
    source.m_answerBeginDrag = true;
    QMimeData data;
    CTreeBeginDrag notice{station, {}, false};
    // The addresses of two locals travel in the message. They stay valid because the call returns
    // the answer and so the message has been handled by then.
    const win::DWORD effects = SendDropMessage(&source, UM_DD_BEGINDRAG, win::WPARAM(&notice), win::LPARAM(&data));
    EXPECT_EQ(effects, DROPEFFECT_ALL);

    QWidget* target = m_tree.viewport();
    const QPointF at = Centre(m_tree, m_jazz);
    // The events are built by hand in the order Qt gives them in a real drag: enter, move, drop.
    // All three share the data that the source tree filled above.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(over.dropAction(), Qt::CopyAction) << "copy without Shift";
    EXPECT_EQ(m_tree.GetDropHilightItem(), m_jazz);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    EXPECT_EQ(m_tree.m_dropped.text, "Радио Jazz");
    ASSERT_EQ(m_tree.m_dropped.items.size(), 1u);
    // The item data carries the user data pointer itself, so it compares equal within the same
    // process.
    EXPECT_EQ(m_tree.m_dropped.items[0], &stationData);
    EXPECT_EQ(m_tree.m_dropped.target, m_jazz);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "a handled drop reports no effect to the source";
    EXPECT_EQ(m_tree.GetDropHilightItem(), nullptr);
}

TEST(TreeCtrlScroll, PointerAtTheTopEdgeScrollsDuringADrag)
{
    CTestTree tree;
    tree.resize(200, 150);
    tree.InitControl();
    for (int i = 0; i < 100; ++i)
        tree.InsertItem(TVI_ROOT, QString("Station %1").arg(i));
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Starts well below the top, which leaves room to scroll up.
    tree.verticalScrollBar()->setValue(50);

    QMimeData data;
    data.setText("dragged");
    // Two pixels below the top edge. No move follows, so the scrolling has to continue by itself
    // while the pointer rests there.
    QDragEnterEvent enter(QPoint(20, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    // From 50 down to under 48 takes more than one step of a single line, so repeated scrolling is
    // proved; the wait ends after about two seconds at the latest.
    for (int i = 0; i < 100 && tree.verticalScrollBar()->value() >= 48; ++i)
        Pump(20);
    EXPECT_LT(tree.verticalScrollBar()->value(), 48);
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree.viewport(), &leave);
    // Read right after the leave event: a scroll timer still running would change the value during
    // the wait below.
    const int stopped = tree.verticalScrollBar()->value();
    Pump(300);
    EXPECT_EQ(tree.verticalScrollBar()->value(), stopped) << "leaving stops the scrolling";
}

TEST(TreeCtrl, ItemTipsShowTheRecordsTipAndNothingForAnEmptyOne)
{
    CTestTree tree(false);
    tree.resize(200, 120);
    tree.EnableToolTips(true);
    tree.InitControl();
    HTREEITEM tipped = tree.InsertItem(TVI_ROOT, "Tipped");
    HTREEITEM plain = tree.InsertItem(TVI_ROOT, "Plain");
    tree.SetItemTipText(tipped, "Jazz around the clock");
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    // Sends the tool tip event directly, which spares the test the delay Qt keeps before it asks
    // for a tip.
    auto hover = [&](HTREEITEM item) {
        const QPoint point = Centre(tree, item);
        QHelpEvent event(QEvent::ToolTip, point, tree.viewport()->mapToGlobal(point));
        QApplication::sendEvent(tree.viewport(), &event);
    };
    // The tip is a window of its own and is searched among the top-level widgets. Hidden ones are
    // passed over, since a tip object may outlive its display. The return type is written out
    // because the two returns differ in type.
    auto shownTip = []() -> CPopupText* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* tip = qobject_cast<CPopupText*>(widget); tip && tip->isVisible())
                return tip;
        }
        return nullptr;
    };
    hover(tipped);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(shownTip()->GetText(), "Jazz around the clock");
    // The first tip is still open here, so this also checks that moving to an item without a tip
    // takes it down.
    hover(plain);
    EXPECT_EQ(shownTip(), nullptr);
}

TEST(TreeCtrl, SelectionEmphasisKeepsTheRecordsOwnFont)
{
    CTestTree tree(false);
    HTREEITEM styled = tree.InsertItem(TVI_ROOT, "Styled");
    HTREEITEM other = tree.InsertItem(TVI_ROOT, "Other");
    QFont own = tree.font();
    // Six points larger than the tree's font, so the record's font cannot be mistaken for the one
    // the tree uses by default.
    own.setPointSize(own.pointSize() + 6);
    tree.GetItemRecord(styled)->SetCellFont(0, own);
    tree.SelectItem(styled);
    EXPECT_TRUE(styled->emphasised);
    // Moving the selection takes the emphasis from the old item, the moment at which its own font
    // could be lost.
    tree.SelectItem(other);
    EXPECT_FALSE(styled->emphasised);
    EXPECT_TRUE(other->emphasised);
    // Stops the test if the record has no font, as reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(tree.GetItemRecord(styled)->GetCellFont(0).has_value());
    EXPECT_EQ(*tree.GetItemRecord(styled)->GetCellFont(0), own);
}
