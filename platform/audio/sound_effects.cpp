#include "platform/audio/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/decoder.h"

namespace audio {

CParamEq::CParamEq()
{
    Design();
}

bool CParamEq::SetParameters(const void* params)
{
    const auto& p = *static_cast<const ParamEqParams*>(params);
    if (p.fCenter < 80.0f || p.fCenter >= kOutputRate / 2.0f || p.fBandwidth < 1.0f || p.fBandwidth > 36.0f ||
        p.fGain < -15.0f || p.fGain > 15.0f)
        return false;
    std::lock_guard lock(m_mutex);
    m_params = p;
    Design();
    return true;
}

void CParamEq::GetParameters(void* params) const
{
    std::lock_guard lock(m_mutex);
    *static_cast<ParamEqParams*>(params) = m_params;
}

void CParamEq::Design()
{
    // Peaking filter of the audio EQ cookbook, bandwidth given in octaves.
    const double a = std::pow(10.0, m_params.fGain / 40.0);
    const double w0 = 2.0 * std::numbers::pi * m_params.fCenter / kOutputRate;
    const double octaves = m_params.fBandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    const double a0 = 1.0 + alpha / a;
    m_b0 = (1.0 + alpha * a) / a0;
    m_b1 = -2.0 * std::cos(w0) / a0;
    m_b2 = (1.0 - alpha * a) / a0;
    m_a1 = -2.0 * std::cos(w0) / a0;
    m_a2 = (1.0 - alpha / a) / a0;
}

void CParamEq::Process(float* samples, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    if (m_params.fGain == 0.0f)
        return;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double x = samples[i * 2 + c];
            const double y = m_b0 * x + m_b1 * m_x1[c] + m_b2 * m_x2[c] - m_a1 * m_y1[c] - m_a2 * m_y2[c];
            m_x2[c] = m_x1[c];
            m_x1[c] = x;
            m_y2[c] = m_y1[c];
            m_y1[c] = y;
            samples[i * 2 + c] = static_cast<float>(y);
        }
    }
}

bool CCompressor::SetParameters(const void* params)
{
    const auto& p = *static_cast<const CompressorParams*>(params);
    if (p.fGain < -60.0f || p.fGain > 60.0f || p.fAttack < 0.01f || p.fAttack > 500.0f || p.fRelease < 50.0f ||
        p.fRelease > 3000.0f || p.fThreshold < -60.0f || p.fThreshold > 0.0f || p.fRatio < 1.0f || p.fRatio > 100.0f ||
        p.fPredelay < 0.0f || p.fPredelay > 4.0f)
        return false;
    std::lock_guard lock(m_mutex);
    m_params = p;
    return true;
}

void CCompressor::GetParameters(void* params) const
{
    std::lock_guard lock(m_mutex);
    *static_cast<CompressorParams*>(params) = m_params;
}

void CCompressor::Process(float* samples, std::size_t frames)
{
    std::lock_guard lock(m_mutex);
    const double attack = std::exp(-1.0 / (m_params.fAttack * 0.001 * kOutputRate));
    const double release = std::exp(-1.0 / (m_params.fRelease * 0.001 * kOutputRate));
    const double slope = 1.0 - 1.0 / m_params.fRatio;
    for (std::size_t i = 0; i < frames; ++i) {
        const double peak = std::max(std::fabs(samples[i * 2]), std::fabs(samples[i * 2 + 1]));
        const double levelDb = 20.0 * std::log10(std::max(peak, 1e-9));
        const double over = std::max(0.0, levelDb - m_params.fThreshold) * slope;
        const double coefficient = over > m_envelope ? attack : release;
        m_envelope = coefficient * m_envelope + (1.0 - coefficient) * over;
        const auto gain = static_cast<float>(std::pow(10.0, (m_params.fGain - m_envelope) / 20.0));
        samples[i * 2] *= gain;
        samples[i * 2 + 1] *= gain;
    }
}

} // namespace audio
