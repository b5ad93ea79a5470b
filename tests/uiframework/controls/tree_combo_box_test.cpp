// The combo box with a drop-down tree: its first size, committing from the closed field, the expand button, the
// click that commits and Escape that keeps the text.
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "uiframework/controls/tree_combo_box.h"

namespace {

// Fills the tree with Rock (holding Hard Rock and Punk), Jazz and Pop, and counts how often it is
// asked to. The kept handles are null until the first filling.
class CGenreCombo : public CTreeComboBox
{
public:
    void FillDropDownTree(CDropDownTreeCtrl& tree) override
    {
        rock = tree.InsertItem(TVI_ROOT, QStringLiteral("Rock"));
        tree.InsertItem(rock, QStringLiteral("Hard Rock"));
        tree.InsertItem(rock, QStringLiteral("Punk"));
        tree.InsertItem(TVI_ROOT, QStringLiteral("Jazz"));
        pop = tree.InsertItem(TVI_ROOT, QStringLiteral("Pop"));
        ++fills;
    }
    HTREEITEM rock = nullptr;
    HTREEITEM pop = nullptr;
    int fills = 0;
};

class TreeComboBox : public testing::Test
{
protected:
    // The window becomes the combo's parent and deletes it, so there is no TearDown.
    void SetUp() override
    {
        m_window.resize(300, 80);
        combo = new CGenreCombo;
        combo->setParent(&m_window);
        combo->setGeometry(10, 10, 160, 24);
        m_window.show();
    }

    CDropDownTreeCtrl* Tree() const { return combo->GetDropDownTree(); }
    // The centre of an item's label in viewport coordinates, ready for a mouse event. The item
    // must be visible: below a collapsed parent visualRect is empty and the point means nothing.
    QPoint LabelOf(HTREEITEM item) const { return Tree()->visualRect(Tree()->Model().IndexOf(item)).center(); }

    QWidget m_window;
    CGenreCombo* combo = nullptr;
};

} // namespace

TEST_F(TreeComboBox, FirstOpeningIsAsWideAsTheFieldAndThreeHundredHigh)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(combo->IsDropDownShown());
    EXPECT_EQ(Tree()->height(), 300);
    // Measured before the combo is resized, as the later opening is compared with this first
    // width.
    const int firstWidth = combo->contentsRect().width();
    EXPECT_EQ(Tree()->width(), firstWidth);
    EXPECT_EQ(combo->fills, 1);
    QTest::mouseClick(combo, Qt::LeftButton); // the field again closes it
    EXPECT_FALSE(combo->IsDropDownShown());
    // The wider field must affect neither the kept size nor the filling, which stays at one.
    combo->resize(220, 24);
    combo->ShowDropDown();
    EXPECT_EQ(Tree()->height(), 300);
    EXPECT_EQ(Tree()->width(), firstWidth) << "later openings keep the size";
    EXPECT_EQ(combo->fills, 1);
}

TEST_F(TreeComboBox, ArrowKeysInTheClosedFieldCommitAtOnce)
{
    combo->setFocus();
    // The drop-down has not been opened yet, so the key itself must get the tree filled before it
    // can commit the first item.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("Rock"));
    QTest::keyClick(combo, Qt::Key_Down); // Rock is collapsed: its children are not visible
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("Jazz"));
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("Rock"));
    EXPECT_FALSE(combo->IsDropDownShown());
}

TEST_F(TreeComboBox, ExpandButtonDoesNotCloseAndAClickOnAnItemCommits)
{
    combo->ShowDropDown();
    const QModelIndex rock = Tree()->Model().IndexOf(combo->rock);
    const QRect label = Tree()->visualRect(rock);
    // Half an indentation to the left of the label is where the expand button sits. The click
    // there opens Rock but commits nothing.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(label.left() - Tree()->indentation() / 2, label.center().y()));
    EXPECT_TRUE(combo->IsDropDownShown());
    EXPECT_TRUE(Tree()->isExpanded(rock));
    EXPECT_TRUE(combo->GetWindowText().isEmpty());

    // LabelOf is worked out now, after Rock has expanded and pushed Pop two rows down; a point
    // taken earlier would hit another item.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, LabelOf(combo->pop));
    EXPECT_FALSE(combo->IsDropDownShown());
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("Pop"));
}

// Commits Rock first so that there is a text to keep, then moves the selection to Pop in the open
// tree. Escape must drop that selection, and the field still says Rock.
TEST_F(TreeComboBox, EscapeClosesAndKeepsTheText)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->GetWindowText(), QStringLiteral("Rock"));
    // Alt with Down opens the tree, where Down alone would have committed the next item.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->IsDropDownShown());
    const QPoint over = LabelOf(combo->pop);
    QMouseEvent move(QEvent::MouseMove, over, Tree()->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent straight to the viewport, which is where a tree view gets its mouse events, and handled
    // before the next line reads the selection.
    QApplication::sendEvent(Tree()->viewport(), &move); // hot tracking selects
    EXPECT_EQ(Tree()->GetSelectedItem(), combo->pop);
    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_FALSE(combo->IsDropDownShown());
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("Rock"));
}
