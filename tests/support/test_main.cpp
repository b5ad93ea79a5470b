// The main of every test executable: an offscreen application on the main thread (a widget application for the
// window folders' tests, a GUI application without widgets for the headless layers'), and a fresh temporary HOME
// for each test. The window tests start the panel, whose streams look their songs' covers up on the web: there
// every outside service points at a local server that answers 404.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QApplication>
#else
#include <QtGui/QGuiApplication>
#endif

#include "tests/support/temp_home.h"
#ifdef QT_WIDGETS_LIB
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "uiframework/browser/browser_profile.h"
#include "uiframework/crash_filter.h"
#endif

namespace {

class CTempHomeListener : public testing::EmptyTestEventListener
{
public:
    explicit CTempHomeListener(const QString& serviceHosts)
        : m_serviceHosts(serviceHosts)
    {
    }

private:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_home = std::make_unique<kvtest::CTempHome>();
#ifdef QT_WIDGETS_LIB
        kvtest::PointServiceHostsAt(m_serviceHosts);
#endif
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        m_home.reset();
    }

    QString m_serviceHosts;
    std::unique_ptr<kvtest::CTempHome> m_home;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef QT_WIDGETS_LIB
    // A test that crashes starts its own program again for the terminating dialog. Unless a test asked for that
    // start itself (naming the test to run), it would run the whole suite a second time, orphaned: it ends here.
    bool dialog = false;
    bool filtered = false;
    for (int i = 1; i < argc; ++i) {
        dialog = dialog || std::strcmp(argv[i], kFatalErrorDialogArgument) == 0;
        filtered = filtered || std::strncmp(argv[i], "--gtest_filter=", 15) == 0;
    }
    if (dialog && !filtered) {
        std::fprintf(stderr, "A test crashed: no terminating dialog in the tests.\n");
        return 0;
    }
#endif
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // No test may power off or suspend the machine it runs on: the system bus is one nobody answers on, unless a
    // test starts its own.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kvstreamer-tests-system-bus", 1);
    testing::InitGoogleTest(&argc, argv);

    // The process-wide HOME exists before the application object reads its paths; each test gets its own below.
    kvtest::CTempHome processHome;
#ifdef QT_WIDGETS_LIB
    ReserveBrowserGraphics();
    QApplication app(argc, argv);
    // The program makes the browser's graphics context with its first page, on the one display it runs on. Tests
    // move DISPLAY to X servers of their own that end with the test: a context made on one of those would lose its
    // connection when the server ends, and the whole test program with it. So the tests make it now.
    PrepareBrowserGraphics();
    const kvtest::CLocalHttpServer serviceHosts;
    const QString serviceBase = serviceHosts.Url(QString());
#else
    QGuiApplication app(argc, argv);
    const QString serviceBase;
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new CTempHomeListener(serviceBase));
    return RUN_ALL_TESTS();
}
