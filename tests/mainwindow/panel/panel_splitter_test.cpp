// The main panel's splitter bars as pure geometry: which moves are taken, how attached windows follow by their
// flags, and that a refused move leaves every window where it was.
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "mainwindow/panel/panel_splitter.h"
#include "tests/support/qt_printers.h"

namespace {

const QSize kPanel(400, 300);

} // namespace

TEST(PanelSplitter, MoveByTakesMovesInsideThePanelAndRefusesTheRest)
{
    struct Case
    {
        const char* what;
        CPanelSplitter::EKind kind;
        int minimum;
        int delta;
        bool moved;
    };
    // A vertical bar at x 200..203 beside a window 0..199; a horizontal one at y 150..153 below 0..149.
    const Case cases[] = {
        {"left within", CPanelSplitter::kVertical, 0, -50, true},
        {"right within", CPanelSplitter::kVertical, 0, 100, true},
        {"left edge reached", CPanelSplitter::kVertical, 0, -200, true},
        {"past the left edge", CPanelSplitter::kVertical, 0, -201, false},
        {"right edge touched", CPanelSplitter::kVertical, 0, 196, false},
        {"last place before the edge", CPanelSplitter::kVertical, 0, 195, true},
        {"down within", CPanelSplitter::kHorizontal, 10, 100, true},
        {"room below the minimum", CPanelSplitter::kHorizontal, 10, 137, false},
        {"room at the minimum", CPanelSplitter::kHorizontal, 10, 136, true},
        {"past the top", CPanelSplitter::kHorizontal, 10, -151, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget panel;
        panel.resize(kPanel);
        auto* left = new QWidget(&panel);
        auto* right = new QWidget(&panel);
        const bool vertical = c.kind == CPanelSplitter::kVertical;
        left->setGeometry(vertical ? QRect(0, 0, 200, 300) : QRect(0, 0, 400, 150));
        right->setGeometry(vertical ? QRect(204, 0, 196, 300) : QRect(0, 154, 400, 146));
        CPanelSplitter splitter(c.kind, c.minimum);
        splitter.SetBarFromWindow(kPanel, left->geometry(), 4);
        const int near = vertical ? CPanelSplitter::kRight : CPanelSplitter::kBottom;
        const int far = vertical ? CPanelSplitter::kLeft : CPanelSplitter::kTop;
        splitter.Attach(left, near | CPanelSplitter::kResize);
        splitter.Attach(right, far | CPanelSplitter::kResize);
        const QRect leftBefore = left->geometry();
        const QRect rightBefore = right->geometry();

        EXPECT_EQ(splitter.MoveBy(kPanel, c.delta), c.moved);
        if (!c.moved) {
            EXPECT_EQ(left->geometry(), leftBefore);
            EXPECT_EQ(right->geometry(), rightBefore);
            EXPECT_EQ(splitter.GetOffset(), 0);
            continue;
        }
        EXPECT_EQ(splitter.GetOffset(), c.delta);
        // The near window grows and the far one shrinks by the move; their outer edges stay.
        if (vertical) {
            EXPECT_EQ(left->geometry(), leftBefore.adjusted(0, 0, c.delta, 0));
            EXPECT_EQ(right->geometry(), rightBefore.adjusted(c.delta, 0, 0, 0));
        } else {
            EXPECT_EQ(left->geometry(), leftBefore.adjusted(0, 0, 0, c.delta));
            EXPECT_EQ(right->geometry(), rightBefore.adjusted(0, c.delta, 0, 0));
        }
    }
}

// Without kResize an attached window moves as a whole; a window is attached once.
TEST(PanelSplitter, WindowsWithoutResizeMoveWholeAndAttachOnce)
{
    QWidget panel;
    panel.resize(kPanel);
    auto* tree = new QWidget(&panel);
    tree->setGeometry(0, 0, 200, 100);
    auto* info = new QWidget(&panel);
    info->setGeometry(0, 110, 400, 50);
    CPanelSplitter splitter(CPanelSplitter::kHorizontal, 10);
    splitter.SetBarFromWindow(kPanel, tree->geometry(), 4);
    splitter.Attach(info, CPanelSplitter::kTop);
    splitter.Attach(info, CPanelSplitter::kTop | CPanelSplitter::kResize);
    EXPECT_TRUE(splitter.IsAttached(info));
    EXPECT_FALSE(splitter.IsAttached(tree));
    ASSERT_TRUE(splitter.MoveBy(kPanel, 20));
    EXPECT_EQ(info->geometry(), QRect(0, 130, 400, 50));
    EXPECT_EQ(tree->geometry(), QRect(0, 0, 200, 100));
}

// A drag starts only on the bar, follows the pointer and ends on release; the offset brings the bar back after a
// restart.
TEST(PanelSplitter, ADragFollowsThePointerAndTheOffsetRestoresIt)
{
    QWidget panel;
    panel.resize(kPanel);
    auto* tree = new QWidget(&panel);
    tree->setGeometry(0, 0, 200, 300);
    CPanelSplitter splitter(CPanelSplitter::kVertical);
    splitter.SetBarFromWindow(kPanel, tree->geometry(), 4);
    splitter.Attach(tree, CPanelSplitter::kRight | CPanelSplitter::kResize);
    EXPECT_FALSE(splitter.OnMouseDown(QPoint(150, 10)));
    EXPECT_TRUE(splitter.OnMouseDown(QPoint(201, 10)));
    EXPECT_TRUE(splitter.OnMouseMove(kPanel, QPoint(254, 10)));
    splitter.OnMouseUp();
    EXPECT_FALSE(splitter.IsDragging());
    EXPECT_EQ(splitter.GetOffset(), 50);
    EXPECT_EQ(tree->width(), 250);

    QWidget restarted;
    restarted.resize(kPanel);
    auto* again = new QWidget(&restarted);
    again->setGeometry(0, 0, 200, 300);
    CPanelSplitter restored(CPanelSplitter::kVertical);
    restored.SetBarFromWindow(kPanel, again->geometry(), 4);
    restored.Attach(again, CPanelSplitter::kRight | CPanelSplitter::kResize);
    ASSERT_TRUE(restored.MoveToOffset(kPanel, splitter.GetOffset()));
    EXPECT_EQ(restored.GetBar(), splitter.GetBar());
    EXPECT_EQ(again->width(), 250);
}
