#include "platform/audio/record_input.h"

#include <algorithm>
#include <vector>

#include <portaudio.h>

#include "platform/audio/audio_engine.h"

namespace audio {

namespace {
constexpr unsigned long kPeriodFrames = 2205; // 50 ms at 44,100 Hz
}

CRecordInput::~CRecordInput()
{
    m_shared->stop = true;
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // ended from the consumer: the thread finishes right after it returns
        else
            m_thread.join();
    } else if (m_shared->stream) {
        auto* stream = static_cast<PaStream*>(m_shared->stream);
        Pa_AbortStream(stream);
        Pa_CloseStream(stream);
    }
}

int CRecordInput::Open(int paDevice, int rate, int channels)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(paDevice);
    if (!info || info->maxInputChannels < 1)
        return ERROR_DEVICE;
    PaStreamParameters input{};
    input.device = paDevice;
    // A mono microphone still records "stereo": PortAudio cannot widen it, so the engine does.
    input.channelCount = std::min(channels, info->maxInputChannels);
    input.sampleFormat = paFloat32;
    input.suggestedLatency = info->defaultHighInputLatency;
    PaStream* stream = nullptr;
    const PaError opened = Pa_OpenStream(&stream, &input, nullptr, rate, kPeriodFrames, paClipOff, nullptr, nullptr);
    if (opened != paNoError)
        return opened == paInvalidSampleRate || opened == paInvalidChannelCount ? ERROR_FORMAT : ERROR_DEVICE;
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        return ERROR_START;
    }
    m_shared->stream = stream;
    m_channels = input.channelCount;
    return ERROR_OK;
}

void CRecordInput::Start(Consumer consumer)
{
    m_thread = std::thread(&CRecordInput::Run, m_shared, m_channels, std::move(consumer));
}

void CRecordInput::Run(std::shared_ptr<Shared> shared, int channels, Consumer consumer)
{
    auto* stream = static_cast<PaStream*>(shared->stream);
    std::vector<float> period(kPeriodFrames * static_cast<std::size_t>(channels));
    while (!shared->stop) {
        const PaError read = Pa_ReadStream(stream, period.data(), kPeriodFrames);
        // An overflow lost some input but what was read is good; anything else means the device is gone.
        if (read != paNoError && read != paInputOverflowed) {
            if (!shared->stop)
                consumer(nullptr, 0);
            break;
        }
        if (shared->stop || !consumer(period.data(), kPeriodFrames))
            break;
    }
    Pa_AbortStream(stream);
    Pa_CloseStream(stream);
    shared->stream = nullptr;
}

} // namespace audio
