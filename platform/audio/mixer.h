// One output device: a thread that mixes its playing channels and hands the sound to PortAudio, or, for the
// "no sound" device, consumes it at real-time pace.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class CChannel;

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

    const int m_paDevice;
    void* m_stream = nullptr; // PaStream
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_listMutex;
    std::condition_variable m_channelAdded; // wakes a "no sound" mixer that sleeps without channels
    std::vector<std::shared_ptr<CChannel>> m_channels;
    std::mutex m_renderMutex; // held for one pass over the channels
};

} // namespace audio
