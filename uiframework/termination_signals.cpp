/*
 * Carries end signals from the signal handler to the event loop through a pipe. OnSignal writes
 * one byte, the notifier wakes, and OnReadable calls the handler given. The global write end links
 * the two sides and also marks that an instance is active.
 */
#include "uiframework/termination_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QSocketNotifier>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_writeEnd{-1};

void OnSignal(int sig)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(sig);
        // A full pipe already holds a request to end: the byte may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int)> handler)
    : m_handler(std::move(handler))
{
}

CTerminationSignals::~CTerminationSignals()
{
    // The defaults go back before the pipe is closed; otherwise a late signal could write to a
    // closed or reused descriptor.
    if (m_installed) {
        for (int sig : kSignals)
            ::signal(sig, SIG_DFL);
        g_writeEnd.store(-1);
    }
    delete m_notifier;
    for (int& fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}

bool CTerminationSignals::Install()
{
    if (m_installed || g_writeEnd.load() >= 0)
        return false;
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    // Published before the handlers are set, so the first signal already finds the pipe.
    g_writeEnd.store(m_pipe[1]);
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : kSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    m_installed = true;
    return ok;
}

// Empties the pipe and reports only the newest signal: bytes 15 and 2 waiting together give one
// call with 2. The loop ends because the pipe is non-blocking; a blocking read would stall the UI
// thread.
void CTerminationSignals::OnReadable()
{
    unsigned char bytes[16];
    int last = 0;
    ssize_t n = 0;
    while ((n = ::read(m_pipe[0], bytes, sizeof(bytes))) > 0)
        last = bytes[n - 1];
    if (last != 0 && m_handler)
        m_handler(last);
}
