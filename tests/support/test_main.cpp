// The main of every test executable: an offscreen application on the main thread (a widget application for the
// window folders' tests, a GUI application without widgets for the headless layers'), and a fresh temporary HOME
// for each test.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QApplication>
#else
#include <QtGui/QGuiApplication>
#endif

#include "tests/support/temp_home.h"
#ifdef QT_WIDGETS_LIB
#include "uiframework/browser/browser_profile.h"
#endif

namespace {

class CTempHomeListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { m_home = std::make_unique<kvtest::CTempHome>(); }
    void OnTestEnd(const testing::TestInfo&) override { m_home.reset(); }

    std::unique_ptr<kvtest::CTempHome> m_home;
};

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // No test may power off or suspend the machine it runs on: the system bus is one nobody answers on, unless a
    // test starts its own.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kvstreamer-tests-system-bus", 1);
    testing::InitGoogleTest(&argc, argv);

    // The process-wide HOME exists before the application object reads its paths; each test gets its own below.
    kvtest::CTempHome processHome;
#ifdef QT_WIDGETS_LIB
    RegisterBrowserSchemes();
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new CTempHomeListener);
    return RUN_ALL_TESTS();
}
