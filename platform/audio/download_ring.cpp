/*
 * Passes bytes from a writing thread to a reading one through a fixed circular buffer. One mutex
 * guards the positions and flags, and one condition variable serves both directions, so each
 * change of state wakes all waiters, which test their own condition again. An end lets the reader
 * drain what is left; a stop makes both sides give up, even with bytes still buffered.
 */
#include "platform/audio/download_ring.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace audio {

CDownloadRing::CDownloadRing(std::size_t capacity)
    : m_data(capacity)
    , m_limit(capacity)
{
}

bool CDownloadRing::Write(const char* data, std::size_t length)
{
    std::unique_lock lock(m_mutex);
    while (length > 0) {
        m_changed.wait(lock, [&] { return m_stopped || m_size < m_limit; });
        if (m_stopped)
            return false;
        // The wait left m_size below m_limit, so this cannot wrap, even after SetLimit lowered the
        // limit.
        const std::size_t room = std::min(m_limit - m_size, length);
        // Two copies at most: with capacity 10, head 7, size 1 and room 6, 2 bytes go to offset 8,
        // then 4 to offset 0.
        for (std::size_t done = 0; done < room;) {
            const std::size_t tail = (m_head + m_size) % m_data.size();
            const std::size_t n = std::min(room - done, m_data.size() - tail);
            std::memcpy(m_data.data() + tail, data + done, n);
            m_size += n;
            done += n;
        }
        data += room;
        length -= room;
        m_written += room;
        m_changed.notify_all();
    }
    return true;
}

long CDownloadRing::Read(std::uint8_t* data, std::size_t length, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto ready = [&] { return m_stopped || m_ended || m_size > 0; };
    if (timeoutMs < 0)
        m_changed.wait(lock, ready);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        m_timedOut = true;
        return -1;
    }
    if (m_stopped)
        return -1;
    // Neither stopped nor holding data, so the wait ended because of m_ended.
    if (m_size == 0)
        return 0;
    const std::size_t total = std::min(length, m_size);
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min(total - done, m_data.size() - m_head);
        std::memcpy(data + done, m_data.data() + m_head, n);
        m_head = (m_head + n) % m_data.size();
        m_size -= n;
        done += n;
    }
    m_read += total;
    m_changed.notify_all();
    return static_cast<long>(total);
}

void CDownloadRing::SetEnded()
{
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void CDownloadRing::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

void CDownloadRing::SetLimit(std::size_t limit)
{
    std::lock_guard lock(m_mutex);
    // A limit of 0 would block Write until a stop.
    m_limit = std::clamp<std::size_t>(limit, 1, m_data.size());
    m_changed.notify_all();
}

bool CDownloadRing::IsEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

std::size_t CDownloadRing::Buffered() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}

void CDownloadRing::WaitBuffered(std::size_t bytes, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Capped at the limit, since Write never fills beyond it and a larger request would always
    // time out.
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_stopped || m_ended || m_size >= std::min(bytes, m_limit); });
}

} // namespace audio
