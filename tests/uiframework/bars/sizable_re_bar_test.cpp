// The band layout of the top bar area: locking and grippers, the band menu, and the layout kept between runs
// (with what a state of another version or a garbled line does).
#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kMenuBand = 0xE80B;
constexpr int kMainBand = 0xE80A;
// 59394 is 0xE802, which is how the saved lines below name this band.
constexpr int kLinksBand = 59394;
const QString kSection = "RebarTestState";

// A frame with the menu-bar band (no name, no gripper), the main tool bar and a user tool bar.
struct CTestFrame
{
    // Adds the bands in the order menu, main, links, which is the order a frame has before any
    // state is loaded. The short wait after show() lets the layout run before a test looks at it.
    CTestFrame()
    {
        window.resize(800, 300);
        menuBand = new QToolBar(&window);
        mainBar = new CToolBarEx(&window);
        mainBar->SetButtonIds({2001, 2002});
        links = new QToolBar(&window);
        links->addAction("Links");
        rebar = new CSizableReBar(&window);
        rebar->AddBar(menuBand, kMenuBand, {}, true, false);
        rebar->AddBar(mainBar, kMainBand, "&Main Toolbar", false, true);
        rebar->AddBar(links, kLinksBand, "Links", false, true);
        window.show();
        QTest::qWait(10);
    }

    // The band ids in the order the rebar holds them, so that a test can compare the whole
    // sequence at once.
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (QToolBar* bar : rebar->GetBands())
            ids.push_back(rebar->GetBandId(bar));
        return ids;
    }

    // As their Qt parent, the window deletes the tool bars; the pointers below only refer to them.
    QMainWindow window;
    QToolBar* menuBand;
    CToolBarEx* mainBar;
    QToolBar* links;
    CSizableReBar* rebar;
};

} // namespace

TEST(SizableReBar, LockingTakesGrippersAndUnlockingGivesThemBackToGripperBands)
{
    CTestFrame frame;
    // Fixed even while unlocked, since this band was added without a gripper.
    EXPECT_FALSE(frame.menuBand->isMovable());
    EXPECT_TRUE(frame.mainBar->isMovable());
    // The answer matches the state before the call: false when an unlocked rebar is locked, true
    // when it is unlocked again.
    EXPECT_FALSE(frame.rebar->SetLocked(true));
    EXPECT_FALSE(frame.mainBar->isMovable());
    EXPECT_FALSE(frame.links->isMovable());
    EXPECT_TRUE(frame.rebar->SetLocked(false));
    EXPECT_TRUE(frame.links->isMovable());
    EXPECT_FALSE(frame.menuBand->isMovable());
    EXPECT_FALSE(frame.rebar->AddBar(frame.links, kMainBand)); // an id is one band
}

TEST(SizableReBar, BandMenuListsNamedBarsAndAddsTheBandsItems)
{
    CTestFrame frame;
    QMenu menu;
    frame.rebar->BuildContextMenu(&menu, frame.mainBar);
    std::vector<int> ids;
    for (QAction* action : menu.actions())
        ids.push_back(int(GetActionCommandId(action)));
    // Ends the test on a shorter menu, because the checks below index up to entry 3.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], kMainBand);
    EXPECT_EQ(ids[1], kLinksBand);
    EXPECT_EQ(ids[3], bars::ID_LOCK_TOOLBARS);
    EXPECT_EQ(menu.actions()[3]->text(), "Lock the Toolbars");
    EXPECT_NE(std::find(ids.begin(), ids.end(), bars::ID_TB_CUSTOMIZE), ids.end()); // the main tool bar's items
    // The menu band was added without a name, so it gets no entry.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), kMenuBand), ids.end());

    menu.actions()[0]->trigger();
    EXPECT_TRUE(frame.mainBar->isHidden());
    // A second menu is built to see the new state: the hidden main bar is now unchecked. Without a
    // bar given, the band list and the lock entry keep places 0 and 3.
    QMenu again;
    frame.rebar->BuildContextMenu(&again, nullptr);
    EXPECT_FALSE(again.actions()[0]->isChecked());
    again.actions()[3]->trigger();
    EXPECT_TRUE(frame.rebar->IsLocked());
}

TEST(SizableReBar, LayoutComesBackInANewFrame)
{
    {
        // This frame lives only in the inner block, so the saved profile is all that links it to
        // the frame made afterwards.
        CTestFrame frame;
        frame.rebar->SetLocked(true);
        frame.mainBar->hide();
        frame.window.insertToolBarBreak(frame.links);
        QTest::qWait(10);
        frame.rebar->SaveState(kSection);
        const QStringList lines = CUIProfile::GetProfileString(kSection, "BandStateInfo").split('\n');
        // One line per band, in band order: menu, main, links.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("wID=E80B,cx="));
        // Locking shows in the style too: the main bar has a gripper of its own, yet is saved with
        // RBBS_NOGRIPPER.
        EXPECT_TRUE(lines[1].endsWith(
            QString::asprintf("fStyle=%08X", bars::RBBS_HIDDEN | bars::RBBS_NOGRIPPER | bars::RBBS_USECHEVRON)))
            << lines[1].toStdString();
        EXPECT_TRUE(lines[2].endsWith(QString::asprintf("fStyle=%08X", bars::RBBS_BREAK | bars::RBBS_NOGRIPPER)));
        EXPECT_EQ(CUIProfile::GetProfileInt(kSection, "Locked", 0), 1);
    }
    // Saved in another order: the links band first.
    CUIProfile::WriteProfileString(kSection, "BandStateInfo",
                                   "wID=E802,cx=90,fStyle=00000100\nwID=E80B,cx=400,fStyle=00000101\n"
                                   "wID=E80A,cx=200,fStyle=00000108");
    // Only the band lines were replaced; the Locked value of 1 that the first frame saved is still
    // in the section and locks this one.
    CTestFrame frame;
    frame.rebar->LoadState(kSection);
    QTest::qWait(10);
    // The order of the lines decides: E802, E80B, E80A give links, menu, main. Style 101 on the
    // menu line holds the break that starts a new row, and 108 on the main line holds the hidden
    // flag.
    EXPECT_EQ(frame.Order(), (std::vector<int>{kLinksBand, kMenuBand, kMainBand}));
    EXPECT_TRUE(frame.rebar->IsLocked());
    EXPECT_FALSE(frame.links->isMovable());
    EXPECT_TRUE(frame.mainBar->isHidden());
    EXPECT_TRUE(frame.window.toolBarBreak(frame.menuBand));
    // The break puts the menu band on the row below the links.
    EXPECT_GT(frame.menuBand->y(), frame.links->y());
}

TEST(SizableReBar, ForeignVersionOrGarbledLinesRestoreNothingOfThem)
{
    // These values would lock the rebar and hide the main bar if they were applied, so a frame
    // left unlocked with that bar showing proves they were ignored.
    CUIProfile::WriteProfileInt(kSection, "Locked", 1);
    CUIProfile::WriteProfileString(kSection, "BandStateInfo", "wID=E80A,cx=10,fStyle=00000108");
    for (int version : {0, 2}) {
        SCOPED_TRACE(version);
        CUIProfile::WriteProfileInt(kSection, "Version", version);
        // A new frame for each version, so that nothing carries over from the round before.
        CTestFrame frame;
        frame.rebar->LoadState(kSection);
        EXPECT_FALSE(frame.rebar->IsLocked());
        EXPECT_FALSE(frame.mainBar->isHidden());
    }
    // Version 1: a garbled first line leaves the band at that place alone; the next line still applies.
    CUIProfile::WriteProfileInt(kSection, "Version", 1);
    CUIProfile::WriteProfileString(kSection, "BandStateInfo", "wID=zz,cx=,fStyle=1\nwID=E802,cx=90,fStyle=00000008");
    CTestFrame frame;
    frame.rebar->LoadState(kSection);
    QTest::qWait(10);
    // Place 0 keeps the menu band because its line is unreadable. The second line brings E802 to
    // place 1 and hides it with style 8, which moves the main bar, named by no line, from place 1
    // to 2.
    EXPECT_EQ(frame.Order(), (std::vector<int>{kMenuBand, kLinksBand, kMainBand}));
    EXPECT_TRUE(frame.links->isHidden());
    EXPECT_FALSE(frame.mainBar->isHidden());
}
