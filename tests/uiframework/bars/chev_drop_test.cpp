// The chevron of a band that is too narrow for its buttons: it offers the buttons that do not fit, in order, drop-down
// buttons as submenus, and nothing (a beep) when all of them fit.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "uiframework/bars/chev_drop.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"

namespace {

constexpr int kFirst = 2101;
constexpr int kDropDown = 2105;
constexpr int kDropMenu = 4310;

} // namespace

TEST(ChevDrop, ANarrowedWindowOffersOnlyTheButtonsThatDoNotFit)
{
    for (int id = kFirst; id <= kFirst + 6; ++id)
        SetStringResource(win::UINT(id), QString("Tip %1\nLabel %1").arg(id));
    RegisterMenuResource(kDropMenu, {CMenuResourceItem(0, "Popup", "", {CMenuResourceItem(32850, "&Inside", "")})});
    QMainWindow window;
    auto* bar = new CToolBarEx(&window);
    bar->SetButtonIds({kFirst, kFirst + 1, 0, kFirst + 2, kFirst + 3, kDropDown, 0, kFirst + 6});
    ASSERT_TRUE(bar->SetButtonDropDown(kDropDown, kDropMenu, true));
    std::vector<int> triggered;
    QObject::connect(bar, &CToolBarEx::CommandTriggered, [&](int id) { triggered.push_back(id); });
    window.addToolBar(bar);
    window.resize(1400, 200);
    window.show();
    QTest::qWait(20);
    QMenu all;
    EXPECT_FALSE(CChevDrop::BuildMenu(bar, &all)); // everything fits
    EXPECT_EQ(CChevDrop::Find(bar)->ShowPopup(), nullptr);

    window.resize(260, 200);
    QTest::qWait(20);
    CChevDrop* chevron = CChevDrop::Find(bar);
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->GetChevron() && chevron->GetChevron()->isVisible());
    QStringList hidden;
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && bar->widgetForAction(action)->isHidden())
            hidden << action->text();
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_FALSE(hidden.contains("Label 2101")); // the first button always fits

    QTest::mouseClick(chevron->GetChevron(), Qt::LeftButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            offered << item->text();
    EXPECT_EQ(offered, hidden);
    EXPECT_FALSE(menu->actions().first()->isSeparator());
    for (QAction* item : menu->actions()) {
        if (item->text() == "Label 2105") {
            ASSERT_NE(item->menu(), nullptr); // a drop-down button brings its menu
            EXPECT_EQ(item->menu()->actions().value(0) ? item->menu()->actions()[0]->text() : QString(), "&Inside");
        }
    }
    // An item runs the button's command.
    menu->actions().constLast()->trigger();
    menu->hide();
    EXPECT_EQ(triggered, std::vector<int>{kFirst + 6});
}
