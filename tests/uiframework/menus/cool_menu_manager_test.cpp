// Converting a popup: command pictures, shortcut texts in the manager's form, tips, the default item, disabled
// items without pictures; and the menu resources the framework's controls load by id.
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/notify_tip.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/menus/menu_xp.h"
#include "uiframework/widget_ids.h"

using namespace menus;

namespace {

// A picture of one colour, enough to be a non-null icon.
QIcon Square(Qt::GlobalColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// Adds an item and ties the command id to it. Pictures, shortcuts and tips are all registered by
// that id and not by the action.
QAction* AddCommand(QMenu& menu, const QString& text, int id)
{
    QAction* action = menu.addAction(text);
    SetActionCommandId(action, win::UINT(id));
    return action;
}

class CoolMenuManager : public ::testing::Test
{
protected:
    void SetUp() override { m_manager.Reset(); }
    CCoolMenuManager m_manager;
};

} // namespace

TEST_F(CoolMenuManager, ShortcutTextsFollowTheAcceleratorTable)
{
    struct Case
    {
        const char* name;
        std::vector<ACCEL> table;
        const char* expected;
    };
    // Each expected text starts with the tab that separates it from the item's own text. Modifiers
    // come in the order Alt, Ctrl, Shift whatever the order of the flags, and several keys for one
    // command are joined with commas, the last in the table first. VK_F1 + 4 is F5.
    const Case cases[] = {
        {"letter with every modifier in fixed order",
         {{FVIRTKEY | FSHIFT | FALT | FCONTROL, 'S', 100}},
         "\tAlt+Ctrl+Shift+S"},
        {"function key", {{FVIRTKEY, VK_F1 + 4, 100}}, "\tF5"},
        {"cursor keys named by their pad names are renamed", {{FVIRTKEY, VK_HOME, 100}}, "\tHome"},
        {"page down", {{FVIRTKEY | FCONTROL, VK_NEXT, 100}}, "\tCtrl+PgDn"},
        {"insert and delete", {{FVIRTKEY, VK_INSERT, 100}, {FVIRTKEY | FSHIFT, VK_DELETE, 100}}, "\tShift+Del, Ins"},
        {"arrow keeps its pad name", {{FVIRTKEY, VK_UP, 100}}, "\tNum 8"},
        {"plain character", {{0, 'q', 100}}, "\tq"},
        {"later entry first",
         {{FVIRTKEY, 'A', 100}, {FVIRTKEY, VK_RETURN, 100}, {FVIRTKEY, 'B', 100}},
         "\tB, Enter, A"},
        {"other command only", {{FVIRTKEY, 'A', 101}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each table replaces the one before. The last case shows it: the table has only command
        // 101, and the text for 100 must be empty although earlier cases had keys for it.
        m_manager.LoadAccel(c.table);
        EXPECT_EQ(m_manager.GetAcceleratorText(100), QString::fromLatin1(c.expected));
    }
}

TEST_F(CoolMenuManager, ConvertedPopupShowsPicturesShortcutsTipAndBoldDefault)
{
    QMenu menu;
    QAction* open = AddCommand(menu, QStringLiteral("&Open"), 200);
    QAction* play = AddCommand(menu, QStringLiteral("&Play"), 201);
    QAction* stop = AddCommand(menu, QStringLiteral("&Stop"), 202);
    menu.addSeparator();
    QMenu* sub = menu.addMenu(QStringLiteral("&More"));
    AddCommand(*sub, QStringLiteral("Record"), 203);
    // This item has a picture bound below, so the missing icon after conversion comes from its
    // being disabled. Play has none because no picture is bound to it.
    stop->setEnabled(false);
    menu.setDefaultAction(play);

    m_manager.MapCommandImage(200, Square(Qt::red));
    m_manager.MapCommandImage(202, Square(Qt::blue));
    m_manager.MapCommandImage(204, Square(Qt::green));
    // A popup has no command id of its own, so it is known by 203, the command inside it. The
    // alias sends the lookup on to 204, which has a picture but no item in this menu.
    m_manager.SetPopupAlias(203, 204);
    m_manager.LoadAccel({{FVIRTKEY | FCONTROL, 'O', 200}, {FVIRTKEY, VK_SPACE, 201}});
    // The tip is kept for a menu and a command id together, and is shown once that item is
    // hovered.
    m_manager.SetItemTip(&menu, 201, QStringLiteral("Plays the selected station"));

    m_manager.ConvertPopupMenu(&menu);
    EXPECT_EQ(open->text(), QStringLiteral("&Open\tCtrl+O"));
    EXPECT_EQ(play->text(), QStringLiteral("&Play\tSpace"));
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_TRUE(play->icon().isNull());
    EXPECT_TRUE(stop->icon().isNull()) << "a disabled item shows no picture";
    EXPECT_FALSE(sub->menuAction()->icon().isNull()) << "the popup takes its alias command's picture";
    EXPECT_TRUE(CMenuXP::HasCommandImage(200)) << "the flat style's map learns every bound picture";

    // Converting again does not add the shortcut twice; restoring gives back the item's own text.
    m_manager.ConvertPopupMenu(&menu);
    EXPECT_EQ(open->text(), QStringLiteral("&Open\tCtrl+O"));
    m_manager.RestorePopupMenu(&menu);
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    // The restore above took the shortcut texts away, so the menu is converted once more before it
    // is shown.
    m_manager.ConvertPopupMenu(&menu);

    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(play);
    // The signal is sent by hand, so the test does not depend on where the real mouse pointer is.
    emit menu.hovered(play);
    CNotifyTip* tip = nullptr;
    // The tip is a window of its own and not a child of the menu, so it is searched for among the
    // top-level widgets, by type and visibility.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<CNotifyTip*>(widget); popup && popup->isVisible())
            tip = popup;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetText(), QStringLiteral("Plays the selected station"));

    EXPECT_EQ(menu.defaultAction(), play);
    // Wide enough for the menu and the tip side by side with a gap of 10 pixels.
    QPixmap picture(menu.size() + QSize(tip->width() + 10, 0));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    menu.render(&painter);
    tip->render(&painter, QPoint(menu.width() + 10, 0));
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    EXPECT_TRUE(picture.save(kvtest::PicturePath(QStringLiteral("converted_menu.png"))));

    menu.hide();
    EXPECT_FALSE(tip->isVisible()) << "the tip goes with the menu";
}

// Two items share the mnemonic S. Each press then only moves the selection to the next of them,
// and the menu stays open with nothing executed.
TEST_F(CoolMenuManager, SharedMnemonicSelectsTheNextItemWithoutExecuting)
{
    QMenu menu;
    QAction* save = AddCommand(menu, QStringLiteral("&Save"), 300);
    QAction* search = AddCommand(menu, QStringLiteral("&Search"), 301);
    QAction* quit = AddCommand(menu, QStringLiteral("&Quit"), 302);
    m_manager.ConvertPopupMenu(&menu);
    // Set up before the first key, so its count covers both presses of S and the later Q, which
    // must be the only one to trigger.
    QSignalSpy triggered(&menu, &QMenu::triggered);

    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_S);
    EXPECT_EQ(menu.activeAction(), save);
    QTest::keyClick(&menu, Qt::Key_S);
    EXPECT_EQ(menu.activeAction(), search);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_TRUE(menu.isVisible());

    // A letter only one item has executes it.
    QTest::keyClick(&menu, Qt::Key_Q);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.first().first().value<QAction*>(), quit);
}

// The resource loads into a bar whose first popup is the drop menu. FindMenuCommand is given the
// bar and still finds the commands inside the popup.
TEST(MenuResources, LoadsTheDropMenuWithItsCommands)
{
    QMenu bar;
    ASSERT_TRUE(LoadMenuResource(kDropMenuId, bar));
    QMenu* drop = GetSubMenu(bar, 0);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(FindMenuCommand(bar, ID_DD_MOVE_HERE), nullptr);
    EXPECT_EQ(FindMenuCommand(bar, ID_DD_MOVE_HERE)->text(), QStringLiteral("&Move Here"));
    EXPECT_NE(FindMenuCommand(bar, ID_DD_CANCEL), nullptr);
    // The bar holds just one popup, and an index past it gives null.
    EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
    QMenu unknown;
    // An id without a menu makes the load return false, so callers have to check the result before
    // using the menu.
    EXPECT_FALSE(LoadMenuResource(1, unknown));
}
