// Players found in web pages, listed as streams: the stand-in player plays an ASF file of the engine's own WMA
// writer and a loopback Icecast mount; the stream follows it.
#include <cmath>

#include "audio/bass_error_text.h"
#include "audio/media_player_stream.h"
#include "audio/real_audio_stream.h"
#include "audio/stream_constants.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"

namespace {

using namespace streamtest;
using namespace streams;

constexpr char kMount[] = "/page.mp3";

// Some seconds of a sine in an ASF file, written as a WMA recording is.
QString WriteAsf(const QString& path, double seconds)
{
    const QByteArray file = path.toUtf8();
    // With flags 0 the writer takes 16-bit samples, which the buffer below must match. The 64000
    // bits per second come back as the bitrate of 64 in the RealMedia test.
    const audio::HWMENCODE writer = audio::WmaEncodeOpenFile(44100, 2, 0, 64000, file.constData());
    if (!writer)
        return {};
    // Two interleaved samples for each frame: 20 seconds give 882000 frames and 1764000 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100) * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * double(i / 2) / 44100));
    // The length is in bytes, two for each sample.
    const bool ok = audio::WmaEncodeWrite(writer, samples.data(), audio::DWORD(samples.size() * 2));
    // Close comes first in the condition, so the writer is closed even after a failed write. A
    // failure of either gives an empty path, which the callers check.
    return audio::WmaEncodeClose(writer) && ok ? path : QString();
}

class PagePlayerStream : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        // The prompts are shared by the whole program. The log takes their place so that a message
        // can be read by the test, and the former ones are kept for TearDown.
        m_previousPrompts = SetUserPrompts(m_prompts);
    }
    void TearDown() override
    {
        SetUserPrompts(m_previousPrompts);
        StreamTest::TearDown();
    }

    // The player starts in its own time, so events are handled until the stream reports playing,
    // for at most 15 seconds.
    static bool WaitPlaying(CStream& stream)
    {
        return kvtest::RunEventsUntil([&] { return stream.IsPlaying(); }, 15000);
    }

    COwner m_owner;
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

TEST_F(PagePlayerStream, PlaysMutesAndStopsThePagesPlayerAndStaysOpen)
{
    auto* icecast = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(icecast);
    const QString mp3 = icecast->MakeMp3(QStringLiteral("page"), 60.0, 440, 128, QString(), QString());
    ASSERT_TRUE(icecast->StartSource(kMount, "MP3", {mp3}));
    ASSERT_TRUE(icecast->WaitForMount(kMount));
    const QString sources[] = {WriteAsf(m_dir.filePath(QStringLiteral("page.asf")), 20.0),
                               QString::fromStdString(icecast->Url(kMount))};
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        ASSERT_FALSE(source.isEmpty());
        auto player = std::make_shared<CStandInPlayer>();
        player->SetSource(source);
        CMediaPlayerStream stream;
        // Declared after the stream and thus destroyed before it, while the stream it was given
        // still exists.
        CMediaPlayerEvents events;
        events.SetStream(&stream);
        events.Connect(player.get());
        // The owner serves both rounds of the loop, so its count goes on from the first source and
        // only the difference can be checked.
        const int nowPlayingBefore = m_owner.Count(StreamMsg::UM_NOW_PLAYING);
        stream.SetPlayer(player, m_owner.Hwnd());
        EXPECT_EQ(m_owner.Count(StreamMsg::UM_NOW_PLAYING), nowPlayingBefore + 1);
        EXPECT_EQ(stream.QueryPlayerInterface(), player.get());
        ASSERT_TRUE(stream.Play(m_owner.Hwnd(), true, true, true)) << "the page's player plays on its own";
        // Playing the stream does not start the sound; the player is started here, as the page
        // would do it. The stream's handle is checked only after the wait, once the player is
        // playing.
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(WaitPlaying(stream));
        ASSERT_NE(stream.GetHandle(), 0u);

        // The main panel's audible switch mutes the page's player itself.
        stream.SetAudible(false);
        EXPECT_TRUE(stream.IsMuted());
        // Starts at a value that is no volume, so a failed call cannot pass for a muted channel.
        float volume = -1;
        EXPECT_TRUE(audio::ChannelGetAttribute(stream.GetHandle(), audio::ATTRIB_VOL, &volume));
        EXPECT_EQ(volume, 0.0f);
        stream.SetAudible(true);
        EXPECT_FALSE(stream.IsMuted());
        EXPECT_FALSE(stream.QuickRecord(false)) << "it records nothing, so it must not say it does";

        // A value other than zero, to show that stopping clears the flags.
        stream.GetStation().m_statusFlags = 2;
        stream.StopPlaying(false);
        EXPECT_FALSE(stream.IsPlaying());
        EXPECT_EQ(player->GetPlayState(), CStandInPlayer::kStopped);
        EXPECT_EQ(stream.GetStation().m_statusFlags, 0u);
        EXPECT_TRUE(CStream::IsOpen(&stream)) << "stopping leaves the stream listed";
        EXPECT_TRUE(stream.IsActive());
        EXPECT_EQ(stream.GetStatusText(), StreamText(L_STATUS_STOPPED));
    }
    icecast->StopSource();
}

// Each call must cope with a null player: the queries answer as for a stopped stream, and muting
// has no effect because there is nothing to mute. The last call has no result to check and just
// has to return.
TEST_F(PagePlayerStream, WithoutAPlayerItIsAStoppedStreamThatSendsNothing)
{
    CMediaPlayerStream stream;
    stream.SetPlayer(nullptr, m_owner.Hwnd());
    EXPECT_EQ(m_owner.Count(StreamMsg::UM_NOW_PLAYING), 0);
    EXPECT_EQ(stream.GetHandle(), 0u);
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.IsActive());
    EXPECT_FALSE(stream.PlayChannel(false));
    stream.SetMute(true);
    EXPECT_FALSE(stream.IsMuted());
    stream.StopPlaying(false);
}

TEST_F(PagePlayerStream, RealMediaPagePlayerNamesTheStationAndShowsItsEvents)
{
    const QString source = WriteAsf(m_dir.filePath(QStringLiteral("real.asf")), 20.0);
    ASSERT_FALSE(source.isEmpty());
    auto player = std::make_shared<CStandInPlayer>();
    player->SetSource(source);
    // Unlike in the test above, the player is already playing when the stream gets it, so the name
    // and bitrate are there to be taken over by SetPlayer.
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return player->IsPlaying(); }, 15000));

    CRealAudioStream stream;
    CRealAudioEvents events;
    events.SetStream(&stream);
    events.Connect(player.get());
    stream.SetPlayer(player, m_owner.Hwnd());
    m_owner.Watch(&stream);
    // The file was written without a title, and the station is named by the player's source.
    EXPECT_EQ(stream.GetStation().m_name, source);
    EXPECT_EQ(stream.GetStation().m_bitrate, 64);
    EXPECT_EQ(stream.GetChannelTypeText(false), QStringLiteral("Real Media Audio"));

    // Muting follows the page's player alone: the main panel's switch leaves it.
    stream.SetAudible(false);
    EXPECT_FALSE(stream.IsMuted());
    player->SetMute(true);
    EXPECT_TRUE(stream.IsMuted());
    EXPECT_TRUE(stream.IsPlaying()) << "a muted player still plays";

    // Its status text reaches the info line; a failed source is shown in a box.
    player->SetSource(m_dir.filePath(QStringLiteral("missing.rm")));
    // The running sound is stopped first, so that the next Play opens the missing file.
    player->Stop();
    ASSERT_TRUE(player->Play());
    // The failure is reported later through the player's events, not by Play, which still returns
    // true.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_prompts->m_texts.isEmpty(); }, 15000));
    EXPECT_EQ(m_prompts->m_texts.front(), GetBassErrorText(audio::ERROR_FILEOPEN));
    EXPECT_FALSE(m_owner.Texts(StreamMsg::UM_INFO_TEXT).isEmpty());
    EXPECT_FALSE(stream.IsPlaying());
}

// A list is known by the ending of the path, in upper or lower case and without the query;
// "live.ram.rm" ends otherwise and is none. Comments, empty lines and outer blanks are skipped,
// and the first address left is the result, or an empty text if there is none.
TEST(StandInPlayerList, FirstAddressOfARamList)
{
    EXPECT_TRUE(CStandInPlayer::IsAddressList(QStringLiteral("http://host/dir/Live.RAM?x=1")));
    EXPECT_FALSE(CStandInPlayer::IsAddressList(QStringLiteral("http://host/live.ram.rm")));
    EXPECT_EQ(CStandInPlayer::FirstListedAddress(QStringLiteral("# a comment\r\n\r\n  rtsp://a/b.rm \r\nrtsp://c\n")),
              QStringLiteral("rtsp://a/b.rm"));
    EXPECT_EQ(CStandInPlayer::FirstListedAddress(QStringLiteral("#only\n\n")), QString());
    // A list from the web names no local file, pipe or other protocol of the decoder's.
    EXPECT_EQ(CStandInPlayer::FirstListedAddress(
                  QStringLiteral("file:///etc/passwd\npipe:0\n/local/path.rm\nconcat:a|b\nHTTP://host/x.rm\n")),
              QStringLiteral("HTTP://host/x.rm"));
}

} // namespace
