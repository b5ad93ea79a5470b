// The wheel over a panel of a private X server as hot-key messages: the ids of each direction, with and without
// Ctrl, a suspended hook, a tray left out and panels that come later.
#include <vector>

#include <gtest/gtest.h>

#include "platform/hotkeys/global_hot_keys.h"
#include "platform/hotkeys/taskbar_wheel_hook.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_x_display.h"

namespace {

class TaskbarWheelHook : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
        m_x.MakeCurrent();
        m_target = std::make_unique<win::CFunctionTarget>([this](const win::Message& msg) -> win::LRESULT {
            if (msg.message == hotkeys::WM_HOTKEY)
                m_ids.push_back(int(msg.wParam));
            return 0;
        });
    }

    // Turns the wheel, one turn after the other as a hand does, and gives back the ids that came. The pointer waits
    // at each turn until the hook has decided, but a held Ctrl would not: the hook lets the turn through on its own
    // connection, which may reach the server after the test's next keys, so Ctrl stays held until the id came.
    std::vector<int> Turns(std::initializer_list<std::pair<bool, bool>> turns, int x, int y, bool heard = true)
    {
        m_ids.clear();
        for (const auto& [up, ctrl] : turns) {
            const std::size_t before = m_ids.size();
            m_x.Wheel(x, y, up, ctrl, [&] {
                if (heard)
                    kvtest::RunEventsUntil([&] { return m_ids.size() > before; }, 5000);
            });
        }
        kvtest::RunEventsFor(150);
        return m_ids;
    }

    kvtest::CPrivateXDisplay m_x;
    std::unique_ptr<win::CFunctionTarget> m_target;
    std::vector<int> m_ids;
};

} // namespace

TEST_F(TaskbarWheelHook, TurnsOverAPanelBecomeTheIdsOfTheirDirectionAndCtrl)
{
    ASSERT_NE(m_x.MakePanel(0, 728, 1024, 40), 0u);
    hotkeys::CTaskbarWheelHook hook;
    ASSERT_TRUE(hook.Hook(m_target->GetSafeHwnd()));
    EXPECT_EQ(hook.GetWatchedWindows().size(), 1u);
    hook.SetHotKeys(1, 12);
    hook.SetCtrlHotKeys(5, 6);
    EXPECT_EQ(Turns({{true, false}, {false, false}, {true, true}, {false, true}}, 500, 740),
              (std::vector<int>{1, 12, 5, 6}));
    // Away from the panel the wheel is nobody's business.
    EXPECT_TRUE(Turns({{true, false}}, 500, 300, false).empty());

    hook.Suspend();
    EXPECT_TRUE(Turns({{true, false}, {false, true}}, 500, 740, false).empty());
    hook.Resume();
    EXPECT_EQ(Turns({{false, false}}, 500, 740), std::vector<int>{12});
}

TEST_F(TaskbarWheelHook, TheTrayIsLeftToThePanelOnlyWhileExcluded)
{
    const unsigned long panel = m_x.MakePanel(0, 728, 1024, 40);
    ASSERT_NE(panel, 0u);
    // The notification area: a window inside the panel that owns the tray selection.
    ASSERT_NE(m_x.MakeWindow(panel, 900, 4, 120, 32, true), 0u);
    hotkeys::CTaskbarWheelHook hook;
    ASSERT_TRUE(hook.Hook(m_target->GetSafeHwnd()));
    hook.SetHotKeys(20, 20);
    hook.SetCtrlHotKeys(5, 6);
    EXPECT_EQ(Turns({{true, false}}, 950, 740), std::vector<int>{20});
    hook.SetIncludeTray(false);
    EXPECT_TRUE(Turns({{true, false}}, 950, 740, false).empty());
    EXPECT_EQ(Turns({{true, false}}, 100, 740), std::vector<int>{20}) << "the rest of the panel";
    hook.SetIncludeTray(true);
    EXPECT_EQ(Turns({{true, true}}, 950, 740), std::vector<int>{5});
}

TEST_F(TaskbarWheelHook, APanelThatComesLaterIsWatchedAndOneThatGoesIsDropped)
{
    hotkeys::CTaskbarWheelHook hook;
    ASSERT_TRUE(hook.Hook(m_target->GetSafeHwnd()));
    hook.SetHotKeys(5, 6);
    EXPECT_TRUE(hook.GetWatchedWindows().empty());
    const unsigned long panel = m_x.MakePanel(0, 0, 1024, 30);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return hook.GetWatchedWindows().size() == 1; }, 5000));
    EXPECT_EQ(Turns({{true, false}}, 10, 10), std::vector<int>{5});
    m_x.DestroyWindow(panel);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return hook.GetWatchedWindows().empty(); }, 5000));
}

TEST(TaskbarWheelHookWithoutX, HookingFailsWithNoDisplay)
{
    const QByteArray old = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    hotkeys::CTaskbarWheelHook hook;
    EXPECT_FALSE(hook.Hook(nullptr));
    EXPECT_EQ(hook.GetError(), ENODEV);
    EXPECT_FALSE(hook.IsHooked());
    hook.SetHotKeys(1, 2); // orders without a hook do nothing
    hook.Suspend();
    if (!old.isNull())
        qputenv("DISPLAY", old);
}
