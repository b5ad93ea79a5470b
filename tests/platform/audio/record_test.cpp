/*
 * Tests recording through the engine: device selection, the record callback, DSPs and encoders on
 * a recording, and the ways it ends. Most tests use an ALSA null input, which needs no hardware
 * and has to be named before the sound systems are opened. As that input is silent, SineDsp writes
 * a known tone into the recording, and OnRecord and the encoders must then see that tone. Several
 * recordings start paused so that everything is attached before the first sample, and results
 * shared with callbacks are read under a mutex.
 */
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "tests/platform/audio/encoded.h"
#include "tests/support/event_loop.h"
#include "tests/support/null_input.h"

namespace {

using namespace audio;

constexpr char kNullDevice[] = "kvtest_null"; // as tests/support/null_input names it

// The callback writes these fields under the mutex and the tests read them under it;
// callsAfterStop is atomic and needs none. The default of stopAfter is so large that a recording
// goes on until the test ends it.
struct Recorded
{
    std::mutex mutex;
    int calls = 0;
    int stopAfter = 1 << 30;
    std::vector<DWORD> lengths;
    float peak = 0.0f;
    DWORD level = 0;
    bool asFloat = false;
    std::atomic<int> callsAfterStop{0};
};

// Answering false ends the recording. With stopAfter at 5 the fifth call is still counted and
// answers 5 < 5, which is false; a sixth would raise callsAfterStop instead of calls.
bool OnRecord(HRECORD handle, const void* buffer, DWORD length, void* user)
{
    auto* rec = static_cast<Recorded*>(user);
    std::lock_guard lock(rec->mutex);
    if (rec->calls >= rec->stopAfter) {
        ++rec->callsAfterStop;
        return false;
    }
    ++rec->calls;
    rec->lengths.push_back(length);
    // `length` is in bytes, so the sample size has to match the format the recording was started
    // with.
    const std::size_t count = length / (rec->asFloat ? sizeof(float) : sizeof(std::int16_t));
    for (std::size_t i = 0; i < count; ++i) {
        // Dividing by 32768 brings 16-bit samples to the float range, so one expected peak of 0.5
        // serves both formats.
        const float value = rec->asFloat ? static_cast<const float*>(buffer)[i]
                                         : static_cast<const std::int16_t*>(buffer)[i] / 32768.0f;
        rec->peak = std::max(rec->peak, std::fabs(value));
    }
    // The level is read inside the callback because the handle is gone once the recording has
    // ended.
    rec->level = ChannelGetLevel(handle);
    return rec->calls < rec->stopAfter;
}

// Puts a 1 kHz sine of amplitude 0.5 where the input gave silence.
void SineDsp(HDSP, DWORD, void* buffer, DWORD length, void* user)
{
    // The phase lives outside the callback and counts frames, so the sine runs on smoothly from
    // one buffer to the next. A frame is two floats, 8 bytes, and both get the same value.
    auto* phase = static_cast<std::size_t*>(user);
    auto* samples = static_cast<float*>(buffer);
    for (std::size_t i = 0; i < length / (2 * sizeof(float)); ++i, ++*phase) {
        const auto value =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(*phase) / 44100.0));
        samples[i * 2] = value;
        samples[i * 2 + 1] = value;
    }
}

using kvtest::Collect;
using kvtest::Encoded;

// Choosing a device fails with ERROR_DEVICE as there is none, while calls that need a chosen one
// fail with ERROR_INIT. On a machine with an input none of this holds, so the test is skipped.
TEST(Record, WithoutAnInputEveryCallAnswersItsError)
{
    DeviceInfo info;
    if (RecordGetDeviceInfo(0, &info))
        GTEST_SKIP() << "this machine has a recording device: " << info.name;
    EXPECT_EQ(ErrorGetCode(), ERROR_DEVICE);
    EXPECT_FALSE(RecordInit(-1));
    EXPECT_EQ(ErrorGetCode(), ERROR_DEVICE);
    EXPECT_FALSE(RecordInit(0));
    EXPECT_EQ(ErrorGetCode(), ERROR_DEVICE);
    EXPECT_EQ(RecordStart(44100, 2, 0, &OnRecord, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
    EXPECT_EQ(RecordGetInputName(-1), nullptr);
    EXPECT_FALSE(RecordFree());
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
}

// The program begins opening the sound systems early, on a thread of their own: the first call that asks for a
// device waits for that opening and finds what a start without it finds.
TEST(Record, DevicesOpenedEarlyAreTheOnesTheFirstCallFinds)
{
    // The name has to be set before the devices are opened, or the null input would not be among
    // those found.
    ASSERT_TRUE(kvtest::NameNullInput());
    PrepareDevices();
    PrepareDevices(); // once is enough
    const int device = kvtest::NullInputDevice();
    ASSERT_GE(device, 0);
    EXPECT_TRUE(RecordInit(device)) << ErrorGetCode();
    EXPECT_TRUE(RecordFree());
}

// SetUp opens the null input for every test and TearDown closes it again. TearDown also runs after
// a skip, and m_device is still negative then, so nothing is freed that was never opened.
class RecordNull : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kvtest::NameNullInput());
        m_device = kvtest::NullInputDevice();
        if (m_device < 0)
            GTEST_SKIP() << "PortAudio was started before this test named the ALSA null input";
        ASSERT_TRUE(RecordInit(m_device)) << ErrorGetCode();
    }
    void TearDown() override
    {
        if (m_device >= 0)
            RecordFree();
    }
    // Negative means there is no device to free; a test that calls RecordFree itself sets this
    // back to -1.
    int m_device = -1;
};

TEST_F(RecordNull, DeviceIsListedAndInitialisedOnce)
{
    DeviceInfo info;
    ASSERT_TRUE(RecordGetDeviceInfo(m_device, &info));
    EXPECT_EQ(info.name, kNullDevice);
    EXPECT_EQ(info.driver, "ALSA");
    EXPECT_TRUE(info.flags & DEVICE_ENABLED);
    EXPECT_TRUE(info.flags & DEVICE_INIT);
    // SetUp has already opened the device, so a second RecordInit is refused with ERROR_ALREADY.
    EXPECT_FALSE(RecordInit(m_device));
    EXPECT_EQ(ErrorGetCode(), ERROR_ALREADY);
    // The device is its one input, named as the device, so the input dialog has something to offer; the
    // master input has no name and a card's mixer inputs are not reachable.
    ASSERT_NE(RecordGetInputName(-1), nullptr) << "the device is its own master input";
    EXPECT_EQ(std::string(RecordGetInputName(-1)), kNullDevice);
    ASSERT_NE(RecordGetInputName(0), nullptr);
    EXPECT_EQ(std::string(RecordGetInputName(0)), kNullDevice);
    EXPECT_EQ(RecordGetInputName(1), nullptr);
    // Begins at 0 so that the 1.0 expected below must have been written by the call.
    float volume = 0.0f;
    EXPECT_EQ(RecordGetInput(0, &volume), 0u);
    EXPECT_EQ(volume, 1.0f);
    // Switching the device on at full volume succeeds, as input 0 or as the whole.
    EXPECT_TRUE(RecordSetInput(0, INPUT_ON, 1.0f));
    EXPECT_TRUE(RecordSetInput(-1, INPUT_ON, 1.0f));
    // Only full volume is accepted, and input 1 does not exist.
    EXPECT_FALSE(RecordSetInput(-1, INPUT_ON, 0.5f));
    EXPECT_FALSE(RecordSetInput(1, INPUT_ON, 1.0f));
    // A rate of 48,000 Hz and a count of three channels are refused outright rather than
    // converted.
    EXPECT_EQ(RecordStart(48000, 2, 0, &OnRecord, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FORMAT);
    EXPECT_EQ(RecordStart(44100, 3, 0, &OnRecord, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FORMAT);
}

TEST_F(RecordNull, CallbackGetsTheSoundAfterDspsUntilItAnswersFalse)
{
    const struct
    {
        // The frame size follows from the other two columns: 2 channels of 2 bytes, 1 of 4, and 2
        // of 4.
        DWORD chans;
        DWORD flags;
        DWORD bytesPerFrame;
    } cases[] = {
        {2, 0, 4},
        {1, SAMPLE_FLOAT, 4},
        {2, SAMPLE_FLOAT, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chans << " channels, flags " << c.flags);
        Recorded rec;
        rec.stopAfter = 5;
        rec.asFloat = (c.flags & SAMPLE_FLOAT) != 0;
        // The recording starts paused, so the DSP is in place before the first buffer and no
        // callback sees the input's silence.
        const HRECORD handle = RecordStart(44100, c.chans, c.flags | RECORD_PAUSE, &OnRecord, &rec);
        ASSERT_NE(handle, 0u) << ErrorGetCode();
        ChannelInfo info;
        ASSERT_TRUE(ChannelGetInfo(handle, &info));
        EXPECT_EQ(info.ctype, CTYPE_RECORD);
        EXPECT_EQ(ChannelIsActive(handle), ACTIVE_PAUSED);
        std::size_t phase = 0;
        ASSERT_NE(ChannelSetDSP(handle, &SineDsp, &phase, 0), 0u);
        kvtest::RunEventsFor(100);
        {
            // The lock is held only for this check, as the callback needs it once the recording
            // runs.
            std::lock_guard lock(rec.mutex);
            EXPECT_EQ(rec.calls, 0) << "a paused recording hands nothing over";
        }

        // Ending happens in two steps, and both are waited for: first the channel counts as
        // stopped, then its handle is no longer known.
        ASSERT_TRUE(ChannelPlay(handle, false));
        // Answering false ends the recording and frees its handle.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ChannelIsActive(handle) == ACTIVE_STOPPED; }, 5000));
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] {
                ChannelInfo gone;
                return !ChannelGetInfo(handle, &gone) && ErrorGetCode() == ERROR_HANDLE;
            },
            5000));
        // Gives a stray late callback the time to show up in callsAfterStop.
        kvtest::RunEventsFor(50);
        std::lock_guard lock(rec.mutex);
        EXPECT_EQ(rec.calls, 5);
        EXPECT_EQ(rec.callsAfterStop, 0);
        // How long a buffer is does not matter, but it must not be empty or cut a frame in two.
        for (DWORD length : rec.lengths) {
            EXPECT_GT(length, 0u);
            EXPECT_EQ(length % c.bytesPerFrame, 0u);
        }
        EXPECT_NEAR(rec.peak, 0.5f, 0.01f);
        // Both halves of the level are expected at 16384 in the mono case as well.
        EXPECT_NEAR(rec.level & 0xFFFF, 16384, 400);
        EXPECT_NEAR(rec.level >> 16, 16384, 400);
    }
}

TEST_F(RecordNull, EncodersGetTheRecordingAndStopEndsIt)
{
    Recorded rec;
    const HRECORD handle = RecordStart(44100, 2, RECORD_PAUSE, &OnRecord, &rec);
    ASSERT_NE(handle, 0u) << ErrorGetCode();
    std::size_t phase = 0;
    ChannelSetDSP(handle, &SineDsp, &phase, 0);
    Encoded encoded;
    // cat hands the WAV stream back unchanged.
    const HENCODE encoder = EncodeStart(handle, {"cat"}, ENCODE_FP_16BIT, &Collect, &encoded);
    ASSERT_NE(encoder, 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(handle, false));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            // The encoder's output is still arriving while this waits, so its size is read under
            // the lock.
            std::lock_guard lock(encoded.mutex);
            // 16-bit stereo at 44,100 Hz is 176,400 bytes a second, so this takes a little over
            // half a second.
            return encoded.bytes.size() > 100000;
        },
        5000));
    ASSERT_TRUE(ChannelStop(handle));
    EXPECT_EQ(ChannelIsActive(handle), ACTIVE_STOPPED);
    EXPECT_FALSE(ChannelPlay(handle, false)) << "a stopped recording is freed";
    int calls = 0;
    {
        std::lock_guard lock(rec.mutex);
        calls = rec.calls;
    }
    // The count taken after the stop must stay the same over this wait, which shows that no
    // callback comes after ChannelStop.
    kvtest::RunEventsFor(100);
    {
        std::lock_guard lock(rec.mutex);
        EXPECT_EQ(rec.calls, calls);
    }
    std::lock_guard lock(encoded.mutex);
    ASSERT_TRUE(encoded.bytes.startsWith("RIFF"));
    // After the 44-byte header: 16-bit stereo of the DSP's sine.
    const auto* samples = reinterpret_cast<const std::int16_t*>(encoded.bytes.constData() + 44);
    // The loop covers 4410 frames, 17,640 bytes or 100 periods of the tone, well within the
    // 100,000 bytes waited for.
    int peak = 0;
    for (int i = 0; i < 4410 * 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    EXPECT_NEAR(peak, 16384, 200);
    // Nobody called EncodeStop here: the encoder ended with its recording.
    EXPECT_FALSE(EncodeIsActive(encoder));
}

TEST_F(RecordNull, RecordFreeEndsEveryRecording)
{
    // Two recordings run on one device at once, and neither callback ever answers false, so only
    // RecordFree can end them.
    Recorded first;
    Recorded second;
    const HRECORD a = RecordStart(44100, 2, 0, &OnRecord, &first);
    const HRECORD b = RecordStart(44100, 2, 0, &OnRecord, &second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(RecordFree());
    // The device is already given back, so TearDown must not free it again.
    m_device = -1;
    EXPECT_EQ(ChannelIsActive(a), ACTIVE_STOPPED);
    EXPECT_EQ(ChannelIsActive(b), ACTIVE_STOPPED);
    // A new recording needs RecordInit first, as before any device was chosen.
    EXPECT_EQ(RecordStart(44100, 2, 0, &OnRecord, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_INIT);
}

} // namespace
