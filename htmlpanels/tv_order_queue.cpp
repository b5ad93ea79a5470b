/*
 * Runs queued orders one at a time on a single detached thread and posts their outcomes as window
 * messages. Add starts the thread with the first order; Serve then sleeps until there is work or
 * the destructor sets the stop flag. One mutex in the shared state guards the list and the flags,
 * and Serve lets go of it while an order runs.
 */
#include "htmlpanels/tv_order_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/win/message_target.h"

struct CTvOrderQueue::CState
{
    struct CEntry
    {
        Order order;
        win::HWND notify = nullptr;
        win::UINT message = 0;
        win::WPARAM number = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<CEntry> waiting;
    bool running = false; // an order is under way
    bool stopping = false;
    bool threadStarted = false;
};

namespace {

void Serve(const std::shared_ptr<CTvOrderQueue::CState>& state)
{
    for (;;) {
        CTvOrderQueue::CState::CEntry entry;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->waiting.empty(); });
            if (state->stopping)
                return;
            entry = std::move(state->waiting.front());
            state->waiting.pop_front();
            // Set under the same lock as the removal, so IsIdle cannot see an order that has left
            // the list but does not yet count as running.
            state->running = true;
        }
        const bool taken = entry.order && entry.order();
        {
            std::lock_guard lock(state->mutex);
            state->running = false;
            // The running flag is cleared before the outcome is posted, so IsIdle may answer true
            // before the window hears.
            if (state->stopping)
                return;
        }
        win::PostMessage(entry.notify, entry.message, entry.number, taken ? 1 : 0);
    }
}

} // namespace

CTvOrderQueue::CTvOrderQueue()
    : m_state(std::make_shared<CState>())
{
}

CTvOrderQueue::~CTvOrderQueue()
{
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
    m_state->waiting.clear();
    m_state->wake.notify_all();
}

void CTvOrderQueue::Add(Order order, win::HWND notify, win::UINT message, win::WPARAM number)
{
    std::lock_guard lock(m_state->mutex);
    m_state->waiting.push_back({std::move(order), notify, message, number});
    if (!m_state->threadStarted) {
        m_state->threadStarted = true;
        // The thread holds the state, not the queue: it may outlive the queue while an order hangs.
        std::thread(Serve, m_state).detach();
    }
    // A thread just started may not be waiting yet; it tests the list before it sleeps, so the
    // order is not missed.
    m_state->wake.notify_all();
}

bool CTvOrderQueue::IsIdle() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->waiting.empty() && !m_state->running;
}
