// The nominal bitrate and the title a source declares: what a player shows before it has measured anything.
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sound_file.h"
#include "tests/support/temp_home.h"

namespace {

using namespace audio;

// The silent device is enough because no test here plays its stream: bitrate and title have to be
// known once it is open. TearDown frees a stream that a failed assertion left behind.
class NominalBitrate : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Init(DEVICE_NOSOUND, 44100, 0); }
    void TearDown() override
    {
        if (m_stream)
            StreamFree(m_stream);
    }

    // The spec is taken by value, so the case tables can fill one and hand it over. A failed write
    // is recorded but still returns the path, and the open that follows then fails as well.
    static QString Write(const char* name, kvtest::CSoundFileSpec spec)
    {
        const QString path = kvtest::CurrentHome() + u'/' + QString::fromLatin1(name);
        QString error;
        EXPECT_TRUE(kvtest::WriteSoundFile(path, spec, &error)) << error.toStdString();
        return path;
    }

    HSTREAM m_stream = 0;
};

TEST_F(NominalBitrate, FilesAnswerWhatTheirCodecDeclares)
{
    const struct
    {
        const char* name;
        const char* encoder;
        const char* muxer;
        int rate;
        int channels;
        int bitrate;
        DWORD expected;
        const char* title; // null: the file carries none
    } cases[] = {
        {"speech.rm", "real_144", "rm", 8000, 1, 8000, 8000, "Real Title"},
        // PCM declares its exact rate: 44,100 x 16 x 2.
        {"plain.wav", "pcm_s16le", "wav", 44100, 2, 0, 1411200, nullptr},
        {"music.mp3", "libmp3lame", "mp3", 44100, 2, 96000, 96000, "Mp3 Title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::CSoundFileSpec spec;
        spec.encoder = c.encoder;
        spec.format = c.muxer;
        spec.rate = c.rate;
        spec.channels = c.channels;
        spec.bitrate = c.bitrate;
        if (c.title)
            spec.tags = {{"title", QString::fromUtf8(c.title)}};
        // The path is kept in a named variable, since constData is only good while its array
        // lives.
        const QByteArray path = Write(c.name, spec).toUtf8();
        // All three files go through the WMA add-on's call although none of them is WMA, so that
        // call has to recognise other formats too.
        m_stream = WmaStreamCreateFile(false, path.constData(), 0, 0, 0);
        ASSERT_NE(m_stream, 0u) << ErrorGetCode();
        EXPECT_EQ(ChannelGetBitrate(m_stream), c.expected);
        std::string title;
        // The return value says whether there is a title at all; without one the string has to be
        // empty.
        EXPECT_EQ(ChannelGetTitle(m_stream, &title), c.title != nullptr);
        EXPECT_EQ(title, c.title ? c.title : "");
        // Each round frees its stream and clears the member, so the next round does not lose a
        // handle and TearDown does not free one twice.
        StreamFree(m_stream);
        m_stream = 0;
    }
}

TEST_F(NominalBitrate, WmaWriterFileAnswersItsRate)
{
    const QByteArray path = (kvtest::CurrentHome() + QStringLiteral("/written.wma")).toUtf8();
    const HWMENCODE writer = WmaEncodeOpenFile(44100, 2, 0, 64000, path.constData());
    ASSERT_NE(writer, 0u) << ErrorGetCode();
    // One second of stereo silence. The writer was opened without SAMPLE_FLOAT, so it takes 16-bit
    // samples.
    std::vector<std::int16_t> silence(44100 * 2);
    ASSERT_TRUE(WmaEncodeWrite(writer, silence.data(), DWORD(silence.size() * sizeof(std::int16_t))));
    // The writer is closed before the file is opened for reading, so that the file is complete.
    ASSERT_TRUE(WmaEncodeClose(writer));
    m_stream = WmaStreamCreateFile(false, path.constData(), 0, 0, 0);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    // The file need not declare the requested rate to the bit, so 2000 either way is accepted.
    EXPECT_NEAR(double(ChannelGetBitrate(m_stream)), 64000.0, 2000.0);
}

TEST_F(NominalBitrate, IcyHeaderWinsOverTheCodecAndUnknownHandlesAnswerZero)
{
    kvtest::CSoundFileSpec spec;
    spec.encoder = "libmp3lame";
    spec.format = "mp3";
    spec.seconds = 3.0;
    // The file is encoded at 64,000 while the icy-br header says 128, in thousands of bits per
    // second. The two differ, so an answer of 128,000 can only come from the header.
    spec.bitrate = 64000;
    QFile file(Write("served.mp3", spec));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    kvtest::CLocalHttpServer server;
    kvtest::CHttpReply reply;
    reply.headers = {{"Content-Type", "audio/mpeg"}, {"icy-br", "128"}};
    reply.body = file.readAll();
    server.Route("/radio", reply);
    m_stream = StreamCreateURL(server.Url(QStringLiteral("/radio")).toUtf8().constData(), 0, 0, nullptr, nullptr);
    ASSERT_NE(m_stream, 0u) << ErrorGetCode();
    EXPECT_EQ(ChannelGetBitrate(m_stream), 128000u);

    std::string title = "kept";
    // No stream has this handle, so the calls must answer 0 and false.
    EXPECT_EQ(ChannelGetBitrate(0xFFFFF), 0u);
    EXPECT_FALSE(ChannelGetTitle(0xFFFFF, &title));
}

} // namespace
