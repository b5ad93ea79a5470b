// The window plug-ins ask as they would ask Winamp: answers from the snapshot of the current stream, texts
// copied into the asker's buffer, buttons and volume posted to the panel, and no wait on the user-interface
// thread for a plug-in asking from another thread.
#include <thread>

#include <gtest/gtest.h>

#include "audio/global_stream_volume.h"
#include "audio/winamp_emulation.h"
#include "platform/win/message_target.h"
#include "platform/winamp/winamp_plugin_abi.h"
#include "tests/support/event_loop.h"

namespace {

// These numbers reach the emulation through SetPanelLink, and the expected messages are built from
// the same constants.
constexpr win::UINT kSetVolume = 0x8003;
constexpr win::UINT kNextStream = 0x8030;
constexpr int kPlay = 1063;
constexpr int kStop = 1064;

class WinampEmulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_emulation.Create());
        // The panel's handle and numbers are passed before any request, since buttons and volume
        // are turned into messages to that window.
        m_emulation.SetPanelLink({m_panel.GetSafeHwnd(), kSetVolume, kNextStream, kPlay, kStop});
    }

    std::intptr_t Ask(int request, std::uintptr_t argument = 0)
    {
        // The request number travels in the last parameter and its argument in the one before, as
        // in Winamp's own WM_USER messages.
        return CWinampEmulation::SendToWindow(m_emulation.GetWindow(), KV_WM_USER, argument, request);
    }
    QString Text(int request, int size = 260)
    {
        // Filled with 'x' so that an empty answer proves something: it reads as empty only if a
        // terminator was written to the first byte.
        std::vector<char> buffer(size_t(size), 'x');
        KvTextRequest text{buffer.data(), size};
        Ask(request, reinterpret_cast<std::uintptr_t>(&text));
        return QString::fromUtf8(buffer.data());
    }
    static CWinampSnapshot Playing(int state)
    {
        CWinampSnapshot snapshot;
        snapshot.playState = state;
        snapshot.hasSong = true;
        snapshot.artist = QStringLiteral("A");
        snapshot.title = QStringLiteral("T");
        snapshot.file = QStringLiteral("/music/A - T.mp3");
        snapshot.album = QStringLiteral("Station 1");
        snapshot.volumePercent = 40;
        return snapshot;
    }

    // Declared before the panel whose handler appends to it. Members are destroyed in reverse
    // order, so the emulation goes first, then the panel, then this list.
    std::vector<win::Message> m_posted;
    win::CFunctionTarget m_panel{[this](const win::Message& msg) {
        m_posted.push_back(msg);
        return 0;
    }};
    CWinampEmulation m_emulation;
};

} // namespace

TEST_F(WinampEmulation, AnswersFromTheCurrentStreamOrNothing)
{
    // The version is answered even without a song; the requests after it need a snapshot.
    EXPECT_EQ(Ask(KV_IPC_GETVERSION), 2);
    EXPECT_EQ(Ask(KV_IPC_ISPLAYING), 0);
    EXPECT_EQ(Text(KV_IPC_GETPLAYLISTTITLE), QString());
    EXPECT_EQ(Text(KV_IPC_GETPLAYLISTFILE), QString());
    char field[16] = "x";
    KvExtendedFileInfo info{"", "ARTIST", field, sizeof field};
    EXPECT_EQ(Ask(KV_IPC_GET_EXTENDED_FILE_INFO, reinterpret_cast<std::uintptr_t>(&info)), 0);
    EXPECT_STREQ(field, "x") << "nothing to answer without a song";

    m_emulation.SetSnapshot(Playing(1));
    EXPECT_EQ(Ask(KV_IPC_ISPLAYING), 1);
    EXPECT_EQ(Text(KV_IPC_GETPLAYLISTTITLE), QStringLiteral("1. A - T - T"));
    EXPECT_EQ(m_emulation.GetWindowTitle(), QStringLiteral("1. A - T - T"));
    EXPECT_EQ(Text(KV_IPC_GETPLAYLISTFILE), QStringLiteral("/music/A - T.mp3"));
    // The size counts the terminator, so five bytes hold four characters.
    EXPECT_EQ(Text(KV_IPC_GETPLAYLISTFILE, 5), QStringLiteral("/mus")) << "cut to the buffer";
    EXPECT_EQ(Ask(KV_IPC_GETOUTPUTTIME), 0);
    // The field names are matched in any case, and the album answer is the snapshot's album, here
    // a station name.
    for (const auto& [name, expected] : {std::pair{"album", "Station 1"}, std::pair{"Title", "T"}, std::pair{"artist", "A"}}) {
        KvExtendedFileInfo request{"", name, field, sizeof field};
        Ask(KV_IPC_GET_EXTENDED_FILE_INFO, reinterpret_cast<std::uintptr_t>(&request));
        EXPECT_STREQ(field, expected) << name;
    }
    m_emulation.SetSnapshot(Playing(3));
    EXPECT_EQ(Ask(KV_IPC_ISPLAYING), 3) << "paused";

    // The window text: copied only when it fits with its terminator.
    char small[8] = "x";
    // The title has 12 characters and needs 13 bytes. With 8 the answer is 0 and the buffer stays
    // untouched, unlike the file request above, which cuts its text.
    EXPECT_EQ(CWinampEmulation::SendToWindow(m_emulation.GetWindow(), KV_WM_GETTEXT, sizeof small,
                                             reinterpret_cast<std::intptr_t>(small)),
              0);
    EXPECT_STREQ(small, "x");
    char whole[32];
    // A copy that fits answers its length without the terminator.
    EXPECT_EQ(CWinampEmulation::SendToWindow(m_emulation.GetWindow(), KV_WM_GETTEXT, sizeof whole,
                                             reinterpret_cast<std::intptr_t>(whole)),
              12);
    EXPECT_STREQ(whole, "1. A - T - T");
}

TEST_F(WinampEmulation, ButtonsAndVolumeArePostedToThePanelWithinItsScale)
{
    m_emulation.SetSnapshot(Playing(1));
    // The value -666 asks for the volume instead of setting it: 40 * 250 / 100 = 100. It posts
    // nothing, so the expected list has no entry for it.
    EXPECT_EQ(Ask(KV_IPC_SETVOLUME, std::uintptr_t(-666)), 100) << "40 % reads 100 of 250";
    // Six commands lead to five messages: pause posts the same command as play, and the unknown
    // 40100 posts none. Previous and next share one message and differ in wParam, 1 and 0.
    for (int button : {KV_BUTTON_PREVIOUS, KV_BUTTON_PLAY, KV_BUTTON_PAUSE, KV_BUTTON_STOP, KV_BUTTON_NEXT, 40100})
        CWinampEmulation::SendToWindow(m_emulation.GetWindow(), KV_WM_COMMAND, std::uintptr_t(button), 0);
    // Volumes are limited to 250 and then scaled to percent: 1000 gives 100, and 125 * 100 / 250
    // gives 50.
    for (std::uintptr_t volume : {255u, 0u, 1000u, 125u})
        Ask(KV_IPC_SETVOLUME, volume);
    // Posted messages reach the panel's handler only while this thread runs its events.
    kvtest::RunEventsFor(50);
    const std::vector<std::tuple<win::UINT, win::WPARAM, win::LPARAM>> expected = {
        {kNextStream, 1, 0},    {win::WM_COMMAND, kPlay, 0}, {win::WM_COMMAND, kPlay, 0},
        {win::WM_COMMAND, kStop, 0}, {kNextStream, 0, 0},
        {kSetVolume, 100, 1}, // 255 is Winamp's full volume: 100, not 102
        {kSetVolume, 0, 1},     {kSetVolume, 100, 1},    {kSetVolume, 50, 1},
    };
    ASSERT_EQ(m_posted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_posted[i].message, std::get<0>(expected[i]));
        EXPECT_EQ(m_posted[i].wParam, std::get<1>(expected[i]));
        EXPECT_EQ(m_posted[i].lParam, std::get<2>(expected[i]));
    }
}

TEST_F(WinampEmulation, APluginOnAnotherThreadIsAnsweredWhileThisThreadWaitsForIt)
{
    m_emulation.SetSnapshot(Playing(1));
    // Starts at a value the request does not answer here, so a missing reply shows. Plain
    // variables suffice, because they are read after join, which orders the other thread's writes
    // before the checks.
    std::intptr_t state = -1;
    char title[32] = {};
    // This thread blocks in join: an answer that needed it would never come.
    std::thread plugin([&] {
        state = Ask(KV_IPC_ISPLAYING);
        KvTextRequest text{title, sizeof title};
        Ask(KV_IPC_GETPLAYLISTTITLE, reinterpret_cast<std::uintptr_t>(&text));
    });
    plugin.join();
    EXPECT_EQ(state, 1);
    EXPECT_STREQ(title, "1. A - T - T");
}

TEST_F(WinampEmulation, ThereIsOneWindowAndAClosedOneAnswersNothing)
{
    EXPECT_TRUE(m_emulation.Create()) << "a second call changes nothing";
    CWinampEmulation second;
    EXPECT_FALSE(second.Create());
    // The handle is taken before Destroy, to send to a window that no longer exists. The same
    // request answers 2 while the window lives.
    void* window = m_emulation.GetWindow();
    m_emulation.Destroy();
    EXPECT_EQ(CWinampEmulation::SendToWindow(window, KV_WM_USER, 0, KV_IPC_GETVERSION), 0);
    // Once the first window is gone, the object refused before can create its own.
    EXPECT_TRUE(second.Create());
}
