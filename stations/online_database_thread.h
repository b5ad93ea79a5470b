// The worker that exchanges stations with the online station directory: the program queues a station (a copy it
// hands over), wakes the thread, and the thread sends each queued station in turn and reports to its notify
// window. At its start the thread makes sure this installation has its client address (the identifier the
// directory knows it by).
//
// The exchange with the directory is not built yet: until it is, a queued station is taken from the queue and
// dropped, and nothing is reported as sent.
//
// Stopping is cooperative: the stop flag is set, the thread is woken, and it is waited for (kStopWaitMs); one
// that has not ended by then is left to end by itself (see core/threads/thread_impl.h), never killed.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/threads/auto_reset_event.h"
#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"

class CStation;

class COnlineDatabaseThread : public CThreadImpl
{
public:
    static constexpr int kStopWaitMs = 500;

    COnlineDatabaseThread();
    ~COnlineDatabaseThread() override;

    // The client address of this installation; `create` makes one when there is none yet. Called on the
    // thread at its start, so it must be safe to call from there.
    using CClientAddressProvider = std::function<QString(bool create)>;
    void SetClientAddressProvider(CClientAddressProvider provider);
    void SetNotifyWindow(win::HWND hwnd) { m_notifyWindow = hwnd; }

    // Queues a station for the directory and wakes the thread.
    void AddRequest(std::unique_ptr<CStation> station);
    int GetPendingCount() const;

    // Sets the stop flag, wakes the thread and waits for it (kStopWaitMs).
    void StopOnlineDatabaseThread();

    int Run() override;

private:
    // Shared with the run, which may outlive this object when it was given up.
    struct CShared
    {
        CAutoResetEvent wake;
        mutable std::mutex lock;
        std::deque<std::unique_ptr<CStation>> requests;
        std::atomic<bool> stop{false};
        CClientAddressProvider clientAddress;
    };
    std::shared_ptr<CShared> m_shared;
    win::HWND m_notifyWindow = nullptr;
};
