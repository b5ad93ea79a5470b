// A sound-card input recorded as a station, from ALSA's "null" input (tests/support/null_input.h). It delivers
// silence; a DSP on the stream's channel puts a tone there and counts the frames, so each recording is stopped
// after a known length of sound, however fast it arrives.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include "audio/bass_error_text.h"
#include "audio/device_stream.h"
#include "audio/stream_factory.h"
#include "stations/device_station.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/null_input.h"

namespace {

using namespace streamtest;

constexpr int kSeconds = 3;
constexpr std::uint64_t kFramesWanted = 44100ull * kSeconds;

struct CToneCounter
{
    std::atomic<std::uint64_t> frames{0};
};

// A quiet tone over the silence, counted in frames of sound the recording got. Once the wanted length is there,
// the input is slowed down, so that the little it still brings before the test stops it does not count.
void ToneDsp(audio::HDSP, audio::DWORD, void* buffer, audio::DWORD length, void* user)
{
    auto* counter = static_cast<CToneCounter*>(user);
    if (counter->frames >= kFramesWanted)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto* samples = static_cast<float*>(buffer);
    const std::uint64_t start = counter->frames;
    const audio::DWORD frames = length / (2 * sizeof(float));
    for (audio::DWORD i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 440.0 * double(start + i) / 44100.0));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    counter->frames += frames;
}

class DeviceStream : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        ASSERT_TRUE(kvtest::NameNullInput());
        m_device = kvtest::NullInputDevice();
        ASSERT_GE(m_device, 0) << "PortAudio lists no null input";
    }

    std::unique_ptr<CStream> Open(const QString& id)
    {
        CDeviceStation station;
        station.m_id = id;
        station.m_name = QStringLiteral("Line In");
        return MakeStream(m_owner.Hwnd(), &station, true);
    }

    // Starts the recording with the tone on its channel and stops it (input and all) after kSeconds of sound. The
    // channel is opened first, paused, so that the tone is there from the recording's first sample on.
    QString Record(CStream& stream, CToneCounter& counter)
    {
        const int device = stream.GetStation().GetID().section(u',', 0, 0).toInt();
        EXPECT_TRUE(stream.StartRecordDevice(44100, 2, audio::RECORD_PAUSE, device, 0));
        EXPECT_NE(stream.GetHandle(), 0u);
        if (!stream.GetHandle())
            return {};
        EXPECT_NE(audio::ChannelSetDSP(stream.GetHandle(), &ToneDsp, &counter, 10), 0u);
        EXPECT_TRUE(stream.StartRecording(true)) << AllTexts(m_owner).toStdString();
        const QString file = stream.GetRecordFileName();
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return counter.frames >= kFramesWanted; }, 60000));
        stream.StopRecording(true, true);
        EXPECT_EQ(stream.GetHandle(), 0u);
        return file;
    }

    int m_device = -1;
    COwner m_owner;
};

TEST_F(DeviceStream, EachStationRecordsItsOwnDeviceInOneRun)
{
    // The first device opened in a run must not become every later station's device.
    const int second = kvtest::SecondNullInputDevice();
    ASSERT_GE(second, 0) << "PortAudio lists no second null input";
    ASSERT_NE(second, m_device);
    for (const int device : {m_device, second, m_device}) {
        SCOPED_TRACE(device);
        const auto stream = Open(QString::number(device));
        ASSERT_TRUE(stream->StartRecordDevice(44100, 2, audio::RECORD_PAUSE, device, 0))
            << AllTexts(m_owner).toStdString();
        EXPECT_EQ(audio::RecordGetDevice(), device);
        stream->StopRecording(true, true);
    }
}

TEST_F(DeviceStream, RecordsThroughLameOrAsWavWithOrWithoutAnInput)
{
    const struct
    {
        const char* id; // %1: the null input's device number
        bool native;
    } cases[] = {{"%1", false}, {"%1,0", false}, {"%1", true}, {"%1,0", true}};
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.id).arg(m_device);
        SCOPED_TRACE(id.toStdString() + (c.native ? " native" : " lame"));
        m_settings.SetRecordNativeFormat(c.native);
        auto stream = Open(id);
        ASSERT_TRUE(stream);
        ASSERT_EQ(stream->GetTypeId(), typeid(CDeviceStream));
        CToneCounter counter;
        const QString file = Record(*stream, counter);
        EXPECT_EQ(stream->GetStation().m_bitrate, 128);
        const double seconds = double(counter.frames) / 44100.0;
        ASSERT_TRUE(file.endsWith(c.native ? QStringLiteral(".wav") : QStringLiteral(".mp3"))) << file.toStdString();
        if (c.native) {
            QFile wav(file);
            ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
            const QByteArray bytes = wav.readAll();
            ASSERT_GE(bytes.size(), 44);
            const char* h = bytes.constData();
            EXPECT_EQ(QByteArray(h, 4), "RIFF");
            EXPECT_EQ(QByteArray(h + 8, 8), "WAVEfmt ");
            EXPECT_EQ(qFromLittleEndian<quint16>(h + 20), 1);  // PCM
            EXPECT_EQ(qFromLittleEndian<quint16>(h + 22), 2);  // stereo
            EXPECT_EQ(qFromLittleEndian<quint32>(h + 24), 44100u);
            EXPECT_EQ(qFromLittleEndian<quint16>(h + 34), 16); // bits
            const quint32 data = qFromLittleEndian<quint32>(h + 40);
            EXPECT_EQ(data, quint32(bytes.size() - 44));
            EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), data + 36);
            EXPECT_NEAR(data / (44100.0 * 4), kSeconds, 0.5);
            EXPECT_NEAR(data / (44100.0 * 4), seconds, 0.5);
        } else {
            TagLib::FileRef mp3(QFile::encodeName(file).constData());
            ASSERT_FALSE(mp3.isNull());
            ASSERT_TRUE(mp3.audioProperties());
            EXPECT_NEAR(mp3.audioProperties()->lengthInMilliseconds() / 1000.0, kSeconds, 0.5);
        }
    }
}

TEST_F(DeviceStream, StopWithoutStopInputKeepsTheChannelRunning)
{
    m_settings.SetRecordNativeFormat(true);
    auto stream = Open(QString::number(m_device));
    ASSERT_TRUE(stream->StartRecording(false));
    const audio::DWORD handle = stream->GetHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(stream->IsActiveInt());
    EXPECT_EQ(audio::ChannelIsActive(handle), audio::ACTIVE_PLAYING);

    stream->StopRecording(false, true);
    EXPECT_FALSE(stream->IsRecording());
    EXPECT_EQ(stream->GetHandle(), handle);
    EXPECT_EQ(audio::ChannelIsActive(handle), audio::ACTIVE_PLAYING);

    // The next recording goes on with the same channel.
    ASSERT_TRUE(stream->StartRecording(false));
    EXPECT_EQ(stream->GetHandle(), handle);
    stream->StopRecording(true, true);
    EXPECT_EQ(stream->GetHandle(), 0u);
    EXPECT_FALSE(stream->IsActiveInt());
    EXPECT_EQ(audio::ChannelIsActive(handle), audio::ACTIVE_STOPPED);
}

TEST_F(DeviceStream, AFailedStartTellsWhyAndLeavesNothingOpen)
{
    // A device that is not there: the engine's own error text.
    {
        auto stream = Open(QStringLiteral("99"));
        EXPECT_FALSE(stream->StartRecording(true));
        EXPECT_EQ(stream->GetHandle(), 0u);
        EXPECT_TRUE(AllTexts(m_owner).contains(GetBassErrorText(audio::ERROR_DEVICE)))
            << AllTexts(m_owner).toStdString();
    }
    // The device opens but the recording has nowhere to go: the paused channel is freed again.
    {
        m_settings.SetRecordingPath(QString());
        auto stream = Open(QString::number(m_device));
        EXPECT_FALSE(stream->StartRecording(true));
        EXPECT_EQ(stream->GetHandle(), 0u);
        EXPECT_FALSE(stream->IsActiveInt());
        EXPECT_FALSE(stream->IsRecording());
    }
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("rec"))).exists() &&
                 !QDir(m_dir.filePath(QStringLiteral("rec"))).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot));
}

} // namespace
