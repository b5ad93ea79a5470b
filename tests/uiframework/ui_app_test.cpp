/*
 * Checks single-instance start-up, argument hand-over, copy-data sending and the message box of
 * the application object. The hand-over needs two real processes, so the test binary starts itself
 * again, filtered to the child cases, and environment variables tell that process its role, its
 * arguments and the runtime folder. The parent keeps its event loop turning while the child lives,
 * since the first instance must answer from that loop, and then reads the child's result from its
 * exit code.
 */
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include "platform/win/window_registry.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_frame_wnd.h"

namespace {

constexpr char kRoleVar[] = "KV_UIAPP_ROLE";
constexpr char kRuntimeVar[] = "KV_UIAPP_RUNTIME";
constexpr char kArgsVar[] = "KV_UIAPP_ARGS";
// Parent and child must agree on this name to find each other, and the stale socket test hashes it
// to build a matching file name.
constexpr char kClass[] = "KvStreamer_Class";

// Records at two levels, raw blocks and decoded texts, so that a test can tell a block that was
// never sent from one that arrived without giving a text.
class CRecordingFrame : public CUIFrameWnd
{
public:
    QStringList m_texts;
    int m_copyDataBlocks = 0;

protected:
    void OnCopyDataText(const QString& text) override { m_texts << text; }
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        if (msg.message == win::WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const win::COPYDATASTRUCT*>(msg.lParam);
            EXPECT_EQ(cds->dwData, 1u);
            ++m_copyDataBlocks;
        }
        return CUIFrameWnd::WindowProc(msg);
    }
};

// Runs one of the UIAppChild cases below in a process of its own, as a second start of the program.
std::unique_ptr<QProcess> StartChild(const QString& role, const QStringList& args = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoleVar, role);
    env.insert(kRuntimeVar, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // The newline is the separator, so an argument must not contain one. An empty list becomes an
    // empty value, which the child turns back into an empty list.
    env.insert(kArgsVar, args.join('\n'));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Both child cases match the filter; the one whose role differs skips itself. The call returns
    // without waiting for the child to end.
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UIAppChild.*"});
    return child;
}

std::unique_ptr<QProcess> StartSecondInstance(const QStringList& args)
{
    return StartChild("second", args);
}

void ConfigureSingleInstance(CUIApp& app)
{
    app.m_windowClassName = kClass;
    app.m_singleInstance = true;
    app.m_crashFilter = false;
}

// In a process of StartChild: whether this case is the child's role, in the parent's runtime folder then.
bool IsChildRole(const char* role)
{
    // An unset variable reads as an empty string, so in an ordinary run no role matches and the
    // child cases skip.
    if (qEnvironmentVariable(kRoleVar) != QLatin1String(role))
        return false;
    // Has to happen before the CUIApp starts up, or the two processes could look for each other in
    // different folders.
    qputenv("XDG_RUNTIME_DIR", qgetenv(kRuntimeVar));
    return true;
}

bool RunUntilFinished(QProcess& child)
{
    // Blocking in QProcess::waitForFinished would keep the first instance from answering its
    // messages, and the child would wait in vain.
    return kvtest::RunEventsUntil([&] { return child.state() == QProcess::NotRunning; }, 20000);
}

} // namespace

TEST(UIAppChild, SecondStart)
{
    if (!IsChildRole("second"))
        GTEST_SKIP() << "runs as a child of another test";
    CUIApp app;
    ConfigureSingleInstance(app);
    const QString args = qEnvironmentVariable(kArgsVar);
    // Splitting an empty string gives a list with one empty argument, not an empty list, hence the
    // separate case.
    app.SetCommandLine(args.isEmpty() ? QStringList() : args.split('\n'));
    EXPECT_FALSE(app.InitInstance()); // handed over: this instance ends
}

TEST(UIAppChild, UnansweredStart)
{
    if (!IsChildRole("unanswered"))
        GTEST_SKIP() << "runs as a child of another test";
    CUIApp app;
    ConfigureSingleInstance(app);
    app.m_firstInstanceWaitMs = 300;
    QString shown;
    // Set up before InitInstance, which does not return until the box is closed. If no box
    // appears, shown stays empty and the last check fails.
    kvtest::OnModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(shown.endsWith(" is already running but does not answer.")) << shown.toStdString();
}

TEST(UIApp, SecondStartHandsItsArgumentsInOrderToTheFirstAndEnds)
{
    CUIApp app;
    ConfigureSingleInstance(app);
    ASSERT_TRUE(app.InitInstance());
    CRecordingFrame frame;
    frame.setWindowTitle("KvStreamer");
    ASSERT_TRUE(frame.LoadFrame());
    app.SetMainWnd(&frame);
    // Minimising from the maximised state means that a plain return to normal size would fail the
    // checks below.
    frame.showMaximized();
    frame.showMinimized();

    const QStringList args{"http://radio.example/stream.pls", "Action=Record",
                           QString::fromUtf8("/tmp/ünïcode list.m3u")};
    auto child = StartSecondInstance(args);
    ASSERT_TRUE(RunUntilFinished(*child));
    EXPECT_EQ(child->exitCode(), 0);
    EXPECT_EQ(frame.m_texts, args);
    EXPECT_EQ(frame.m_copyDataBlocks, 3);
    EXPECT_FALSE(frame.isMinimized()); // restored and brought forward
    EXPECT_TRUE(frame.isMaximized());  // to the state it was minimised from

    // The second round minimises from the normal state, so a frame that simply maximised itself on
    // every hand-over would fail here.
    frame.showNormal();
    frame.showMinimized();
    auto empty = StartSecondInstance({});
    ASSERT_TRUE(RunUntilFinished(*empty));
    EXPECT_EQ(empty->exitCode(), 0);
    EXPECT_EQ(frame.m_copyDataBlocks, 3); // no arguments: nothing sent
    EXPECT_FALSE(frame.isMinimized());
    EXPECT_FALSE(frame.isMaximized());
    // The frame is declared after the app and is destroyed first, so the app must let go of the
    // pointer now.
    app.SetMainWnd(nullptr);
}

TEST(UIApp, ASecondStartThatGetsNoAnswerTellsThePerson)
{
    CUIApp app;
    ConfigureSingleInstance(app);
    ASSERT_TRUE(app.InitInstance()); // holds the token but never shows a window
    auto child = StartChild("unanswered");
    ASSERT_TRUE(RunUntilFinished(*child));
    EXPECT_EQ(child->exitCode(), 0); // the child saw the box and ended
}

TEST(UIApp, SecondStartWaitsForAFirstInstanceThatIsStillStarting)
{
    CUIApp app;
    ConfigureSingleInstance(app);
    ASSERT_TRUE(app.InitInstance());
    auto child = StartSecondInstance({"late"});
    kvtest::RunEventsFor(600); // the first instance has no window yet
    EXPECT_EQ(child->state(), QProcess::Running);
    CRecordingFrame frame;
    // Loading alone is enough for the waiting child to find the frame: it is neither shown nor
    // made the main window.
    ASSERT_TRUE(frame.LoadFrame());
    ASSERT_TRUE(RunUntilFinished(*child));
    EXPECT_EQ(child->exitCode(), 0);
    EXPECT_EQ(frame.m_texts, QStringList{"late"});
}

TEST(UIApp, AStaleSocketOfAnEndedFirstInstanceDoesNotStopTheNextStart)
{
    // What a killed first instance leaves: its socket file; its lock went with it.
    const QString stale = win::GetRuntimeFolder() + "/" +
        win::detail::SocketFileName(win::detail::NameHash(kClass), win::detail::NameHash("KvStreamer"), 4242, 1);
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(stale).open(QIODevice::WriteOnly);
    CUIApp app;
    ConfigureSingleInstance(app);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(app.InitInstance());
    // A start that waited for an answer from the dead socket would use up this time.
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(UIApp, SendCopyDataCountsTheTerminatingNul)
{
    CUIApp app;
    win::DWORD size = 0;
    std::uintptr_t kind = 0;
    win::CFunctionTarget target([&](const win::Message& m) -> win::LRESULT {
        const auto* cds = reinterpret_cast<const win::COPYDATASTRUCT*>(m.lParam);
        size = cds->cbData;
        kind = cds->dwData;
        return 5;
    });
    EXPECT_EQ(app.SendCopyData(target.GetSafeHwnd(), "abc"), 5);
    // Three letters and the NUL make four UTF-16 units of two bytes each, so 8.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(kind, 1u);
}

TEST(UIApp, MessageBoxOfTheKitShowsThePlainTextWithItsLineBreaks)
{
    CUIApp app;
    app.m_useMessageBoxKit = true;
    QString html;
    kvtest::OnModal([&](QWidget* w) {
        auto* box = qobject_cast<CPPMessageBoxTemplate*>(w);
        ASSERT_NE(box, nullptr);
        html = box->MessageHtml();
        // Plays the click on No, which ends the box and becomes the result of DoMessageBox.
        box->OnCommand(IDNO);
    });
    EXPECT_EQ(app.DoMessageBox("Delete <i>Jazz FM</i>?\nIt cannot be undone.", MB_YESNO | MB_ICONQUESTION | MB_NOSOUND),
              IDNO);
    EXPECT_EQ(html, "Delete &lt;i&gt;Jazz FM&lt;/i&gt;?<br>It cannot be undone.");
}
