/*
 * Plays, meters, filters and encodes sound files through the audio engine, using tones that sox
 * writes into the temporary home. A test opens such a file into m_stream, attaches its syncs, DSPs
 * or encoders while nothing is playing yet, starts the channel and lets the event loop run while
 * it sounds. The end of playback arrives through a SYNC_END callback that raises an atomic
 * counter, and the test waits on that counter. Most expected numbers follow from the tone's peak
 * of 0.5, which is 16384 on the meters' scale of 32768 or about -6 dB. The programs sox, cat, lame
 * and oggenc have to be on the search path.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "tests/platform/audio/encoded.h"
#include "tests/support/event_loop.h"
#include "tests/support/temp_home.h"

namespace {

using namespace audio;

// Runs sox to the end before it returns, so the file is complete when a test opens it. The sound
// is 44,100 Hz stereo with a peak of 0.5, and sox picks the file format from the extension. A
// failed run is recorded without stopping the test, and the path is returned all the same.
QString Sine(const QString& name, double seconds, int hz, const char* extension = "wav")
{
    const QString path = kvtest::CurrentHome() + "/" + name + "." + extension;
    QProcess sox;
    sox.start("sox",
              {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds), "sine",
               QString::number(hz), "vol", "0.5"});
    // waitForFinished also answers false when sox could not be started, so a machine without it
    // fails here and not only later at the stream.
    EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << sox.readAllStandardError().toStdString();
    return path;
}

// `user` has to point to a std::atomic<int> that stays alive for as long as the sync can fire. The
// atomic keeps the count right whichever thread the engine calls from.
void CountEnd(HSYNC, DWORD, std::uintptr_t, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

// How often the process's other threads went to sleep so far (their voluntary context switches).
long OtherThreadsSleeps()
{
    long sleeps = 0;
    // The calling thread is left out of the sum, since the measuring test itself sleeps between
    // two readings.
    const QString self = QString::number(gettid());
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status("/proc/self/task/" + task + "/status");
        // A thread may end between the listing and the open; it is then passed over.
        if (task == self || !status.open(QIODevice::ReadOnly))
            continue;
        // The prefix is 24 characters long, so mid(24) leaves the tab and the number. The line for
        // nonvoluntary switches begins differently and is not counted.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                sleeps += line.mid(24).trimmed().toLong();
        }
    }
    return sleeps;
}

// The engine is initialised once for the whole suite, while each test has its own stream. TearDown
// frees whatever m_stream still holds, also after a failed assertion; a test that frees the stream
// itself must set the member back to 0, or it would be freed twice.
class FileStream : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Init(DEVICE_DEFAULT, 44100, 0); }
    void TearDown() override
    {
        if (m_stream)
            StreamFree(m_stream);
    }
    HSTREAM m_stream = 0;
};

TEST_F(FileStream, PlaysToItsEndWithLengthAndPosition)
{
    // An MP3 is padded by its encoder, so its length is compared with the requested 0.6 s only to
    // within 0.1 s.
    const QByteArray path = Sine("short", 0.6, 440, "mp3").toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    const double seconds = ChannelBytes2Seconds(m_stream, ChannelGetLength(m_stream, POS_BYTE));
    EXPECT_NEAR(seconds, 0.6, 0.1);
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_stream, &info));
    EXPECT_EQ(info.ctype, CTYPE_STREAM_MP3);
    EXPECT_STREQ(info.filename, path.constData());
    // This position counts bytes of the compressed file, unlike POS_BYTE above, which counts bytes
    // of decoded sound.
    EXPECT_EQ(StreamGetFilePosition(m_stream, FILEPOS_END), QFileInfo(QString::fromUtf8(path)).size());

    std::atomic<int> ends{0};
    // The sync is set before playing starts, so that the end of so short a file cannot pass
    // unseen.
    ChannelSetSync(m_stream, SYNC_END, 0, &CountEnd, &ends);
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ends > 0; }, 5000));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ChannelIsActive(m_stream), ACTIVE_STOPPED);
    // The final position is held against the length the stream reported, not against 0.6, which
    // allows the tighter tolerance.
    EXPECT_NEAR(ChannelBytes2Seconds(m_stream, ChannelGetPosition(m_stream, POS_BYTE)), seconds, 0.05);
}

// Nobody hears the "no sound" device: while its channels are paused its mixer has nothing to pace and sleeps, and
// the channel plays on to its end once it is played again.
TEST_F(FileStream, PausedChannelsLeaveTheSilentDeviceAsleepUntilOnePlaysAgain)
{
    // Init asked for the default device, so only GetDevice tells whether the engine ended up on
    // the silent one.
    if (GetDevice() != DEVICE_NOSOUND)
        GTEST_SKIP() << "this machine plays to a sound card";
    const QByteArray path = Sine("paused", 1.0, 440).toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    std::atomic<int> ends{0};
    ChannelSetSync(m_stream, SYNC_END, 0, &CountEnd, &ends);
    // Pausing right after the start leaves nearly all of the one-second tone unplayed, so the
    // channel cannot reach its end during the measurement.
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    ASSERT_TRUE(ChannelPause(m_stream));
    // The whole file is decoded long before this, so its decoding thread waits too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = OtherThreadsSleeps();
    // At five wakes a second this wait would add about 5 to the count, so a limit of 1 tells a
    // sleeping mixer from a working one and still forgives one stray wake elsewhere.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Rendering it at real-time pace woke the mixer five times a second.
    EXPECT_LE(OtherThreadsSleeps() - before, 1);
    EXPECT_EQ(ChannelIsActive(m_stream), ACTIVE_PAUSED);

    ASSERT_TRUE(ChannelPlay(m_stream, false));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ends > 0; }, 5000));
    EXPECT_EQ(ChannelIsActive(m_stream), ACTIVE_STOPPED);
}

TEST_F(FileStream, InfoGivesTheFilesOwnRateAndChannelsBesideTheOutputFormat)
{
    // Sine() writes 44,100 Hz stereo only, which could not tell the file's format from the
    // output's. This file differs from the output in both rate and channel count.
    const QString path = kvtest::CurrentHome() + "/mono.ogg";
    QProcess sox;
    sox.start("sox", {"-n", "-r", "22050", "-c", "1", path, "synth", "0.5", "sine", "440"});
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << sox.readAllStandardError().toStdString();
    m_stream = StreamCreateFile(false, path.toUtf8().constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_stream, &info));
    EXPECT_EQ(info.origfreq, 22050u);
    EXPECT_EQ(info.origchans, 1u);
    // Encoders fed from the channel get what is heard, so the output format stays where they read it.
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
}

TEST_F(FileStream, MissingAndForeignFilesAreRefused)
{
    // The page carries an .mp3 name, so the refusal has to come from its content. The missing file
    // and the unreadable one must also give different error codes.
    const QString page = kvtest::CurrentHome() + "/page.mp3";
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>not a song</body></html>\n");
    // Closing writes out what QFile still buffers; before that the engine could find an empty
    // file.
    file.close();
    EXPECT_EQ(StreamCreateFile(false, "/nonexistent/song.mp3", 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
    EXPECT_EQ(StreamCreateFile(false, page.toUtf8().constData(), 0, 0, 0), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEFORM);
}

TEST_F(FileStream, LevelAndSpectrumOfASine)
{
    const QByteArray path = Sine("sine1k", 3.0, 1000).toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    // The meters read what the channel is playing, so some sound has to go by first. The tone
    // lasts 3 s and is still running at every reading below.
    kvtest::RunEventsFor(500);

    // One channel's peak sits in the low 16 bits and the other's in the high 16. A peak of 0.5
    // gives 0.5 * 32768 = 16384, and 800 allows about 5 percent.
    const DWORD level = ChannelGetLevel(m_stream);
    EXPECT_NEAR(level & 0xFFFF, 16384, 800);
    EXPECT_NEAR(level >> 16, 16384, 800);

    // A 2048-point transform yields 1024 bins of 44100 / 2048 = 21.5 Hz each.
    std::vector<float> fft(1024);
    ASSERT_EQ(ChannelGetData(m_stream, fft.data(), DATA_FFT2048), 1024 * sizeof(float));
    // Bin 0 holds the constant part of the signal, so the search starts at 1. Subtracting begin(),
    // not begin() + 1, keeps the result a true bin number.
    const auto peak = std::max_element(fft.begin() + 1, fft.end()) - fft.begin();
    // 1000 Hz / (44100 Hz / 2048) = bin 46.4
    EXPECT_TRUE(peak == 46 || peak == 47) << peak;
    // The tone's amplitude is 0.5, but at 46.4 it lies between two bins and shares its strength
    // with the neighbours, hence a range and not one value.
    EXPECT_GT(fft[peak], 0.3f);
    EXPECT_LT(fft[peak], 0.55f);
    // Bin 100 is about 2150 Hz, far above the tone, so anything strong from there on would be
    // distortion or leakage.
    EXPECT_LT(*std::max_element(fft.begin() + 100, fft.end()), 0.01f);

    // Volume scales what is heard, not what the meters read of the channel.
    ASSERT_TRUE(ChannelSetAttribute(m_stream, ATTRIB_VOL, 0.25f));
    // Starting from 0 shows that the call really writes the value.
    float volume = 0;
    ASSERT_TRUE(ChannelGetAttribute(m_stream, ATTRIB_VOL, &volume));
    EXPECT_FLOAT_EQ(volume, 0.25f);
    // The slide takes 300 ms and is asked about at once, while it must still run, then again after
    // 400 ms. The volume has to land on exactly 0, not merely near it.
    ASSERT_TRUE(ChannelSlideAttribute(m_stream, ATTRIB_VOL, 0.0f, 300));
    EXPECT_TRUE(ChannelIsSliding(m_stream, ATTRIB_VOL));
    kvtest::RunEventsFor(400);
    EXPECT_FALSE(ChannelIsSliding(m_stream, ATTRIB_VOL));
    ASSERT_TRUE(ChannelGetAttribute(m_stream, ATTRIB_VOL, &volume));
    EXPECT_FLOAT_EQ(volume, 0.0f);
}

// The spectrum's transform is made once per size and thread and used again: each size, asked in turn and again,
// from this thread and another, finds the tone in its own bin and gives the same values for the same samples.
TEST_F(FileStream, SpectrumOfEverySizeAskedAgainAndFromAnotherThread)
{
    const QByteArray path = Sine("sine1k_sizes", 3.0, 1000).toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    kvtest::RunEventsFor(500);
    // Paused, the channel's last samples stay as they are.
    ASSERT_TRUE(ChannelPause(m_stream));
    // The low four bits of the kind choose the size: DATA_FFT2048 fills 1024 floats, which is 128
    // << 3. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value.
    const auto spectrum = [this](DWORD kind) {
        std::vector<float> values(std::size_t(128) << (kind & 0xF));
        EXPECT_EQ(ChannelGetData(m_stream, values.data(), kind), values.size() * sizeof(float));
        return values;
    };
    // The order is mixed on purpose of coverage: each size follows a larger or smaller one, so a
    // transform kept for the wrong size would show.
    const DWORD kinds[] = {DATA_FFT4096, DATA_FFT256, DATA_FFT2048, DATA_FFT512, DATA_FFT1024};
    std::vector<std::vector<float>> first;
    for (const DWORD kind : kinds) {
        SCOPED_TRACE(kind & 0xF);
        first.push_back(spectrum(kind));
        const std::vector<float>& values = first.back();
        // With n values the transform had 2n points. For 4096 points the tone falls at 1000 /
        // (44100 / 4096) = 92.9, for 256 points at 5.8.
        const double bin = 1000.0 / (44100.0 / double(values.size() * 2));
        const auto peak = std::max_element(values.begin() + 1, values.end()) - values.begin();
        EXPECT_LE(std::abs(double(peak) - bin), 1.0) << peak;
        // How far the tone lies from the nearest bin changes with the size, so the floor is lower
        // than in the test above.
        EXPECT_GT(values[std::size_t(peak)], 0.25f);
    }
    // The floats are compared exactly, which is fair only because the paused channel offers the
    // same samples each time.
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(spectrum(kinds[i]), first[i]) << (kinds[i] & 0xF);
    std::vector<std::vector<float>> other;
    // The thread is joined before anything else happens, so `other` needs no lock.
    std::thread([&] {
        for (const DWORD kind : kinds)
            other.push_back(spectrum(kind));
    }).join();
    EXPECT_EQ(other, first);
}

// Shared by the DSP callback and the test: the factor is set before the DSP is attached and then
// only read, while the call count is written during playback and is therefore atomic.
struct Scaled
{
    float factor;
    std::atomic<int> calls{0};
};

// `length` is in bytes and the samples are floats. Every sample gets the same factor, so the loop
// need not know how many channels are interleaved.
void Scale(HDSP, DWORD, void* buffer, DWORD length, void* user)
{
    auto* scaled = static_cast<Scaled*>(user);
    ++scaled->calls;
    auto* samples = static_cast<float*>(buffer);
    for (DWORD i = 0; i < length / sizeof(float); ++i)
        samples[i] *= scaled->factor;
}

TEST_F(FileStream, DspAndCompressorShapeWhatTheMetersRead)
{
    const QByteArray path = Sine("sine440", 3.0, 440).toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    Scaled half{0.5f};
    const HDSP dsp = ChannelSetDSP(m_stream, &Scale, &half, 0);
    ASSERT_NE(dsp, 0u);
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    kvtest::RunEventsFor(300);
    EXPECT_GT(half.calls.load(), 0);
    // Half of the tone's 16384 is 8192, so the meter is shown to read the sound after the DSP.
    EXPECT_NEAR(ChannelGetLevel(m_stream) & 0xFFFF, 8192, 600);

    // The DSP goes first, so the compressor gets the full -6 dB tone and `half` is no longer used.
    ASSERT_TRUE(ChannelRemoveDSP(m_stream, dsp));
    const HFX fx = ChannelSetFX(m_stream, FX_DX8_COMPRESSOR, 0);
    ASSERT_NE(fx, 0u);
    CompressorParams params;
    params.fThreshold = -30.0f; // the sine peaks at -6 dB
    params.fRatio = 10.0f;
    params.fAttack = 1.0f;
    ASSERT_TRUE(FXSetParameters(fx, &params));
    CompressorParams read;
    ASSERT_TRUE(FXGetParameters(fx, &read));
    EXPECT_FLOAT_EQ(read.fRatio, 10.0f);
    // A ratio below 1 would expand instead of compress and has to be refused.
    params.fRatio = 0.5f;
    EXPECT_FALSE(FXSetParameters(fx, &params));
    // The wait lets sound from before the compressor pass the meter. The tone is 24 dB above the
    // threshold, which becomes 2.4 dB, so about -27.6 dB or 1370 is expected; 3000 leaves room,
    // and without the effect the meter would show 16384.
    kvtest::RunEventsFor(400);
    EXPECT_LT(ChannelGetLevel(m_stream) & 0xFFFF, 3000u); // -6 dB pressed towards -30 + 24 / 10
}

using kvtest::Collect;
using kvtest::Encoded;

// The integer formats are the float samples scaled, rounded and written little-endian, sample for sample: three
// encoders on one channel (a program that echoes its input) get the same sound as float, 16-bit and 32-bit.
TEST_F(FileStream, EncodersGetIntegerSamplesExactlyAsTheFloatSamplesScale)
{
    const QByteArray path = Sine("enc_exact", 0.5, 440).toUtf8();
    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u);
    Encoded asFloat;
    Encoded as16;
    Encoded as32;
    // Without a header the output is bare samples, so index i means the same sample in all three.
    // The encoders are started before the channel plays, so that they share the first sample too.
    const HENCODE encoders[] = {
        EncodeStart(m_stream, {"cat"}, ENCODE_NOHEAD, &Collect, &asFloat),
        EncodeStart(m_stream, {"cat"}, ENCODE_NOHEAD | ENCODE_FP_16BIT, &Collect, &as16),
        EncodeStart(m_stream, {"cat"}, ENCODE_NOHEAD | ENCODE_FP_32BIT, &Collect, &as32),
    };
    for (const HENCODE encoder : encoders)
        ASSERT_NE(encoder, 0u) << ErrorGetCode();
    std::atomic<int> ends{0};
    ChannelSetSync(m_stream, SYNC_END, 0, &CountEnd, &ends);
    ASSERT_TRUE(ChannelPlay(m_stream, false));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ends > 0; }, 5000));
    // The comparison below reads the collected bytes without their lock and expects exact sizes,
    // so every encoder has to be finished first.
    for (const HENCODE encoder : encoders)
        ASSERT_TRUE(EncodeStop(encoder));
    StreamFree(m_stream);
    m_stream = 0;

    // This counts single samples, not stereo pairs: half a second is about 44,100 of them. The
    // lower bound keeps the loop from passing on almost no data.
    const qsizetype count = asFloat.bytes.size() / qsizetype(sizeof(float));
    ASSERT_GT(count, 10000);
    ASSERT_EQ(as16.bytes.size(), count * 2);
    ASSERT_EQ(as32.bytes.size(), count * 4);
    // A plain char may be signed, and 0xFF would then widen to -1 and overwrite the higher byte
    // when the two are joined.
    const auto byteAt = [](const QByteArray& bytes, qsizetype at) { return std::uint8_t(bytes[at]); };
    for (qsizetype i = 0; i < count; ++i) {
        float sample = 0;
        std::memcpy(&sample, asFloat.bytes.constData() + i * 4, 4);
        // Clamping comes before scaling, as a sample beyond 1.0 would not fit the integer.
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        const long expected16 = std::lrint(clamped * 32767.0);
        // The scaling is done in double, since a float cannot hold 2147483647 exactly. In 16 bits
        // a sample of 0.5 gives 16383.5, which lrint rounds to the even 16384.
        const long expected32 = std::lrint(clamped * 2147483647.0);
        const int got16 = std::int16_t(byteAt(as16.bytes, i * 2) | byteAt(as16.bytes, i * 2 + 1) << 8);
        // The bytes are shifted as unsigned values, so the top one does not run into a sign bit;
        // the outer cast brings the sign back.
        const std::int32_t got32 = std::int32_t(
            std::uint32_t(byteAt(as32.bytes, i * 4)) | std::uint32_t(byteAt(as32.bytes, i * 4 + 1)) << 8 |
            std::uint32_t(byteAt(as32.bytes, i * 4 + 2)) << 16 | std::uint32_t(byteAt(as32.bytes, i * 4 + 3)) << 24);
        ASSERT_EQ(got16, expected16) << i;
        ASSERT_EQ(got32, expected32) << i;
    }
}

TEST_F(FileStream, EncoderProgramsGetTheChannelSound)
{
    // Neither case sets ENCODE_NOHEAD, so the program learns rate, channels and sample size from
    // the header in front of the sound. Between them the cases cover 32-bit and 16-bit input.
    const struct
    {
        std::vector<std::string> arguments;
        DWORD flags;
        const char* magic;
    } cases[] = {
        {{"lame", "--silent", "-b", "128", "-", "-"}, ENCODE_FP_32BIT | ENCODE_AUTOFREE, ""},
        {{"oggenc", "--quiet", "-o", "-", "-"}, ENCODE_FP_16BIT, "OggS"},
    };
    const QByteArray path = Sine("enc", 1.0, 440).toUtf8();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
        ASSERT_NE(m_stream, 0u);
        Encoded encoded;
        const HENCODE encoder = EncodeStart(m_stream, c.arguments, c.flags, &Collect, &encoded);
        ASSERT_NE(encoder, 0u) << ErrorGetCode();
        std::atomic<int> ends{0};
        ChannelSetSync(m_stream, SYNC_END, 0, &CountEnd, &ends);
        ASSERT_TRUE(ChannelPlay(m_stream, false));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ends > 0; }, 5000));
        ASSERT_TRUE(EncodeStop(encoder));
        StreamFree(m_stream);
        m_stream = 0;

        ASSERT_GT(encoded.bytes.size(), 1000);
        EXPECT_TRUE(encoded.bytes.startsWith(c.magic));
        // The encoded bytes are opened straight from memory to prove that they decode. The check
        // stream is freed before `encoded` goes out of scope.
        const HSTREAM check = StreamCreateFile(true, encoded.bytes.constData(), 0, encoded.bytes.size(), 0);
        ASSERT_NE(check, 0u) << ErrorGetCode();
        // Lossy encoders pad the sound at its ends, hence the wide tolerance around one second.
        EXPECT_NEAR(ChannelBytes2Seconds(check, ChannelGetLength(check, POS_BYTE)), 1.0, 0.15);
        StreamFree(check);
    }

    m_stream = StreamCreateFile(false, path.constData(), 0, 0, 0);
    // A program that does not exist must already fail in EncodeStart, not later when sound is sent
    // to it.
    EXPECT_EQ(EncodeStart(m_stream, {"no-such-encoder-program", "-"}, 0, &Collect, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_CREATE);

    // An encoder left running is ended and freed with its channel.
    Encoded echoed;
    const HENCODE orphan = EncodeStart(m_stream, {"cat"}, 0, &Collect, &echoed);
    ASSERT_NE(orphan, 0u) << ErrorGetCode();
    ASSERT_TRUE(StreamFree(m_stream));
    m_stream = 0;
    // The handle is unknown now, which is more than stopped: EncodeStop fails with ERROR_HANDLE.
    EXPECT_FALSE(EncodeIsActive(orphan));
    EXPECT_FALSE(EncodeStop(orphan));
    EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);
}

} // namespace

namespace {

TEST_F(FileStream, WmaWriterMakesAPlayableAsfFile)
{
    // The list for 44,100 Hz stereo has to begin with 192,000 bits per second.
    const DWORD* rates = WmaEncodeGetRates(44100, 2, 0);
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates[0], 192000u);
    const QByteArray path = (kvtest::CurrentHome() + "/written.wma").toUtf8();
    const HWMENCODE writer = WmaEncodeOpenFile(44100, 2, SAMPLE_FLOAT, 128000, path.constData());
    ASSERT_NE(writer, 0u) << ErrorGetCode();
    // One block is 4410 stereo frames, a tenth of a second; ten of them make the one second
    // checked at the end.
    std::vector<float> block(4410 * 2);
    // i / 2 is the frame number, so both channels get the same value. Each block starts again at
    // phase 0, which joins without a jump because 440 Hz makes exactly 44 cycles in 0.1 s.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * (i / 2) / 44100.0));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(WmaEncodeWrite(writer, block.data(), static_cast<DWORD>(block.size() * sizeof(float))));
    ASSERT_TRUE(WmaEncodeClose(writer));
    // The first close also gave up the handle, so a second one has to fail.
    EXPECT_FALSE(WmaEncodeClose(writer));

    m_stream = WmaStreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_stream, &info));
    EXPECT_EQ(info.ctype, CTYPE_STREAM_WMA);
    EXPECT_NEAR(ChannelBytes2Seconds(m_stream, ChannelGetLength(m_stream, POS_BYTE)), 1.0, 0.15);
    EXPECT_TRUE(ChannelGetTags(m_stream, TAG_WMA));
}

} // namespace
