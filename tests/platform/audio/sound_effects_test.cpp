// The equaliser band and the compressor on sine waves: what a listener hears of them is the level they leave.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/decoder.h"
#include "platform/audio/sound_effects.h"

namespace {

using audio::kOutputRate;

std::vector<float> StereoSine(double hz, double amplitude, double seconds)
{
    const auto frames = static_cast<std::size_t>(seconds * kOutputRate);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / kOutputRate));
        samples[i * 2] = value;
        samples[i * 2 + 1] = value;
    }
    return samples;
}

// Feeds the samples in blocks of a sound card's period, as the channel does, so that the state carried from one
// block to the next counts.
void ProcessInPeriods(audio::CSoundEffect& effect, std::vector<float>& samples)
{
    constexpr std::size_t kPeriod = 1024;
    const std::size_t frames = samples.size() / 2;
    for (std::size_t start = 0; start < frames; start += kPeriod)
        effect.Process(samples.data() + start * 2, std::min(kPeriod, frames - start));
}

// The peak of both channels over the last half of the samples (the filter has settled by then).
std::pair<double, double> SettledPeaks(const std::vector<float>& samples)
{
    double left = 0, right = 0;
    for (std::size_t i = samples.size() / 2; i + 1 < samples.size(); i += 2) {
        left = std::max(left, double(std::fabs(samples[i])));
        right = std::max(right, double(std::fabs(samples[i + 1])));
    }
    return {left, right};
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

TEST(SoundEffects, AnEqualiserBandLiftsItsCentreByItsGainAndLeavesFarFrequenciesAlone)
{
    struct Case
    {
        float centre, gain;
        double toneHz, expectedDb;
    };
    const Case cases[] = {
        {1000, 6, 1000, 6},                       // at the centre: the band's gain
        {1000, -12, 1000, -12}, {100, 9, 100, 9}, // a low band: the long filter memory must carry across periods
        {1000, 6, 12000, 0},                      // far above the band: untouched
        {8000, -9, 200, 0},                       // far below the band: untouched
    };
    for (const Case& c : cases) {
        audio::CParamEq band;
        audio::ParamEqParams params;
        params.fCenter = c.centre;
        params.fBandwidth = 12;
        params.fGain = c.gain;
        ASSERT_TRUE(band.SetParameters(&params));
        std::vector<float> samples = StereoSine(c.toneHz, 0.1, 1.0);
        ProcessInPeriods(band, samples);
        const auto [left, right] = SettledPeaks(samples);
        EXPECT_NEAR(Db(left / 0.1), c.expectedDb, 0.3) << c.centre << " Hz band, tone " << c.toneHz;
        EXPECT_FLOAT_EQ(float(left), float(right)) << "both channels are filtered alike";
    }
}

TEST(SoundEffects, TheCompressorPressesWhatIsOverTheThresholdAndOnlyThat)
{
    struct Case
    {
        double amplitude;
        float threshold, ratio, makeUp;
        double expectedDb; // of the settled peak
    };
    const Case cases[] = {
        {0.5, -30, 10, 0, -30 + (Db(0.5) + 30) / 10}, // over: the excess divided by the ratio
        {0.5, -20, 2, 3, -20 + (Db(0.5) + 20) / 2 + 3},
        {0.01, -20, 10, 0, Db(0.01)},     // under the threshold: as it came
        {0.01, -20, 10, 6, Db(0.01) + 6}, // under it, with the make-up gain only
    };
    for (const Case& c : cases) {
        audio::CCompressor compressor;
        audio::CompressorParams params;
        params.fThreshold = c.threshold;
        params.fRatio = c.ratio;
        params.fGain = c.makeUp;
        params.fAttack = 1.0f;
        params.fRelease = 50.0f;
        ASSERT_TRUE(compressor.SetParameters(&params));
        std::vector<float> samples = StereoSine(440, c.amplitude, 2.0);
        ProcessInPeriods(compressor, samples);
        const auto [left, right] = SettledPeaks(samples);
        // The envelope follows the wave's peaks with a 50 ms release, so between peaks it sags a little.
        EXPECT_NEAR(Db(left), c.expectedDb, 1.0) << "amplitude " << c.amplitude << ", threshold " << c.threshold;
        EXPECT_FLOAT_EQ(float(left), float(right));
    }
}

} // namespace
