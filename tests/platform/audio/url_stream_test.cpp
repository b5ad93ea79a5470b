#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace audio;
using kvtest::CHttpReply;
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

// A title change as a sync callback saw it.
struct CChange
{
    std::string title; // TAG_META, or "ARTIST - TITLE" of TAG_OGG
    QWORD sound;       // ChannelGetSyncPosition: decoded sound before the change
    QWORD download;    // ... download bytes before it
    QWORD played;      // ChannelGetPosition when the callback ran
};

struct CChanges
{
    std::mutex mutex;
    std::vector<CChange> heard;
    std::vector<CChange> mixed; // SYNC_MIXTIME
};

CChange ChangeNow(DWORD channel)
{
    const char* meta = ChannelGetTags(channel, TAG_META);
    const char* ogg = ChannelGetTags(channel, TAG_OGG);
    return {meta ? std::string(meta) : OggValue(ogg, "ARTIST") + " - " + OggValue(ogg, "TITLE"),
            ChannelGetSyncPosition(channel, SYNCPOS_SOUND), ChannelGetSyncPosition(channel, SYNCPOS_DOWNLOAD),
            ChannelGetPosition(channel, POS_BYTE)};
}

void OnHeardChange(HSYNC, DWORD channel, std::uintptr_t, void* user)
{
    auto* changes = static_cast<CChanges*>(user);
    const CChange change = ChangeNow(channel);
    std::lock_guard lock(changes->mutex);
    changes->heard.push_back(change);
}

void OnMixChange(HSYNC, DWORD channel, std::uintptr_t, void* user)
{
    auto* changes = static_cast<CChanges*>(user);
    const CChange change = ChangeNow(channel);
    std::lock_guard lock(changes->mutex);
    changes->mixed.push_back(change);
}

// The left channel of everything the channel played, as the mixer hands it to the DSPs: what a listener heard,
// frame by frame from the start.
struct CEar
{
    std::mutex mutex;
    std::vector<float> left;
};

void OnHear(HDSP, DWORD, void* buffer, DWORD length, void* user)
{
    auto* ear = static_cast<CEar*>(user);
    const auto* samples = static_cast<const float*>(buffer);
    std::lock_guard lock(ear->mutex);
    for (DWORD i = 0; i < length / sizeof(float); i += 2)
        ear->left.push_back(samples[i]);
}

// The pitch heard from `seconds` into the sound, over a tenth of a second, from its rising zero crossings; 0 when
// the sound is not that long.
double ToneAt(const CEar& ear, double seconds)
{
    const auto from = static_cast<std::size_t>(std::max(seconds, 0.0) * 44100);
    const std::size_t frames = 4410;
    if (from + frames + 1 > ear.left.size())
        return 0.0;
    int rising = 0;
    for (std::size_t i = from; i < from + frames; ++i) {
        if (ear.left[i] < 0.0f && ear.left[i + 1] >= 0.0f)
            ++rising;
    }
    return rising * 10.0;
}

double Seconds(QWORD soundBytes)
{
    return static_cast<double>(soundBytes) / (44100.0 * 2 * sizeof(float));
}

// An https server on loopback whose certificate is self-signed, as a man in the middle would present it.
class CSelfSignedTlsServer
{
public:
    ~CSelfSignedTlsServer()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    bool Start()
    {
        const QString openssl = QStandardPaths::findExecutable("openssl");
        if (openssl.isEmpty())
            return false;
        QProcess make;
        make.setStandardOutputFile(QProcess::nullDevice());
        make.setStandardErrorFile(QProcess::nullDevice());
        make.start(openssl,
                   {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-keyout", m_keys.filePath("key.pem"), "-out", CertificatePath()});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return false;
        m_port = CIcecastFixture::FreePort();
        // Files of its folder are served by their names.
        m_server.setWorkingDirectory(m_keys.path());
        m_server.start(openssl,
                       {"s_server", "-quiet", "-WWW", "-accept", QString("127.0.0.1:%1").arg(m_port), "-cert",
                        CertificatePath(), "-key", m_keys.filePath("key.pem")});
        return m_server.waitForStarted() && kvtest::RunEventsUntil([&] {
                   QTcpSocket socket;
                   socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
                   return socket.waitForConnected(100);
               });
    }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    QString CertificatePath() const { return m_keys.filePath("cert.pem"); }
    QString Folder() const { return m_keys.path(); }

private:
    QTemporaryDir m_keys;
    QProcess m_server;
    int m_port = 0;
};

// Sets engine options for one test and gives the old values back at its end.
class CConfigScope
{
public:
    CConfigScope(std::initializer_list<std::pair<DWORD, DWORD>> values)
    {
        for (const auto& [option, value] : values) {
            m_saved.emplace_back(option, GetConfig(option));
            SetConfig(option, value);
        }
    }
    ~CConfigScope()
    {
        for (const auto& [option, value] : m_saved)
            SetConfig(option, value);
    }

private:
    std::vector<std::pair<DWORD, DWORD>> m_saved;
};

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

    // Plays `files` from a new source on `mount` to their end, with the download a good two seconds ahead of what
    // is heard, as a listener's is; notes every title change as heard and as met (SYNC_MIXTIME), and the sound
    // played. `atConnect` gets the Ogg title the stream began with.
    void PlayNotingChanges(const std::string& mount, const char* format, const QStringList& files, CChanges& changes,
                           CEar& ear, std::string* atConnect = nullptr)
    {
        auto* server = CIcecastFixture::Shared();
        ASSERT_TRUE(server->StartSource(mount, format, files));
        ASSERT_TRUE(server->WaitForMount(mount));
        const CConfigScope config({{CONFIG_NET_BUFFER, 3000}, {CONFIG_NET_PREBUF, 75}});
        ASSERT_NE(Open(server->Url(mount)), 0u) << ErrorGetCode();
        if (atConnect) {
            const char* ogg = ChannelGetTags(m_seen.stream, TAG_OGG);
            *atConnect = OggValue(ogg, "ARTIST") + " - " + OggValue(ogg, "TITLE");
        }
        ASSERT_NE(ChannelSetSync(m_seen.stream, SYNC_META, 0, &OnHeardChange, &changes), 0u);
        ASSERT_NE(ChannelSetSync(m_seen.stream, SYNC_META | SYNC_MIXTIME, 0, &OnMixChange, &changes), 0u);
        ASSERT_NE(ChannelSetDSP(m_seen.stream, &OnHear, &ear, 0), 0u);
        ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
        ASSERT_TRUE(WaitFor([&] { return m_seen.ends > 0; }, 20000));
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
    ASSERT_TRUE(server->WaitForMount("/titles.mp3"));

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
    const std::vector<std::string> expected = {"StreamTitle='Ärger - Café Überfall';", "StreamTitle='Пётр - 日本の歌';",
                                               "StreamTitle='Plain - Third';"};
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
    ASSERT_TRUE(server->WaitForMount("/titles.ogg"));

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
    ASSERT_TRUE(server->WaitForMount("/live.mp3"));

    ASSERT_NE(Open(server->Url("/live.mp3")), 0u) << ErrorGetCode();
    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    // A slow machine may run dry for a moment while the first part still arrives, so what counts is the stall
    // that lasts once the source has nothing more to send: every stall is told, and so is every resumption.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return m_seen.Locked([&] { return !m_seen.stalls.empty(); }) &&
                   ChannelIsActive(m_seen.stream) == ACTIVE_STALLED;
        },
        10000));
    const std::size_t told = m_seen.Locked([&] { return m_seen.stalls.size(); });
    EXPECT_EQ(m_seen.Locked([&] { return m_seen.stalls.back(); }), 0u);

    ASSERT_TRUE(server->WriteSource(second));
    ASSERT_TRUE(WaitFor([&] { return m_seen.stalls.size() > told; }, 10000));
    EXPECT_EQ(m_seen.Locked([&] { return m_seen.stalls[told]; }), 1u);
    EXPECT_EQ(ChannelIsActive(m_seen.stream), ACTIVE_PLAYING);
}

TEST_F(UrlStream, FailuresCarryTheReason)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const DWORD timeout = GetConfig(CONFIG_NET_TIMEOUT);

    // A server that accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // A certificate that cannot be verified is refused, and not with the error of a dead port, so the listener
    // learns why.
    CSelfSignedTlsServer tls;
    ASSERT_TRUE(tls.Start());
    // Only the silent server runs into the time-out, so only it gets a short one; the others keep the engine's own,
    // so that a slow machine's TLS handshake is not taken for silence.
    constexpr DWORD kShortTimeoutMs = 1000;
    const struct
    {
        std::string url;
        int error;
        DWORD timeoutMs;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(CIcecastFixture::FreePort()) + "/dead.mp3", ERROR_FILEOPEN, timeout},
        {"http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/silent.mp3", ERROR_TIMEOUT, kShortTimeoutMs},
        {server->Url("/no-such-mount.mp3"), ERROR_FILEOPEN, timeout},
        {server->Url("/status.xsl"), ERROR_FILEFORM, timeout}, // an HTML page
        {tls.Url("/station.mp3"), ERROR_CERTIFICATE, timeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SetConfig(CONFIG_NET_TIMEOUT, c.timeoutMs);
        EXPECT_EQ(StreamCreateURL(c.url.c_str(), 0, 0, nullptr, nullptr), 0u);
        EXPECT_EQ(ErrorGetCode(), c.error);
    }
    SetConfig(CONFIG_NET_TIMEOUT, timeout);
}

TEST_F(UrlStream, AddressesTheDecoderOpensItselfVerifyCertificatesToo)
{
    // A real ASF file over https: it plays once its certificate is trusted, and is refused while it is not.
    CSelfSignedTlsServer tls;
    ASSERT_TRUE(tls.Start());
    const QByteArray path = (tls.Folder() + "/station.wma").toUtf8();
    const HWMENCODE writer = WmaEncodeOpenFile(44100, 2, SAMPLE_FLOAT, 128000, path.constData());
    ASSERT_NE(writer, 0u) << ErrorGetCode();
    std::vector<float> block(4410 * 2);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * double(i / 2) / 44100.0));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(WmaEncodeWrite(writer, block.data(), static_cast<DWORD>(block.size() * sizeof(float))));
    ASSERT_TRUE(WmaEncodeClose(writer));

    const QByteArray saved = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", tls.CertificatePath().toUtf8());
    const HSTREAM trusted = WmaStreamCreateFile(false, tls.Url("/station.wma").c_str(), 0, 0, 0);
    EXPECT_NE(trusted, 0u) << ErrorGetCode();
    if (trusted)
        StreamFree(trusted);
    if (saved.isNull())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", saved);

    EXPECT_EQ(WmaStreamCreateFile(false, tls.Url("/station.wma").c_str(), 0, 0, 0), 0u);
    EXPECT_NE(ErrorGetCode(), ERROR_OK);
}

TEST_F(UrlStream, PlaylistRepliesAreFollowedWhenAsked)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QByteArray mp3 = ReadAll(server->MakeMp3("listed", 2.0, 440, 64, "Listed", "Tone"));
    kvtest::CLocalHttpServer http;
    const QByteArray tone = http.Url("/tone.mp3").toUtf8();
    http.Route("/tone.mp3", CHttpReply::Text(mp3, "audio/mpeg"));
    http.Route("/one.pls",
               CHttpReply::Text("[playlist]\nFile1=" + http.Url("/gone.mp3").toUtf8() + "\nFile2=" + tone + "\n",
                                "audio/x-scpls"));
    http.Route("/outer.m3u", CHttpReply::Text("#EXTM3U\n" + http.Url("/one.pls").toUtf8() + "\n", "text/plain"));
    http.Route("/loop.xspf",
               CHttpReply::Text("<playlist><trackList><track><location>" + http.Url("/loop.xspf").toUtf8() +
                                "</location></track></trackList></playlist>"));
    const struct
    {
        const char* path;
        DWORD follow;
        int error; // ERROR_OK: it plays
    } cases[] = {
        {"/one.pls", 0, ERROR_FILEFORM},
        {"/one.pls", 1, ERROR_OK},         // a dead first entry, then the tone
        {"/outer.m3u", 1, ERROR_OK},       // a playlist naming a playlist
        {"/loop.xspf", 1, ERROR_FILEFORM}, // a playlist naming itself ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.follow ? " followed" : ""));
        const CConfigScope config({{CONFIG_NET_PLAYLIST, c.follow}});
        const HSTREAM stream = StreamCreateURL(http.Url(c.path).toUtf8().constData(), 0, 0, nullptr, nullptr);
        EXPECT_EQ(ErrorGetCode(), c.error);
        EXPECT_EQ(stream != 0, c.error == ERROR_OK);
        if (stream)
            StreamFree(stream);
    }
}

TEST_F(UrlStream, EveryWayToTheNetworkUsesTheAgentAndTheProxy)
{
    kvtest::CLocalHttpServer station;
    kvtest::CLocalHttpServer proxy;
    const std::string agent = GetConfigText(CONFIG_NET_AGENT);
    const std::string savedProxy = GetConfigText(CONFIG_NET_PROXY);
    SetConfigPtr(CONFIG_NET_AGENT, "KvTestAgent/1.0");
    const DWORD timeout = GetConfig(CONFIG_NET_TIMEOUT);
    SetConfig(CONFIG_NET_TIMEOUT, 2000);
    const auto open = [](bool decoder, const std::string& url) {
        const HSTREAM stream = decoder ? WmaStreamCreateFile(false, url.c_str(), 0, 0, 0)
                                       : StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
        if (stream)
            StreamFree(stream);
    };
    for (const bool decoder : {false, true}) {
        SCOPED_TRACE(decoder ? "the decoder's own protocols" : "the engine's connections");
        SetConfigPtr(CONFIG_NET_PROXY, "");
        open(decoder, station.Url("/direct.wma").toStdString());
        ASSERT_TRUE(station.WaitForRequests(decoder ? 2 : 1));
        EXPECT_EQ(station.Requests().back().Header("User-Agent"), QByteArray("KvTestAgent/1.0"));

        const std::string proxied = "127.0.0.1:" + std::to_string(proxy.Port());
        SetConfigPtr(CONFIG_NET_PROXY, proxied.c_str());
        open(decoder, "http://stations.invalid/proxied.wma");
        ASSERT_TRUE(proxy.WaitForRequests(decoder ? 2 : 1));
        const QByteArray target = proxy.Requests().back().target; // the decoder names the port too
        EXPECT_TRUE(target.startsWith("http://stations.invalid") && target.endsWith("/proxied.wma")) << target.data();

        // The proxy's log-in, set apart from its address, reaches the proxy at once (a password with ":" and "@"
        // too). The decoder's protocols send it only when a proxy asks for it, which this one does not.
        if (decoder)
            continue;
        SetConfigPtr(CONFIG_NET_PROXY_USER, "me");
        SetConfigPtr(CONFIG_NET_PROXY_PASSWORD, "p:w@d");
        const size_t before = proxy.Requests().size();
        open(decoder, "http://stations.invalid/login.wma");
        ASSERT_TRUE(proxy.WaitForRequests(int(before) + 1));
        EXPECT_EQ(proxy.Requests().back().Header("Proxy-Authorization"), "Basic " + QByteArray("me:p:w@d").toBase64());
        SetConfigPtr(CONFIG_NET_PROXY_USER, "");
        SetConfigPtr(CONFIG_NET_PROXY_PASSWORD, "");
    }
    SetConfigPtr(CONFIG_NET_AGENT, agent.c_str());
    SetConfigPtr(CONFIG_NET_PROXY, savedProxy.c_str());
    SetConfig(CONFIG_NET_TIMEOUT, timeout);
}

TEST_F(UrlStream, ALogInTravelsApartFromTheAddress)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QByteArray mp3 = ReadAll(server->MakeMp3("login", 2.0, 440, 64, "Login", "Tone"));
    kvtest::CLocalHttpServer http;
    const QByteArray expected = "Basic " + QByteArray("user@mail.example:p@ss:word").toBase64();
    http.Route("/private.mp3", [&](const kvtest::CHttpRequestRecord& request) {
        return request.Header("Authorization") == expected ? CHttpReply::Text(mp3, "audio/mpeg")
                                                           : CHttpReply::Unauthorized("radio");
    });
    const QByteArray url = http.Url("/private.mp3").toUtf8();
    const HSTREAM stream =
        StreamCreateURLAuth(url.constData(), "user@mail.example", "p@ss:word", 0, 0, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    StreamFree(stream);
    EXPECT_EQ(StreamCreateURL(url.constData(), 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(ErrorGetCode(), ERROR_FILEOPEN);
}

TEST_F(UrlStream, ALogInWithAddressCharactersReachesTheDecodersOwnProtocols)
{
    // The decoder's protocols take the log-in inside the address: a "/", "?" or "#" in it must not end its part.
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QByteArray mp3 = ReadAll(server->MakeMp3("login_decoder", 2.0, 440, 64, "Login", "Tone"));
    kvtest::CLocalHttpServer http;
    const QByteArray expected = "Basic " + QByteArray("user@mail.example:p/ss?w#rd:%20").toBase64();
    http.Route("/private.wma", [&](const kvtest::CHttpRequestRecord& request) {
        return request.Header("Authorization") == expected ? CHttpReply::Text(mp3, "audio/mpeg")
                                                           : CHttpReply::Unauthorized("radio");
    });
    const QByteArray url = http.Url("/private.wma").toUtf8();
    const HSTREAM stream =
        WmaStreamCreateFileAuth(false, url.constData(), 0, 0, 0, "user@mail.example", "p/ss?w#rd:%20");
    ASSERT_NE(stream, 0u) << ErrorGetCode();
    StreamFree(stream);
    const auto requests = http.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto& r) {
        return r.path == "/private.wma" && r.Header("Authorization") == expected;
    }));
}

TEST_F(UrlStream, ACreationUnderWayGivesUpWhenAborted)
{
    kvtest::CLocalHttpServer http;
    CHttpReply hanging = CHttpReply::Text("x", "audio/mpeg");
    hanging.delayMs = 30000;
    http.Route("/hang.mp3", hanging);
    const DWORD timeout = GetConfig(CONFIG_NET_TIMEOUT);
    SetConfig(CONFIG_NET_TIMEOUT, 30000);
    for (const bool decoder : {false, true}) {
        SCOPED_TRACE(decoder ? "the decoder's own protocols" : "the engine's connections");
        const int tag = 0;
        std::atomic<int> error{ERROR_OK};
        std::atomic<bool> done{false};
        const std::string url = http.Url("/hang.mp3").toStdString();
        std::thread creator([&] {
            SetCreateTag(&tag);
            const HSTREAM stream = decoder ? WmaStreamCreateFile(false, url.c_str(), 0, 0, 0)
                                           : StreamCreateURL(url.c_str(), 0, 0, nullptr, nullptr);
            error = ErrorGetCode();
            if (stream)
                StreamFree(stream);
            done = true;
        });
        kvtest::RunEventsFor(500);
        const auto started = std::chrono::steady_clock::now();
        StreamAbortCreate(&tag);
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return done.load(); }, 10000));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        creator.join();
        EXPECT_EQ(error, ERROR_UNKNOWN);
    }
    SetConfig(CONFIG_NET_TIMEOUT, timeout);
}

TEST_F(UrlStream, FreeingStopsAConnectionPromptly)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QString mp3 = server->MakeMp3("long", 20.0, 440, 64, "Long", "Song");
    ASSERT_TRUE(server->StartSource("/long.mp3", "MP3", {mp3}));
    ASSERT_TRUE(server->WaitForMount("/long.mp3"));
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

TEST_F(UrlStream, FreeingReturnsAtOnceWhileTheServerSendsNothing)
{
    // Stations that have gone quiet: each sent two seconds of sound and then nothing, the connection open. Freeing
    // one must not wait for the network thread to notice on its own (libcurl looks about once a second), or
    // switching through ten of them stalls the caller for seconds.
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    CHttpReply reply = CHttpReply::Text(ReadAll(server->MakeMp3("quiet", 2.0, 440, 64, "Quiet", "Song")), "audio/mpeg");
    reply.sendContentLength = false;
    reply.splitAt = {reply.body.size() - 1};
    reply.pieceDelayMs = 600000;
    kvtest::CLocalHttpServer quiet;
    quiet.Route("/quiet.mp3", reply);

    // Opened a tenth of a second apart and freed newest first, each station's once-a-second look would come
    // most of a second after the one freed before it.
    constexpr int kStations = 10;
    std::vector<HSTREAM> streams;
    for (int i = 0; i < kStations; ++i) {
        const HSTREAM stream = StreamCreateURL(quiet.Url("/quiet.mp3").toUtf8().constData(), 0, 0, nullptr, nullptr);
        ASSERT_NE(stream, 0u) << ErrorGetCode();
        streams.push_back(stream);
        kvtest::RunEventsFor(100);
    }

    const auto started = std::chrono::steady_clock::now();
    for (auto stream = streams.rbegin(); stream != streams.rend(); ++stream)
        EXPECT_TRUE(StreamFree(*stream));
    // Waiting for those looks would take seconds; waking the transfers takes next to nothing. The bound leaves a
    // slow machine ample room.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

TEST_F(UrlStream, Mp3TitleChangesFireWhenHeardAndTellWhereTheyBegin)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const std::map<std::string, double> tones = {{"StreamTitle='Heard - Low';", 300},
                                                 {"StreamTitle='Heard - Middle';", 700},
                                                 {"StreamTitle='Heard - High';", 1500}};
    const QStringList files = {server->MakeMp3("low", 3.0, 300, 128, "Heard", "Low"),
                               server->MakeMp3("middle", 3.0, 700, 128, "Heard", "Middle"),
                               server->MakeMp3("high", 3.0, 1500, 128, "Heard", "High")};
    CChanges changes;
    CEar ear;
    ASSERT_NO_FATAL_FAILURE(PlayNotingChanges("/heard.mp3", "MP3", files, changes, ear));

    std::scoped_lock lock(changes.mutex, ear.mutex);
    ASSERT_GE(changes.heard.size(), 2u);
    // Metadata that came while the stream was being opened and buffered came before the syncs could be set: the
    // last change has its early notice at least.
    ASSERT_GE(changes.mixed.size(), 1u);
    EXPECT_EQ(changes.mixed.back().download, changes.heard.back().download);
    for (std::size_t i = 0; i < changes.heard.size(); ++i) {
        const CChange& heard = changes.heard[i];
        SCOPED_TRACE(heard.title);
        ASSERT_TRUE(tones.count(heard.title));
        ASSERT_NE(heard.sound, QWORD(-1));
        ASSERT_NE(heard.download, QWORD(-1));
        // Told once its place has been played, not when it was downloaded.
        EXPECT_GE(heard.played, heard.sound);
        // What plays from there on is the song the title names. The server puts the title into the stream at
        // its next metadata point after the song began, up to a second (16,000 bytes) later: half a second in,
        // the song is surely playing.
        EXPECT_NEAR(ToneAt(ear, Seconds(heard.sound) + 0.5), tones.at(heard.title), tones.at(heard.title) * 0.1);
        // An early notice came for the same change, with the same place in the download, before it was heard.
        const auto mixed = std::find_if(changes.mixed.begin(), changes.mixed.end(),
                                        [&](const CChange& m) { return m.download == heard.download; });
        if (mixed != changes.mixed.end()) {
            EXPECT_EQ(mixed->title, heard.title);
            EXPECT_EQ(mixed->sound, QWORD(-1)); // not decoded yet when it was downloaded
            EXPECT_LT(mixed->played, heard.sound);
        }
        if (i > 0) {
            EXPECT_GT(heard.sound, changes.heard[i - 1].sound);
            EXPECT_GT(heard.download, changes.heard[i - 1].download);
        }
    }
    // The first metadata of the connection names what played from its start.
    EXPECT_EQ(changes.heard.front().sound, 0u);
    EXPECT_EQ(changes.heard.front().download, 0u);
    // Outside a sync callback there is no place to tell.
    EXPECT_EQ(ChannelGetSyncPosition(m_seen.stream, SYNCPOS_SOUND), QWORD(-1));
    EXPECT_EQ(ErrorGetCode(), ERROR_NOTAVAIL);
}

TEST_F(UrlStream, OggTitleChangesFireWhenHeardExactlyAtTheNewBitstream)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const std::map<std::string, double> tones = {{"Heard - Low", 300}, {"Heard - Middle", 700}, {"Heard - High", 1500}};
    const QStringList files = {server->MakeOgg("olow", 3.0, 300, "Heard", "Low"),
                               server->MakeOgg("omiddle", 3.0, 700, "Heard", "Middle"),
                               server->MakeOgg("ohigh", 3.0, 1500, "Heard", "High")};
    CChanges changes;
    CEar ear;
    std::string atConnect;
    ASSERT_NO_FATAL_FAILURE(PlayNotingChanges("/heard.ogg", "Ogg", files, changes, ear, &atConnect));
    ASSERT_TRUE(tones.count(atConnect)) << atConnect;

    std::scoped_lock lock(changes.mutex, ear.mutex);
    ASSERT_GE(changes.heard.size(), 1u);
    ASSERT_EQ(changes.mixed.size(), changes.heard.size());
    // The comments the stream began with are no change: the first change is the next song, and every change
    // names another song than the one before it.
    std::string before = atConnect;
    for (std::size_t i = 0; i < changes.heard.size(); ++i) {
        const CChange& heard = changes.heard[i];
        SCOPED_TRACE(heard.title);
        ASSERT_TRUE(tones.count(heard.title));
        EXPECT_NE(heard.title, before);
        ASSERT_NE(heard.sound, QWORD(-1));
        EXPECT_EQ(heard.download, QWORD(-1)); // a bitstream has no place in the download of its own
        EXPECT_GE(heard.played, heard.sound);
        // The place is exact: the old song right before it, the new one right after.
        EXPECT_NEAR(ToneAt(ear, Seconds(heard.sound) - 0.15), tones.at(before), tones.at(before) * 0.1);
        EXPECT_NEAR(ToneAt(ear, Seconds(heard.sound) + 0.05), tones.at(heard.title), tones.at(heard.title) * 0.1);
        if (i > 0) { // a whole song lies between two changes
            EXPECT_NEAR(Seconds(heard.sound - changes.heard[i - 1].sound), 3.0, 0.05);
        }
        EXPECT_EQ(changes.mixed[i].title, heard.title);
        EXPECT_EQ(changes.mixed[i].sound, heard.sound);
        EXPECT_LT(changes.mixed[i].played, heard.sound);
        before = heard.title;
    }
}

} // namespace

TEST_F(UrlStream, ATitleStillInTheBufferBecomesTheChannelsTitleWhenHeard)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    // A station that sends its next title a second into the sound, all at once: it is downloaded long before it
    // is heard.
    const QByteArray audio = WithoutId3v2(ReadAll(server->MakeMp3("icy", 4.0, 440, 128, "Icy", "Song")));
    constexpr int kMetaInt = 8192;
    ASSERT_GT(audio.size(), 4 * kMetaInt);
    const auto block = [](const QByteArray& text) {
        QByteArray padded = text;
        padded.append(QByteArray((16 - padded.size() % 16) % 16, '\0'));
        return char(padded.size() / 16) + padded;
    };
    QByteArray body;
    for (int at = 0, i = 0; at < audio.size(); at += kMetaInt, ++i) {
        body += audio.mid(at, kMetaInt);
        body += i == 0 ? block("StreamTitle='Icy - First';")
            : i == 1   ? block("StreamTitle='Icy - Second';")
                       : QByteArray(1, '\0');
    }
    kvtest::CLocalHttpServer http;
    CHttpReply reply = CHttpReply::Text(body, "audio/mpeg");
    reply.headers.append({"icy-metaint", QByteArray::number(kMetaInt)});
    http.Route("/icy.mp3", reply);

    ASSERT_NE(Open(http.Url(QStringLiteral("/icy.mp3")).toStdString()), 0u) << ErrorGetCode();
    ASSERT_TRUE(WaitFor([&] { return m_seen.downloaded.size() >= std::size_t(3 * kMetaInt); }, 10000));
    ASSERT_NE(ChannelGetTags(m_seen.stream, TAG_META), nullptr);
    EXPECT_STREQ(ChannelGetTags(m_seen.stream, TAG_META), "StreamTitle='Icy - First';");

    ASSERT_TRUE(ChannelPlay(m_seen.stream, false));
    ASSERT_TRUE(WaitFor([&] { return m_seen.metas.size() >= 2; }, 10000));
    EXPECT_EQ(m_seen.Locked([&] { return m_seen.metas.back(); }), "StreamTitle='Icy - Second';");
    EXPECT_STREQ(ChannelGetTags(m_seen.stream, TAG_META), "StreamTitle='Icy - Second';");
}
