// The menu bar by keyboard: Alt or F10 alone enters and leaves menu mode, Right on the last popup wraps to the
// first, Esc steps back twice, and a mnemonic no menu has opens nothing.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include "uiframework/bars/menu_bar.h"
#include "uiframework/menus/menu_resources.h"

namespace {

constexpr int kMenuId = 4300;

struct CMenuFrame
{
    CMenuFrame()
    {
        RegisterMenuResource(kMenuId,
                             {CMenuResourceItem(0, "&File", "", {CMenuResourceItem(32801, "&Open", "")}),
                              CMenuResourceItem(0, "&View", "", {CMenuResourceItem(32802, "&Bars", "")}),
                              CMenuResourceItem(0, "&Help", "", {CMenuResourceItem(32803, "&About", "")})});
        bar = new CMenuBar;
        EXPECT_TRUE(bar->LoadMenuResource(kMenuId));
        window.addToolBar(bar->MakeBand(&window));
        window.resize(600, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QAction* Item(int index) const { return bar->actions().value(index); }

    QMainWindow window;
    CMenuBar* bar;
};

} // namespace

TEST(MenuBar, AltAloneTogglesMenuMode)
{
    CMenuFrame frame;
    ASSERT_EQ(frame.bar->actions().size(), 3);
    for (Qt::Key key : {Qt::Key_Alt, Qt::Key_F10}) {
        SCOPED_TRACE(key);
        // As the system sends it, Alt comes with its own modifier.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
        QTest::keyClick(&frame.window, key, modifiers);
        EXPECT_EQ(frame.bar->activeAction(), frame.Item(0));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // highlighted, not opened
        QTest::keyClick(&frame.window, key, modifiers);
        EXPECT_EQ(frame.bar->activeAction(), nullptr);
    }
    // Shift+F10 is the frame's.
    QTest::keyClick(&frame.window, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(frame.bar->activeAction(), nullptr);
}

TEST(MenuBar, PopupsWrapAndEscStepsBack)
{
    CMenuFrame frame;
    QTest::keyClick(&frame.window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(frame.bar, Qt::Key_Left); // wraps to the last item
    EXPECT_EQ(frame.bar->activeAction(), frame.Item(2));
    QTest::keyClick(frame.bar, Qt::Key_Down);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, frame.Item(2)->menu());
    QTest::keyClick(popup, Qt::Key_Right);
    EXPECT_EQ(QApplication::activePopupWidget(), frame.Item(0)->menu());

    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(frame.bar->activeAction(), frame.Item(0)); // still in menu mode
    QTest::keyClick(frame.bar, Qt::Key_Escape);
    EXPECT_EQ(frame.bar->activeAction(), nullptr);

    // No menu answers to D.
    QTest::keyClick(&frame.window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(frame.bar->activeAction(), nullptr);
}
