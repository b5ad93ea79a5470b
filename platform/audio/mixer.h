// One output device: a thread that mixes its playing channels and hands the sound to PortAudio, or, for the
// "no sound" device, consumes it at real-time pace.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class CChannel;

// Wakes a "no sound" mixer that sleeps while none of its channels plays: each channel the mixer renders holds it
// and rings it as it begins to play. Ringing takes no lock but the bell's own, so any thread may ring, the mixer's
// among them (a sync or a sound callback called while it renders).
class CMixerBell
{
public:
    void Ring();
    std::uint64_t Rings() const;
    // Returns once the bell rang after it had rung `seen` times.
    void WaitPast(std::uint64_t seen);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_rung;
    std::uint64_t m_rings = 0;
};

class CMixer
{
public:
    // paDevice < 0: the "no sound" device.
    explicit CMixer(int paDevice);
    ~CMixer();

    bool Start(); // false when the device cannot be opened
    void Add(std::shared_ptr<CChannel> channel);
    // After it returns the mixer no longer renders the channel (unless called from the mixer thread itself).
    void Remove(const CChannel* channel);
    bool OnMixerThread() const;
    double LatencyMs() const;

private:
    void Run();
    bool AnyPlaying() const; // under m_listMutex

    const int m_paDevice;
    void* m_stream = nullptr; // PaStream
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_listMutex;
    const std::shared_ptr<CMixerBell> m_bell = std::make_shared<CMixerBell>();
    std::vector<std::shared_ptr<CChannel>> m_channels;
    std::mutex m_renderMutex; // held for one pass over the channels
};

} // namespace audio
