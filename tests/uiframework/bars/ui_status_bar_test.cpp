// Status panes: icons and fitted widths, texts per pane, hidden panes, tips once per entry, clicks and menus.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_profile.h"

namespace {

constexpr int kIconA = 11008;
constexpr int kIconB = 12316;
constexpr int kFirstIndicator = 59141;

struct CTestStatus
{
    // Pane 0 comes first, then nine indicators at positions 1 to 9. Hover and context menu calls
    // take these positions, while most others take the pane ID, so position 3 is kFirstIndicator +
    // 2.
    CTestStatus()
        : owner([this](const win::Message& msg) -> win::LRESULT {
            if (msg.message == win::WM_COMMAND)
                commands.push_back(msg.wParam);
            return 0;
        })
    {
        owner.resize(900, 60);
        bar = new CUIStatusBar(&owner);
        bar->setGeometry(0, 0, 900, 30);
        bar->AddPane(0);
        for (int i = 0; i < 9; ++i)
            bar->AddPane(kFirstIndicator + i, i != 4); // the fifth indicator is hidden
        bar->RebuildPanes(false);
        owner.show();
        QTest::qWait(10);
    }

    // The owner's handler writes here, so the vector is declared before the owner and outlives it.
    // The bar is the owner's child and is deleted with it.
    std::vector<win::WPARAM> commands;
    kvtest::CTargetWidget owner;
    CUIStatusBar* bar;
};

} // namespace

TEST(UIStatusBar, IconsReplaceOnTheFirstPaneAndWidenTheOthers)
{
    CTestStatus status;
    CUIStatusBar* bar = status.bar;
    ASSERT_TRUE(bar->AddPaneIcon(0, kIconA));
    ASSERT_TRUE(bar->AddPaneIcon(0, kIconB));
    // The second icon replaced the first; only pane 0 works this way.
    EXPECT_EQ(bar->FindPane(0)->m_icons.size(), 1u);
    EXPECT_FALSE(bar->AddPaneIcon(0, 999999)); // no such icon
    EXPECT_EQ(bar->LoadPaneIcon(999999), -1);

    const int pane = kFirstIndicator + 1;
    bar->UpdatePaneText(pane, "128 kbps");
    // Width of the pane with text but no icons, as the base for the comparison below.
    const int bare = bar->GetPaneLabel(pane)->minimumWidth();
    bar->AddPaneIcon(pane, kIconA);
    bar->AddPaneIcon(pane, kIconB);
    // The text has to differ for the update to be taken, and it has the same length so that only
    // the two icons add width.
    bar->UpdatePaneText(pane, "256 kbps");
    EXPECT_EQ(bar->GetPaneLabel(pane)->minimumWidth(), bare + 2 * bars::kPaneIconWidth);
    bar->RemovePaneIcon(pane, kIconA);
    EXPECT_EQ(bar->FindPane(pane)->m_icons.size(), 1u);
}

TEST(UIStatusBar, TextsArePerPaneAndHiddenPanesTakeNone)
{
    CTestStatus status;
    CUIStatusBar* bar = status.bar;
    EXPECT_EQ(bar->GetIndicatorCount(), 9);
    // The same text for two panes in a row reaches both.
    EXPECT_TRUE(bar->UpdatePaneText(kFirstIndicator, "Idle"));
    EXPECT_TRUE(bar->UpdatePaneText(kFirstIndicator + 1, "Idle"));
    EXPECT_EQ(bar->GetPaneLabel(kFirstIndicator + 1)->text(), "Idle");
    // False means that nothing changed. The comparison is with this pane's own text, which is why
    // the two calls above both succeed.
    EXPECT_FALSE(bar->UpdatePaneText(kFirstIndicator + 1, "Idle"));
    EXPECT_FALSE(bar->UpdatePaneText(kFirstIndicator + 4, "Hidden"));
    EXPECT_TRUE(bar->GetPaneText(kFirstIndicator + 4).isEmpty());
    EXPECT_FALSE(bar->UpdatePaneText(4242, "Nobody"));

    bar->SaveState();
    // Pane numbers in the profile count from 1, so Pane5 is the hidden fifth indicator. The
    // default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(CUIProfile::GetProfileInt("Settings\\StatusBar", "Pane5", -1), 0);
    EXPECT_EQ(CUIProfile::GetProfileInt("Settings\\StatusBar", "Pane6", -1), 1);
}

TEST(UIStatusBar, ClicksReachTheFrameAndTipsShowOncePerEntry)
{
    CTestStatus status;
    CUIStatusBar* bar = status.bar;
    QLabel* pane = bar->GetPaneLabel(kFirstIndicator + 2);
    ASSERT_NE(pane, nullptr);
    QTest::mouseClick(pane, Qt::LeftButton);
    QTest::mouseDClick(pane, Qt::LeftButton);
    // A double click can deliver further mouse events of its own, so only the first and last
    // commands are compared.
    ASSERT_GE(status.commands.size(), 2u);
    // The low word holds the pane ID and the high word the mouse message.
    EXPECT_EQ(status.commands.front(), win::WPARAM(kFirstIndicator + 2) | (win::WPARAM(bars::WM_LBUTTONDOWN) << 16));
    EXPECT_EQ(status.commands.back(), win::WPARAM(kFirstIndicator + 2) | (win::WPARAM(bars::WM_LBUTTONDBLCLK) << 16));

    int shown = 0;
    QObject::connect(bar, &CUIStatusBar::TipShown, [&shown](const QString&) { ++shown; });
    bar->SetPaneTip(kFirstIndicator + 2, "Recording");
    bar->SetPaneTip(kFirstIndicator + 3, "Streams");
    // Only entering a pane counts: 3 shows a tip, 3 again does not, 4 does, and going back to 3
    // does once more, which makes three.
    bar->OnPaneHover(3);
    bar->OnPaneHover(3);
    EXPECT_EQ(shown, 1);
    bar->OnPaneHover(4);
    bar->OnPaneHover(3);
    EXPECT_EQ(shown, 3);
    ASSERT_NE(bar->GetTipWindow(), nullptr);
    EXPECT_TRUE(bar->GetTipWindow()->isVisible());
    EXPECT_EQ(bar->GetTipWindow()->GetText(), "Recording");
    // Tips in the first pane take its text instead.
    bar->SetTipsInFirstPane(true);
    bar->OnPaneHover(4);
    EXPECT_EQ(bar->GetPaneLabel(0)->text(), "Streams");
    // Text put in the first pane is not a tip window, so the signal stays silent.
    EXPECT_EQ(shown, 3);
}

TEST(UIStatusBar, RightClickOpensThePaneMenuAndKeepsTheUsersGradient)
{
    RegisterMenuResource(4200, {CMenuResourceItem(0, "Popup", "", {CMenuResourceItem(32800, "Choose", "")})});
    CTestStatus status;
    CUIStatusBar* bar = status.bar;
    // Position 2 is kFirstIndicator + 1, the pane that is given a menu below.
    bar->OnPaneContextMenu(2, QCursor::pos()); // no menu: nothing opens
    EXPECT_EQ(bar->GetOpenPaneMenu(), nullptr);

    // Switched off as a user might have it; the last check makes sure that opening and closing a
    // pane menu leaves it off.
    GetCoolMenuManager().SetSelectionGradient(false);
    bar->SetPaneMenu(kFirstIndicator + 1, 4200);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            bar->GetPaneLabel(kFirstIndicator + 1)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(bar->GetPaneLabel(kFirstIndicator + 1), &click);
    QMenu* menu = bar->GetOpenPaneMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().value(0)->trigger();
    menu->hide();
    // Lets the event loop run, so that what follows the hiding of the menu is done before the
    // checks.
    QTest::qWait(10);
    EXPECT_EQ(status.commands.back(), win::WPARAM(32800));
    EXPECT_EQ(bar->GetOpenPaneMenu(), nullptr);
    EXPECT_FALSE(GetCoolMenuManager().IsSelectionGradient());
}
