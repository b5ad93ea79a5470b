// System-wide hot keys: the key codes the settings store, the registry that posts WM_HOTKEY to its target, and a
// desktop without X11.
#include <cerrno>
#include <set>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/hotkeys/global_hot_keys.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"

namespace {

// Stands in for the system's key grabber, so the registry can be tested without an X server. Press
// calls the inherited m_pressed as a real key press would, and the two counters let a test compare
// grabs with releases.
class CFakeBackend : public hotkeys::CHotKeyBackend
{
public:
    int Grab(win::UINT modifiers, win::UINT key) override
    {
        // A combination in m_held plays one that another program owns. It is refused before the
        // counter moves, so m_grabs counts successful grabs only.
        if (m_held.count({modifiers, key}))
            return EBUSY;
        ++m_grabs;
        return 0;
    }
    void Ungrab(win::UINT, win::UINT) override { ++m_ungrabs; }
    void Press(win::UINT modifiers, win::UINT key) { m_pressed(modifiers, key); }

    std::set<std::pair<win::UINT, win::UINT>> m_held;
    int m_grabs = 0;
    int m_ungrabs = 0;
};

class HotKeyRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<CFakeBackend>();
        // The raw pointer has to be taken before the move, which hands ownership away. It is good
        // only until TearDown replaces the backend.
        m_backend = backend.get();
        hotkeys::SetHotKeyBackend(std::move(backend));
    }
    void TearDown() override { hotkeys::SetHotKeyBackend(nullptr); }

    CFakeBackend* m_backend = nullptr;
    std::vector<win::Message> m_seen;
    // The handler writes to m_seen, which is declared before m_target and therefore destroyed
    // after it.
    win::CFunctionTarget m_target{[this](const win::Message& msg) {
        m_seen.push_back(msg);
        return win::LRESULT(0);
    }};
};

} // namespace

TEST(HotKeyNames, KeyCodesNameTheirKeys)
{
    struct CCase
    {
        win::UINT key;
        const char* name;
        unsigned long keysym;
    };
    // Letters map to the lower-case keysym ('R' gives XK_r), and the function keys run without a
    // gap: 0x70 + 23 = 0x87 is F24.
    const CCase cases[] = {
        {'R', "R", XK_r},           {'7', "7", XK_7},          {0x27, "Right", XK_Right},
        {0x70, "F1", XK_F1},        {0x87, "F24", XK_F24},     {0x64, "Num 4", XK_KP_4},
        {0x11, "Ctrl", XK_Control_L}, {0x2E, "Delete", XK_Delete},
        // The default key of "SkipSong" is no virtual-key code but the character code of ">": that key.
        {0x3E, ">", XK_greater},
        // A code that names no key cannot be registered.
        {0x3A, "", 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(hotkeys::GetKeyName(c.key), QString::fromLatin1(c.name));
        EXPECT_EQ(hotkeys::VirtualKeyToKeySym(c.key), c.keysym);
    }
}

TEST_F(HotKeyRegistry, APressedKeyPostsItsIdAndKeyToItsTarget)
{
    const win::HWND hwnd = m_target.GetSafeHwnd();
    ASSERT_TRUE(hotkeys::RegisterHotKey(hwnd, 16, hotkeys::MOD_WIN, 'S'));
    // With two keys registered, the id in the message shows that the pressed combination was
    // looked up.
    ASSERT_TRUE(hotkeys::RegisterHotKey(hwnd, 3, hotkeys::MOD_CONTROL | hotkeys::MOD_SHIFT, 'R'));
    m_backend->Press(hotkeys::MOD_CONTROL | hotkeys::MOD_SHIFT, 'R');
    // The message arrives through the event loop. The assertion stops the test here if none came,
    // because m_seen[0] is read next.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_seen.empty(); }));
    EXPECT_EQ(m_seen[0].message, hotkeys::WM_HOTKEY);
    EXPECT_EQ(m_seen[0].wParam, 3u);
    // Modifiers sit in the low 16 bits and the key above them: 'R' is 0x52, which adds 0x520000.
    EXPECT_EQ(m_seen[0].lParam, win::LPARAM(hotkeys::MOD_CONTROL | hotkeys::MOD_SHIFT) | (win::LPARAM('R') << 16));

    // Registering an id again replaces its key; unregistering all leaves nothing grabbed.
    ASSERT_TRUE(hotkeys::RegisterHotKey(hwnd, 16, hotkeys::MOD_WIN, 'T'));
    EXPECT_EQ(hotkeys::CountHotKeys(hwnd), 2);
    hotkeys::UnregisterAllHotKeys(hwnd);
    EXPECT_EQ(hotkeys::CountHotKeys(hwnd), 0);
    // The counts match only if the replaced Win+S was ungrabbed too.
    EXPECT_EQ(m_backend->m_grabs, m_backend->m_ungrabs);
    EXPECT_FALSE(hotkeys::UnregisterHotKey(hwnd, 16));
}

TEST_F(HotKeyRegistry, AKeyTakenElsewhereIsRefusedWithItsReason)
{
    const win::HWND hwnd = m_target.GetSafeHwnd();
    m_backend->m_held.insert({hotkeys::MOD_CONTROL | hotkeys::MOD_SHIFT, 'R'});
    EXPECT_FALSE(hotkeys::RegisterHotKey(hwnd, 3, hotkeys::MOD_CONTROL | hotkeys::MOD_SHIFT, 'R'));
    EXPECT_EQ(hotkeys::GetHotKeyError(), EBUSY);
    // Taken by another id of the program itself.
    ASSERT_TRUE(hotkeys::RegisterHotKey(hwnd, 1, hotkeys::MOD_WIN, 'Q'));
    // Win+Q is not in m_held, so the fake would grant it again: this refusal has to come from the
    // registry's own list.
    EXPECT_FALSE(hotkeys::RegisterHotKey(hwnd, 8, hotkeys::MOD_WIN, 'Q'));
    EXPECT_EQ(hotkeys::GetHotKeyError(), EBUSY);
    EXPECT_EQ(hotkeys::CountHotKeys(hwnd), 1);
}

TEST(HotKeysWithoutX11, EveryRegistrationFailsAsUnavailable)
{
    const QByteArray display = qgetenv("DISPLAY");
    // DISPLAY must be gone before the registration below, which then finds neither a backend nor a
    // display.
    qunsetenv("DISPLAY");
    hotkeys::SetHotKeyBackend(nullptr);
    win::CFunctionTarget target([](const win::Message&) { return win::LRESULT(0); });
    EXPECT_FALSE(hotkeys::RegisterHotKey(target.GetSafeHwnd(), 1, hotkeys::MOD_WIN, 'Q'));
    EXPECT_EQ(hotkeys::GetHotKeyError(), ENODEV);
    EXPECT_EQ(hotkeys::CountHotKeys(target.GetSafeHwnd()), 0);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}
