// The ten-band equaliser a stream carries on its channel: ten parametric-equaliser effects whose centres spread
// from 80 Hz to a third of the sample rate (at most 16 kHz) at equal ratios, all with the same bandwidth. It lives
// beside the stream's compressor effect, so setting one never removes the other.
//
// UI thread only. The effects end with the channel: handles kept from an earlier channel are forgotten when the
// stream's channel changes, so a new channel gets a fresh set instead of parameters sent to dead effects.
#pragma once

#include <array>

#include "platform/audio/audio_engine.h"

class CStreamEqualizer
{
public:
    static constexpr int kBands = 10;
    using CGains = std::array<int, kBands>;

    // Installs the bands the channel lacks and sets all of them to `gains` (dB). False when the channel is 0 or
    // a band could not be installed or set; the other bands are set all the same.
    bool Enable(audio::DWORD channel, const CGains& gains);
    // Sets one installed band's gain; false when the band is not installed on `channel` or the engine refuses.
    bool Update(audio::DWORD channel, int band, int gain);
    // Removes every installed band.
    void Disable(audio::DWORD channel);
    // All ten bands are installed.
    bool IsOn() const;
    audio::HFX GetBand(int band) const { return m_bands[size_t(band)]; }
    audio::DWORD GetChannel() const { return m_channel; }

    // Centre, bandwidth and gain of `band` on a channel of `sampleRate` Hz.
    static audio::ParamEqParams BandParameters(int band, float sampleRate, float gain);

private:
    void ForgetOtherChannel(audio::DWORD channel);
    static float SampleRateOf(audio::DWORD channel);

    std::array<audio::HFX, kBands> m_bands{};
    audio::DWORD m_channel = 0;
};
