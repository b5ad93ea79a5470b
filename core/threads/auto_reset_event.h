// An auto-reset event: Set lets exactly one Wait through and resets itself; a Set with nobody waiting stays until
// the next Wait. Created non-signalled unless asked otherwise.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

class CAutoResetEvent
{
public:
    explicit CAutoResetEvent(bool signalled = false);

    CAutoResetEvent(const CAutoResetEvent&) = delete;
    CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Waits until the event is set and consumes the signal: true. False after timeoutMs (< 0: no limit), or as soon
    // as `unless` answers true; `unless` is asked before waiting and whenever WakeWaiters is called, so whoever
    // makes it true calls WakeWaiters afterwards. A pending signal wins over `unless`.
    bool Wait(int timeoutMs = -1, const std::function<bool()>& unless = {});

    // Lets every waiter ask its `unless` again without setting the event.
    void WakeWaiters();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
};
