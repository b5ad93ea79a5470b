/*
 * Keeps one effect handle per band for a single channel, where zero means the band is not
 * installed. Enabling first drops handles of another channel, then fills the gaps and sends
 * parameters to the bands that exist. Updating works only on the channel remembered from enabling,
 * so enabling has to come first.
 */
#include "audio/stream_equalizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLowestCentre = 80.0f;
constexpr float kHighestCentre = 16000.0f;
constexpr float kFallbackRate = 44100.0f;

} // namespace

audio::ParamEqParams CStreamEqualizer::BandParameters(int band, float sampleRate, float gain)
{
    // At 44100 Hz, top is 14700 and base 183.75, so each centre is about 1.785 times the one
    // before: 80, 143 and so on up to 14700 Hz. From 48000 Hz upwards the cap holds top at 16000.
    const float top = std::min(sampleRate / 3.0f, kHighestCentre);
    const float base = top / kLowestCentre;
    audio::ParamEqParams params;
    params.fCenter = kLowestCentre * std::pow(base, float(band) / float(kBands - 1));
    // The bandwidth is in semitones, twelve per octave: the whole span divided by its nine gaps,
    // about 10 at 44100 Hz.
    params.fBandwidth = 12.0f * std::log2(base) / float(kBands - 1);
    params.fGain = gain;
    return params;
}

float CStreamEqualizer::SampleRateOf(audio::DWORD channel)
{
    float rate = 0;
    if (!audio::ChannelGetAttribute(channel, audio::ATTRIB_FREQ, &rate) || rate <= 0)
        rate = kFallbackRate;
    return rate;
}

void CStreamEqualizer::ForgetOtherChannel(audio::DWORD channel)
{
    if (channel != m_channel) {
        // The old handles are only zeroed, not removed, because their effects ended with their
        // channel.
        m_bands.fill(0);
        m_channel = channel;
    }
}

bool CStreamEqualizer::Enable(audio::DWORD channel, const CGains& gains)
{
    if (channel == 0)
        return false;
    ForgetOtherChannel(channel);
    bool ok = true;
    for (audio::HFX& fx : m_bands) {
        if (fx == 0)
            fx = audio::ChannelSetFX(channel, audio::FX_DX8_PARAMEQ, 0);
        ok = ok && fx != 0;
    }
    const float rate = SampleRateOf(channel);
    for (int band = 0; band < kBands; ++band) {
        const audio::HFX fx = m_bands[size_t(band)];
        if (fx == 0)
            continue;
        const audio::ParamEqParams params = BandParameters(band, rate, float(gains[size_t(band)]));
        // The call stands before ok so that an earlier failure cannot short-circuit it and leave
        // later bands unset.
        ok = audio::FXSetParameters(fx, &params) && ok;
    }
    return ok;
}

bool CStreamEqualizer::Update(audio::DWORD channel, int band, int gain)
{
    if (channel == 0 || channel != m_channel || band < 0 || band >= kBands || m_bands[size_t(band)] == 0)
        return false;
    const audio::ParamEqParams params = BandParameters(band, SampleRateOf(channel), float(gain));
    return audio::FXSetParameters(m_bands[size_t(band)], &params);
}

void CStreamEqualizer::Disable(audio::DWORD channel)
{
    for (audio::HFX& fx : m_bands) {
        if (fx != 0 && channel != 0 && channel == m_channel)
            audio::ChannelRemoveFX(channel, fx);
        // Cleared even when the channel differs, so the next enabling installs a fresh set.
        fx = 0;
    }
}

bool CStreamEqualizer::IsOn() const
{
    return std::all_of(m_bands.begin(), m_bands.end(), [](audio::HFX fx) { return fx != 0; });
}
