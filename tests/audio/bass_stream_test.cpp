// The channel wrapper on a real stream: the engine against the local Icecast server.
#include <algorithm>
#include <thread>
#include <vector>

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "audio/bass.h"
#include "audio/stream_messages.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"

using namespace BASS;
using kvtest::CIcecastFixture;

namespace {

// Opens its channel as the stream class does: from a worker thread, with the wrapper as the download tap.
class CUrlBass : public CBass
{
public:
    // Frees the channel while the derived object is still whole. Its callbacks hold this pointer,
    // and by the time the base destructor runs, the vectors that OnMetaData fills are gone.
    ~CUrlBass() override { FreeChannel(); }

    bool Open(const std::string& url)
    {
        // The lambda captures locals by reference, which is sound because the thread is joined
        // before Open goes on. StartTimer and StopTimer are thereby also called from a thread
        // other than the UI thread.
        std::thread connect([&] {
            StartTimer();
            m_hChannel = audio::StreamCreateURL(url.c_str(), 0, audio::STREAM_STATUS, &DownloadProc, this);
            // Fetched in the worker directly after the create call, before another engine call can
            // replace the last error.
            m_openError = audio::ErrorGetCode();
            StopTimer();
        });
        connect.join();
        if (!HasChannel())
            return false;
        m_streamKind = kStreamUrl;
        ReadChannelInfo();
        // The syncs are set before playback starts, so that a title change or an early end of a
        // short stream is not missed.
        SetMetaSyncs();
        SetStallSync();
        SetEndSync();
        if (!PlayChannel(false))
            return false;
        // Picks up the title that was already there at the connect; later titles arrive through
        // the metadata sync.
        ReadAllTags();
        return true;
    }

    void OnMetaData() override
    {
        // The sync runs on an engine thread and only posts a notice, so this handler must find
        // itself on the application's thread.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        const MetaInfo meta = GetMetaInfo();
        m_notices.push_back(meta);
        // Compares with the last title only: A, A, B, A is kept as A, B, A. Repeated notices stay
        // visible in m_notices.
        if (m_titles.empty() || m_titles.back() != meta.Title)
            m_titles.push_back(meta.Title);
    }

    int m_openError = 0;
    std::vector<QString> m_titles;   // each title once
    std::vector<MetaInfo> m_notices; // every notice, as it found the record
};

// Counts the stream notices that reach the owner's window. The handler captures this, so the
// object must stay where it was built.
struct CNotifyWindow
{
    CNotifyWindow()
        : target([this](const win::Message& m) {
            if (m.message == StreamMsg::UM_STREAM_ENDED)
                ++ends;
            else if (m.message == StreamMsg::UM_DATA_DOWNLOADED)
                ++downloads;
            // Applies to any message that arrives, counted or not: wParam has to be the address of
            // the wrapper that sent it.
            EXPECT_EQ(m.wParam, expectedWrapper);
            return win::LRESULT(0);
        })
    {
    }
    win::WPARAM expectedWrapper = 0;
    int ends = 0;
    int downloads = 0;
    // Declared last, so the counters its handler uses exist before it and are destroyed after it.
    win::CFunctionTarget target;
};

class BassStream : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        audio::Init(audio::DEVICE_DEFAULT, 44100, 0);
        audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    }
    // Runs after the test body's locals are gone, also when an ASSERT ended the test early, so the
    // listener is freed before the shared server's source stops.
    void TearDown() override
    {
        // Shared() can answer null when there is no server; the test has then already failed on
        // its own check.
        if (auto* server = CIcecastFixture::Shared())
            server->StopSource();
    }

    // Plays the mount to its end; answers false when it did not end in time.
    bool PlayToEnd(CUrlBass& bass, CNotifyWindow& owner, const std::string& url)
    {
        // The expected address and the window must be set before Open, since the download callback
        // may post notices while the connection is still being made.
        owner.expectedWrapper = reinterpret_cast<win::WPARAM>(&bass);
        bass.SetNotifyWindow(owner.target.GetSafeHwnd());
        // A fatal ASSERT needs a function returning void, so a failed open is only recorded here
        // and the wait below still runs.
        EXPECT_TRUE(bass.Open(url)) << bass.m_openError;
        return kvtest::RunEventsUntil([&] { return owner.ends > 0; }, 20000);
    }
};

// The listener may join during the first song: what it saw must be a run of the later titles, in order.
void ExpectTitlesInOrder(const std::vector<QString>& seen, const std::vector<QString>& sent)
{
    // Two titles mean that at least one change was heard. An ASSERT here leaves only this helper,
    // not the calling test.
    ASSERT_GE(seen.size(), 2u);
    // With A, B, C sent and B, C seen, first points to B and two titles remain from there, which
    // is just enough for the two seen. A run that stops early, such as A, B, passes too.
    const auto first = std::find(sent.begin(), sent.end(), seen.front());
    ASSERT_NE(first, sent.end()) << seen.front().toStdString();
    QStringList all;
    for (const QString& title : seen)
        all << u'"' + title + u'"';
    // Guards the loop below, which would otherwise read past the end of sent.
    ASSERT_LE(seen.size(), static_cast<std::size_t>(sent.end() - first)) << all.join(u',').toStdString();
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], *(first + i));
}

} // namespace

TEST_F(BassStream, Mp3StationTitlesReachTheUiThreadInOrder)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    // The semicolon and the apostrophe also delimit the StreamTitle='...'; field, so cutting the
    // title at the first of either would show here.
    const QStringList files = {
        server->MakeMp3("w1", 2.0, 440, 64, QString::fromUtf8("Ärger"), QString::fromUtf8("Rock; Roll")),
        server->MakeMp3("w2", 2.0, 550, 64, QString::fromUtf8("Guns N' Roses"), QString::fromUtf8("Don't Cry")),
        server->MakeMp3("w3", 2.0, 660, 64, QString::fromUtf8("Пётр"), QString::fromUtf8("日本の歌")),
    };
    ASSERT_TRUE(server->StartSource("/wrapper.mp3", "MP3", files));
    // The source needs a moment to register; a listener that connects earlier would find no such
    // mount.
    ASSERT_TRUE(server->WaitForMount("/wrapper.mp3"));

    // Declared before the wrapper and so destroyed after it: the notify window still exists while
    // the channel is freed.
    CNotifyWindow owner;
    CUrlBass bass;
    ASSERT_TRUE(PlayToEnd(bass, owner, server->Url("/wrapper.mp3")));

    EXPECT_EQ(bass.GetChannelTypeText(true), QStringLiteral("MP3"));
    EXPECT_EQ(bass.GetStreamKind(), kStreamUrl);
    ExpectTitlesInOrder(bass.m_titles,
                        {QString::fromUtf8("Ärger - Rock; Roll"), QString::fromUtf8("Guns N' Roses - Don't Cry"),
                         QString::fromUtf8("Пётр - 日本の歌")});
    EXPECT_TRUE(bass.GetHeaderInfo().Text.contains(QStringLiteral("icy-"), Qt::CaseInsensitive))
        << bass.GetHeaderInfo().Text.toStdString();
    // Only lower bounds are tested here and below, because the number of blocks varies and a
    // listener who joins late receives less than the whole.
    EXPECT_GT(owner.downloads, 0);
    EXPECT_GT(bass.GetTotalBytes(), 20000u);
}

TEST_F(BassStream, OggStationTitlesComeFromTheComments)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QStringList files = {
        server->MakeOgg("o1", 2.0, 440, "First", QString::fromUtf8("Übung")),
        server->MakeOgg("o2", 2.0, 550, "Second", "Song"),
        server->MakeOgg("o3", 2.0, 660, "Third", "Song"),
    };
    ASSERT_TRUE(server->StartSource("/wrapper.ogg", "Ogg", files));
    ASSERT_TRUE(server->WaitForMount("/wrapper.ogg"));

    CNotifyWindow owner;
    CUrlBass bass;
    ASSERT_TRUE(PlayToEnd(bass, owner, server->Url("/wrapper.ogg")));

    EXPECT_EQ(bass.GetChannelTypeText(false), QStringLiteral("Ogg"));
    ExpectTitlesInOrder(
        bass.m_titles,
        {QString::fromUtf8("First - Übung"), QStringLiteral("Second - Song"), QStringLiteral("Third - Song")});

    // The wrapper's one effect takes and gives back its parameters; a second effect replaces the first.
    const HFX first = bass.SetFx(audio::FX_DX8_COMPRESSOR, 1);
    ASSERT_NE(first, 0u);
    const HFX compressor = bass.SetFx(audio::FX_DX8_COMPRESSOR, 1);
    ASSERT_NE(compressor, 0u);
    EXPECT_FALSE(audio::FXSetParameters(first, &compressor)); // removed
    audio::CompressorParams set;
    // Three different values, read back into a fresh structure, would reveal fields that were
    // mixed up on the way.
    set.fGain = 6.0f;
    set.fThreshold = -30.0f;
    set.fRatio = 4.0f;
    ASSERT_TRUE(bass.SetFxParameters(&set));
    audio::CompressorParams got;
    bass.GetFxParameters(&got);
    EXPECT_FLOAT_EQ(got.fGain, 6.0f);
    EXPECT_FLOAT_EQ(got.fThreshold, -30.0f);
    EXPECT_FLOAT_EQ(got.fRatio, 4.0f);

    // The stream has played to its end, but the wrapper holds the channel until StopChannel, so
    // effects can still be attached.
    bass.EnableDsp();
    EXPECT_NE(bass.GetDspHandle(), 0u);
    EXPECT_TRUE(bass.StopChannel());
    // Stopping also gives up the channel, and the DSP and effect handles go with it. The
    // destructor's FreeChannel then runs on a wrapper without a channel.
    EXPECT_EQ(bass.GetHandle(), 0u);
    EXPECT_EQ(bass.GetDspHandle(), 0u);
    EXPECT_EQ(bass.GetFxHandle(), 0u);
    EXPECT_FALSE(bass.SetFxParameters(&set));
}

TEST_F(BassStream, TitlesOfALatin1MountReadAsTheStationSentThem)
{
    // The mount holds its titles in ISO-8859-1: the server sends the Cyrillic letters as "&#1055;" and the like,
    // the German ones as single bytes.
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    // The first title mixes Cyrillic, a German umlaut and a bare "&", which must come through the
    // decoding of the numeric references unchanged.
    const QStringList files = {
        server->MakeMp3("l1", 2.0, 440, 64, QString::fromUtf8("Пётр"), QString::fromUtf8("Ärger & Co")),
        server->MakeMp3("l2", 2.0, 550, 64, QString::fromUtf8("Кино"), QString::fromUtf8("Группа крови")),
        server->MakeMp3("l3", 2.0, 660, 64, QString::fromUtf8("Björk"), QString::fromUtf8("Jóga")),
        // A loaded machine may join the station during its second song: two changes are still heard.
        server->MakeMp3("l4", 2.0, 770, 64, QString::fromUtf8("Ørnulf"), QString::fromUtf8("Æble")),
    };
    ASSERT_TRUE(server->StartSource(CIcecastFixture::kLatin1Mount, "MP3", files));
    ASSERT_TRUE(server->WaitForMount(CIcecastFixture::kLatin1Mount));

    CNotifyWindow owner;
    CUrlBass bass;
    ASSERT_TRUE(PlayToEnd(bass, owner, server->Url(CIcecastFixture::kLatin1Mount)));

    ExpectTitlesInOrder(bass.m_titles,
                        {QString::fromUtf8("Пётр - Ärger & Co"), QString::fromUtf8("Кино - Группа крови"),
                         QString::fromUtf8("Björk - Jóga"), QString::fromUtf8("Ørnulf - Æble")});
    // A title that came with a metadata sync knows where it begins, in the sound and in the download.
    std::vector<std::uint64_t> placed;
    for (const MetaInfo& meta : bass.m_notices) {
        // Both positions are known or both are unknown; one without the other is an error.
        EXPECT_EQ(meta.SoundPosition == MetaInfo::kUnknownPosition,
                  meta.DownloadPosition == MetaInfo::kUnknownPosition);
        if (meta.SoundPosition != MetaInfo::kUnknownPosition)
            placed.push_back(meta.SoundPosition);
    }
    ASSERT_GE(placed.size(), 2u);
    EXPECT_TRUE(std::is_sorted(placed.begin(), placed.end()));
    // is_sorted accepts equal values, so a row of zeros would pass without this check.
    EXPECT_GT(placed.back(), 0u);
}

TEST_F(BassStream, OggSongWithoutArtistIsItsTitleAndNoTitleComesTwice)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    // The null artist of the second song leaves only the title, with no " - " in front of it.
    const QStringList files = {
        server->MakeOgg("n1", 2.0, 440, "First", "One"),
        server->MakeOgg("n2", 2.0, 550, QString(), "News at Six"),
        server->MakeOgg("n3", 2.0, 660, "Third", "Song"),
    };
    ASSERT_TRUE(server->StartSource("/notices.ogg", "Ogg", files));
    ASSERT_TRUE(server->WaitForMount("/notices.ogg"));

    CNotifyWindow owner;
    CUrlBass bass;
    ASSERT_TRUE(PlayToEnd(bass, owner, server->Url("/notices.ogg")));

    // m_titles already drops direct repeats, so the check for a title announced twice uses
    // m_notices.
    ExpectTitlesInOrder(bass.m_titles,
                        {QStringLiteral("First - One"), QStringLiteral("News at Six"), QStringLiteral("Third - Song")});
    // The title read at the start is not announced again by the stream's first packet.
    for (std::size_t i = 1; i < bass.m_notices.size(); ++i)
        EXPECT_NE(bass.m_notices[i].Title.toStdString(), bass.m_notices[i - 1].Title.toStdString());
}
