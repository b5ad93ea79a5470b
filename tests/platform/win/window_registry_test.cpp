/*
 * Checks that top-level windows can be found and messaged by class and title, within one process
 * and between two. Windows are reached through sockets in a private runtime folder, so the tests
 * also cover that folder's permissions and fallback, and socket files whose process is dead or
 * hung. For the two-process case the program starts itself again with a single test selected;
 * environment variables tell that child its role and the parent's folder, and its exit code brings
 * its result back. The last parts cover posting from a signal handler or forked child, and the
 * lock that allows one holder at a time.
 */
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "platform/win/instance_mutex.h"
#include "platform/win/message_target.h"
#include "platform/win/signal_safe_post.h"
#include "platform/win/window_registry.h"
#include "tests/support/event_loop.h"

using namespace win;

namespace {

// These two carry the child's role and the parent's runtime folder. The folder has a variable of
// its own, so it survives even if XDG_RUNTIME_DIR is changed before the child's test body runs.
constexpr char kRoleVar[] = "KV_WINDOW_REGISTRY_ROLE";
constexpr char kRuntimeVar[] = "KV_WINDOW_REGISTRY_RUNTIME";

// A copy of one message that outlives the handler call; the bytes are copied because the sender's
// data may be gone afterwards.
struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::uintptr_t dwData = 0;
    QByteArray bytes;
};

// This test program started again with one child test selected, sharing the parent's runtime folder.
std::unique_ptr<QProcess> StartChild(const QString& test, const QString& role)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoleVar, role);
    env.insert(kRuntimeVar, qEnvironmentVariable("XDG_RUNTIME_DIR"));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // start() does not wait, so the caller has to keep its events running until the child has
    // ended.
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test});
    return child;
}

// False in an ordinary run, where the child test skips itself. In the child it also switches to
// the parent's runtime folder, so it must be called before any window is looked up.
bool IsChild(const char* role)
{
    if (qEnvironmentVariable(kRoleVar) != role)
        return false;
    qputenv("XDG_RUNTIME_DIR", qgetenv(kRuntimeVar));
    return true;
}

void MakeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The extra byte is the terminating zero; path and zero together must fit into sun_path.
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()) + 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::close(fd); // bound, never listening: what a killed process leaves
}

} // namespace

TEST(WindowRegistry, AnotherProcessFindsTheWindowAndSendsCopyDataAndRegisteredMessages)
{
    std::vector<Received> received;
    CFunctionTarget window([&](const Message& m) -> LRESULT {
        Received r{m.message, m.wParam, m.lParam, 0, {}};
        if (m.message == WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(m.lParam);
            r.dwData = cds->dwData;
            r.bytes = QByteArray(static_cast<const char*>(cds->lpData), int(cds->cbData));
        }
        received.push_back(r);
        return m.message == WM_COPYDATA ? 42 : 0;
    });
    // Without this the window has an HWND but cannot be found by class or title.
    ASSERT_TRUE(RegisterTopLevelWindow(window.GetSafeHwnd(), "KvTest_Class", "Parent window"));
    const UINT ping = RegisterWindowMessage("KvTest-Ping");

    auto child = StartChild("WindowRegistryChild.SendsToParent", "sender");
    // The child's sends are answered by this thread's event loop, so the wait must pump events;
    // blocking here would leave the child waiting too.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return child->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    // A failed check in the child makes its exit code nonzero, which is how it fails this test as
    // well.
    EXPECT_EQ(child->exitCode(), 0);

    // The child makes two sends and one post that arrive. Its last post is refused and must leave
    // no trace.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, UINT(WM_COPYDATA));
    EXPECT_EQ(received[0].dwData, 7u);
    // "é" takes two bytes, so the text has 6; the seventh is the terminating zero, which must
    // survive the trip as part of the data.
    EXPECT_EQ(received[0].bytes, QByteArray("h\xc3\xa9llo", 7));
    // The child registered other names first, so its id differs; the name travels and maps to ours, as the
    // copied data's dwData and as the message itself.
    EXPECT_EQ(received[1].message, UINT(WM_COPYDATA));
    EXPECT_EQ(received[1].dwData, std::uintptr_t(ping));
    EXPECT_TRUE(received[1].bytes.isEmpty());
    EXPECT_EQ(received[2].message, ping);
    EXPECT_EQ(received[2].wParam, 5u);
    EXPECT_EQ(received[2].lParam, -6);
    UnregisterTopLevelWindow(window.GetSafeHwnd());
}

TEST(WindowRegistryChild, SendsToParent)
{
    if (!IsChild("sender"))
        GTEST_SKIP() << "runs as a child of another test";
    // Two names registered ahead of the shared one keep this process from giving it the parent's
    // number by chance, which would hide a missing translation.
    RegisterWindowMessage("KvTest-Other1");
    RegisterWindowMessage("KvTest-Other2");
    // Class and title must both match; the right class alone is not enough when a title is given.
    EXPECT_EQ(FindWindow("KvTest_Class", "No such title"), nullptr);
    // The class is matched without case, and a null title matches any window of the class.
    const HWND parent = FindWindow("kvtest_class", QString());
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(IsRemoteWindow(parent));
    EXPECT_TRUE(IsWindow(parent));
    const QByteArray bytes("h\xc3\xa9llo", 7);
    COPYDATASTRUCT cds;
    cds.dwData = 7;
    cds.cbData = DWORD(bytes.size());
    cds.lpData = bytes.constData();
    // 42 is the answer of the parent's handler, so the send has waited for the other process; the
    // record and its bytes need to live only until it returns.
    EXPECT_EQ(SendMessage(parent, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 42);
    // No bytes are attached here; the message tests only how a registered name in dwData is
    // carried over.
    COPYDATASTRUCT named;
    named.dwData = RegisterWindowMessage("KvTest-Ping");
    EXPECT_EQ(SendMessage(parent, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&named)), 42);
    EXPECT_TRUE(PostMessage(parent, RegisterWindowMessage("KvTest-Ping"), 5, -6));
    // Copied data cannot be posted: its record would point into this process.
    EXPECT_FALSE(PostMessage(parent, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
}

TEST(WindowRegistry, OwnWindowsAreFoundWithoutASocketRoundTrip)
{
    CFunctionTarget window([](const Message&) -> LRESULT { return 9; });
    ASSERT_TRUE(RegisterTopLevelWindow(window.GetSafeHwnd(), "KvTest_Own", "Title A"));
    EXPECT_EQ(FindWindow("KvTest_Own", "title a"), window.GetSafeHwnd());
    // A null class matches any class, as a null title matches any title.
    EXPECT_EQ(FindWindow(QString(), "Title A"), window.GetSafeHwnd());
    EXPECT_TRUE(SetTopLevelWindowTitle(window.GetSafeHwnd(), "Title B"));
    // A new title replaces the old one at once, so the window is no longer found under it.
    EXPECT_EQ(FindWindow(QString(), "Title A"), nullptr);
    EXPECT_EQ(FindWindow("KvTest_Own", "Title B"), window.GetSafeHwnd());
    UnregisterTopLevelWindow(window.GetSafeHwnd());
    EXPECT_EQ(FindWindow("KvTest_Own", QString()), nullptr);
}

TEST(WindowRegistry, StaleSocketIsSkippedAndRemovedAtOnce)
{
    const QString folder = GetRuntimeFolder();
    // The name is built with the program's own functions, so a search for this class takes the
    // file for one of its windows.
    const QString stale = folder + "/" + detail::SocketFileName(detail::NameHash("KvTest_Stale"), 0, 99999, 1);
    MakeStaleSocket(stale);
    ASSERT_TRUE(QFile::exists(stale));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FindWindow("KvTest_Stale", QString()), nullptr);
    // Connecting to a socket without a listener is refused at once; the limit would be passed if
    // the search waited for an answer.
    EXPECT_LT(clock.elapsed(), 2000);
    // The search itself removes the dead file, so later searches do not meet it again.
    EXPECT_FALSE(QFile::exists(stale));
}

TEST(WindowRegistry, RuntimeFolderIsPrivateAndFallsBackWhenTheSystemOneIsUnusable)
{
    const QString folder = GetRuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // st_mode also holds the file type, so just the permission bits are compared: everything for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A loosened folder is tightened again before use.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Called only for its effect: asking for the folder sets its permissions again.
    GetRuntimeFolder();
    ::stat(QFile::encodeName(folder).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A runtime folder others may enter is not used.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(saved.constData(), 0777);
    // The system folder is open to others only during this call and is closed before the checks,
    // so later tests find it as it was.
    const QString fallback = GetRuntimeFolder();
    ::chmod(saved.constData(), 0700);
    EXPECT_FALSE(fallback.startsWith(QString::fromLocal8Bit(saved)));
    EXPECT_TRUE(fallback.startsWith(QDir::tempPath()));

    // A TMPDIR that names no folder (Qt then answers an empty temporary folder) leaves the fallback in /tmp, not in
    // the file system's root.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/no-such-folder-of-kvstreamer");
    ::chmod(saved.constData(), 0777);
    const QString withoutTemp = GetRuntimeFolder();
    ::chmod(saved.constData(), 0700);
    // A null value means that the variable was not set, which differs from set but empty, so it is
    // removed and not written back as empty.
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    // The user's number keeps the folders of different users apart; for user 1000 it is
    // /tmp/kvstreamer-1000.
    EXPECT_EQ(withoutTemp, QStringLiteral("/tmp/kvstreamer-%1").arg(::getuid()));
}

TEST(WindowRegistry, SignalSafePostReachesTheWindowByTitleOnly)
{
    std::vector<UINT> got;
    CFunctionTarget tv([&](const Message& m) -> LRESULT {
        got.push_back(m.message);
        return 0;
    });
    CFunctionTarget other([&](const Message& m) -> LRESULT {
        // The 1000 added marks the wrong receiver: a WM_CLOSE that reached this window would show
        // up as WM_CLOSE + 1000.
        got.push_back(m.message + 1000);
        return 0;
    });
    ASSERT_TRUE(RegisterTopLevelWindow(tv.GetSafeHwnd(), "TvClass", "WexlaTV"));
    ASSERT_TRUE(RegisterTopLevelWindow(other.GetSafeHwnd(), "TvClass", "Something else"));
    const CSignalSafePost close(QString(), "WexlaTV", WM_CLOSE);
    // Post() answers how many windows took the message, here the one with the matching title.
    EXPECT_EQ(close.Post(), 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !got.empty(); }));
    // The first message has come; the further wait gives a wrong second delivery time to show.
    kvtest::RunEventsFor(50);
    EXPECT_EQ(got, std::vector<UINT>{WM_CLOSE});
    UnregisterTopLevelWindow(tv.GetSafeHwnd());
    UnregisterTopLevelWindow(other.GetSafeHwnd());
}

TEST(WindowRegistry, SignalSafePostDoesNotWaitOnAWindowWhoseConnectionQueueIsFull)
{
    // A listener that never accepts, with its one queue place taken: what a hung process's window looks like.
    const QByteArray path = QFile::encodeName(GetRuntimeFolder() + "/" +
                                              detail::SocketFileName(detail::NameHash("KvTest_Stuck"), 0, 99998, 1));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    ::unlink(path.constData());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // With a queue length of 0 Linux still lets one connection wait. The filler takes that place,
    // so another blocking connect would hang.
    ASSERT_EQ(::listen(listener, 0), 0);
    const int filler = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    // Posted from a forked child, as from a crash handler: only the prepared frame and system calls are used.
    const CSignalSafePost post("KvTest_Stuck", QString(), WM_CLOSE);
    const pid_t child = ::fork();
    // _exit() ends the child without running destructors or the rest of the test program, and
    // hands the count from Post() back as the exit status.
    if (child == 0)
        ::_exit(post.Post());
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    pid_t done = 0;
    // Polls every 10 ms for at most 5 seconds instead of waiting outright, so a child stuck in
    // Post() fails the test without hanging it.
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < 5000)
        ::usleep(10000);
    // Still running after the limit: the child is killed and then waited for, so that no dead
    // process is left behind.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "Post() waited on the full queue";
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0); // nobody took the message
    }
    ::close(filler);
    ::close(listener);
    ::unlink(path.constData());
}

TEST(InstanceMutex, OneHolderAtATime)
{
    CInstanceMutex first("CUIApp");
    CInstanceMutex second("CUIApp");
    EXPECT_TRUE(first.TryLock());
    // Both objects belong to one process and still exclude each other, so the lock belongs to the
    // object and not to the process.
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
}
