// RealMedia stations: a file of FFmpeg's RealAudio 1.0 (14.4k) encoder served by the local HTTP server, directly
// and through a ".ram" list, played by the stream's own player. rtsp is not tested: no rtsp server runs here.
#include <QtCore/QFile>

#include <taglib/fileref.h>

#include "audio/real_player_stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_factory.h"
#include "tests/audio/kinds/real_media_server.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/prompt_log.h"

namespace {

using namespace streamtest;
using namespace streams;

class RealPlayerStream : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        m_previousPrompts = SetUserPrompts(m_prompts);
        QString error;
        ASSERT_TRUE(kvtest::ServeRealMediaStation(m_server, m_dir.path(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        SetUserPrompts(m_previousPrompts);
        StreamTest::TearDown();
    }

    // Made by the factory, as the main panel makes it.
    std::unique_ptr<CRealPlayerStream> Open(const QString& path)
    {
        const CStation station = Station(QStringLiteral("Real"), m_server.Url(path));
        std::unique_ptr<CStream> made = MakeStream(m_owner.Hwnd(), &station, true);
        if (!made || made->GetTypeId() != typeid(CRealPlayerStream))
            return nullptr;
        auto stream = std::unique_ptr<CRealPlayerStream>(static_cast<CRealPlayerStream*>(made.release()));
        m_owner.Watch(stream.get());
        return stream;
    }

    int CountWith(win::UINT message, win::WPARAM wParam) const
    {
        int count = 0;
        for (const auto& m : m_owner.m_messages)
            count += m.message == message && m.wParam == wParam ? 1 : 0;
        return count;
    }

    QList<win::LPARAM> PlayResults(const CStream* stream) const
    {
        QList<win::LPARAM> results;
        for (const auto& m : m_owner.m_messages) {
            if (m.message == StreamMsg::UM_PLAY_RESULT && m.wParam == reinterpret_cast<win::WPARAM>(stream))
                results << m.lParam;
        }
        return results;
    }

    kvtest::CLocalHttpServer m_server;
    COwner m_owner;
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

TEST_F(RealPlayerStream, PlaysTheFileDirectlyAndThroughARamList)
{
    for (const QString& path : {QStringLiteral("/station.rm"), QStringLiteral("/station.ram")}) {
        SCOPED_TRACE(path.toStdString());
        m_owner.m_messages.clear();
        auto stream = Open(path);
        ASSERT_TRUE(stream);
        ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, true, true)) << m_prompts->m_texts.join(u'\n').toStdString();
        EXPECT_TRUE(stream->IsPlaying());
        EXPECT_NE(stream->GetHandle(), 0u);
        EXPECT_EQ(stream->GetStation().m_statusFlags & 2, 2u);
        audio::ChannelInfo info;
        ASSERT_TRUE(stream->GetChannelInfo(&info));
        EXPECT_EQ(info.ctype, 0x10010u);
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        EXPECT_EQ(m_owner.Count(StreamMsg::UM_NOW_PLAYING), 1);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_owner.Count(StreamMsg::UM_STREAM_TYPE) == 1; }));
        EXPECT_EQ(stream->GetStation().m_bitrate, 8);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetHeaderInfo().Name == kvtest::kRealMediaTitle; }));
        EXPECT_GE(CountWith(StreamMsg::UM_REFRESH_NOW_PLAYING, 1), 2) << "after the bitrate and after the title";
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !PlayResults(stream.get()).isEmpty(); }));
        EXPECT_EQ(PlayResults(stream.get()), QList<win::LPARAM>{0});

        // Only what the player reports counts as muted; the audible switch leaves it alone.
        stream->SetAudible(false);
        EXPECT_FALSE(stream->IsMuted());
        stream->SetMute(true);
        EXPECT_TRUE(stream->IsMuted());
        stream->SetMute(false);

        // The type is announced once per player, not once per start.
        stream->StopPlaying(false);
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetStation().m_statusFlags, 0u);
        const int refreshes = CountWith(StreamMsg::UM_REFRESH_NOW_PLAYING, 1);
        ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, true, true));
        ASSERT_TRUE(kvtest::RunEventsUntil(
            [&] { return CountWith(StreamMsg::UM_REFRESH_NOW_PLAYING, 1) >= refreshes + 2; }));
        EXPECT_EQ(m_owner.Count(StreamMsg::UM_STREAM_TYPE), 1);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlayResults(stream.get()).size() == 2; }));
    }
    EXPECT_TRUE(m_prompts->m_texts.isEmpty()) << m_prompts->m_texts.join(u'\n').toStdString();
}

TEST_F(RealPlayerStream, APlayerThatCannotStartIsToldWithTheEnginesReason)
{
    const struct
    {
        QString path;
        int error;
    } cases[] = {
        {QStringLiteral("/gone.rm"), audio::ERROR_FILEOPEN},
        // A list that names nothing to play.
        {QStringLiteral("/empty.ram"), audio::ERROR_FILEOPEN},
    };
    m_server.Route("/empty.ram", kvtest::CHttpReply::Text("# nothing here\n", "audio/x-pn-realaudio"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_prompts->m_texts.clear();
        m_owner.m_messages.clear();
        auto stream = Open(c.path);
        ASSERT_TRUE(stream);
        EXPECT_FALSE(stream->Play(m_owner.Hwnd(), true, true, true));
        kvtest::RunEventsFor(200); // the player's own events arrive late: they must not tell it twice
        ASSERT_EQ(m_prompts->m_texts.size(), 1);
        const QString prefix = StreamText(L_MESS_REAL_PLAYER) + u'\n';
        EXPECT_TRUE(m_prompts->m_texts.front().startsWith(prefix)) << m_prompts->m_texts.front().toStdString();
        EXPECT_GT(m_prompts->m_texts.front().size(), prefix.size()) << "the engine's reason follows";
        EXPECT_EQ(PlayResults(stream.get()), QList<win::LPARAM>{1});
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetHandle(), 0u);
    }
}

TEST_F(RealPlayerStream, EachStreamHasItsOwnPlayerAndClosesIt)
{
    const int before = CRealAudio::GetOpenCount();
    auto first = Open(QStringLiteral("/station.rm"));
    auto second = Open(QStringLiteral("/station.ram"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->Play(m_owner.Hwnd(), true, false, true));
    ASSERT_TRUE(second->Play(m_owner.Hwnd(), true, false, true));
    EXPECT_NE(first->GetWindow(), second->GetWindow());
    EXPECT_EQ(CRealAudio::GetOpenCount(), before + 2);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());

    // The program's end stops what is still open.
    CloseRealPlayerWindow();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    first.reset();
    second.reset();
    EXPECT_EQ(CRealAudio::GetOpenCount(), before);
}

TEST_F(RealPlayerStream, RecordsThePlayersOwnSoundThroughTheEncoder)
{
    // Even with native recording asked for: the player has no station bytes to keep, only its sound.
    m_settings.SetRecordNativeFormat(true);
    auto stream = Open(QStringLiteral("/station.rm"));
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->StartRecording(true)) << "nothing plays yet";
    ASSERT_TRUE(stream->Play(m_owner.Hwnd(), true, false, true));
    ASSERT_TRUE(stream->StartRecording(true)) << AllTexts(m_owner).toStdString();
    const QString file = stream->GetRecordFileName();
    const audio::DWORD channel = stream->GetHandle();
    const audio::QWORD start = audio::ChannelGetPosition(channel, audio::POS_BYTE);
    constexpr audio::QWORD kBytesPerSecond = 44100 * 8;
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return audio::ChannelGetPosition(channel, audio::POS_BYTE) >= start + 3 * kBytesPerSecond; }, 30000));
    const double seconds = double(audio::ChannelGetPosition(channel, audio::POS_BYTE) - start) / kBytesPerSecond;
    stream->StopRecording(false, true);
    ASSERT_TRUE(file.endsWith(QStringLiteral(".mp3"))) << file.toStdString();
    TagLib::FileRef mp3(QFile::encodeName(file).constData());
    ASSERT_FALSE(mp3.isNull());
    ASSERT_TRUE(mp3.audioProperties());
    EXPECT_NEAR(mp3.audioProperties()->lengthInMilliseconds() / 1000.0, seconds, 0.5);
    EXPECT_TRUE(stream->IsPlaying()) << "the recording stops, the player plays on";
}

TEST(RealPlayerFactory, RealMediaStationsGetTheirOwnPlayerAndNoAddressProcessing)
{
    const struct
    {
        QString url;
        bool real;
    } cases[] = {
        {QStringLiteral("rtsp://host/live"), true},
        {QStringLiteral("http://host/list.ram"), true},
        {QStringLiteral("http://host/clip.rm"), true},
        {QStringLiteral("http://host/list.pls"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        CStation station;
        station.SetURL(c.url);
        station.m_resolvePlaylists = 0; // nothing is fetched for the plain stream either
        const auto stream = MakeStream(nullptr, &station, false);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->GetTypeId() == typeid(CRealPlayerStream), c.real);
        EXPECT_EQ(stream->GetURLs().isEmpty(), c.real);
    }
}

} // namespace
