#include "core/threads/auto_reset_event.h"

#include <chrono>

CAutoResetEvent::CAutoResetEvent(bool signalled)
    : m_signalled(signalled)
{
}

void CAutoResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // All, not one: a waiter whose `unless` is true leaves without the signal, and another must get it.
    m_changed.notify_all();
}

void CAutoResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool CAutoResetEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

bool CAutoResetEvent::Wait(int timeoutMs, const std::function<bool()>& unless)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_signalled) {
            m_signalled = false;
            return true;
        }
        if (unless && unless())
            return false;
        if (timeoutMs < 0)
            m_changed.wait(lock);
        else if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && !m_signalled)
            return false;
    }
}

void CAutoResetEvent::WakeWaiters()
{
    {
        // Taking the lock orders this call after a waiter's look at `unless`, so no wake-up falls between.
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}
