// CWorkerThread: a thread that waits on an auto-reset wake-up event for one job after another, with
// quit, cancel and busy flags, a job parameter, two work counters, a work text and a window told when a job is done.
//
// The flags, the event and the notify window live in a CWorkerState that the worker shares with its runs, so a run
// given up by StopWork or the destructor (see thread_impl.h) can still read and end cleanly. A subclass's Run:
//
//     int CMyWorker::Run()
//     {
//         const auto work = SharedState();   // copied at the start: valid whatever becomes of this object
//         while (work->WaitForJob()) {       // false on quit, stop, or give-up
//             DoOneJob();                    // polls work->IsCancelled(); members only as thread_impl.h allows
//             if (!work->EndJob())           // clears busy and posts the done message, unless given up
//                 break;
//         }
//         return 0;
//     }
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QtCore/QString>

#include "core/threads/auto_reset_event.h"
#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"

class CWorkerThread;

class CWorkerState
{
public:
    explicit CWorkerState(const CWorkerThread* worker);

    CAutoResetEvent wakeUp;
    std::atomic<std::int32_t> cancel{0};
    std::atomic<std::int32_t> busy{0}; // 1 while a job runs
    std::atomic<std::int32_t> quit{0};
    std::atomic<std::int32_t> jobParameter{0};
    std::atomic<std::int32_t> counters[2] = {0, 0};
    std::atomic<win::HWND> notifyWindow{nullptr};
    std::atomic<win::UINT> doneMessage{0}; // posted with wParam = job parameter, lParam = the worker

    QString WorkText() const;
    void SetWorkText(const QString& text);

    // Run side. Waits without time-out for the wake-up event; false when the quit flag is set or the run is asked
    // to stop (it then ends), otherwise busy = 1, cancel = 0 and true: do one job.
    bool WaitForJob();
    // Run side, after a job: busy = 0 and, when a notify window is set, posts it the done message; true. False, and
    // nothing done, when the run was given up meanwhile: Run returns at once.
    bool EndJob();
    // For a job to poll: the cancel flag, or a stop request of the calling run.
    bool IsCancelled() const;

private:
    const CWorkerThread* m_worker; // only its value travels in the done message
    mutable std::mutex m_textMutex;
    QString m_workText;
};

class CWorkerThread : public CThreadImpl
{
public:
    CWorkerThread();
    // Ends a running thread: quit, cancel, stop with CThreadImpl::kDestroyWaitMs.
    ~CWorkerThread() override;

    // Nothing without a running thread. Otherwise Cancel; quit = 1; the wake-up event is set only when no job is
    // busy; up to 100 ms for the thread to end, then Stop(2000); finally busy = 0.
    virtual void StopWork();
    // Clears quit and cancel, both counters and the work text.
    virtual void ResetWork();
    // A hook for subclasses (a requester's "wake"); empty here.
    virtual void Wake();
    virtual void Cancel();

    // Also lets a run waiting for its next job see the request.
    bool RequestStop() override;

    CWorkerState& State() const { return *m_state; }
    std::shared_ptr<CWorkerState> SharedState() const { return m_state; }

    // Where the done message of each job goes; none by default.
    void SetNotifyWindow(win::HWND window, win::UINT doneMessage);

    static constexpr int kStopWorkGraceMs = 100;
    static constexpr int kStopWorkWaitMs = 2000;

private:
    std::shared_ptr<CWorkerState> m_state;
};
