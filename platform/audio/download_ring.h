// The download buffer of a URL stream: the network thread writes, the decoder reads, both block while they must
// wait and both give up at once when the channel stops.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audio {

class CDownloadRing
{
public:
    explicit CDownloadRing(std::size_t capacity);

    // Blocks while the buffer holds `limit` bytes or more. False when stopped.
    bool Write(const char* data, std::size_t length);
    // Blocks until data, the end or a stop, or for at most timeoutMs when that is not negative. Answers the bytes
    // read; 0 at the end; -1 when stopped or timed out (TimedOut() tells which).
    long Read(std::uint8_t* data, std::size_t length, int timeoutMs = -1);
    bool TimedOut() const { return m_timedOut; }
    void SetEnded();
    void Stop();
    void SetLimit(std::size_t limit); // at most the capacity

    bool IsEnded() const;
    std::uint64_t Written() const { return m_written; }
    std::uint64_t ReadCount() const { return m_read; }
    std::size_t Buffered() const;
    // Waits until `bytes` are buffered, the end or a stop, for at most `timeoutMs`.
    void WaitBuffered(std::size_t bytes, int timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char> m_data;
    std::size_t m_head = 0; // next byte to read
    std::size_t m_size = 0;
    std::size_t m_limit;
    bool m_ended = false;
    bool m_stopped = false;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<bool> m_timedOut{false};
};

} // namespace audio
