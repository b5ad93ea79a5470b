/*
 * Keeps one counter object per stream in a map and tallies posted messages into it. The map has
 * one lock and each counter its own, so the map is free again before any counting starts. A
 * reference from PostedMessagesOf holds only until ForgetPostedMessages erases that stream's
 * entry.
 */
#include "audio/posted_message_count.h"

#include <memory>
#include <unordered_map>

namespace BASS {

namespace {

std::mutex g_streamsLock;
std::unordered_map<const CBass*, std::unique_ptr<CPostedMessageCount>> g_streams;

} // namespace

CPostedMessageCount& PostedMessagesOf(const CBass* stream)
{
    std::lock_guard lock(g_streamsLock);
    std::unique_ptr<CPostedMessageCount>& count = g_streams[stream];
    if (!count)
        count = std::make_unique<CPostedMessageCount>();
    return *count;
}

void ForgetPostedMessages(const CBass* stream)
{
    std::lock_guard lock(g_streamsLock);
    g_streams.erase(stream);
}

void CPostedMessageCount::Add(win::UINT message)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_lock);
    ++m_counts[message];
    ++m_total;
    // A window opens at a post, not on a clock tick: posts at 0.0, 0.4 and 1.0 s count 1, 2, then
    // 1 again, leaving the peak at 2.
    if (m_inWindow == 0 || now - m_windowStart >= std::chrono::seconds(1)) {
        m_windowStart = now;
        m_inWindow = 0;
    }
    ++m_inWindow;
    if (m_inWindow > m_peak)
        m_peak = m_inWindow;
}

std::uint64_t CPostedMessageCount::Count(win::UINT message) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_counts.find(message);
    return it == m_counts.end() ? 0 : it->second;
}

std::uint64_t CPostedMessageCount::Total() const
{
    std::lock_guard lock(m_lock);
    return m_total;
}

std::uint64_t CPostedMessageCount::PeakPerSecond() const
{
    std::lock_guard lock(m_lock);
    return m_peak;
}

} // namespace BASS
