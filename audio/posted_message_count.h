// How many messages a stream has posted to its owner: per message number, in all, and the most in any one second.
// A message whose handler makes the stream post it again shows as thousands a second; a healthy stream posts a few
// per song change plus its once-a-second counters and download notices. Any thread may add; any thread may read.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/win/win_types.h"

namespace BASS {

class CPostedMessageCount
{
public:
    void Add(win::UINT message);

    std::uint64_t Count(win::UINT message) const;
    std::uint64_t Total() const;
    // The most posts counted within one second of the clock, counted from the first post of that second.
    std::uint64_t PeakPerSecond() const;

private:
    mutable std::mutex m_lock;
    std::map<win::UINT, std::uint64_t> m_counts;
    std::uint64_t m_total = 0;
    std::chrono::steady_clock::time_point m_windowStart;
    std::uint64_t m_inWindow = 0;
    std::uint64_t m_peak = 0;
};

class CBass;

// The counts of each stream, kept apart from the stream so that a test (or a log) can read them for any stream.
// The stream adds to its own as it posts and drops it when it ends.
CPostedMessageCount& PostedMessagesOf(const CBass* stream);
void ForgetPostedMessages(const CBass* stream);

} // namespace BASS
