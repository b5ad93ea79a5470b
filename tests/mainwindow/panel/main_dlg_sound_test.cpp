// Mute, volume and the record commands of the main panel, and its one-second tick: the sleep timer with its fade
// and end action, and the free-disk check. The tick is driven by sending the panel its timer message.
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include "audio/global_stream_volume.h"
#include "audio/local_stream.h"
#include "core/records/shutdown_timer.h"
#include "core/text/printf_text.h"
#include "media/lastfm_session.h"
#include "platform/audio/audio_engine.h"
#include "recording/system_shutdown.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_logind.h"
#include "tests/support/sound_file.h"

using namespace paneltest;
using streams::StreamText;

namespace {

class MainPanelSound : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        Panel().SetEndActionRunner([this](const QString& action) { m_actions << action; });
        Panel().SetPowerActionRunner([this](EPowerAction action) {
            m_powers << action;
            return true;
        });
        SetGlobalStreamVolume(100);
        audio::SetVolume(1.0f);
    }

    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
            win::SendMessage(Panel().GetSafeHwnd(), win::WM_TIMER, PanelMsg::kTickTimer, 0);
    }

    static CShutdownTimer SleepTimer(int action, int fadeSeconds, int fadeKind)
    {
        CShutdownTimer timer;
        timer.m_durationMins = 1;
        timer.m_action = action;
        timer.m_fade.m_fadeSeconds = fadeSeconds;
        timer.m_fade.m_fadeVolume = fadeKind;
        return timer;
    }

    QStringList m_actions;
    QList<EPowerAction> m_powers;
};

} // namespace

TEST_F(MainPanelSound, MuteAndVolumeActOnTheGlobalStreamVolume)
{
    EXPECT_EQ(Panel().SetVolume(40, true), 40);
    EXPECT_EQ(GetGlobalStreamVolume(), 40);
    EXPECT_EQ(m_settings.GetVolume(), 40u);

    // Muting twice keeps the volume of the first mute; unmuting brings it back.
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_MUTE, 0);
    EXPECT_TRUE(Panel().IsMuted());
    EXPECT_EQ(audio::GetConfig(audio::CONFIG_GVOL_STREAM), 0u);
    Panel().SetMute(true);
    EXPECT_EQ(GetGlobalStreamVolume(), 0);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_MUTE, 0);
    EXPECT_FALSE(Panel().IsMuted());
    EXPECT_EQ(GetGlobalStreamVolume(), 40);

    // Any volume change unmutes; values outside 0..100 are held at the ends.
    Panel().SetMute(true);
    const struct
    {
        int asked;
        int set;
    } cases[] = {{130, 100}, {-5, 0}, {55, 55}};
    for (const auto& c : cases) {
        win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SET_VOLUME, win::WPARAM(c.asked), 1);
        EXPECT_FALSE(Panel().IsMuted());
        EXPECT_EQ(GetGlobalStreamVolume(), c.set) << c.asked;
        EXPECT_EQ(m_settings.GetVolume(), std::uint32_t(c.set)) << c.asked;
    }

    // Shift with an arrow key arrives without the Ctrl flag and leaves the volume alone.
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_VOLUME_UP, 0, 0);
    EXPECT_EQ(GetGlobalStreamVolume(), 55);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_VOLUME_DOWN, 1, 0);
    EXPECT_EQ(GetGlobalStreamVolume(), 55 - int(m_settings.GetVolumeDownStep()));
}

TEST_F(MainPanelSound, TheSleepTimerFadesInEqualStepsAndEndsAsAnswered)
{
    constexpr int kSuspend = 4;
    constexpr int kShutdown = 3;
    constexpr int kFadeStreams = 1;
    constexpr int kFadeOutput = 2;
    const struct
    {
        int action;
        int fadeKind;
        int answer;
        bool ran;              // the power action ran
        bool silentAfterwards; // the faded volume stays 0
    } cases[] = {
        {kSuspend, kFadeStreams, kAnswerNo, false, false},
        {kSuspend, kFadeOutput, kAnswerCancel, false, false},
        {kSuspend, kFadeStreams, kAnswerYes, true, false},
        {kShutdown, kFadeOutput, kAnswerYes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " fade " << c.fadeKind << " answer " << c.answer);
        SetGlobalStreamVolume(100);
        audio::SetVolume(1.0f);
        m_actions.clear();
        m_powers.clear();
        m_prompts->m_lines.clear();
        m_prompts->m_timeouts.clear();
        m_prompts->m_answer = c.answer;
        ASSERT_TRUE(Panel().StartShutdownTimer(SleepTimer(c.action, 10, c.fadeKind)));

        // Nothing fades before the last ten seconds; then each second takes a tenth.
        Tick(50);
        EXPECT_EQ(GetGlobalStreamVolume(), 100);
        EXPECT_FLOAT_EQ(audio::GetVolume(), 1.0f);
        for (int step = 1; step < 10; ++step) {
            Tick(1);
            const double expected = 1.0 - step / 10.0;
            if (c.fadeKind == kFadeStreams)
                EXPECT_NEAR(audio::GetConfig(audio::CONFIG_GVOL_STREAM), expected * 10000, 1) << step;
            else
                EXPECT_NEAR(audio::GetVolume(), expected, 0.001) << step;
        }
        Tick(1);

        EXPECT_EQ(Panel().GetSleepSeconds(), 0);
        // Asked once, answering itself with Yes after five seconds; the power action does not ask again.
        ASSERT_EQ(m_prompts->m_lines.size(), 1);
        EXPECT_TRUE(m_prompts->m_lines.front().startsWith(QStringLiteral("ask: ")));
        EXPECT_EQ(m_prompts->m_timeouts, QList<int>({5}));
        EXPECT_EQ(m_prompts->m_defaults, QList<int>({kAnswerYes}));
        m_prompts->m_defaults.clear();
        if (c.ran)
            EXPECT_EQ(m_powers,
                      QList<EPowerAction>({c.action == kShutdown ? EPowerAction::Shutdown : EPowerAction::Suspend}));
        else
            EXPECT_TRUE(m_powers.isEmpty());
        EXPECT_TRUE(m_actions.isEmpty()) << "the application's own end action would ask a second time";
        const float output = audio::GetVolume();
        const int streams = GetGlobalStreamVolume();
        if (c.silentAfterwards) {
            EXPECT_EQ(output, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(output, 1.0f);
            EXPECT_EQ(streams, 100);
        }
        // The timer has stopped: further ticks do nothing.
        Tick(2);
        EXPECT_EQ(m_prompts->m_lines.size(), 1);
    }
}

TEST_F(MainPanelSound, TheFirstTickReadsTheFreeDiskSpaceWithoutWaiting)
{
    QDir().mkpath(m_settings.GetRecordingPath());
    Tick(1);
    const QString prefix = StreamText(QStringLiteral("L_STATUS_DISK_SPACE")).section(u'%', 0, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Panel().GetDiskSpaceText().isEmpty(); }));
    EXPECT_TRUE(Panel().GetDiskSpaceText().startsWith(prefix)) << Panel().GetDiskSpaceText().toStdString();
}

TEST_F(MainPanelSound, TheSleepTimerClosesTheProgramWithoutAskingAndTellsWhenAPowerActionFails)
{
    constexpr int kCloseApp = 2;
    constexpr int kHibernate = 5;
    m_prompts->m_answer = kAnswerYes;
    ASSERT_TRUE(Panel().StartShutdownTimer(SleepTimer(kCloseApp, 0, 1)));
    Tick(60);
    EXPECT_EQ(m_actions, QStringList({QStringLiteral("CloseApp")}));
    EXPECT_TRUE(m_prompts->m_lines.isEmpty());

    Panel().SetPowerActionRunner([](EPowerAction) { return false; });
    ASSERT_TRUE(Panel().StartShutdownTimer(SleepTimer(kHibernate, 0, 1)));
    Tick(60);
    ASSERT_EQ(m_prompts->m_lines.size(), 2);
    EXPECT_TRUE(m_prompts->m_lines[1].startsWith(
        QStringLiteral("box: ") + StreamText(QStringLiteral("L_MESS_NOT_AVAILABLE")).section(u'%', 0, 0)));
}

TEST_F(MainPanelSound, BoostAndEqualiserActSideBySideAndARadioStreamDoesNotPause)
{
    ASSERT_TRUE(StartServer());
    const int gains[CStreamEqualizer::kBands] = {3, 2, 1, 0, -1, -2, -3, 4, 5, 6};
    m_settings.SetEqualizerValues(gains, CStreamEqualizer::kBands);
    CStream* stream = Start(QStringLiteral("101"));
    ASSERT_TRUE(stream);

    Panel().ApplyCompressor(nullptr, 2);
    ASSERT_NE(stream->GetFxHandle(), 0u) << "the boost is set although the equaliser is on";
    audio::CompressorParams params;
    ASSERT_TRUE(audio::FXGetParameters(stream->GetFxHandle(), &params));
    const std::array<float, 6> medium = m_settings.GetCompressorMedium().GetParameters();
    EXPECT_FLOAT_EQ(params.fGain, medium[0]);
    EXPECT_FLOAT_EQ(params.fRatio, medium[4]);
    EXPECT_EQ(stream->GetCompressorLevel(), 2);
    EXPECT_EQ(stream->GetStation().m_compressorLevel & 0xFFFF, 2);
    EXPECT_EQ(CMainDlg::GetDynamicBoostText(stream->GetStation()), StreamText(QStringLiteral("L_STATUS_DB_MEDIUM")));

    const CStreamEqualizer* equalizer = Panel().GetEqualizerOf(stream);
    ASSERT_TRUE(equalizer && equalizer->IsOn());
    audio::ParamEqParams top;
    ASSERT_TRUE(audio::FXGetParameters(equalizer->GetBand(9), &top));
    EXPECT_NEAR(top.fCenter, 14700.0f, 1.0f); // a third of 44.1 kHz
    EXPECT_FLOAT_EQ(top.fGain, 6.0f);

    // Off removes the boost and leaves the equaliser; a level out of range changes nothing.
    Panel().ApplyCompressor(stream, 0);
    EXPECT_EQ(stream->GetFxHandle(), 0u);
    EXPECT_EQ(stream->GetStation().m_compressorLevel & 0xFFFF, 0);
    EXPECT_TRUE(Panel().GetEqualizerOf(stream)->IsOn());
    Panel().ApplyCompressor(stream, 8);
    EXPECT_EQ(stream->GetFxHandle(), 0u);

    // Without equaliser values the bands go.
    m_settings.SetEqualizerValues(nullptr, 0);
    Panel().ApplyCompressor(stream, 1);
    EXPECT_EQ(Panel().GetEqualizerOf(stream), nullptr);
    EXPECT_NE(stream->GetFxHandle(), 0u);

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PAUSE, 0);
    EXPECT_TRUE(stream->IsPlayingNow());
    EXPECT_FALSE(stream->IsPausedNow());
}

TEST_F(MainPanelSound, TheMetersFollowTheCurrentStreamAndRotationMovesOnAtItsInterval)
{
    ASSERT_TRUE(StartServer());
    m_settings.SetGradientMeters(true);
    m_panel.reset();
    Panel().SetEndActionRunner([](const QString&) {});
    CStream* first = Start(QStringLiteral("101"));
    CStream* second = Start(QStringLiteral("102"));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(Panel().GetMetersMode(), 0);

    const auto meterTick = [&] { win::SendMessage(Panel().GetSafeHwnd(), win::WM_TIMER, PanelMsg::kMeterTimer, 0); };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        meterTick();
        const auto& spectrum = Panel().GetSpectrum();
        return spectrum.size() == 1024 && std::any_of(spectrum.begin(), spectrum.end(), [](float v) { return v > 0; });
    })) << "no spectrum of a playing tone";
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_TOGGLE_METERS, 0, 0);
    EXPECT_EQ(Panel().GetMetersMode(), 1);
    EXPECT_FALSE(m_settings.IsGradientMeters());
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        meterTick();
        return Panel().GetMeterLeft() > 0 && Panel().GetMeterRight() > 0;
    })) << "no level of a playing tone";
    EXPECT_LE(Panel().GetMeterLeft(), 100);

    m_settings.SetAutoRotateInterval(2);
    Panel().SetAutoRotate(true);
    // The panel's own one-second timer may add a tick while events run, so the test stays two short of the
    // interval and then passes it.
    Tick(118);
    kvtest::RunEventsFor(100);
    EXPECT_EQ(Panel().GetCurrentStream(), second);
    Tick(2);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() == first; }));
}

// The meters' 75 ms timer wakes the program only while the current stream plays and the panel can be seen: not
// before a stream plays, not while the panel is hidden, not after the stream closed.
TEST_F(MainPanelSound, TheMeterTimerRunsOnlyWhileAStreamPlaysInASeenPanel)
{
    ASSERT_TRUE(StartServer());
    Panel().show();
    Tick(1);
    EXPECT_FALSE(Panel().IsMeterTimerRunning());
    CStream* stream = Start(QStringLiteral("101"));
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        Tick(1);
        return stream->IsPlayingNow() && Panel().IsMeterTimerRunning();
    })) << "no meter timer for a playing stream";

    Panel().hide();
    Tick(1);
    EXPECT_FALSE(Panel().IsMeterTimerRunning());
    Panel().show();
    Tick(1);
    EXPECT_TRUE(Panel().IsMeterTimerRunning());

    Panel().CloseStream(stream, true);
    Tick(1);
    EXPECT_FALSE(Panel().IsMeterTimerRunning());
}

// The person's log-in command (sent by the frame) logs in with the stored account and may ask for what is missing;
// without a Last.fm session installed it does nothing.
TEST_F(MainPanelSound, TheLastFmLogInCommandLogsInAndMayAskForTheAccount)
{
    struct CSession : ILastFmSession
    {
        int GetLoginAttempts() const override { return int(asks.size()); }
        void LoginFromSettings(bool ask) override { asks << ask; }
        bool IsLoginPending() const override { return false; }
        QString GetScrobbleSessionKey() const override { return {}; }
        void ResetSession() override { }
        QList<bool> asks;
    };
    auto session = std::make_shared<CSession>();
    const auto previous = SetLastFmSession(nullptr);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_LASTFM_LOGIN, 0, 0);
    SetLastFmSession(session);
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_LASTFM_LOGIN, 0, 0);
    SetLastFmSession(previous);
    EXPECT_EQ(session->asks, QList<bool>{true});
}

// A local file pauses and resumes from the panel's pause command; a radio stream does not pause.
TEST_F(MainPanelSound, ALocalFilePausesAndResumes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.flac"));
    kvtest::CSoundFileSpec spec;
    spec.encoder = "flac";
    spec.format = "flac";
    spec.seconds = 30;
    QString error;
    ASSERT_TRUE(kvtest::WriteSoundFile(path, spec, &error)) << error.toStdString();
    auto local = std::make_unique<CLocalStream>();
    CSong song;
    song.SetFilePath(path);
    local->SetCurrentSong(song);
    ASSERT_TRUE(local->Play(Panel().GetSafeHwnd(), true, false, false));
    CStream* stream = local.get();
    Panel().AddStream(std::move(local));
    Panel().MakeCurrent(stream, false);
    // Only what plays pauses: the file's first sound comes from the decoder's thread, later on a loaded machine.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsPlayingNow(); }));

    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PAUSE, 0);
    EXPECT_TRUE(stream->IsPausedNow());
    EXPECT_EQ(Panel().GetNowPlaying().m_pauseTip, StreamText(QStringLiteral("L_TT_RESUME_PLAYING")));
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PAUSE, 0);
    EXPECT_FALSE(stream->IsPausedNow());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsPlayingNow(); }));
    EXPECT_EQ(Panel().GetNowPlaying().m_pauseTip, StreamText(QStringLiteral("L_TT_PAUSE_PLAYING")));
}

// The sleep timer's shutdown, answered Yes, reaches logind (on a private bus) as an interactive power-off.
TEST_F(MainPanelSound, TheSleepTimersShutdownReachesLogind)
{
    if (!kvtest::CPrivateLogind::CanRun())
        GTEST_SKIP() << "dbus-daemon is not installed";
    constexpr int kShutdown = 3;
    kvtest::CPrivateLogind logind;
    ASSERT_TRUE(logind.StartBus());
    ASSERT_TRUE(logind.StartLogind(false));
    Panel().SetPowerActionRunner(nullptr);
    m_prompts->m_answer = kAnswerYes;
    ASSERT_TRUE(Panel().StartShutdownTimer(SleepTimer(kShutdown, 0, 1)));
    Tick(60);
    EXPECT_EQ(logind.Calls(), QStringList{QStringLiteral("PowerOff 1 +auth")});
}

// The logind of the test above, in a process of its own.
TEST(PowerChild, FakeLogind)
{
    kvtest::RunFakeLogindChild();
}
