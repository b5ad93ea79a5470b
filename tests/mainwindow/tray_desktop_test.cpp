// A desktop with a notification area: on a private X server whose tray the test owns, the running program's icon
// counts as shown, minimising hides the window into the tray with the one-time hint (also after a restart), a
// click on the icon shows the window again or mutes, as the setting says, and a double click shows it. The hint
// fades in only where a compositing manager draws a window's opacity.
//
// The program runs in a child process of this test binary on the X server: the platform decides once per process
// where the tray icons go, and the other tests run offscreen, where there is none.
#include <QtCore/QProcess>
#include <QtCore/QPropertyAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tray/tray_icon.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "tests/support/private_x_display.h"
#include "tests/support/running_program.h"

namespace {

const char kChildVariable[] = "KV_TRAY_DESKTOP_CHILD";
constexpr int kChildWaitMs = 240000;

// Runs the test binary's `filter` in a child process on the display (the platform decides once per process where
// the tray icons go) and expects it to pass.
void RunChild(const kvtest::CPrivateXDisplay& display, const QString& filter)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), display.GetName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: the icon goes into the X tray, not to a status-notifier host.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/kv-tray-test-bus"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted(30000));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child.state() == QProcess::NotRunning; }, kChildWaitMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Counts the tray popups that show, and those that start a fade as they show (its animation is made first).
class CFadeWatch : public QObject
{
public:
    CFadeWatch() { qApp->installEventFilter(this); }
    int shown = 0;
    int faded = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !qobject_cast<TRAY_MESSAGE::CTrayMessageWnd*>(watched))
            return false;
        ++shown;
        for (auto* animation : watched->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
            if (animation->propertyName() == "windowOpacity") {
                ++faded;
                break;
            }
        return false;
    }
};

// The icon's own window, which Qt puts into the X tray.
QWidget* TrayIconWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qstrcmp(window->metaObject()->className(), "QSystemTrayIconSys") == 0)
            return window;
    return nullptr;
}

TRAY_MESSAGE::CTrayMessageWnd* Hint()
{
    return TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification);
}

// Minimised as a person minimises it; true once it has gone into the tray.
bool MinimiseToTray(CMainFrame* frame)
{
    frame->showMinimized();
    return kvtest::RunEventsUntil([&] { return frame->IsHiddenInTray() && !frame->isVisible(); }, 10000);
}

} // namespace

TEST(TrayDesktop, WithATrayMinimisingHidesWithItsHintOnceAndTheIconBringsTheWindowBack)
{
    kvtest::CPrivateXDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    // The desktop's notification area: the owner of the tray selection.
    ASSERT_NE(display.MakeWindow(0, 0, 0, 200, 24, true), 0ul);
    display.Sync();
    RunChild(display, QStringLiteral("TrayDesktopChild.*"));
}

TEST(TrayDesktop, UnderACompositingManagerTheHintFadesIn)
{
    kvtest::CPrivateXDisplay display;
    ASSERT_TRUE(display.Start()) << "Xvfb is needed (scripts/install-deps installs it)";
    ASSERT_NE(display.MakeWindow(0, 0, 0, 200, 24, true), 0ul);
    ASSERT_NE(display.MakeCompositingManager(), 0ul);
    display.Sync();
    RunChild(display, QStringLiteral("TrayFadeChild.*"));
}

TEST(TrayFadeChild, Run)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs as the child of TrayDesktop only";
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) {
        settings.SetTrayIcon(true);
        settings.SetToolTipMinimize(true);
        settings.SetShowTrayOSTip(false);
    }));
    CMainFrame* frame = program.Frame();
    frame->show();
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return TrayIconWindow() != nullptr; }, 10000));
    const CFadeWatch watch;
    ASSERT_TRUE(MinimiseToTray(frame));
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.faded, 1);
    // The fade ends with the hint whole.
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [] { return Hint()->findChildren<QPropertyAnimation*>().isEmpty() && Hint()->windowOpacity() == 1.0; }, 10000));
}

TEST(TrayDesktopChild, Run)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs as the child of TrayDesktop only";
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start([](CAppSettings& settings) {
            settings.SetTrayIcon(true);
            settings.SetToolTipMinimize(true);
            settings.SetTrayToolTips(true);
            settings.SetShowTrayOSTip(false); // the program's own popup shows the hint
            settings.SetSingleClickMuteVolume(false);
        }));
        CMainFrame* frame = program.Frame();
        frame->show();
        ASSERT_TRUE(CTrayIcon::IsTrayAvailable());
        EXPECT_TRUE(frame->IsTrayIconShown());
        ASSERT_TRUE(kvtest::RunEventsUntil([] { return TrayIconWindow() != nullptr; }, 10000));

        // The first minimise hides the window with the hint (whole at once: no compositing manager runs here,
        // and a fade would not show); a click on the icon brings it back.
        const CFadeWatch watch;
        ASSERT_TRUE(MinimiseToTray(frame));
        ASSERT_NE(Hint(), nullptr);
        EXPECT_EQ(watch.shown, 1);
        EXPECT_EQ(watch.faded, 0);
        EXPECT_TRUE(Hint()->Record().text.contains(QStringLiteral("is still running")));
        delete Hint();
        QTest::mouseClick(TrayIconWindow(), Qt::LeftButton);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->isVisible(); }, 10000));
        EXPECT_FALSE(frame->IsHiddenInTray());

        // The hint came once; a double click on the icon shows the window too.
        frame->showNormal();
        ASSERT_TRUE(MinimiseToTray(frame));
        EXPECT_EQ(Hint(), nullptr);
        QTest::mouseDClick(TrayIconWindow(), Qt::LeftButton);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return frame->isVisible(); }, 10000));
        EXPECT_FALSE(frame->IsHiddenInTray());
    }

    // After a restart: no hint, and with the setting a click on the icon mutes instead.
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetSingleClickMuteVolume(true); }));
    EXPECT_FALSE(program.App().m_settings.GetToolTipMinimize());
    CMainFrame* frame = program.Frame();
    frame->show();
    ASSERT_TRUE(kvtest::RunEventsUntil([] { return TrayIconWindow() != nullptr; }, 10000));
    ASSERT_TRUE(MinimiseToTray(frame));
    EXPECT_EQ(Hint(), nullptr);
    ASSERT_FALSE(program.Panel()->IsMuted());
    QTest::mouseClick(TrayIconWindow(), Qt::LeftButton);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return program.Panel()->IsMuted(); }, 10000));
    EXPECT_FALSE(frame->isVisible());
}
