// The ten equaliser bands on a real channel of the engine, measured from its spectrum: a sine at a band's centre
// rises by the band's gain, one two bands away hardly moves. Two channels play the same file side by side, one
// bare and one with the bands, so both spectra see the same sound at the same moment.
#include <cmath>

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "audio/stream_equalizer.h"
#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"

namespace {

using namespace audio;

constexpr int kRate = 44100;
// Matches DATA_FFT2048 below: a transform of 2048 samples gives 1024 usable bins, each 44100 /
// 2048 = 21.5 Hz wide.
constexpr int kFftSize = 2048;

// A stereo sine at -20 dBFS.
QString QuietSine(int hz)
{
    // The frequency is part of the name, so sines for different bands get files of their own.
    const QString path = kvtest::CurrentHome() + QStringLiteral("/sine%1.wav").arg(hz);
    QProcess sox;
    // A volume factor of 0.1 is 20 * log10(0.1) = -20 dB, which leaves room for the largest boost
    // measured on a sine's own band (9 dB) without reaching full scale. Four seconds outlast the
    // 700 ms that RiseAt plays.
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kRate),
                                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                      QStringLiteral("16"), path, QStringLiteral("synth"), QStringLiteral("4"),
                                      QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"),
                                      QStringLiteral("0.1")});
    EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << sox.readAllStandardError().toStdString();
    return path;
}

// The energy of the spectrum around `hz`, window leakage included.
double EnergyAround(HSTREAM stream, double hz)
{
    std::vector<float> fft(kFftSize / 2);
    // The call answers the number of bytes written, 1024 * 4 = 4096 here. Anything else counts as
    // no energy, which RiseAt turns into its failure value.
    if (ChannelGetData(stream, fft.data(), DATA_FFT2048) != fft.size() * sizeof(float))
        return 0;
    // The nearest bin: 80 Hz gives 3.7 and so bin 4, 14700 Hz gives 682.7 and so bin 683.
    const int centre = int(std::lround(hz * kFftSize / kRate));
    double energy = 0;
    // Four bins on either side take in the leakage. Bin 0, the constant component, is left out:
    // for 80 Hz the range would start at 0 and is clamped to bins 1 to 8.
    for (int bin = std::max(1, centre - 4); bin <= std::min(int(fft.size()) - 1, centre + 4); ++bin)
        energy += double(fft[size_t(bin)]) * fft[size_t(bin)];
    return energy;
}

class StreamEqualizer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Init(DEVICE_DEFAULT, kRate, 0); }
    void TearDown() override
    {
        for (HSTREAM stream : {m_bare, m_shaped}) {
            // RiseAt zeroes both handles once it has freed them, so only streams a test left open
            // are freed here, and none twice.
            if (stream)
                StreamFree(stream);
        }
    }

    // The rise (dB) that the bands give a sine of `hz`.
    double RiseAt(int hz, const CStreamEqualizer::CGains& gains)
    {
        // Held in a variable because constData() points into it and both streams are opened from
        // that pointer.
        const QByteArray path = QuietSine(hz).toUtf8();
        m_bare = StreamCreateFile(false, path.constData(), 0, 0, 0);
        m_shaped = StreamCreateFile(false, path.constData(), 0, 0, 0);
        EXPECT_TRUE(m_bare && m_shaped);
        CStreamEqualizer equalizer;
        // The bands go in before playback starts, so the spectrum read later holds shaped sound
        // only.
        EXPECT_TRUE(equalizer.Enable(m_shaped, gains));
        ChannelPlay(m_bare, false);
        ChannelPlay(m_shaped, false);
        // Both channels need time to fill the 2048 samples (about 46 ms) that the transform looks
        // at; the sine is still sounding after the wait.
        kvtest::RunEventsFor(700);
        const double bare = EnergyAround(m_bare, hz);
        const double shaped = EnergyAround(m_shaped, hz);
        StreamFree(m_bare);
        StreamFree(m_shaped);
        m_bare = m_shaped = 0;
        // The energies are sums of squares, hence 10 and not 20 before the logarithm: a ratio of
        // 7.94 reads as 9 dB. The value -999 lies outside the tolerance of every caller, so a
        // silent or unreadable channel fails the test.
        return bare > 0 && shaped > 0 ? 10 * std::log10(shaped / bare) : -999;
    }

    HSTREAM m_bare = 0;
    HSTREAM m_shaped = 0;
};

} // namespace

TEST(StreamEqualizerBands, CentresSpreadFromEightyHertzToAThirdOfTheRate)
{
    struct Case
    {
        float rate;
        int band;
        float centre;
    };
    // Centres are spaced by a constant ratio from 80 Hz to the top one. At 44100 Hz the top is
    // 14700 Hz, so band 4 sits at 80 * 183.75^(4/9), about 812 Hz. At 96000 Hz a third would be
    // 32000 Hz, and the 16 kHz limit applies.
    const Case cases[] = {
        {44100, 0, 80.0f},
        {44100, 9, 14700.0f},
        {32000, 9, 10666.7f},  // a third of the rate
        {96000, 9, 16000.0f},  // never above 16 kHz
        {44100, 4, 80.0f * std::pow(14700.0f / 80.0f, 4.0f / 9.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, band " << c.band);
        const ParamEqParams params = CStreamEqualizer::BandParameters(c.band, c.rate, 5.0f);
        EXPECT_NEAR(params.fCenter, c.centre, 0.5f);
        // The width is one ninth of the distance from the lowest to the highest centre, in
        // semitones: 12 * log2(183.75) / 9 is about 10.03 at 44100 Hz.
        EXPECT_NEAR(params.fBandwidth, 12.0f * std::log2(std::min(c.rate / 3, 16000.0f) / 80.0f) / 9.0f, 1e-4f);
        EXPECT_FLOAT_EQ(params.fGain, 5.0f);
    }
    EXPECT_NEAR(CStreamEqualizer::BandParameters(0, 44100, 0).fBandwidth, 10.0f, 0.1f) << "about ten semitones";
}

TEST_F(StreamEqualizer, ASineAtABandsCentreRisesByItsGainAndTwoBandsAwayHardlyMoves)
{
    struct Case
    {
        int band;
        int gain;
    };
    // Both end bands and one in the middle, with boosts as well as a cut.
    for (const Case& c : {Case{0, 9}, Case{4, -8}, Case{9, 6}}) {
        SCOPED_TRACE(testing::Message() << "band " << c.band);
        CStreamEqualizer::CGains gains{};
        gains[size_t(c.band)] = c.gain;
        const int centre = int(std::lround(CStreamEqualizer::BandParameters(c.band, kRate, 0).fCenter));
        EXPECT_NEAR(RiseAt(centre, gains), c.gain, 0.5);
    }
    CStreamEqualizer::CGains gains{};
    gains[4] = 12;
    // Band 2 is centred near 255 Hz, some 20 semitones below band 4. Of the 12 dB given there,
    // less than 1.5 dB may reach it in either direction.
    const int twoBelow = int(std::lround(CStreamEqualizer::BandParameters(2, kRate, 0).fCenter));
    EXPECT_LT(std::abs(RiseAt(twoBelow, gains)), 1.5);
}

TEST_F(StreamEqualizer, EnablingTwiceKeepsTenBandsAndDisablingRemovesThem)
{
    const QByteArray path = QuietSine(1000).toUtf8();
    m_shaped = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_shaped, 0u);
    CStreamEqualizer equalizer;
    EXPECT_FALSE(equalizer.Update(m_shaped, 3, 4)) << "no band is installed yet";
    EXPECT_FALSE(equalizer.IsOn());

    const CStreamEqualizer::CGains first{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(equalizer.Enable(m_shaped, first));
    // The handles are kept to show that the second Enable reuses the same effects, and later to
    // ask the engine about them after Disable.
    std::array<HFX, 10> bands{};
    for (int band = 0; band < 10; ++band)
        bands[size_t(band)] = equalizer.GetBand(band);
    const CStreamEqualizer::CGains second{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    ASSERT_TRUE(equalizer.Enable(m_shaped, second));
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(equalizer.GetBand(band), bands[size_t(band)]) << "the second call only sets the parameters";
        ParamEqParams params;
        ASSERT_TRUE(FXGetParameters(bands[size_t(band)], &params));
        EXPECT_FLOAT_EQ(params.fGain, 2.0f);
    }
    EXPECT_TRUE(equalizer.Update(m_shaped, 3, -7));
    ParamEqParams params;
    ASSERT_TRUE(FXGetParameters(bands[3], &params));
    EXPECT_FLOAT_EQ(params.fGain, -7.0f);

    equalizer.Disable(m_shaped);
    EXPECT_FALSE(equalizer.IsOn());
    for (HFX fx : bands)
        EXPECT_FALSE(FXGetParameters(fx, &params)) << "the effect is gone from the channel";
    EXPECT_FALSE(equalizer.Update(m_shaped, 3, 4));

    // Bands of a channel that went are forgotten: a new channel gets a set of its own.
    ASSERT_TRUE(equalizer.Enable(m_shaped, first));
    // The stream is freed without Disable, so the equaliser still remembers effects that went with
    // it. Enable has to notice the different channel and install new bands instead of setting
    // parameters on dead handles.
    StreamFree(m_shaped);
    m_shaped = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_TRUE(equalizer.Enable(m_shaped, second));
    EXPECT_TRUE(equalizer.IsOn());
    ASSERT_TRUE(FXGetParameters(equalizer.GetBand(0), &params));
}
