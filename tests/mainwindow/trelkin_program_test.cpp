// Trelkin beside the real program on a private X server: started once from the program's folder at start-up,
// told the wheel's orders of the mode, silenced and resumed, reused by a later configuration and closed at exit.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "mainwindow/app_constants.h"
#include "platform/win/window_registry.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"

namespace {

// The Trelkin processes of this build on the test's X server.
int CountTrelkins(const QString& display)
{
    const QString program =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/Trelkin")).canonicalFilePath();
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != program)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) &&
            environ.readAll().split('\0').contains("DISPLAY=" + display.toLatin1()))
            ++count;
    }
    return count;
}

// Trelkin is a program of its own, started by KvStreamer: on a loaded machine its window comes many seconds later.
constexpr int kTrelkinWaitMs = 60000;

win::HWND FindTrelkin()
{
    return win::FindWindow(QString(), QString::fromLatin1(app::kHotKeyModuleTitle));
}

class TrelkinProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
        m_x.MakeCurrent();
        ASSERT_NE(m_x.MakePanel(0, 728, 1024, 40), 0u);
    }

    int Volume() { return m_program.Panel()->GetVolumeSlider()->value(); }

    // Turns the wheel over the panel until the volume moves, as a person turns it until something happens.
    bool WheelMovesVolume(bool up, bool ctrl = false)
    {
        const int before = Volume();
        return kvtest::RunEventsUntil(
            [&] {
                m_x.Wheel(500, 745, up, ctrl);
                kvtest::RunEventsFor(100);
                return Volume() != before;
            },
            30000);
    }

    kvtest::CPrivateXDisplay m_x;
    kvtest::CRunningProgram m_program;
};

} // namespace

TEST_F(TrelkinProgram, TheWheelOverThePanelStepsTheVolumeUntilSilencedAndTrelkinEndsWithTheProgram)
{
    ASSERT_TRUE(m_program.Start([](CAppSettings& settings) { settings.SetMouseWheelChangesVolume(1); }));
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return FindTrelkin() != nullptr; }, kTrelkinWaitMs))
        << "Trelkin never came";
    EXPECT_EQ(CountTrelkins(m_x.GetName()), 1);
    m_program.Panel()->GetVolumeSlider()->setValue(50);

    // Mode 1: the wheel steps the volume, and with Ctrl it opens the tray menu (not the volume).
    const int start = Volume();
    ASSERT_TRUE(WheelMovesVolume(true));
    EXPECT_GT(Volume(), start);
    const int raised = Volume();
    ASSERT_TRUE(WheelMovesVolume(false));
    EXPECT_LT(Volume(), raised);

    // Silenced as the settings dialog's OK silences it with mode 0, resumed by the next configuration; a second
    // configuration finds the running module and starts no other.
    m_program.App().DeactivateHotKeyModule(nullptr);
    const int silenced = Volume();
    for (int i = 0; i < 3; ++i)
        m_x.Wheel(500, 745, true);
    kvtest::RunEventsFor(500);
    EXPECT_EQ(Volume(), silenced);
    m_program.App().ConfigureHotKeyModule();
    ASSERT_TRUE(WheelMovesVolume(true));
    EXPECT_EQ(CountTrelkins(m_x.GetName()), 1);

    m_program.Stop();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return CountTrelkins(m_x.GetName()) == 0; }, 10000))
        << "Trelkin outlived the program";
}

TEST_F(TrelkinProgram, ModeZeroStartsNoTrelkin)
{
    ASSERT_TRUE(m_program.Start([](CAppSettings& settings) { settings.SetMouseWheelChangesVolume(0); }));
    kvtest::RunEventsFor(1500);
    EXPECT_EQ(FindTrelkin(), nullptr);
    EXPECT_EQ(CountTrelkins(m_x.GetName()), 0);
}

// Trelkin alone, where no X11 display is: one box says why, the orders are taken and do nothing, and WM_CLOSE
// still ends it with code 2.
TEST(TrelkinWithoutX, OneBoxSaysWhyAndCloseEndsItWithCodeTwo)
{
    // A main window for it to find, as KvStreamer's would be.
    win::CFunctionTarget main([](const win::Message&) -> win::LRESULT { return 0; });
    ASSERT_TRUE(win::RegisterTopLevelWindow(main.GetSafeHwnd(), QString::fromLatin1(app::kWindowClassName),
                                            QStringLiteral("KvStreamer")));
    QProcess trelkin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    trelkin.setProcessEnvironment(environment);
    trelkin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Trelkin"), {});
    ASSERT_TRUE(trelkin.waitForStarted(10000));
    win::HWND module = nullptr;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return (module = FindTrelkin()) != nullptr; }, kTrelkinWaitMs));
    const win::UINT activate = win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_ACTIVATE"));
    const win::UINT hotKeys = win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_SET_HOTKEYS"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(win::SendMessageTimeout(module, activate, 1, 0, 5000));
        EXPECT_TRUE(win::SendMessageTimeout(module, hotKeys, 5, 6, 5000));
    }
    kvtest::RunEventsFor(1500); // any later look for the main window
    EXPECT_TRUE(win::SendMessageTimeout(module, win::WM_CLOSE, 0, 0, 5000));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return trelkin.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(trelkin.exitCode(), 2);
    const QString output = QString::fromLocal8Bit(trelkin.readAllStandardError());
    EXPECT_EQ(output.count(QStringLiteral("Missing DLL!")), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("X11"))) << output.toStdString();
    win::UnregisterTopLevelWindow(main.GetSafeHwnd());
}
