// What the benchmarks of the audio engine share: the channels that have ended, told by their end syncs, so that a
// bench sleeps until its channels end instead of waking to ask (its own wake-ups would count in the process's CPU
// seconds that it measures).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/audio/audio_engine.h"

namespace kvbench {

struct CEnds
{
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

// A SYNC_END callback; `user` is a CEnds.
inline void CountEnd(audio::HSYNC, audio::DWORD, std::uintptr_t, void* user)
{
    auto* ends = static_cast<CEnds*>(user);
    {
        std::lock_guard lock(ends->mutex);
        ++ends->count;
    }
    ends->changed.notify_all();
}

} // namespace kvbench
