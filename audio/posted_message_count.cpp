#include "audio/posted_message_count.h"

namespace BASS {

void CPostedMessageCount::Add(win::UINT message)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_lock);
    ++m_counts[message];
    ++m_total;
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
