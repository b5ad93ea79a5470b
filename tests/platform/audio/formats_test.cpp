/*
 * Checks that each supported format decodes to the same 1 kHz sine, from a file, from memory and
 * over HTTP. Make writes the tone with sox or with an FFmpeg encoder as the case asks, the test
 * opens it through the matching call and compares what the stream reports, and
 * ExpectSinePlaysToItsEnd then listens to it. The URL tests reuse the fixture, serve the same
 * bytes from a local server and also collect what the engine hands to the tap. A new format is
 * mostly a new row in the tables of cases.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sound_file.h"
#include "tests/support/temp_home.h"

namespace {

using namespace audio;

constexpr int kHz = 1000; // bin 46.4 of a 2048-point spectrum at 44,100 Hz

void CountEnd(HSYNC, DWORD, std::uintptr_t, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// for that.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plays the stream and checks that the sine of the test file is what is heard, then that it ends.
void ExpectSinePlaysToItsEnd(HSTREAM stream, double seconds)
{
    // The counter and its sync belong to this call, so the helper can be used on any stream that
    // has not been started yet.
    std::atomic<int> ends{0};
    ChannelSetSync(stream, SYNC_END, 0, &CountEnd, &ends);
    ASSERT_TRUE(ChannelPlay(stream, false));
    kvtest::RunEventsFor(400);
    const DWORD level = ChannelGetLevel(stream);
    // A peak of 0.5 is 16384 on the meter. The margin is wide because lossy codecs do not keep the
    // peak exactly.
    EXPECT_NEAR(level & 0xFFFF, 16384, 1200);
    EXPECT_NEAR(level >> 16, 16384, 1200);
    std::vector<float> fft(1024);
    ASSERT_EQ(ChannelGetData(stream, fft.data(), DATA_FFT2048), 1024 * sizeof(float));
    const auto peak = std::max_element(fft.begin() + 1, fft.end()) - fft.begin();
    EXPECT_TRUE(peak == 46 || peak == 47) << peak;
    EXPECT_GT(fft[peak], 0.3f);
    // The time limit grows with the sound: 1.5 s gives 1500 + 5000 = 6500 ms. It only bounds a
    // failing run, as the wait ends with the counter.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ends > 0; }, static_cast<int>(seconds * 1000) + 5000));
    EXPECT_EQ(ChannelIsActive(stream), ACTIVE_STOPPED);
    EXPECT_NEAR(ChannelBytes2Seconds(stream, ChannelGetPosition(stream, POS_BYTE)), seconds, 0.1);
}

struct FormatCase
{
    // This also becomes part of the GoogleTest name, so it must be unique within its suite and
    // made of letters, digits or underscores.
    const char* name;
    const char* encoder; // FFmpeg encoder, or null: sox writes the file
    const char* muxer;
    const char* extension;
    // The rate the file is written at; the stream is expected at 44,100 Hz whatever stands here.
    int rate;
    DWORD ctype;
    bool comments; // artist and title come back as TAG_OGG comments
    bool memory;   // opened from a memory block
};

// GoogleTest finds this by the parameter's namespace and prints the name in messages; without it
// the struct would appear as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class Formats : public ::testing::TestWithParam<FormatCase>
{
protected:
    static void SetUpTestSuite() { Init(DEVICE_DEFAULT, 44100, 0); }
    void TearDown() override
    {
        if (m_stream)
            StreamFree(m_stream);
    }

    // Both ways write the same tone with the same artist and title, so the checks need not know
    // which one ran. The file name depends only on the extension, so a second call with the same
    // extension in the same home writes to the same path.
    QString Make(const FormatCase& c, double seconds)
    {
        const QString path = kvtest::CurrentHome() + "/sine." + c.extension;
        // In sox, --comment replaces its default comment and --add-comment adds a further one,
        // which leaves exactly the two tags.
        if (!c.encoder) {
            QProcess sox;
            sox.start("sox",
                      {"-n", "-r", QString::number(c.rate), "-c", "2", "-b", "16", "--comment", "ARTIST=Zoë",
                       "--add-comment", "TITLE=Sinus Größe", path, "synth", QString::number(seconds), "sine",
                       QString::number(kHz), "vol", "0.5"});
            EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << sox.readAllStandardError().toStdString();
            return path;
        }
        kvtest::CSoundFileSpec spec;
        spec.encoder = c.encoder;
        spec.format = c.muxer;
        spec.rate = c.rate;
        spec.seconds = seconds;
        spec.hz = kHz;
        spec.tags = {{"artist", "Zoë"}, {"title", "Sinus Größe"}};
        QString error;
        EXPECT_TRUE(kvtest::WriteSoundFile(path, spec, &error)) << error.toStdString();
        return path;
    }

    HSTREAM m_stream = 0;
};

TEST_P(Formats, FileDecodesToTheSineWithLengthTypeAndTags)
{
    const FormatCase& c = GetParam();
    constexpr double seconds = 1.5;
    const QString path = Make(c, seconds);
    const QByteArray bytes = ReadAll(path);
    ASSERT_FALSE(bytes.isEmpty());
    const QByteArray file = path.toUtf8();
    // The program opens AAC through the calls of the AAC add-on, the rest through the plain ones.
    const bool aac = c.ctype == CTYPE_STREAM_AAC || c.ctype == CTYPE_STREAM_MP4;
    // From memory the block and its size are given; from disk the path is given and the length
    // stays 0.
    m_stream = c.memory ? (aac ? AacStreamCreateFile(true, bytes.constData(), 0, bytes.size(), 0)
                               : StreamCreateFile(true, bytes.constData(), 0, bytes.size(), 0))
                        : (aac ? AacStreamCreateFile(false, file.constData(), 0, 0, 0)
                               : StreamCreateFile(false, file.constData(), 0, 0, 0));
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();

    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_stream, &info));
    EXPECT_EQ(info.ctype, c.ctype);
    EXPECT_EQ(info.freq, 44100u) << "every format is heard at the engine's rate";
    EXPECT_EQ(info.chans, 2u);
    EXPECT_NEAR(ChannelBytes2Seconds(m_stream, ChannelGetLength(m_stream, POS_BYTE)), seconds, 0.1);
    // The end position is the size of the encoded data, so it equals the bytes written for files
    // and memory blocks alike.
    EXPECT_EQ(StreamGetFilePosition(m_stream, FILEPOS_END), QWORD(bytes.size()));
    if (c.comments) {
        std::string tags;
        ASSERT_TRUE(ChannelGetTagsCopy(m_stream, TAG_OGG, &tags));
        std::vector<std::string> lines;
        // The tags are strings that each end in a zero byte, and an empty string ends the list. In
        // "ARTIST=x" the 8 characters and the zero byte put the next entry at 9. lines.back() is
        // valid in the step because the body has just added a line.
        for (std::size_t at = 0; at < tags.size() && tags[at]; at += lines.back().size() + 1)
            lines.emplace_back(tags.c_str() + at);
        // Field names in these comments do not depend on case, and the FFmpeg cases hand theirs
        // over in lower case.
        auto has = [&](const char* line) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return strcasecmp(l.c_str(), line) == 0; });
        };
        EXPECT_TRUE(has("ARTIST=Zoë")) << tags;
        EXPECT_TRUE(has("TITLE=Sinus Größe")) << tags;
    }
    ExpectSinePlaysToItsEnd(m_stream, seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, Formats,
    ::testing::Values(FormatCase{"AacAdts", "aac", "adts", "aac", 44100, CTYPE_STREAM_AAC, false, false},
                      FormatCase{"AacAdtsInMemory", "aac", "adts", "aac", 44100, CTYPE_STREAM_AAC, false, true},
                      FormatCase{"AacInMp4", "aac", "ipod", "m4a", 44100, CTYPE_STREAM_MP4, false, false},
                      FormatCase{"Opus", "libopus", "ogg", "opus", 48000, CTYPE_STREAM_OPUS, true, false},
                      FormatCase{"OpusInMemory", "libopus", "ogg", "opus", 48000, CTYPE_STREAM_OPUS, true, true},
                      FormatCase{"Flac", nullptr, nullptr, "flac", 44100, CTYPE_STREAM_FLAC, true, false},
                      FormatCase{"Flac48k", nullptr, nullptr, "flac", 48000, CTYPE_STREAM_FLAC, true, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Filled by the tap while the stream runs and read by the test afterwards, both under the mutex.
struct Tapped
{
    std::mutex mutex;
    QByteArray bytes;
    bool ended = false;
};

// A null buffer is the signal that the download is over; any other call brings the next bytes,
// which are copied here in order.
void Tap(const void* buffer, DWORD length, void* user)
{
    auto* tapped = static_cast<Tapped*>(user);
    std::lock_guard lock(tapped->mutex);
    if (buffer)
        tapped->bytes.append(static_cast<const char*>(buffer), static_cast<int>(length));
    else
        tapped->ended = true;
}

// A type of its own lets the URL test have its own list of cases while it keeps Make and the
// clean-up.
class FormatUrls : public Formats
{
};

// An AAC and an Opus station served over HTTP: the format is found from the data, the raw bytes reach the tap
// unchanged, and the stream plays to the end of what was sent.
TEST_P(FormatUrls, UrlStreamOfTheFormatPlaysAndTapsItsBytes)
{
    const FormatCase& c = GetParam();
    constexpr double seconds = 2.0;
    const QByteArray bytes = ReadAll(Make(c, seconds));
    ASSERT_FALSE(bytes.isEmpty());
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply reply;
    reply.headers = {{"Content-Type", c.ctype == CTYPE_STREAM_AAC ? "audio/aacp" : "audio/ogg"},
                     {"icy-name", "Test Radio"},
                     {"icy-br", "128"}};
    reply.body = bytes;
    // Without a length the client learns of the end only when the connection closes, as with a
    // live station.
    reply.sendContentLength = false;
    reply.splitAt = {bytes.size() / 4, bytes.size() / 2};
    server.Route("/live", reply);

    // Opening should not wait for a filled buffer here. The setting belongs to the engine and not
    // to the stream, so it is set to 75 again before the assertion; a failed open would otherwise
    // carry the 0 into later tests.
    SetConfig(CONFIG_NET_PREBUF, 0);
    Tapped tapped;
    const QByteArray url = server.Url("/live").toUtf8();
    m_stream = c.ctype == CTYPE_STREAM_AAC ? AacStreamCreateURL(url.constData(), 0, 0, &Tap, &tapped)
                                           : StreamCreateURL(url.constData(), 0, 0, &Tap, &tapped);
    SetConfig(CONFIG_NET_PREBUF, 75);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_stream, &info));
    EXPECT_EQ(info.ctype, c.ctype);
    // A stream from a URL has no file name to report, unlike one opened from disk.
    EXPECT_EQ(info.filename, nullptr);
    EXPECT_NE(ChannelGetTags(m_stream, TAG_ICY), nullptr);
    ExpectSinePlaysToItsEnd(m_stream, seconds);
    // The stream has played to its end by now, so the tap must hold the whole body and the end
    // signal.
    std::lock_guard lock(tapped.mutex);
    EXPECT_TRUE(tapped.ended);
    EXPECT_EQ(tapped.bytes, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Stations, FormatUrls,
    ::testing::Values(FormatCase{"Aac", "aac", "adts", "aac", 44100, CTYPE_STREAM_AAC, false, false},
                      FormatCase{"Opus", "libopus", "ogg", "opus", 48000, CTYPE_STREAM_OPUS, true, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
