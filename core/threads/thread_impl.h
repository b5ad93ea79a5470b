// The thread base of every background activity: a handle base, and CThreadImpl with start, cooperative stop,
// stop with a time-out and the Run operation that subclasses fill in.
//
// Run and the detach path
// -----------------------
// Threads are never killed. Where a thread would be terminated after a time-out (Stop, the destructor), it is
// asked to stop, waited for, and when it has not ended in time it is *given up*: detached and left to finish on its
// own. From that moment its object may be reused or destroyed. What a run shares with its object (stop flag, end,
// exit code) lives in a separate record that the thread procedure holds, so the procedure itself never touches the
// object after Run returns, and does not call Run at all on an object given up before the thread got going (bar a
// window of a few instructions between that check and the call).
//
// What this means for a Run that may not notice the stop flag in time (a blocking call with no interrupt):
// - It may, at any time: call StopRequested() and LockOwner() (they read the run's shared record, not the object),
//   and use whatever it copied at its start into locals, including shared_ptrs to state it shares with its object
//   (CWorkerThread::SharedState() is such a state).
// - After any step that may outlast the stop time-out, it touches members of its object only while holding
//   `if (auto owner = LockOwner())` (which answers empty once the run was given up). It holds that lock briefly and
//   waits for nothing under it: Stop and the destructor take it to give the run up.
// - Once StopRequested() answers true it returns as soon as it can; after a give-up it must not touch its object,
//   post pointers to it, or wait for it.
// Every class that overrides Run stops its thread in its own destructor (Stop, or StopWork for a worker): by the
// time a base destructor runs, the subclass's members are gone, and a thread that has not yet entered Run would
// call the base's pure Run. The base destructors' stop only covers a Run already entered that uses nothing of the
// object.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QtCore/QString>

class CThreadRun;

// GetExitCodeThread's answer for a thread that still runs.
constexpr int kStillActive = 259;

// The handle base (the design's CThreadT<1>): owns the thread handle. The handle is taken and closed under a lock,
// so whichever of the thread's end, Stop, Terminate or the destructor comes first closes it, once.
class CThreadHandle
{
public:
    CThreadHandle();
    virtual ~CThreadHandle();

    CThreadHandle(const CThreadHandle&) = delete;
    CThreadHandle& operator=(const CThreadHandle&) = delete;

    // Closes the handle: a thread whose Run has returned is joined; one still running is given up (detached, see
    // above). True.
    virtual bool CloseThreadHandle();

    // TerminateThread, done cooperatively: the run is asked to stop and given up; from now on it counts as ended
    // with `exitCode`. The handle stays until CloseThreadHandle.
    virtual void Terminate(int exitCode);

    // A handle is held: a thread was started and neither returned from Run nor had its handle closed.
    bool HasThreadHandle() const;
    // The thread has not ended (not returned from Run, not terminated).
    bool IsRunning() const;
    // kStillActive while running; otherwise the exit code of the last run (0 before any).
    int ExitCode() const;

    // Waits up to timeoutMs (< 0: no limit) for the thread to end; true when it has ended or there is none.
    bool WaitForThread(int timeoutMs) const;

protected:
    // The run of the handle held, or null. A run whose Run returned has its handle closed on the way.
    std::shared_ptr<CThreadRun> HeldRun() const;
    // Creates a thread with `create` and holds it with `run`, under the handle lock; false when a thread of this
    // object still runs or `create` throws.
    bool LaunchThread(const std::shared_ptr<CThreadRun>& run, const std::function<std::thread()>& create);

private:
    mutable std::mutex m_mutex; // guards m_thread and m_run
    mutable std::thread m_thread;
    mutable std::shared_ptr<CThreadRun> m_run;
    mutable std::atomic<int> m_lastExitCode{0};

    static void CloseRun(std::thread& thread, CThreadRun& run);
    // Takes the handle held (only one whose Run returned, when asked) and closes it outside the lock.
    bool CloseHeld(bool returnedOnly) const;
};

class CThreadImpl : public CThreadHandle
{
public:
    static constexpr int kDestroyWaitMs = 5000;

    CThreadImpl();
    // When a thread still runs: RequestStop, wait up to kDestroyWaitMs, give it up when it has not ended.
    ~CThreadImpl() override;

    // Starts Run on a new thread with a cleared stop flag; false when the thread could not be created, or when a
    // thread of this object still runs (one object runs one thread at a time).
    virtual bool Start();
    // True at once with no thread. Otherwise RequestStop, wait up to timeoutMs, Terminate(0) when the thread has
    // not ended, close the handle; true.
    virtual bool Stop(int timeoutMs);
    // Sets the run's stop flag; false when there is no thread.
    virtual bool RequestStop();
    // A Yes/No/Cancel question with the caption "Abort", through the user prompts; true only for Yes. False for a
    // null text, and off the user-interface thread.
    virtual bool AskAbort(const QString& text);
    // The thread's work; its result is the exit code. An exception escaping it ends the thread with exit code 0.
    virtual int Run() = 0;

    // Owner side: the stop flag of the thread held; false with none.
    bool IsStopRequested() const;

    // Run side: the stop flag of the calling thread's own run (also true once the run was given up); false on a
    // thread that is not a run, e.g. when Run is called directly.
    static bool StopRequested();

    // Run side: holds the calling run's object for as long as it lives, unless the run was given up (then it is
    // empty). Always non-empty off a run's thread.
    class COwnerLock
    {
    public:
        explicit operator bool() const { return m_owned; }

    private:
        friend class CThreadImpl;
        COwnerLock(std::unique_lock<std::mutex> lock, bool owned);
        std::unique_lock<std::mutex> m_lock;
        bool m_owned;
    };
    static COwnerLock LockOwner();

private:
    static void ThreadProc(std::shared_ptr<CThreadRun> run, CThreadImpl* self);
};
