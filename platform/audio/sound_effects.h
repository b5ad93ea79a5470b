// The channel effects: a peaking equaliser band and a compressor, on interleaved float stereo.
#pragma once

#include <mutex>

#include "platform/audio/audio_engine.h"

namespace audio {

class CSoundEffect
{
public:
    virtual ~CSoundEffect() = default;
    virtual void Process(float* samples, std::size_t frames) = 0;
    virtual bool SetParameters(const void* params) = 0;
    virtual void GetParameters(void* params) const = 0;
};

// One band of a parametric equaliser (peaking biquad, bandwidth in semitones).
class CParamEq : public CSoundEffect
{
public:
    CParamEq();
    void Process(float* samples, std::size_t frames) override;
    bool SetParameters(const void* params) override;
    void GetParameters(void* params) const override;

private:
    void Design();

    mutable std::mutex m_mutex;
    ParamEqParams m_params;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1[2] = {}, m_x2[2] = {}, m_y1[2] = {}, m_y2[2] = {};
};

// A feed-forward compressor on the louder of the two channels.
class CCompressor : public CSoundEffect
{
public:
    void Process(float* samples, std::size_t frames) override;
    bool SetParameters(const void* params) override;
    void GetParameters(void* params) const override;

private:
    mutable std::mutex m_mutex;
    CompressorParams m_params;
    double m_envelope = 0.0; // dB above the threshold currently taken off
};

} // namespace audio
