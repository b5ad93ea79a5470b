/*
 * Drives the main frame window through loading, showing, closing and destruction, and checks its
 * bars, status panes, stored layout, keys and command routing. Settings such as the menu, the
 * buttons and the band picture are put in place before LoadFrame, which builds the bars from them.
 * The layout tests build frames one after another on the same profile: a closing or dying frame
 * writes its state, and the next one takes it up in LoadFrame and ActivateFrame. Other tests send
 * window messages to the frame's handle and read the effect back from its panes and bars.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include "platform/win/window_registry.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/ui_profile.h"
#include "uiframework/window_placement.h"

namespace {

constexpr int kPlay = 32771;
constexpr int kStop = 32772;
constexpr int kRecord = 32773;
constexpr int kMenuId = 4301;

// A frame with one menu and a tool bar of three commands, configured in the constructor so that it
// is ready for LoadFrame. Texts that arrive by copy-data are collected in order.
class CTestFrame : public CUIFrameWnd
{
public:
    CTestFrame()
    {
        RegisterMenuResource(kMenuId, {CMenuResourceItem(0, "&File", "", {CMenuResourceItem(32801, "&Open", "")})});
        m_menuResourceId = kMenuId;
        // The 0 is an entry of its own between the commands, and GetShownIds gives it back in the
        // same place.
        m_toolBarButtons = {kPlay, kStop, 0, kRecord};
        for (int id : {kPlay, kStop, kRecord})
            SetStringResource(win::UINT(id), QString("Command %1\nCommand %1").arg(id));
    }
    QStringList m_texts;

protected:
    void OnCopyDataText(const QString& text) override { m_texts << text; }
};

// Turns the bands into their ids, in the order the band area reports them, so that a test can
// compare a whole arrangement at once.
std::vector<int> BandOrder(const CUIFrameWnd& frame)
{
    std::vector<int> ids;
    for (QToolBar* bar : frame.GetReBar()->GetBands())
        ids.push_back(frame.GetReBar()->GetBandId(bar));
    return ids;
}

// Compares the whole text, ampersand included, so "&Main Toolbar" is found and "Main Toolbar" is
// not. Gives null when no entry matches.
QAction* MenuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST(UIFrameWnd, PlacementIsSavedAtCloseAndUsedAtTheNextStart)
{
    {
        CTestFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        // The default of -1 comes back, so loading a frame has stored nothing by itself.
        EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.showCmd", -1), -1);
        frame.ActivateFrame(SW_SHOW); // nothing stored: where the system puts it
        EXPECT_TRUE(frame.isVisible());
        frame.setGeometry(120, 80, 640, 420);
        frame.close();
    }
    EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.showCmd", -1), SW_SHOWNORMAL);
    EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.left", 0), 120);
    // The right and bottom values are left plus width and top plus height: 120 + 640 = 760 and 80
    // + 420 = 500. QRect::right() would give 759, one less, so it can't be stored as it is.
    EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.right", 0), 760);
    EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.bottom", 0), 500);
    {
        CTestFrame frame;
        frame.LoadFrame();
        EXPECT_EQ(frame.geometry(), QRect(120, 80, 640, 420)); // creation takes the stored place
        frame.ActivateFrame(SW_SHOW);
        EXPECT_EQ(frame.geometry(), QRect(120, 80, 640, 420));
        // Closing while maximised must store the state without replacing the normal rectangle by
        // the screen's, which the third frame then checks.
        frame.showMaximized();
        frame.close();
    }
    EXPECT_EQ(CUIProfile::GetProfileInt(ui::kMainFrameSection, "wp.showCmd", -1), SW_SHOWMAXIMIZED);
    CTestFrame frame;
    frame.LoadFrame();
    frame.ActivateFrame(SW_SHOW);
    EXPECT_TRUE(frame.isMaximized());
    // The window fills the screen, but the place it would return to is still the one from the
    // first frame.
    EXPECT_EQ(frame.normalGeometry(), QRect(120, 80, 640, 420));
}

TEST(UIFrameWnd, PlaceOffEveryScreenIsIgnoredAtCreationAndShowing)
{
    const QString section = ui::kMainFrameSection;
    CUIProfile::WriteProfileInt(section, "wp.showCmd", SW_SHOWNORMAL);
    // The four values make a proper rectangle of 1000 by 500, so its position is the only ground
    // for refusing it.
    CUIProfile::WriteProfileInt(section, "wp.left", -9000);
    CUIProfile::WriteProfileInt(section, "wp.top", -9000);
    CUIProfile::WriteProfileInt(section, "wp.right", -8000);
    CUIProfile::WriteProfileInt(section, "wp.bottom", -8500);
    CTestFrame frame;
    frame.LoadFrame();
    // The stored place ends at -8000, so a left edge beyond that shows that creation did not use
    // it. ActivateFrame reads the place too and is checked separately.
    EXPECT_GT(frame.geometry().left(), -8000);
    frame.ActivateFrame(SW_SHOW);
    EXPECT_TRUE(CWindowPlacement::IsOnScreen(frame.geometry()));
}

TEST(UIFrameWnd, BarsAreTheMenuBarAndTheMainToolBarInTheBandArea)
{
    CTestFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.ActivateFrame(SW_SHOW);
    ASSERT_NE(frame.GetMenuBar(), nullptr);
    EXPECT_EQ(frame.GetMenuBar()->actions().size(), 1);
    EXPECT_EQ(BandOrder(frame), (std::vector<int>{ui::kMenuBarId, ui::kMainToolbarId}));
    EXPECT_EQ(frame.GetMainToolBar()->GetShownIds(), (std::vector<int>{kPlay, kStop, 0, kRecord}));
    EXPECT_EQ(frame.GetMainToolBar()->GetTextOptions(), bars::kTextBelow);
    EXPECT_EQ(frame.GetMainToolBar()->windowTitle(), "&Main Toolbar");

    // The band menu offers the main tool bar, never the menu bar's band, and the lock.
    std::unique_ptr<QMenu> menu(frame.createPopupMenu());
    // The caller owns the menu, hence the unique_ptr above. Separators carry no text to compare
    // and are passed over.
    QStringList offered;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            offered << a->text();
    EXPECT_EQ(offered, (QStringList{"&Main Toolbar", "Lock the Toolbars"}));

    // A frame configured with neither pictures nor buttons has a status bar only.
    CUIFrameWnd bare;
    bare.LoadFrame();
    EXPECT_EQ(bare.GetMainToolBar(), nullptr);
    EXPECT_EQ(bare.GetMenuBar(), nullptr);
    EXPECT_NE(bare.GetPane(0), nullptr);
}

TEST(UIFrameWnd, BarLayoutIsSavedAndRestored)
{
    {
        CTestFrame frame;
        frame.LoadFrame();
        frame.ActivateFrame(SW_SHOW);
        CToolBarEx* bar = frame.GetMainToolBar();
        QToolBar* menuBand = frame.GetReBar()->GetBar(ui::kMenuBarId);
        // The user drags the tool bar before the menu bar onto a row of its own, drops Stop, turns labels off,
        // then hides the tool bar and locks the bands from the band menu.
        frame.insertToolBar(menuBand, bar);
        // The break goes before the menu band, which moves that band to the second row and leaves
        // the tool bar alone on the first.
        frame.insertToolBarBreak(menuBand);
        // Leaves out Stop and the 0 entry and puts Record before Play, so both the choice and the
        // order of buttons have to survive the restart.
        bar->SetShownButtons({CToolButtonRecord{kRecord}, CToolButtonRecord{kPlay}});
        bar->SetTextOptions(bars::kNoText);
        // Lets the pending layout events run before the order is read and the picture is taken.
        QTest::qWait(10);
        EXPECT_EQ(BandOrder(frame), (std::vector<int>{ui::kMainToolbarId, ui::kMenuBarId}));
        frame.grab().save(kvtest::PicturePath("frame_bars_before.png"));
        std::unique_ptr<QMenu> menu(frame.createPopupMenu());
        // The entry is a switch: the bar is visible, so triggering it hides the bar.
        MenuItem(menu.get(), "&Main Toolbar")->trigger();
        MenuItem(menu.get(), "Lock the Toolbars")->trigger();
        EXPECT_TRUE(bar->isHidden());
        frame.close();
    }
    // The registry holds the values by their names.
    const QString rebar = ui::kRebarState;
    EXPECT_EQ(CUIProfile::GetProfileInt(rebar, "Version", 0), 1);
    EXPECT_EQ(CUIProfile::GetProfileInt(rebar, "Locked", 0), 1);
    // One line for each band, in band order, so the dragged tool bar comes first and the menu bar
    // second.
    const QStringList lines = CUIProfile::GetProfileString(rebar, "BandStateInfo").split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("wID=E80A,cx=")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("wID=E80B,cx=")) << lines[1].toStdString();
    // Takes everything after "fStyle=" as one hexadecimal number. The conversion gives 0 if other
    // text follows, so the style has to be the last value on the line.
    const bool mainHidden = lines[0].section("fStyle=", 1).toUInt(nullptr, 16) & bars::RBBS_HIDDEN;
    EXPECT_TRUE(mainHidden);
    // The break belongs to the band that starts the new row, here the menu bar, not to the one
    // before it.
    EXPECT_TRUE(lines[1].section("fStyle=", 1).toUInt(nullptr, 16) & bars::RBBS_BREAK);
    // Eight bytes and four more for each of the two shown buttons make 16.
    EXPECT_EQ(CUIProfile::GetProfileBinary(ui::kToolbarMainState, "ToolbarStateInfo").size(), 8 + 2 * 4);

    CTestFrame frame;
    frame.LoadFrame();
    frame.ActivateFrame(SW_SHOW);
    CToolBarEx* bar = frame.GetMainToolBar();
    EXPECT_EQ(bar->GetShownIds(), (std::vector<int>{kRecord, kPlay}));
    EXPECT_EQ(bar->GetTextOptions(), bars::kNoText);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(frame.GetReBar()->IsLocked());
    EXPECT_FALSE(frame.GetReBar()->GetBar(ui::kMenuBarId)->isMovable());
    EXPECT_TRUE(frame.toolBarBreak(frame.GetReBar()->GetBar(ui::kMenuBarId)));
    // The bar came back hidden. Showing it must put it in its old place before the menu bar, so a
    // hidden band keeps its position.
    bar->show();
    QTest::qWait(10);
    EXPECT_EQ(BandOrder(frame), (std::vector<int>{ui::kMainToolbarId, ui::kMenuBarId}));
    frame.grab().save(kvtest::PicturePath("frame_bars_restored.png"));
}

TEST(UIFrameWnd, AltDNeverReachesTheMenuBarOrAShortcut)
{
    CTestFrame frame;
    frame.LoadFrame();
    // Gives the menu bar a mnemonic on Alt+D, while the action below claims the same keys as a
    // shortcut. The frame has to keep the key from both.
    QMenu* data = frame.GetMenuBar()->addMenu("&Data");
    data->addAction("Item");
    bool triggered = false;
    QAction* altD = new QAction(&frame);
    altD->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    frame.addAction(altD);
    QObject::connect(altD, &QAction::triggered, [&] { triggered = true; });
    // The counterpart with Alt+E shows that simulated keys do reach shortcuts, without which the
    // silence of Alt+D would prove nothing.
    QAction* altE = new QAction(&frame);
    altE->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    frame.addAction(altE);
    bool otherTriggered = false;
    QObject::connect(altE, &QAction::triggered, [&] { otherTriggered = true; });
    frame.show();
    QApplication::setActiveWindow(&frame);
    // Window shortcuts fire only in the active window, so the keys must wait until the frame is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(&frame, Qt::Key_E, Qt::AltModifier);
    kvtest::RunEventsFor(50);
    EXPECT_FALSE(triggered);
    // An open popup here would mean that the menu bar had taken Alt+D as the mnemonic of its Data
    // menu.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(otherTriggered); // other keys go their way
}

TEST(UIFrameWnd, CopyDataIsTakenAsUtf16AndBadBlocksAreIgnored)
{
    const QString text = QString::fromUtf8("Ström");
    // QString::utf16() ends in a NUL, so one unit more than size() may be copied: (5 + 1) * 2 = 12
    // bytes for this text.
    QByteArray good(reinterpret_cast<const char*>(text.utf16()), int((text.size() + 1) * 2));
    EXPECT_EQ(CUIFrameWnd::DecodeCopyDataText(good.constData(), win::DWORD(good.size())), text);
    const QByteArray ansi("Strom", 6); // an 8-bit block: odd size
    // The six bytes pair up into three UTF-16 units. The last pairs the m with the NUL and is not
    // zero, so the block has no terminator.
    EXPECT_FALSE(CUIFrameWnd::DecodeCopyDataText(ansi.constData(), win::DWORD(ansi.size())));
    // Drops just the two bytes of the terminator. The ten that remain are whole, valid characters,
    // yet the block is refused.
    const QByteArray noNul = good.left(good.size() - 2);
    EXPECT_FALSE(CUIFrameWnd::DecodeCopyDataText(noNul.constData(), win::DWORD(noNul.size())));
    EXPECT_FALSE(CUIFrameWnd::DecodeCopyDataText(nullptr, 4));
    // These 204800 bytes are even in number and end in zeros, so neither of the earlier grounds
    // applies and the size itself is what gets the block refused.
    const QByteArray huge(200 * 1024, '\0');
    EXPECT_FALSE(CUIFrameWnd::DecodeCopyDataText(huge.constData(), win::DWORD(huge.size())));

    CTestFrame frame;
    frame.LoadFrame();
    win::COPYDATASTRUCT cds;
    cds.dwData = 1;
    cds.cbData = win::DWORD(good.size());
    cds.lpData = good.constData();
    // The message carries the address of a local structure, which works because SendMessage
    // returns only after the frame has handled it.
    EXPECT_EQ(win::SendMessage(frame.GetSafeHwnd(), win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds)), 0);
    cds.cbData = win::DWORD(ansi.size());
    cds.lpData = ansi.constData();
    win::SendMessage(frame.GetSafeHwnd(), win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
    // The second block went the same way through the window but added nothing, so a refused block
    // never reaches OnCopyDataText.
    EXPECT_EQ(frame.m_texts, QStringList{text});
}

TEST(UIFrameWnd, StatusMessagesAndPanes)
{
    CTestFrame frame;
    frame.LoadFrame();
    frame.AddPane(59141);
    frame.show();
    const win::HWND hwnd = frame.GetSafeHwnd();
    // Without a string to show, the message reports 0.
    EXPECT_EQ(win::SendMessage(hwnd, ui::UM_STATUS_TEXT, 0, 0), 0);
    const QString link = "http://example.org/";
    // The parameter is the address of a QString that has to live until the call returns.
    EXPECT_EQ(win::SendMessage(hwnd, ui::UM_STATUS_TEXT, reinterpret_cast<win::WPARAM>(&link), 0), 1);
    EXPECT_EQ(frame.GetPaneText(0), link);
    // A later text of the message pane is seen: the status text did not cover the pane.
    frame.SetPaneText(0, "Ready");
    EXPECT_TRUE(frame.GetPane(0)->isVisible());
    EXPECT_EQ(frame.GetPaneText(0), "Ready");
    // QStatusBar::showMessage would hide the ordinary panes while its text is up. An empty current
    // message shows that the text went into the pane instead.
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());

    const QString rec = "REC";
    EXPECT_EQ(win::SendMessage(hwnd, ui::UM_SET_PANE_TEXT_FIT, 59141, reinterpret_cast<win::LPARAM>(&rec)), 1);
    EXPECT_EQ(frame.GetPaneText(59141), "REC");
    // Fitting widens the pane to its text, so the minimum width must cover at least the drawn
    // width of "REC".
    EXPECT_GE(frame.GetPane(59141)->minimumWidth(), frame.GetPane(59141)->fontMetrics().horizontalAdvance("REC"));
    EXPECT_FALSE(frame.SetPaneText(4711, "none"));
    frame.AddPaneIcon(59141, 7);
    frame.AddPaneIcon(59141, 7);
    frame.AddPaneIcon(59141, 8);
    // One removal is enough although 7 was added twice: no second 7 stays behind.
    frame.RemovePaneIcon(59141, 7);
    EXPECT_EQ(frame.GetPaneIcons(59141), std::vector<int>{8});
    EXPECT_EQ(win::SendMessage(hwnd, ui::UM_SHELL_NOTIFY, 1, 0), 0);
    EXPECT_EQ(win::SendMessage(hwnd, 0x83F0, 0, 0), 1);
}

// The status bar is told the same texts and icons again and again (each second, each ten seconds): what it shows
// already draws nothing, and the rest waits for the window's next paint instead of flushing the window at once.
TEST(UIFrameWnd, StatusPanesDrawOnlyWhatChanged)
{
    constexpr int kIcon = 11008;
    constexpr int kOtherIcon = 12316;
    constexpr int kIndicator = 59141;
    CTestFrame frame;
    frame.LoadFrame();
    frame.AddPane(kIndicator);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Repeats one fixed state, including the removal of an icon the pane does not have, so each
    // call after the first changes nothing.
    const auto show = [&frame] {
        frame.AddPaneIcon(0, kIcon);
        frame.SetPaneText(0, "2 streams active");
        frame.SetPaneText(kIndicator, "12:05");
        frame.RemovePaneIcon(kIndicator, kOtherIcon);
    };
    show();
    // Lets the first drawing happen before counting starts, or it would be counted as a needless
    // paint.
    QApplication::processEvents();

    struct CPaintCount : QObject
    {
        QWidget* bar = nullptr;
        int paints = 0;
        // Installed on the application, the filter sees the events of every object, so it counts
        // paints of the status bar and its children only. Returning false lets each event go on to
        // its receiver.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget && (widget == bar || bar->isAncestorOf(widget)))
                ++paints;
            return false;
        }
    } count;
    // Set before the filter is installed, since the filter calls through this pointer.
    count.bar = frame.GetStatusBar();
    qApp->installEventFilter(&count);
    for (int i = 0; i < 5; ++i) {
        show();
        QApplication::processEvents();
    }
    EXPECT_EQ(count.paints, 0);
    // A change is drawn, with the next paint rather than at once.
    frame.AddPaneIcon(0, kOtherIcon);
    // Still 0 directly after the change, so the pane only asked for a paint; the next turn of the
    // event loop carries it out.
    EXPECT_EQ(count.paints, 0);
    QApplication::processEvents();
    EXPECT_GT(count.paints, 0);
    qApp->removeEventFilter(&count);
    // In this pane the new icon took the place of the first, so one icon is left, not two.
    EXPECT_EQ(frame.GetPaneIcons(0), std::vector<int>{kOtherIcon});
}

TEST(UIFrameWnd, TheStatusBarsHandleTakesStatusBarMessages)
{
    CTestFrame frame;
    frame.LoadFrame();
    frame.AddPane(59141);
    // The answer is a handle of the status bar's own, through which it takes messages without
    // going by way of the frame.
    const auto bar = reinterpret_cast<win::HWND>(win::SendMessage(frame.GetSafeHwnd(), ui::UM_GET_STATUS_BAR, 0, 0));
    ASSERT_TRUE(win::IsWindow(bar));
    const QString text = "3 items";
    EXPECT_EQ(win::SendMessage(bar, ui::SB_SETTEXTW, 1, reinterpret_cast<win::LPARAM>(&text)), 1);
    EXPECT_EQ(frame.GetPaneText(59141), text); // the second pane on the bar
    // Panes are counted by position here, not by id: 0 is the message pane, 1 the added one, and 2
    // lies past the end and is refused with 0.
    EXPECT_EQ(win::SendMessage(bar, ui::SB_SETTEXTW, 2, reinterpret_cast<win::LPARAM>(&text)), 0);
    win::SendMessage(bar, ui::SB_SETMINHEIGHT, 31, 0);
    EXPECT_EQ(frame.statusBar()->minimumHeight(), 31);
}

TEST(UIFrameWnd, BarLayoutIsKeptWhenTheFrameGoesWithoutAClose)
{
    // Reads the profile anew at each call, so it shows what the frames have written up to then.
    const auto stored = [] { return CUIProfile::GetProfileString(ui::kRebarState, "BandStateInfo"); };
    {
        CTestFrame frame;
        frame.LoadFrame();
        frame.ActivateFrame(SW_SHOW);
        // No close follows: leaving the scope destroys the frame, and that alone has to store the
        // hidden bar.
        frame.GetMainToolBar()->hide();
    }
    ASSERT_FALSE(stored().isEmpty());
    {
        // Destroyed without LoadFrame. If it stored its missing bars all the same, the hidden
        // state from the frame before would be lost and the last check would fail.
        CTestFrame neverBuilt; // has no layout of its own to store
    }
    CTestFrame frame;
    frame.LoadFrame();
    frame.ActivateFrame(SW_SHOW);
    EXPECT_TRUE(frame.GetMainToolBar()->isHidden());
}

TEST(UIFrameWnd, PaneClickReachesTheFrameWithItsMouseMessage)
{
    CTestFrame frame;
    frame.LoadFrame();
    frame.AddPane(59141);
    frame.ActivateFrame(SW_SHOW);
    std::vector<int> codes;
    // The code is read inside the handler because it holds the mouse message only while the
    // command runs; afterwards it is 0 again.
    frame.SetCommandHandler(59141, [&] { codes.push_back(frame.GetCommandCode()); });
    QTest::mouseClick(frame.GetPane(59141), Qt::LeftButton);
    // Reports a double click directly, by the pane's position 1. The simulated click before it
    // gave a single command, from the press and not from the release.
    frame.GetStatusBar()->OnPaneClick(1, bars::WM_LBUTTONDBLCLK);
    EXPECT_EQ(codes, (std::vector<int>{int(bars::WM_LBUTTONDOWN), int(bars::WM_LBUTTONDBLCLK)}));
    EXPECT_EQ(frame.GetCommandCode(), 0);
}

TEST(UIFrameWnd, CommandsGoToRegisteredTargetsFirst)
{
    CTestFrame frame;
    frame.LoadFrame();
    std::vector<int> order;
    frame.SetCommandHandler(kPlay, [&] { order.push_back(0); });
    // Notes every command it is offered but claims only kStop. A result other than 0 means handled
    // and ends the search.
    win::CFunctionTarget view([&](const win::Message& m) -> win::LRESULT {
        if (m.message != win::WM_COMMAND)
            return 0;
        order.push_back(1);
        return m.wParam == kStop ? 1 : 0;
    });
    EXPECT_EQ(win::SendMessage(frame.GetSafeHwnd(), ui::UM_ADD_COMMAND_TARGET,
                               reinterpret_cast<win::WPARAM>(view.GetSafeHwnd()), 0),
              1);
    EXPECT_TRUE(frame.OnCmdMsg(kStop));
    EXPECT_TRUE(frame.OnCmdMsg(kPlay));
    EXPECT_FALSE(frame.OnCmdMsg(kRecord));
    // kStop stops at the view (1). kPlay is offered to the view and then runs the frame's handler
    // (1, 0). kRecord is offered to the view (1) and nobody takes it, so that call returned false.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 0, 1}));

    frame.AddAccelerator(Qt::ControlModifier, Qt::Key_P, kPlay);
    EXPECT_EQ(frame.CommandAction(kPlay)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Replacing works on a command that already has a key, and the old key goes. kRecord has none,
    // so the same call for it below returns false and adds nothing.
    EXPECT_TRUE(frame.ReplaceAccelerator(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P, kPlay));
    EXPECT_EQ(frame.CommandAction(kPlay)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_FALSE(frame.ReplaceAccelerator(Qt::ControlModifier, Qt::Key_R, kRecord));
}

// A configured band picture is tiled behind every band; a skin without that picture leaves it as it was.
TEST(UIFrameWnd, TheBandPictureIsBehindEveryBandAndAMissingSkinPictureKeepsIt)
{
    QTemporaryDir dir;
    QPixmap tile(8, 8);
    tile.fill(Qt::darkCyan);
    const QString file = dir.filePath("bands.png");
    ASSERT_TRUE(tile.save(file));

    CTestFrame frame;
    frame.m_reBarBackground = file;
    ASSERT_TRUE(frame.LoadFrame());
    for (QToolBar* band : frame.GetReBar()->GetBands()) {
        EXPECT_TRUE(band->autoFillBackground());
        // The tile fills the palette's window brush, so any pixel of its texture has the colour of
        // the saved picture.
        EXPECT_EQ(band->palette().window().texture().toImage().pixelColor(0, 0), QColor(Qt::darkCyan));
    }
    const QString skin = "NoSuchSkin";
    // The pointer travels as a bare number, so it is first converted to the QToolBar type; with a
    // derived class the address of the base part may differ.
    win::SendMessage(frame.GetSafeHwnd(), ui::UM_TOOLBAR_SKIN_CHANGED,
                     reinterpret_cast<win::WPARAM>(static_cast<QToolBar*>(frame.GetMainToolBar())),
                     reinterpret_cast<win::LPARAM>(&skin));
    EXPECT_FALSE(frame.GetReBar()->GetBackground().isNull());

    // The counterpart without a picture: its bar does not fill its own background, so the fill
    // seen above comes from the configured picture.
    CTestFrame plain;
    ASSERT_TRUE(plain.LoadFrame());
    EXPECT_FALSE(plain.GetMainToolBar()->autoFillBackground());
}

// The main tool bar labels its buttons without changing the text of the frame's command actions it shares.
TEST(UIFrameWnd, ToolBarLabelsLeaveTheSharedCommandTextsAlone)
{
    CTestFrame frame;
    // Set before LoadFrame, so the bar finds a text already in place when it takes over the shared
    // action.
    frame.CommandAction(kPlay)->setText("&Play\tCtrl+P");
    ASSERT_TRUE(frame.LoadFrame());
    QAction* play = frame.GetMainToolBar()->FindCommandAction(kPlay);
    ASSERT_EQ(play, frame.CommandAction(kPlay));
    EXPECT_EQ(play->text(), "&Play\tCtrl+P");
    // The bar's label goes into iconText, which tool buttons show, while text with its mnemonic
    // and key hint stays for menus. Both live on the same action, so writing the label into text
    // would change it everywhere.
    EXPECT_EQ(play->iconText(), "Command 32771");
}
