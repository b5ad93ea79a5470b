/*
 * Filters and levels interleaved stereo blocks in place. Each effect holds one mutex over its
 * parameters: Process keeps it for the whole block, so a change of parameters falls between blocks
 * and never inside one. The equaliser turns its parameters into filter coefficients when they are
 * set, while the compressor works out its constants at the start of each block. Both carry their
 * running state from one block to the next, so blocks must arrive in playing order.
 */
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
    // Values out of range are refused whole and the old set stays in force. The centre must lie
    // below half the output rate, where sin(w0) in Design would reach zero and be divided by.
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

// The caller holds m_mutex, except in the constructor. The gain at the centre is a squared, hence
// the 40: for +6 dB, a is about 1.41 and the peak about 2.
void CParamEq::Design()
{
    // Peaking filter of the audio EQ cookbook, bandwidth given in octaves.
    const double a = std::pow(10.0, m_params.fGain / 40.0);
    const double w0 = 2.0 * std::numbers::pi * m_params.fCenter / kOutputRate;
    // Twelve semitones make an octave, so an fBandwidth of 18 is 1.5 octaves.
    const double octaves = m_params.fBandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    // All coefficients are divided by a0 here, so Process needs no division per sample.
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
    // At 0 dB the b and a coefficients are equal and the filter would give back its input.
    if (m_params.fGain == 0.0f)
        return;
    // Direct form I with the state in locals: the compiler keeps it in registers and the two channels' chains
    // overlap, where reading and writing the members for every sample made the band cost several times more.
    const double b0 = m_b0, b1 = m_b1, b2 = m_b2, a1 = m_a1, a2 = m_a2;
    double lx1 = m_x1[0], lx2 = m_x2[0], ly1 = m_y1[0], ly2 = m_y2[0];
    double rx1 = m_x1[1], rx2 = m_x2[1], ry1 = m_y1[1], ry2 = m_y2[1];
    for (std::size_t i = 0; i < frames; ++i) {
        const double lx = samples[i * 2];
        const double rx = samples[i * 2 + 1];
        const double ly = b0 * lx + b1 * lx1 + b2 * lx2 - a1 * ly1 - a2 * ly2;
        const double ry = b0 * rx + b1 * rx1 + b2 * rx2 - a1 * ry1 - a2 * ry2;
        lx2 = lx1;
        lx1 = lx;
        ly2 = ly1;
        ly1 = ly;
        rx2 = rx1;
        rx1 = rx;
        ry2 = ry1;
        ry1 = ry;
        samples[i * 2] = static_cast<float>(ly);
        samples[i * 2 + 1] = static_cast<float>(ry);
    }
    // The last two inputs and outputs of each channel go back to the members, or the next block
    // would start with a click.
    m_x1[0] = lx1, m_x2[0] = lx2, m_y1[0] = ly1, m_y2[0] = ly2;
    m_x1[1] = rx1, m_x2[1] = rx2, m_y1[1] = ry1, m_y2[1] = ry2;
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
    // One-pole smoothing: after fAttack milliseconds of a steady level the envelope has covered
    // about 63% of the way to it.
    const double attack = std::exp(-1.0 / (m_params.fAttack * 0.001 * kOutputRate));
    const double release = std::exp(-1.0 / (m_params.fRelease * 0.001 * kOutputRate));
    // The share of the excess to take off: at a ratio of 4 it is 0.75, so a peak 12 dB over loses
    // 9 dB and comes out 3 dB over.
    const double slope = 1.0 - 1.0 / m_params.fRatio;
    // Peaks at or under the threshold are over by nothing: they need no logarithm. The gain is 10^(dB / 20),
    // taken as e^(dB * ln 10 / 20), which costs a fraction of pow.
    const float threshold = std::pow(10.0f, m_params.fThreshold / 20.0f);
    constexpr double kDbToNeper = std::numbers::ln10 / 20.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(samples[i * 2]), std::fabs(samples[i * 2 + 1]));
        double over = 0.0;
        if (peak > threshold)
            over = std::max(0.0, 20.0 * std::log10(static_cast<double>(peak)) - m_params.fThreshold) * slope;
        // A growing reduction follows the attack time, a shrinking one the release time.
        const double coefficient = over > m_envelope ? attack : release;
        m_envelope = coefficient * m_envelope + (1.0 - coefficient) * over;
        // fGain is added after the reduction, and one gain serves both channels, so the stereo
        // balance holds.
        const auto gain = static_cast<float>(std::exp((m_params.fGain - m_envelope) * kDbToNeper));
        samples[i * 2] *= gain;
        samples[i * 2 + 1] *= gain;
    }
}

} // namespace audio
