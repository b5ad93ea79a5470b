#include "platform/audio/mixer.h"

#include <algorithm>
#include <chrono>

#include <portaudio.h>

#include "platform/audio/channel.h"
#include "platform/audio/decoder.h"
#include "platform/audio/engine_core.h"

namespace audio {

namespace {
constexpr std::size_t kPeriodFrames = 1024; // about 23 ms
// Waking a thread costs more than rendering a period (on a loaded machine, more than rendering four channels for
// a period), and nobody hears the "no sound" device: it renders this many periods per wake-up, about 190 ms.
// Channels still get periods of kPeriodFrames, as on a sound card.
constexpr std::size_t kSilentPeriodsPerWake = 8;
} // namespace

CMixer::CMixer(int paDevice)
    : m_paDevice(paDevice)
{
}

CMixer::~CMixer()
{
    {
        std::lock_guard lock(m_listMutex);
        m_stop = true;
    }
    m_bell->Ring();
    if (m_thread.joinable())
        m_thread.join();
    if (m_stream) {
        Pa_StopStream(static_cast<PaStream*>(m_stream));
        Pa_CloseStream(static_cast<PaStream*>(m_stream));
    }
}

bool CMixer::Start()
{
    if (m_paDevice >= 0) {
        PaStreamParameters output{};
        output.device = m_paDevice;
        output.channelCount = kOutputChannels;
        output.sampleFormat = paFloat32;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(m_paDevice);
        if (!info)
            return false;
        output.suggestedLatency = info->defaultHighOutputLatency;
        PaStream* stream = nullptr;
        if (Pa_OpenStream(&stream, nullptr, &output, kOutputRate, kPeriodFrames, paNoFlag, nullptr, nullptr) !=
                paNoError ||
            Pa_StartStream(stream) != paNoError) {
            if (stream)
                Pa_CloseStream(stream);
            return false;
        }
        m_stream = stream;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CMixer::Add(std::shared_ptr<CChannel> channel)
{
    channel->SetMixerBell(m_bell);
    {
        std::lock_guard lock(m_listMutex);
        m_channels.push_back(std::move(channel));
    }
    m_bell->Ring(); // it may play already (a recording does from its start)
}

void CMixer::Remove(const CChannel* channel)
{
    std::shared_ptr<CChannel> removed; // released outside the locks
    {
        std::lock_guard lock(m_listMutex);
        auto it =
            std::find_if(m_channels.begin(), m_channels.end(), [channel](const auto& c) { return c.get() == channel; });
        if (it != m_channels.end()) {
            removed = std::move(*it);
            m_channels.erase(it);
        }
    }
    if (!OnMixerThread()) {
        std::lock_guard wait(m_renderMutex);
    }
}

void CMixerBell::Ring()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_rings;
    }
    m_rung.notify_all();
}

std::uint64_t CMixerBell::Rings() const
{
    std::lock_guard lock(m_mutex);
    return m_rings;
}

void CMixerBell::WaitPast(std::uint64_t seen)
{
    std::unique_lock lock(m_mutex);
    m_rung.wait(lock, [&] { return m_rings != seen; });
}

bool CMixer::AnyPlaying() const
{
    return std::any_of(m_channels.begin(), m_channels.end(), [](const auto& channel) {
        const DWORD state = channel->State();
        return state == ACTIVE_PLAYING || state == ACTIVE_STALLED;
    });
}

bool CMixer::OnMixerThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

double CMixer::LatencyMs() const
{
    if (!m_stream)
        return 0.0;
    const PaStreamInfo* info = Pa_GetStreamInfo(static_cast<PaStream*>(m_stream));
    return info ? info->outputLatency * 1000.0 : 0.0;
}

void CMixer::Run()
{
    std::vector<float> mix(kPeriodFrames * kOutputChannels);
    std::vector<float> one(kPeriodFrames * kOutputChannels);
    std::vector<std::shared_ptr<CChannel>> channels;
    const bool heard = m_stream != nullptr;
    const std::size_t periodsPerWake = heard ? 1 : kSilentPeriodsPerWake;
    const auto wake = std::chrono::microseconds(periodsPerWake * kPeriodFrames * 1000000 / kOutputRate);
    auto deadline = std::chrono::steady_clock::now();
    while (!m_stop) {
        if (!heard) {
            // Nobody hears this device: while no channel plays (none there, or all paused or stopped) there is
            // nothing to pace, and the thread sleeps until one plays (every wake-up costs the process more than
            // rendering a period does).
            // The rings are counted before the look at the channels: one that begins to play after the look rings
            // after the count, and the wait returns at once.
            const std::uint64_t rings = m_bell->Rings();
            bool playing = false;
            {
                std::lock_guard lock(m_listMutex);
                playing = AnyPlaying();
            }
            if (!playing && !m_stop) {
                m_bell->WaitPast(rings);
                deadline = std::chrono::steady_clock::now();
                continue;
            }
        }
        for (std::size_t period = 0; period < periodsPerWake; ++period) {
            {
                std::lock_guard render(m_renderMutex);
                {
                    std::lock_guard lock(m_listMutex);
                    channels.assign(m_channels.begin(), m_channels.end());
                }
                if (heard)
                    std::fill(mix.begin(), mix.end(), 0.0f);
                for (const auto& channel : channels) {
                    channel->Render(one.data(), kPeriodFrames);
                    if (heard) {
                        for (std::size_t i = 0; i < mix.size(); ++i)
                            mix[i] += one[i];
                    }
                }
                channels.clear();
            }
            if (heard) {
                const auto& config = detail::Config();
                const float gain = config.masterVolume.load() * static_cast<float>(config.gvolStream.load()) / 10000.0f;
                for (auto& sample : mix)
                    sample = std::clamp(sample * gain, -1.0f, 1.0f);
                Pa_WriteStream(static_cast<PaStream*>(m_stream), mix.data(), kPeriodFrames);
            }
        }
        if (!heard) {
            deadline += wake;
            const auto now = std::chrono::steady_clock::now();
            if (deadline < now - wake)
                deadline = now; // the machine was suspended or starved: do not rush to catch up
            std::this_thread::sleep_until(deadline);
        }
    }
}

} // namespace audio
