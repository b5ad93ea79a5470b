// The Ctrl+Tab switcher alone, over a small tab strip: where it starts, how Tab wraps, what commits.
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "uiframework/bars/tab_list_wnd.h"

namespace {

// A key pressed while Ctrl stays down (QTest's clicks release their modifiers at the end).
void PressWithCtrl(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers more = {})
{
    // Both events carry the Ctrl modifier, so the list sees Ctrl as still held after the key goes
    // up and does not take this for the end of the switch.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | more);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier | more);
    QApplication::sendEvent(widget, &release);
}

class CTabs : public ITabStrip
{
public:
    int GetTabCount() const override { return int(m_captions.size()); }
    int GetCurrentTab() const override { return m_current; }
    QString GetTabCaption(int index) const override { return m_captions.value(index); }
    QIcon GetTabIcon(int) const override { return {}; }

    QStringList m_captions{"Stations", "A much longer caption", "Recordings"};
    int m_current = 1;
};

// Member order matters: list takes frame as its parent and spy watches list, so both must be built
// after what they refer to. Destruction runs backwards, so list leaves frame before frame would
// delete its children.
struct CSwitcher
{
    CSwitcher()
        : list(&frame)
        , spy(&list, &CTabListWnd::Committed)
    {
        frame.resize(600, 400);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        list.ShowList(&tabs);
    }

    QWidget frame;
    CTabs tabs;
    CTabListWnd list;
    QSignalSpy spy;
};

} // namespace

TEST(TabListWnd, StartsAfterTheCurrentTabWrapsAndCommitsOnCtrlRelease)
{
    CSwitcher s;
    ASSERT_TRUE(s.list.isVisible());
    // The strip's current tab is 1, so the selection starts one further on, at the last of the
    // three tabs.
    EXPECT_EQ(s.list.GetSelected(), 2);
    const int widest = s.list.fontMetrics().horizontalAdvance("A much longer caption");
    // The widest caption sets the width, with 34 pixels added; the height is a fixed 72, so the
    // top edge is (400 - 72) / 2 = 164.
    EXPECT_EQ(s.list.geometry(), QRect((600 - widest) / 2, (400 - 72) / 2, widest + 34, 72));

    // From 2 the selection wraps forward to 0, back to 2 with Shift, then forward to 0 again,
    // which is the index committed below.
    PressWithCtrl(&s.list, Qt::Key_Tab);
    EXPECT_EQ(s.list.GetSelected(), 0);
    PressWithCtrl(&s.list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(s.list.GetSelected(), 2);
    PressWithCtrl(&s.list, Qt::Key_Tab);
    EXPECT_TRUE(s.spy.isEmpty());
    QTest::keyRelease(&s.list, Qt::Key_Control);
    ASSERT_EQ(s.spy.size(), 1);
    EXPECT_EQ(s.spy.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(s.list.isVisible());
}

TEST(TabListWnd, EscOrNoTabsCommitNothing)
{
    CSwitcher s;
    PressWithCtrl(&s.list, Qt::Key_Escape);
    EXPECT_FALSE(s.list.isVisible());
    // After Esc the user still has to let go of Ctrl, and that release must not commit.
    QTest::keyRelease(&s.list, Qt::Key_Control);
    EXPECT_TRUE(s.spy.isEmpty());

    CTabs none;
    none.m_captions.clear();
    s.list.ShowList(&none);
    EXPECT_FALSE(s.list.isVisible());
}
