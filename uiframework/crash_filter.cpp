#include "uiframework/crash_filter.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

extern char** environ;

namespace {

std::atomic<bool> g_armed{true};
std::atomic<CrashCallback> g_callback{nullptr};

// The dialog's command line, built before any crash: execve needs no allocation then.
constexpr int kMaxArgs = 16;
constexpr int kArgSpace = 8192;
char g_argSpace[kArgSpace];
char* g_argv[kMaxArgs + 1];
bool g_haveDialogCommand = false;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handler still runs when the stack of the thread that installed the filter overflowed; an alternate stack
// serves only the thread that set it, so an overflow on another thread ends the process without the handler.
char g_altStack[64 * 1024];

void StartDialogProcess()
{
    if (!g_haveDialogCommand)
        return;
    const pid_t pid = ::_Fork();
    if (pid == 0) {
        for (int sig : kFatalSignals)
            ::signal(sig, SIG_DFL);
        // The handler runs with its signal blocked, and a blocked mask survives execve: unblocked here, or the
        // dialog and the program it restarts could never catch that signal.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The crashed program's output may have gone to a reader that goes with it: the dialog must not die
        // writing there.
        ::signal(SIGPIPE, SIG_IGN);
        ::execve(g_argv[0], g_argv, environ);
        ::_exit(127);
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    CrashInfo crash;
    crash.signal = sig;
    crash.address = info ? info->si_addr : nullptr;
    if (CrashFilter(crash) != 0)
        StartDialogProcess();
    // End by the same signal, so whoever waits for the process sees why it ended.
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void OnTerminate()
{
    // Not in a signal handler yet: the exception's text may be written with the usual means.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Unhandled exception of unknown type\n");
        }
    }
    std::abort();
}

} // namespace

void SetCrashCallback(CrashCallback callback)
{
    g_callback.store(callback);
}

void ArmCrashFilter()
{
    g_armed.store(true);
}

bool IsDebuggerAttached()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer) - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
    const char* tracer = std::strstr(buffer, "TracerPid:");
    if (!tracer)
        return false;
    tracer += 10;
    while (*tracer == ' ' || *tracer == '\t')
        ++tracer;
    return *tracer >= '1' && *tracer <= '9';
}

int CrashFilter(const CrashInfo& info)
{
    if (!g_armed.exchange(false))
        return 0;
    if (IsDebuggerAttached())
        return 0;
    if (CrashCallback callback = g_callback.load()) {
        if (callback(info) == 0)
            return 0;
    }
    return 1;
}

void SetFatalErrorDialogCommand(const QString& program, const QStringList& arguments)
{
    g_haveDialogCommand = false;
    int used = 0;
    int count = 0;
    QStringList all{program};
    all += arguments;
    for (const QString& arg : all) {
        const QByteArray bytes = QFile::encodeName(arg);
        if (count >= kMaxArgs || used + bytes.size() + 1 > kArgSpace)
            return;
        std::memcpy(g_argSpace + used, bytes.constData(), size_t(bytes.size()) + 1);
        g_argv[count++] = g_argSpace + used;
        used += int(bytes.size()) + 1;
    }
    g_argv[count] = nullptr;
    g_haveDialogCommand = !program.isEmpty();
}

bool InstallCrashFilter()
{
    if (!g_haveDialogCommand) {
        const QString self = QCoreApplication::applicationFilePath();
        SetFatalErrorDialogCommand(self, {kFatalErrorDialogArgument, self});
    }
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : kFatalSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    std::set_terminate(OnTerminate);
    ArmCrashFilter();
    return ok;
}
