#include "platform/audio/audio_engine.h"

#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"

#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace audio;
using kvtest::CIcecastFixture;

// What the engine's callbacks saw, collected on its threads.
struct Observed
{
    std::mutex mutex;
    std::string downloaded;
    bool downloadEnded = false;
    std::vector<std::string> metas;     // TAG_META at each META sync
    std::vector<std::string> oggTitles; // TITLE of TAG_OGG at each META sync
    std::vector<std::uintptr_t> stalls;
    int ends = 0;
    HSTREAM stream = 0;
    // Set: the first META sync waits until this is true, as a sync thread does that lags behind decoding.
    std::atomic<bool>* holdFirstMetaUntil = nullptr;

    template <class F>
    auto Locked(F f)
    {
        std::lock_guard lock(mutex);
        return f();
    }
};

void OnDownload(const void* buffer, DWORD length, void* user)
{
    auto* seen = static_cast<Observed*>(user);
    std::lock_guard lock(seen->mutex);
    if (!buffer)
        seen->downloadEnded = true;
    else
        seen->downloaded.append(static_cast<const char*>(buffer), length);
}

std::string OggValue(const char* list, const std::string& key)
{
    for (const char* p = list; p && *p; p += std::strlen(p) + 1) {
        const std::string entry = p;
        if (entry.size() > key.size() && strncasecmp(entry.c_str(), key.c_str(), key.size()) == 0 &&
            entry[key.size()] == '=')
            return entry.substr(key.size() + 1);
    }
    return {};
}

void OnMeta(HSYNC, DWORD channel, std::uintptr_t, void* user)
{
    auto* seen = static_cast<Observed*>(user);
    if (auto* until = std::exchange(seen->holdFirstMetaUntil, nullptr)) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*until && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const char* meta = ChannelGetTags(channel, TAG_META);
    const char* ogg = ChannelGetTags(channel, TAG_OGG);
    std::lock_guard lock(seen->mutex);
    if (meta)
        seen->metas.emplace_back(meta);
    else if (ogg)
        seen->oggTitles.push_back(OggValue(ogg, "ARTIST") + " - " + OggValue(ogg, "TITLE"));
}

void OnStall(HSYNC, DWORD, std::uintptr_t data, void* user)
{
    auto* seen = static_cast<Observed*>(user);
    std::lock_guard lock(seen->mutex);
    seen->stalls.push_back(data);
}

void OnEnd(HSYNC, DWORD, std::uintptr_t, void* user)
{
    auto* seen = static_cast<Observed*>(user);
    std::lock_guard lock(seen->mutex);
    ++seen->ends;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray WithoutId3v2(const QByteArray& file)
{
    if (!file.startsWith("ID3") || file.size() < 10)
        return file;
    const auto byte = [&](int i) { return static_cast<int>(static_cast<unsigned char>(file[i])); };
    const int size = (byte(6) << 21) | (byte(7) << 14) | (byte(8) << 7) | byte(9);
    return file.mid(10 + size);
}

class UrlStream : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Init(DEVICE_DEFAULT, 44100, 0);
        SetConfig(CONFIG_NET_PREBUF, 0);
    }

    void TearDown() override
    {
        if (m_seen.stream)
            StreamFree(m_seen.stream);
        if (auto* server = CIcecastFixture::Shared())
            server->StopSource();
    }

    HSTREAM Open(const std::string& url)
    {
        m_seen.stream = StreamCreateURL(url.c_str(), 0, STREAM_STATUS, &OnDownload, &m_seen);
        if (m_seen.stream) {
            ChannelSetSync(m_seen.stream, SYNC_META, 0, &OnMeta, &m_seen);
            ChannelSetSync(m_seen.stream, SYNC_STALL, 0, &OnStall, &m_seen);
            ChannelSetSync(m_seen.stream, SYNC_END, 0, &OnEnd, &m_seen);
        }
        return m_seen.stream;
    }

    bool WaitFor(const std::function<bool()>& done, int ms)
    {
        return kvtest::RunEventsUntil([&] { return m_seen.Locked(done); }, ms);
    }

    Observed m_seen;
};

TEST_F(UrlStream, Mp3TitlesArriveInOrderAndTheTapHoldsOnlyAudioBytes)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QStringList files = {
        server->MakeMp3("one", 2.5, 440, 64, QString::fromUtf8("Ärger"), QString::fromUtf8("Café Überfall")),
        server->MakeMp3("two", 2.0, 660, 64, QString::fromUtf8("Пётр"), QString::fromUtf8("日本の歌")),
        server->MakeMp3("three", 2.0, 880, 64, "Plain", "Third"),
    };
    ASSERT_TRUE(server->StartSource("/titles.mp3", "MP3", files));
    ASSERT_TRUE(server->WaitForMount("/titles.mp3", 5000));

    ASSERT_NE(Open(server->Url("/titles.mp3")), 0u) << ErrorGetCode();
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_seen.stream, &info));
    EXPECT_EQ(info.ctype, CTYPE_STREAM_MP3);
    const char* icy = ChannelGetTags(m_seen.stream, TAG_ICY);
    ASSERT_TRUE(icy);
    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_PLAYING);

    ASSERT_TRUE(WaitFor([&] { return m_seen.ends > 0; }, 15000));
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_STOPPED);

    std::lock_guard lock(m_seen.mutex);
    // The listener may join during the first song; whatever it saw must be the later titles, in order.
    const std::vector<std::string> expected = {"StreamTitle='Ärger - Café Überfall';",
                                               "StreamTitle='Пётр - 日本の歌';", "StreamTitle='Plain - Third';"};
    ASSERT_GE(m_seen.metas.size(), 2u);
    const auto first = std::find(expected.begin(), expected.end(), m_seen.metas.front());
    ASSERT_NE(first, expected.end()) << m_seen.metas.front();
    for (std::size_t i = 0; i < m_seen.metas.size(); ++i)
        EXPECT_EQ(m_seen.metas[i], *(first + i));

    EXPECT_TRUE(m_seen.downloadEnded);
    ASSERT_GT(m_seen.downloaded.size(), 20000u);
    QByteArray sent;
    for (const auto& file : files)
        sent += WithoutId3v2(ReadAll(file)); // the source program sends each file without its tag
    const std::string all(sent.constData(), sent.size());
    EXPECT_NE(all.find(m_seen.downloaded), std::string::npos) << "the tapped bytes are not a run of the sent bytes";
}

TEST_F(UrlStream, OggTitlesChangeWithEachChainedBitstream)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QStringList files = {
        server->MakeOgg("ogg1", 2.0, 440, "First", QString::fromUtf8("Übung")),
        server->MakeOgg("ogg2", 2.0, 550, "Second", "Song"),
        server->MakeOgg("ogg3", 2.0, 660, "Third", "Song"),
    };
    ASSERT_TRUE(server->StartSource("/titles.ogg", "Ogg", files));
    ASSERT_TRUE(server->WaitForMount("/titles.ogg", 5000));

    // The callback of the first change is held until the last bitstream has been decoded: it must still read the
    // tags of its own change.
    std::atomic<bool> lastDecoded{false};
    m_seen.holdFirstMetaUntil = &lastDecoded;
    ASSERT_NE(Open(server->Url("/titles.ogg")), 0u) << ErrorGetCode();
    ChannelInfo info;
    ASSERT_TRUE(ChannelGetInfo(m_seen.stream, &info));
    EXPECT_EQ(info.ctype, CTYPE_STREAM_OGG);
    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    ASSERT_TRUE(WaitFor(
        [&] {
            lastDecoded = lastDecoded || OggValue(ChannelGetTags(m_seen.stream, TAG_OGG), "ARTIST") == "Third";
            return m_seen.ends > 0;
        },
        15000));

    std::lock_guard lock(m_seen.mutex);
    ASSERT_GE(m_seen.oggTitles.size(), 1u);
    EXPECT_EQ(m_seen.oggTitles.back(), "Third - Song");
    if (m_seen.oggTitles.size() >= 2) {
        EXPECT_EQ(m_seen.oggTitles[m_seen.oggTitles.size() - 2], "Second - Song");
    }
}

TEST_F(UrlStream, StallsWhenTheSourcePausesAndResumesWhenItGoesOn)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QByteArray first = ReadAll(server->MakeMp3("stall1", 3.0, 440, 64, "Stall", "One"));
    const QByteArray second = ReadAll(server->MakeMp3("stall2", 3.0, 440, 64, "Stall", "Two"));
    ASSERT_TRUE(server->StartStdinSource("/live.mp3", "MP3"));
    ASSERT_TRUE(server->WriteSource(first));
    ASSERT_TRUE(server->WaitForMount("/live.mp3", 5000));

    ASSERT_NE(Open(server->Url("/live.mp3")), 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    ASSERT_TRUE(WaitFor([&] { return !m_seen.stalls.empty(); }, 10000));
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_STALLED);
    EXPECT_EQ(m_seen.Locked([&] { return m_seen.stalls.front(); }), 0u);

    ASSERT_TRUE(server->WriteSource(second));
    ASSERT_TRUE(WaitFor([&] { return m_seen.stalls.size() >= 2; }, 10000));
    EXPECT_EQ(m_seen.Locked([&] { return m_seen.stalls[1]; }), 1u);
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_PLAYING);
}

TEST_F(UrlStream, FailuresCarryTheReason)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const DWORD timeout = GetConfig(CONFIG_NET_TIMEOUT);
    SetConfig(CONFIG_NET_TIMEOUT, 1000);

    // A server that accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const struct
    {
        std::string url;
        int error;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(CIcecastFixture::FreePort()) + "/dead.mp3", ERROR_FILEOPEN},
        {"http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/silent.mp3", ERROR_TIMEOUT},
        {server->Url("/no-such-mount.mp3"), ERROR_FILEOPEN},
        {server->Url("/status.xsl"), ERROR_FILEFORM}, // an HTML page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(StreamCreateURL(c.url.c_str(), 0, 0, nullptr, nullptr), 0u);
        EXPECT_EQ(ErrorGetCode(), c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    SetConfig(CONFIG_NET_TIMEOUT, timeout);
}

TEST_F(UrlStream, FreeingStopsAConnectionPromptly)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QString mp3 = server->MakeMp3("long", 20.0, 440, 64, "Long", "Song");
    ASSERT_TRUE(server->StartSource("/long.mp3", "MP3", {mp3}));
    ASSERT_TRUE(server->WaitForMount("/long.mp3", 5000));
    ASSERT_NE(Open(server->Url("/long.mp3")), 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    kvtest::RunEventsFor(500);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(StreamFree(m_seen.stream));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_STOPPED);
    EXPECT_EQ(ErrorGetCode(), ERROR_HANDLE);
    m_seen.stream = 0;
}

} // namespace
