// System-wide hot keys of the real program on a private X server: keys pressed there act on the playing station,
// with Num Lock on too; a combination another program holds is named in one box while the others act; without
// an X11 display one message says the keys are not available.
#include <gtest/gtest.h>

#include "platform/hotkeys/global_hot_keys.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"

// Xlib's macros clash with Qt's names: X11 comes last.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// Hot keys on, with the recording toggle (Ctrl+Shift+R) and the volume step (Ctrl+Shift+Right) enabled.
void EnableKeys(CAppSettings& settings)
{
    settings.SetHotKeysEnabled(true);
    for (const auto& hotKey : settings.GetHotKeys())
        if (hotKey->m_cmd == QLatin1String("ToggleRecording") || hotKey->m_cmd == QLatin1String("IncreaseVolume"))
            hotKey->m_enabled = true;
}

int Volume(kvtest::CRunningProgram& program)
{
    return program.Panel()->GetVolumeSlider()->value();
}

} // namespace

TEST(HotKeysProgram, KeysPressedOnTheDesktopToggleRecordingAlsoWithNumLockAndStepTheVolume)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    x.MakeCurrent();
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join(u'|').toStdString();
    ASSERT_TRUE(program.StartStation(2, 60));
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    ASSERT_FALSE(stream->IsRecording());

    x.Key(XK_r, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, 10000)) << "Ctrl+Shift+R";
    // Num Lock on: the same keys still reach the program.
    x.Key(XK_Num_Lock);
    x.Key(XK_r, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }, 10000)) << "with Num Lock";
    x.Key(XK_Num_Lock);

    program.Panel()->GetVolumeSlider()->setValue(40);
    x.Key(XK_Right, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Volume(program) > 40; }, 10000)) << "Ctrl+Shift+Right";
    // The keys' own connection goes before its X server does.
    program.Stop();
    hotkeys::SetHotKeyBackend(nullptr);
}

TEST(HotKeysProgram, AKeyAnotherProgramHoldsIsNamedOnceAndTheOthersAct)
{
    kvtest::CPrivateXDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    x.MakeCurrent();
    ASSERT_TRUE(x.HoldKey(XK_r, ControlMask | ShiftMask));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    const QStringList boxes = program.Prompts().m_texts;
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Command: ToggleRecording"))) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains(QStringLiteral("Key: Ctrl+Shift+R"))) << boxes.front().toStdString();

    program.Panel()->GetVolumeSlider()->setValue(40);
    x.Key(XK_Right, {XK_Control_L, XK_Shift_L});
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Volume(program) > 40; }, 10000));
    program.Stop();
    hotkeys::SetHotKeyBackend(nullptr);
}

TEST(HotKeysProgram, WithoutAnX11DisplayOneMessageSaysTheKeysAreNotAvailable)
{
    const QByteArray old = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start(EnableKeys));
    EXPECT_EQ(program.Prompts().m_texts,
              QStringList{GetLangManager().GetString(QStringLiteral("L_MESS_HOTKEYS_NOT_AVAILABLE"))});
    EXPECT_FALSE(program.Prompts().m_texts.front().isEmpty());
    program.Stop();
    if (!old.isNull())
        qputenv("DISPLAY", old);
}
