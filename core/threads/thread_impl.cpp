#include "core/threads/thread_impl.h"

#include <chrono>
#include <condition_variable>
#include <system_error>

#include <QtCore/QThread>

#include "core/system/user_prompts.h"

// What one run shares between its thread and its object. The thread procedure holds it until it returns, the
// object until it closes the handle, so either may go first.
class CThreadRun
{
public:
    std::atomic<bool> stop{false};

    // Thread side, after Run: the run has returned. Touches nothing but this record.
    void Return(int exitCode)
    {
        {
            std::lock_guard lock(m_mutex);
            m_returned = true;
            if (!m_terminated)
                m_exitCode = exitCode;
        }
        m_ended.notify_all();
    }

    // Object side: from now on the thread must not touch its object. Waits while the run holds its owner lock.
    void GiveUp()
    {
        stop = true;
        std::lock_guard lock(m_ownerMutex);
        m_givenUp = true;
    }

    void Terminate(int exitCode)
    {
        GiveUp();
        {
            std::lock_guard lock(m_mutex);
            if (!m_returned) {
                m_terminated = true;
                m_exitCode = exitCode;
            }
        }
        m_ended.notify_all();
    }

    bool WaitEnded(int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        const auto ended = [this] { return m_returned || m_terminated; };
        if (timeoutMs < 0) {
            m_ended.wait(lock, ended);
            return true;
        }
        return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
    }

    bool HasReturned() const
    {
        std::lock_guard lock(m_mutex);
        return m_returned;
    }

    bool HasEnded() const
    {
        std::lock_guard lock(m_mutex);
        return m_returned || m_terminated;
    }

    int ExitCode() const
    {
        std::lock_guard lock(m_mutex);
        return m_returned || m_terminated ? m_exitCode : kStillActive;
    }

    std::unique_lock<std::mutex> LockOwner(bool* owned)
    {
        std::unique_lock lock(m_ownerMutex);
        *owned = !m_givenUp;
        if (!*owned)
            lock.unlock();
        return lock;
    }

private:
    mutable std::mutex m_mutex; // guards the end below
    std::condition_variable m_ended;
    bool m_returned = false;
    bool m_terminated = false;
    int m_exitCode = 0;

    std::mutex m_ownerMutex; // held by the run while it touches its object; guards m_givenUp
    bool m_givenUp = false;
};

namespace {
// The run of the calling thread; its thread procedure holds it for the thread's whole life.
thread_local CThreadRun* t_run = nullptr;
} // namespace

// ---- CThreadHandle ----

CThreadHandle::CThreadHandle() = default;

CThreadHandle::~CThreadHandle()
{
    CloseThreadHandle();
}

void CThreadHandle::CloseRun(std::thread& thread, CThreadRun& run)
{
    // A thread closing its own handle cannot join itself; it is given up like any thread still running.
    if (run.HasReturned() && thread.get_id() != std::this_thread::get_id()) {
        thread.join(); // it is past Run, on its way out
    } else {
        run.GiveUp();
        thread.detach();
    }
}

bool CThreadHandle::CloseHeld(bool returnedOnly) const
{
    std::thread thread;
    std::shared_ptr<CThreadRun> run;
    {
        std::lock_guard lock(m_mutex);
        if (!m_run || (returnedOnly && !m_run->HasReturned()))
            return false;
        thread = std::move(m_thread);
        run = std::move(m_run);
    }
    CloseRun(thread, *run);
    const int code = run->ExitCode();
    m_lastExitCode = code == kStillActive ? 0 : code;
    return true;
}

bool CThreadHandle::CloseThreadHandle()
{
    CloseHeld(false);
    return true;
}

std::shared_ptr<CThreadRun> CThreadHandle::HeldRun() const
{
    CloseHeld(true); // a run whose Run returned has its handle closed first
    std::lock_guard lock(m_mutex);
    return m_run;
}

bool CThreadHandle::LaunchThread(const std::shared_ptr<CThreadRun>& run, const std::function<std::thread()>& create)
{
    CloseHeld(true); // a run whose Run returned has its handle closed first
    std::thread oldThread;
    std::shared_ptr<CThreadRun> oldRun;
    {
        std::lock_guard lock(m_mutex);
        if (m_run && !m_run->HasEnded())
            return false;
        try {
            // The new thread never takes this lock, so creating it here is safe.
            std::thread thread = create();
            oldThread = std::move(m_thread);
            oldRun = std::move(m_run); // a terminated run whose handle was not closed yet
            m_thread = std::move(thread);
            m_run = run;
        } catch (const std::system_error&) {
            return false;
        }
    }
    if (oldRun)
        CloseRun(oldThread, *oldRun);
    return true;
}

void CThreadHandle::Terminate(int exitCode)
{
    if (auto run = HeldRun())
        run->Terminate(exitCode);
}

bool CThreadHandle::HasThreadHandle() const
{
    return HeldRun() != nullptr;
}

bool CThreadHandle::IsRunning() const
{
    auto run = HeldRun();
    return run && !run->HasEnded();
}

int CThreadHandle::ExitCode() const
{
    if (auto run = HeldRun())
        return run->ExitCode();
    return m_lastExitCode;
}

bool CThreadHandle::WaitForThread(int timeoutMs) const
{
    auto run = HeldRun();
    return !run || run->WaitEnded(timeoutMs);
}

// ---- CThreadImpl ----

CThreadImpl::CThreadImpl() = default;

CThreadImpl::~CThreadImpl()
{
    if (HasThreadHandle())
        CThreadImpl::Stop(kDestroyWaitMs);
}

bool CThreadImpl::Start()
{
    auto run = std::make_shared<CThreadRun>();
    return LaunchThread(run, [&] { return std::thread(&CThreadImpl::ThreadProc, run, this); });
}

bool CThreadImpl::Stop(int timeoutMs)
{
    if (!HasThreadHandle())
        return true;
    RequestStop();
    if (!WaitForThread(timeoutMs))
        Terminate(0);
    CloseThreadHandle();
    return true;
}

bool CThreadImpl::RequestStop()
{
    auto run = HeldRun();
    if (!run)
        return false;
    run->stop = true;
    return true;
}

bool CThreadImpl::IsStopRequested() const
{
    auto run = HeldRun();
    return run && run->stop;
}

bool CThreadImpl::AskAbort(const QString& text)
{
    // Only the user-interface thread asks: a worker waiting on a question while its owner waits on the worker
    // would hold both.
    if (text.isNull() || !QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    return AskUser(QStringLiteral("Abort"), text, EQuestionButtons::YesNoCancel) == kAnswerYes;
}

bool CThreadImpl::StopRequested()
{
    return t_run && t_run->stop;
}

CThreadImpl::COwnerLock::COwnerLock(std::unique_lock<std::mutex> lock, bool owned)
    : m_lock(std::move(lock))
    , m_owned(owned)
{
}

CThreadImpl::COwnerLock CThreadImpl::LockOwner()
{
    if (!t_run)
        return COwnerLock({}, true);
    bool owned = false;
    auto lock = t_run->LockOwner(&owned);
    return COwnerLock(std::move(lock), owned);
}

void CThreadImpl::ThreadProc(std::shared_ptr<CThreadRun> run, CThreadImpl* self)
{
    t_run = run.get();
    int exitCode = 0;
    bool owned = false;
    run->LockOwner(&owned); // an object given up before its thread got going is not called at all
    if (owned) {
        try {
            exitCode = self->Run();
        } catch (...) {
            // No exception may leave a thread; the caller only sees exit code 0.
            exitCode = 0;
        }
    }
    t_run = nullptr;
    // From here on only the shared record: the object may be gone.
    run->Return(exitCode);
}
