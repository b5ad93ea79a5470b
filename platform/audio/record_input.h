// One recording input: a PortAudio input stream read on a thread of its own, each period handed to a consumer
// whose answer keeps the recording going or ends it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace audio {

class CRecordInput
{
public:
    // Interleaved float samples of the opened channel count; answer false to end the recording.
    using Consumer = std::function<bool(const float* samples, std::size_t frames)>;

    CRecordInput() = default;
    ~CRecordInput(); // stops the thread; from the consumer itself it lets the thread end on its own

    // Opens and starts the device's input; answers ERROR_OK or the engine error code.
    int Open(int paDevice, int rate, int channels);
    int Channels() const { return m_channels; } // what the device gives: may be fewer than asked
    // The consumer runs on the input's thread; a call with no samples tells that the device was lost.
    void Start(Consumer consumer);

private:
    struct Shared
    {
        std::atomic<bool> stop{false};
        void* stream = nullptr; // PaStream, closed by the thread when it ends
    };
    static void Run(std::shared_ptr<Shared> shared, int channels, Consumer consumer);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    int m_channels = 0;
    std::thread m_thread;
};

} // namespace audio
