/*
 * Checks that the browser module is loaded on demand, that a view without it shows a message
 * instead, and that a view whose browser is made later keeps a navigation requested early. The
 * BrowserModule tests start this same program again, with a filter that picks one
 * BrowserModuleChild test and with KV_BROWSER_MODULE set or removed to choose the module. They
 * then judge the child by its exit code and its output. The child test for a missing module passes
 * only where the module cannot be loaded, so it depends on that variable.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "uiframework/browser/web_engine.h"

namespace {

using namespace kvtest;

// Lists the files mapped into this process, as Linux reports them. Searching it for the library's
// name checks the loading independently of what WebEngineLoaded says. The result is empty if the
// list cannot be opened.
QString MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// The halves that run in a process of their own, as the module is loaded once a process.
class BrowserModuleChild : public CBrowserTest
{
};

// Without the module a view says so where its page would be, every page operation fails and nothing crashes.
TEST_F(BrowserModuleChild, WithoutItAViewSaysSoAndItsPagesFail)
{
    CUIHtmlView* view = MakeView();
    ASSERT_TRUE(view->IsCreated());
    // The label stands where the browser widget would be, so the cast itself tells the two apart.
    auto* message = qobject_cast<QLabel*>(view->GetBrowserWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), GetLangManager().GetString(QStringLiteral("L_MESS_BROWSER_MODULE")));
    EXPECT_FALSE(view->LoadHtmlFromStream(QStringLiteral("<p id='a'>x</p>")));
    // This call gives no result to check. The empty address below shows that it led nowhere.
    view->Navigate2(QStringLiteral("about:blank"));
    EXPECT_FALSE(view->ExecScript(QStringLiteral("1")));
    EXPECT_TRUE(view->GetElementText(QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(view->GetLocationUrl().isEmpty());
    EXPECT_FALSE(browser::WebEngineLoaded());
    EXPECT_FALSE(MappedFiles().contains(QLatin1String("libkvbrowser.so")));
}

// The module beside the test programs is loaded with the first view, not before.
TEST_F(BrowserModuleChild, LoadsWithTheFirstView)
{
    // Both checks have to come before MakeView, since making the view is what loads the module.
    EXPECT_FALSE(browser::WebEngineLoaded());
    EXPECT_FALSE(MappedFiles().contains(QLatin1String("libkvbrowser.so")));
    CUIHtmlView* view = MakeView();
    EXPECT_TRUE(browser::WebEngineLoaded()) << browser::WebEngineError().toStdString();
    ASSERT_TRUE(view->LoadHtmlFromStream(QStringLiteral("<p id='a'>loaded</p>")));
    EXPECT_EQ(view->GetElementText(QStringLiteral("a")), QStringLiteral("loaded"));
    EXPECT_TRUE(MappedFiles().contains(QLatin1String("libkvbrowser.so")));
}

struct CChildRun
{
    // Stays -1 for a child that did not finish in time or crashed, so it cannot be mistaken for a
    // pass.
    int exitCode = -1;
    QString output;
};

// Runs one BrowserModuleChild test in a new process and collects its result. A null module removes
// the variable, so the child looks for the module in its default place even if the caller's
// environment names one.
CChildRun RunChild(const char* test, const QString& module)
{
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    if (module.isNull())
        environment.remove(QStringLiteral("KV_BROWSER_MODULE"));
    else
        environment.insert(QStringLiteral("KV_BROWSER_MODULE"), module);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BrowserModuleChild.") + test});
    CChildRun run;
    // Allows two minutes. After the kill a second wait lets the process end before its QProcess
    // object is destroyed, and the caller gets -1 with no output.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    // Both streams are joined because the test summary goes to standard output and the module's
    // error to standard error.
    run.output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    // An exit code means nothing after a crash, so only a normal exit passes it on.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

TEST(BrowserModule, AMissingOrWrongModuleIsSaidInTheViewAndOnceOnStderr)
{
    const QString folder = kvtest::CurrentHome();
    QFile text(folder + QStringLiteral("/libkvbrowser-text.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The file exists and can be read but is no library, so loading fails for another reason than
    // in the missing case.
    text.write(QByteArray(8192, 'x'));
    text.close();
    struct CCase
    {
        const char* what;
        QString module;
        const char* reason;
    };
    // Each row fails at a later step: no file at that path, a file that is no library, and a real
    // library without the expected kv_web_engine. The last field is a piece of the reason the
    // output must give.
    const std::vector<CCase> cases = {
        {"missing", folder + QStringLiteral("/libkvbrowser-none.so"), "No such file"},
        {"no library", text.fileName(), "libkvbrowser-text.so"},
        {"another library", QCoreApplication::applicationDirPath() + QStringLiteral("/test_plugins/dsp_halve.so"),
         "no kv_web_engine in it"},
    };
    for (const CCase& c : cases) {
        const CChildRun run = RunChild("WithoutItAViewSaysSoAndItsPagesFail", c.module);
        EXPECT_EQ(run.exitCode, 0) << c.what << run.output.toStdString();
        // A filter that matches no test also exits with 0, so the summary has to show that one
        // test really ran.
        EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << c.what;
        // The child goes on to try several page operations after the failed load, and the message
        // must still appear only once.
        EXPECT_EQ(run.output.count(QLatin1String("the web browser module could not be loaded")), 1) << c.what;
        EXPECT_TRUE(run.output.contains(QLatin1String(c.reason))) << c.what << run.output.toStdString();
    }
}

TEST(BrowserModule, LoadsWithTheFirstView)
{
    const CChildRun run = RunChild("LoadsWithTheFirstView", QString());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << run.output.toStdString();
}

// A view made later (a panel shown at start) makes its browser window on the loop's next turn, and a navigation
// asked for before then goes to the page.
class BrowserModuleView : public CBrowserTest
{
};

TEST_F(BrowserModuleView, AViewMadeLaterTakesTheNavigationAskedForBeforeItsWindowWasMade)
{
    const QString file = kvtest::CurrentHome() + QStringLiteral("/later.html");
    QFile page(file);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p id='a'>later</p></body></html>");
    page.close();
    const QString url = QUrl::fromLocalFile(file).toString();

    // The callback sets this before the view is created, so creation leaves the browser window
    // out.
    CUIHtmlView* view = MakeView<CUIHtmlView>([](CUIHtmlView& v) { v.MakeBrowserLater(); });
    EXPECT_TRUE(view->IsCreated());
    EXPECT_EQ(view->GetBrowserWindow(), nullptr) << "made on the next turn of the loop";
    view->Navigate2(url);
    // Waiting runs the event loop, which makes the browser window and then carries out the
    // navigation held back until then.
    ASSERT_TRUE(WaitFor([&] { return view->HasCurrentDocument() && view->GetLocationUrl() == url; }))
        << view->GetLocationUrl().toStdString();
    EXPECT_NE(view->GetBrowserWindow(), nullptr);
    EXPECT_EQ(view->GetElementText(QStringLiteral("a")), QStringLiteral("later"));
}

} // namespace
