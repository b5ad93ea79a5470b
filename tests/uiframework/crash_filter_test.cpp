/*
 * Tests what happens when the program crashes, and how log lines are written. A real crash would
 * end the test run, so the program starts itself again with a filter that picks one CrashChild
 * test, and an environment variable tells that child its role. The child installs the crash filter
 * and crashes; where the filter starts the dialog, that is a third process, which reports back
 * through marker files. The parent waits by running events, then checks exit status, messages and
 * files. The remaining tests call the filter and the log directly.
 */
#include <csignal>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "platform/win/signal_safe_post.h"
#include "platform/win/window_registry.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/crash_filter.h"
#include "uiframework/fatal_error_dlg.h"
#include "uiframework/log.h"
#include "uiframework/ui_app.h"

namespace {

constexpr char kRoleVar[] = "KV_CRASH_ROLE";
constexpr char kRuntimeVar[] = "KV_CRASH_RUNTIME";
constexpr char kMarkerVar[] = "KV_CRASH_MARKER";

// Made before the crash, so that the callback has nothing left to do but post. It is global
// because the callback is a plain function that receives just the crash information.
win::CSignalSafePost* g_closeTv = nullptr;

// Returning 0 declines: the callback has done its part and the crash goes on to end the process.
int ClosesTvAndDeclines(const CrashInfo&)
{
    g_closeTv->Post();
    return 0;
}

// Starts the child and returns without waiting. The caller owns the process object, and destroying
// it kills a child that is still running.
std::unique_ptr<QProcess> StartCrashingChild(const QString& role, const QString& test, const QString& marker)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoleVar, role);
    // The runtime directory travels under a name of its own; the callback child copies it back to
    // XDG_RUNTIME_DIR, so both processes use the same one.
    env.insert(kRuntimeVar, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    env.insert(kMarkerVar, marker);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CrashChild." + test});
    return child;
}

[[noreturn]] void Crash()
{
    // volatile keeps the compiler from dropping the write. The abort after it keeps the promise
    // not to return should the write go through.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

struct CLines : ILogSink
{
    QStringList lines;
    int flushes = 0;
    void WriteLine(const QString& line) override { lines << line; }
    void Flush() override { ++flushes; }
};

} // namespace

TEST(CrashChild, CallbackClosesTheTvWindow)
{
    // In an ordinary run the role is not set, and the test is skipped without crashing the whole
    // program.
    if (qEnvironmentVariable(kRoleVar) != "callback")
        GTEST_SKIP() << "runs as a child of another test";
    qputenv("XDG_RUNTIME_DIR", qgetenv(kRuntimeVar));
    g_closeTv = new win::CSignalSafePost(QString(), "WexlaTV", win::WM_CLOSE);
    SetCrashCallback(ClosesTvAndDeclines);
    SetFatalErrorDialogCommand(QCoreApplication::applicationFilePath(),
                               {"--gtest_filter=CrashChild.Dialog", kFatalErrorDialogArgument, "/bin/true"});
    ASSERT_TRUE(InstallCrashFilter());
    // Changed just before the crash: a dialog process started by the filter inherits it, and its
    // Dialog test then runs instead of being skipped.
    qputenv(kRoleVar, "dialog");
    Crash();
}

TEST(CrashChild, NoCallbackStartsTheDialog)
{
    if (qEnvironmentVariable(kRoleVar) != "nocallback")
        GTEST_SKIP() << "runs as a child of another test";
    SetFatalErrorDialogCommand(QCoreApplication::applicationFilePath(),
                               {"--gtest_filter=CrashChild.Dialog", kFatalErrorDialogArgument, "/bin/true"});
    ASSERT_TRUE(InstallCrashFilter());
    qputenv(kRoleVar, "dialog");
    // Out of a function that may not throw: nothing catches it, as with an exception nobody handles.
    static void (*volatile thrower)() = [] { throw std::runtime_error("nobody catches this"); };
    // gtest catches what a test body throws, so the exception has to run into noexcept first. That
    // calls std::terminate, which aborts with SIGABRT.
    []() noexcept { thrower(); }();
}

TEST(CrashChild, Dialog)
{
    if (qEnvironmentVariable(kRoleVar) != "dialog")
        GTEST_SKIP() << "runs as a child of another test";
    QString label;
    // Set up before the dialog starts, because the call below does not return until the dialog has
    // been closed.
    kvtest::OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<CFatalErrorDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        label = dialog->m_labelText + "|" + dialog->windowTitle();
        dialog->OnClose();
    });
    EXPECT_EQ(RunFatalErrorDialogIfAsked(QCoreApplication::arguments()), 0);
    QFile marker(qEnvironmentVariable(kMarkerVar));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(label.toUtf8());
    // The signals this process started with blocked: a program the dialog restarts inherits them.
    QFile status("/proc/self/status");
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    // SigBlk is the mask of blocked signals in hexadecimal; the digits are passed on as they
    // stand.
    const auto blocked = QRegularExpression("SigBlk:\\s*([0-9a-f]+)").match(QString::fromLatin1(status.readAll()));
    QFile mask(qEnvironmentVariable(kMarkerVar) + ".sigblk");
    ASSERT_TRUE(mask.open(QIODevice::WriteOnly));
    mask.write(blocked.captured(1).toLatin1());
}

TEST(CrashFilter, CallbackThatDeclinesClosesTheTvProgramAndNoDialogShows)
{
    int closes = 0;
    // Stands in for the TV program: registered under the title the child posts to, it counts close
    // messages and ignores others.
    win::CFunctionTarget tv([&](const win::Message& m) -> win::LRESULT {
        closes += m.message == win::WM_CLOSE;
        return 0;
    });
    ASSERT_TRUE(win::RegisterTopLevelWindow(tv.GetSafeHwnd(), "TvClass", "WexlaTV"));
    const QString marker = kvtest::CurrentHome() + "/dialog-shown";
    auto child = StartCrashingChild("callback", "CallbackClosesTheTvWindow", marker);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    // The message may still be on its way when the child has ended, so events are run until it
    // arrives.
    kvtest::RunEventsUntil([&] { return closes > 0; }, 3000);
    EXPECT_EQ(closes, 1);
    // Gives a dialog started by mistake time to write its marker before the file's absence is
    // taken as proof.
    kvtest::RunEventsFor(500);
    EXPECT_FALSE(QFile::exists(marker));
    win::UnregisterTopLevelWindow(tv.GetSafeHwnd());
}

TEST(CrashFilter, WithoutCallbackTheTerminatingDialogRunsInItsOwnProcess)
{
    const QString marker = kvtest::CurrentHome() + "/dialog-shown";
    auto child = StartCrashingChild("nocallback", "NoCallbackStartsTheDialog", marker);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit); // SIGABRT after the uncaught exception
    // The dialog's process outlives the crashed one, so its file is waited for separately. The
    // size is checked too, since the file exists from the moment it is opened, before the text is
    // in it.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }, 20000));
    QFile file(marker);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "/bin/true|Application Terminating");
    // The handler ran with the fatal signal blocked; the dialog must not start with it blocked, or a program it
    // restarts could never catch that signal.
    QFile mask(marker + ".sigblk");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return mask.exists() && mask.size() > 0; }, 5000));
    ASSERT_TRUE(mask.open(QIODevice::ReadOnly));
    // Signal n is bit n - 1 of the mask, so a SIGABRT (6) left blocked would show here as 20.
    EXPECT_EQ(mask.readAll().toULongLong(nullptr, 16), 0u);
}

TEST(CrashFilter, ActsOnceAndAsksTheCallback)
{
    // Static because a lambda that is to become a plain function pointer cannot capture a local.
    // It is set to 0 again for runs that repeat the test.
    static int calls = 0;
    calls = 0;
    SetCrashCallback([](const CrashInfo& info) {
        ++calls;
        return info.signal == SIGSEGV ? 1 : 0;
    });
    ArmCrashFilter();
    EXPECT_EQ(CrashFilter({SIGSEGV, nullptr}), 1);
    EXPECT_EQ(CrashFilter({SIGSEGV, nullptr}), 0); // a second crash passes straight through
    EXPECT_EQ(calls, 1);
    // Arming again allows one more call. This time the callback answers 0 for SIGBUS, and the
    // filter passes that on.
    ArmCrashFilter();
    EXPECT_EQ(CrashFilter({SIGBUS, nullptr}), 0);
    // The callback is global and would otherwise still be in place for later tests.
    SetCrashCallback(nullptr);
    EXPECT_FALSE(IsDebuggerAttached());
}

TEST(Log, WritesOneLineWithLevelTimeAndIds)
{
    auto* sink = new CLines;
    CLog log(sink, true);
    // A bar between the five fields lets the test split a line and look at each by its index.
    log.m_lineFormat = "%1|%2|%3|%4|%5";
    log.m_flushMode = 1;
    log.Write(CLog::Error, "disk full");
    log.Write(CLog::Warning, "slow");
    // The percent signs must come out as typed: the message is put in as text and is not itself
    // searched for places to fill.
    log.Write(CLog::Info, "100% done %1");
    // Lets level 7 through, which has no name of its own and gets the substitute label. With the
    // limit back at Warning, the Info line after it is dropped, leaving four lines.
    log.m_maxLevel = 7;
    log.Write(7, "odd");
    log.m_maxLevel = CLog::Warning;
    log.Write(CLog::Info, "dropped");
    ASSERT_EQ(sink->lines.size(), 4);
    const QStringList first = sink->lines[0].split('|');
    EXPECT_EQ(first[0].toLongLong(), QCoreApplication::applicationPid());
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(first[2]).hasMatch());
    EXPECT_EQ(first[3], "LOG ERROR");
    EXPECT_EQ(first[4], "disk full\r\n");
    EXPECT_TRUE(sink->lines[1].contains("|LOG WARNING|"));
    EXPECT_TRUE(sink->lines[2].endsWith("|LOG INFO|100% done %1\r\n"));
    EXPECT_TRUE(sink->lines[3].contains("| LOG NOT IMPLEMENTED CATEGORY : |"));
    // One flush for each of the four lines written; the dropped one adds none.
    EXPECT_EQ(sink->flushes, 4);
}

TEST(Log, LogInfoWithoutWriterDoesNotEvenFormat)
{
    CUIApp app;
    // Formatting this would read through a bad pointer.
    app.LogInfo("%s", reinterpret_cast<const char*>(16));
    auto* sink = new CLines;
    app.AttachLog(std::make_unique<CLog>(sink, true));
    app.LogInfo("Application Started %d", 3);
    // Exactly one line: the call made before the log was attached was not kept for later.
    ASSERT_EQ(sink->lines.size(), 1);
    EXPECT_TRUE(sink->lines[0].contains("LOG INFO: Application Started 3"));
}
