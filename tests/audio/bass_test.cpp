#include <map>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "audio/bass.h"
#include "audio/bass_error_text.h"
#include "audio/stream_messages.h"
#include "tests/audio/tag_list.h"
#include "tests/support/event_loop.h"

using namespace BASS;
using kvtest::RunEventsFor;
using kvtest::RunEventsUntil;

namespace {

// A wrapper with a channel whose attributes and tags live here instead of in the engine.
class CFakeChannelBass : public CBass
{
public:
    static constexpr DWORD kFakeChannel = 0xFFFF0001u;

    CFakeChannelBass() { m_hChannel = kFakeChannel; }
    ~CFakeChannelBass() override { m_hChannel = 0; }

    bool SetAttribute(DWORD attribute, float value) override
    {
        m_attributes[attribute] = value;
        m_setCalls.push_back(value);
        return true;
    }
    bool GetAttribute(DWORD attribute, float* value) override
    {
        *value = m_attributes[attribute];
        return true;
    }
    const char* GetTags(DWORD tagType) override
    {
        const auto it = m_tags.find(tagType);
        return it == m_tags.end() ? nullptr : it->second.data();
    }
    void OnMetaData() override
    {
        m_metaDataThreads.push_back(QThread::currentThread());
        m_titlesSeen.push_back(GetMetaInfo().Title);
    }

    std::map<DWORD, float> m_attributes;
    std::vector<float> m_setCalls;
    std::map<DWORD, std::string> m_tags;
    std::vector<QThread*> m_metaDataThreads;
    std::vector<QString> m_titlesSeen;
};

// Collects what reaches a notify window.
struct CNotifyWindow
{
    CNotifyWindow()
        : target([this](const win::Message& m) {
            messages.push_back(m);
            return win::LRESULT(0);
        })
    {
    }
    std::vector<win::LPARAM> LParamsOf(win::UINT message) const
    {
        std::vector<win::LPARAM> values;
        for (const win::Message& m : messages) {
            if (m.message == message)
                values.push_back(m.lParam);
        }
        return values;
    }

    std::vector<win::Message> messages;
    win::CFunctionTarget target;
};

} // namespace

TEST(Bass, SecondMuteKeepsTheVolumeOfTheFirst)
{
    CFakeChannelBass bass;
    bass.m_attributes[audio::ATTRIB_VOL] = 0.7f;
    bass.SetMute(true);
    bass.SetMute(true);
    EXPECT_TRUE(bass.IsMuted());
    EXPECT_EQ(bass.m_attributes[audio::ATTRIB_VOL], 0.0f);
    bass.SetMute(false);
    EXPECT_FALSE(bass.IsMuted());
    EXPECT_FLOAT_EQ(bass.m_attributes[audio::ATTRIB_VOL], 0.7f);

    // Unmuting without a saved volume changes nothing but the flag.
    bass.m_setCalls.clear();
    bass.SetMute(false);
    EXPECT_TRUE(bass.m_setCalls.empty());
}

TEST(Bass, ChannelMutedAtVolumeZeroIsUnmutedToZero)
{
    CFakeChannelBass bass;
    bass.m_attributes[audio::ATTRIB_VOL] = 0.0f;
    bass.SetMute(true);
    bass.m_attributes[audio::ATTRIB_VOL] = 0.5f; // as if something else had touched it while muted
    bass.SetMute(false);
    EXPECT_EQ(bass.m_attributes[audio::ATTRIB_VOL], 0.0f);
}

TEST(Bass, EveryChannelOperationWithoutChannelAnswersNothing)
{
    CBass bass;
    bass.SetMute(true);
    EXPECT_FALSE(bass.IsMuted());
    EXPECT_FALSE(bass.StopChannel());
    EXPECT_FALSE(bass.PlayChannel(true));
    EXPECT_FALSE(bass.PauseChannel());
    EXPECT_EQ(bass.GetActiveState(), audio::ACTIVE_STOPPED);
    EXPECT_FALSE(bass.IsActive());
    EXPECT_TRUE(bass.GetChannelTypeText(true).isEmpty());
    EXPECT_TRUE(bass.GetChannelModeText().isEmpty());
    EXPECT_EQ(bass.GetTags(audio::TAG_META), nullptr);
    EXPECT_EQ(bass.InstallDsp(), 0u);
    EXPECT_EQ(bass.SetFx(audio::FX_DX8_COMPRESSOR, 0), 0u);
    EXPECT_FALSE(bass.SetFxParameters(nullptr));
    EXPECT_EQ(bass.GetLevel(), 0u);
    EXPECT_EQ(bass.GetData(nullptr, audio::DATA_FFT2048), 0u);
    EXPECT_EQ(bass.GetLength(audio::POS_BYTE), 0u);
    EXPECT_EQ(bass.SetSync(audio::SYNC_END, 0, &EndSyncProc, &bass), 0u);
    float volume = -1.0f;
    EXPECT_FALSE(bass.GetAttribute(audio::ATTRIB_VOL, &volume));
    EXPECT_FALSE(bass.ReadMetaTags());
    EXPECT_FALSE(bass.ReadHeaderTags());
}

TEST(Bass, ChannelTypeNames)
{
    EXPECT_EQ(GetChannelTypeName(0x10005), QStringLiteral("MP3"));
    EXPECT_EQ(GetChannelTypeName(0x10002), QStringLiteral("Ogg"));
    EXPECT_EQ(GetChannelTypeName(0x10B00), QStringLiteral("AAC"));
    EXPECT_EQ(GetChannelTypeName(0x50003), QStringLiteral("PCM WAVE(float)"));
    EXPECT_EQ(GetChannelTypeName(2), QStringLiteral("Recording Channel"));
    EXPECT_TRUE(GetChannelTypeName(0x12345).isEmpty());
}

TEST(Bass, AddOnsLoadByNameAsBuiltInFormats)
{
    EXPECT_NE(LoadBassPlugin(QStringLiteral("basswma.dll"), 0), 0u);
    EXPECT_NE(LoadBassPlugin(QStringLiteral("bass_aac.dll"), 0), 0u);
    EXPECT_EQ(LoadBassPlugin(QString(), 0), 0u);
}

TEST(Bass, MetadataSyncParsesOnItsThreadAndNotifiesOnTheUiThread)
{
    CFakeChannelBass bass;
    bass.m_tags[audio::TAG_META] = std::string("StreamTitle='Rock; Roll - Live';StreamUrl='';") + '\0';
    bass.m_tags[audio::TAG_ICY] = TagList({"ICY 200 OK", "icy-name: Test FM", "icy-br: 128"});

    std::thread sync([&] { MetaSyncProc(1, CFakeChannelBass::kFakeChannel, 0, &bass); });
    sync.join();
    // Parsed before the notice is handled.
    EXPECT_EQ(bass.GetMetaInfo().Title, QStringLiteral("Rock; Roll - Live"));
    EXPECT_EQ(bass.GetHeaderInfo().Name, QStringLiteral("Test FM"));
    EXPECT_TRUE(bass.m_metaDataThreads.empty());

    ASSERT_TRUE(RunEventsUntil([&] { return !bass.m_metaDataThreads.empty(); }));
    EXPECT_EQ(bass.m_metaDataThreads.front(), QThread::currentThread());

    // The same text again (an MP3 mount repeats the title of the connect when it is heard) is no new metadata:
    // the song change would find nothing new in it.
    std::thread again([&] { MetaSyncProc(1, CFakeChannelBass::kFakeChannel, 0, &bass); });
    again.join();

    // A mid-stream WMA text comes with the sync itself.
    const char* wmaText = "TUNER=st|Artist|Song";
    std::thread wmaSync(
        [&] { MetaSyncProc(2, CFakeChannelBass::kFakeChannel, reinterpret_cast<std::uintptr_t>(wmaText), &bass); });
    wmaSync.join();
    ASSERT_TRUE(RunEventsUntil([&] { return bass.m_titlesSeen.size() == 2; }));
    EXPECT_EQ(bass.m_titlesSeen.back(), QStringLiteral("Artist - Song")) << "notices come in order: no repeat before";
    // The first text after another one is new again.
    std::thread back([&] { MetaSyncProc(1, CFakeChannelBass::kFakeChannel, 0, &bass); });
    back.join();
    ASSERT_TRUE(RunEventsUntil([&] { return bass.m_titlesSeen.size() == 3; }));
    EXPECT_EQ(bass.m_titlesSeen.back(), bass.m_titlesSeen.front());
}

namespace {

// A wrapper on pages of its own that become unreadable when it is deleted: whatever still reaches the freed
// wrapper faults at once, with or without a sanitizer. The pages stay reserved, so nothing new moves in.
class CGuardedBass : public CFakeChannelBass
{
public:
    static void* operator new(std::size_t size)
    {
        void* pages = mmap(nullptr, Pages(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return pages;
    }
    static void operator delete(void* pages, std::size_t size) { mprotect(pages, Pages(size), PROT_NONE); }

private:
    static std::size_t Pages(std::size_t size)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return (size + page - 1) / page * page;
    }
};

} // namespace

TEST(Bass, NoticeOfAFreedWrapperIsDropped)
{
    CNotifyWindow later;
    auto bass = std::make_unique<CGuardedBass>();
    bass->m_tags[audio::TAG_META] = std::string("StreamTitle='A - B';") + '\0';
    const win::HWND own = bass->GetOwnWindow();
    // The notice, then a marker from the same thread: posted messages of one sender arrive in order, so once the
    // marker is handled the notice has had its turn.
    std::thread sync([&] {
        MetaSyncProc(1, CFakeChannelBass::kFakeChannel, 0, bass.get());
        win::PostMessage(later.target.GetSafeHwnd(), win::WM_USER, 0, 0);
    });
    sync.join();
    bass.reset();
    EXPECT_FALSE(win::IsWindow(own));
    ASSERT_TRUE(RunEventsUntil([&] { return !later.messages.empty(); }));
    // Had the notice survived, handling it would have read the freed wrapper and faulted before this line.
    EXPECT_FALSE(win::PostMessage(own, StreamMsg::UM_META_CHANGED, 0, 0));
}

TEST(Bass, SyncNoticesGoToTheNotifyWindowWithTheWrapper)
{
    CNotifyWindow owner;
    CFakeChannelBass bass;
    EXPECT_FALSE(bass.PostToOwner(StreamMsg::UM_STREAM_STALLED, 0)); // no notify window yet
    bass.SetNotifyWindow(owner.target.GetSafeHwnd());

    std::thread engine([&] {
        StallSyncProc(1, CFakeChannelBass::kFakeChannel, 0, &bass);
        StallSyncProc(1, CFakeChannelBass::kFakeChannel, 1, &bass);
        EndSyncProc(2, CFakeChannelBass::kFakeChannel, 0, &bass);
        DownloadProc("abcd", 4, &bass);
    });
    engine.join();
    ASSERT_TRUE(RunEventsUntil([&] { return owner.messages.size() == 4; }));
    EXPECT_EQ(owner.LParamsOf(StreamMsg::UM_STREAM_STALLED), (std::vector<win::LPARAM>{0, 1}));
    EXPECT_EQ(owner.LParamsOf(StreamMsg::UM_STREAM_ENDED).size(), 1u);
    EXPECT_EQ(owner.LParamsOf(StreamMsg::UM_DATA_DOWNLOADED).size(), 1u);
    for (const win::Message& m : owner.messages)
        EXPECT_EQ(m.wParam, reinterpret_cast<win::WPARAM>(&bass));
    EXPECT_EQ(bass.GetTotalBytes(), 4u);
}

TEST(Bass, ReadAllTagsOfAnOggStream)
{
    CFakeChannelBass bass;
    bass.m_tags[audio::TAG_OGG] = TagList({"TITLE=Song", "ARTIST=Band", "ENCODER=x"});
    bass.ReadAllTags();
    ASSERT_EQ(bass.m_titlesSeen.size(), 1u);
    EXPECT_EQ(bass.m_titlesSeen.front(), QStringLiteral("Band - Song"));
    EXPECT_EQ(bass.GetHeaderInfo().Name, QStringLiteral("Song")); // no ICY or WMA headers: the Ogg comments
}

TEST(Bass, ConnectTimerArmedFromAnotherThreadCountsSecondsFromOne)
{
    CNotifyWindow owner;
    CBass bass;
    bass.SetNotifyWindow(owner.target.GetSafeHwnd());

    std::thread connect([&] { bass.StartTimer(); });
    connect.join();
    ASSERT_TRUE(RunEventsUntil([&] { return owner.LParamsOf(StreamMsg::UM_CONNECTING_SECONDS).size() >= 2; }));
    EXPECT_EQ(owner.LParamsOf(StreamMsg::UM_CONNECTING_SECONDS), (std::vector<win::LPARAM>{1, 2}));

    // Restarting counts from 1 again, also while the timer runs.
    owner.messages.clear();
    bass.StartTimer();
    ASSERT_TRUE(RunEventsUntil([&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.LParamsOf(StreamMsg::UM_CONNECTING_SECONDS), (std::vector<win::LPARAM>{1}));

    std::thread done([&] { bass.StopTimer(); });
    done.join();
    RunEventsFor(50);
    owner.messages.clear();
    RunEventsFor(1300);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_EQ(bass.GetConnectTicks(), 0u);
}

namespace {

class CReportingBass : public CBass
{
public:
    void ReportError(const QString& text, bool show) override { m_reports.push_back({text, show}); }
    std::vector<std::pair<QString, bool>> m_reports;
};

} // namespace

TEST(Bass, FailedRecordingInitIsReportedOnEveryAttempt)
{
    CReportingBass bass;
    EXPECT_FALSE(bass.StartRecordDevice(44100, 2, 0, 99, 0)); // no input device has that number
    ASSERT_EQ(bass.m_reports.size(), 1u);
    EXPECT_FALSE(bass.m_reports[0].first.isEmpty());
    EXPECT_NE(bass.m_reports[0].first, GetBassErrorText(-1)); // the engine's reason, not "unknown"
    EXPECT_TRUE(bass.m_reports[0].second);
    EXPECT_FALSE(bass.StartRecordDevice(44100, 2, 0, 99, 0));
    EXPECT_EQ(bass.m_reports.size(), 2u);
    EXPECT_EQ(bass.GetRecordHandle(), 0u);
}
