// The main panel's side of the frame's tray: a click on a song notification brings back the stream it announced,
// and the end of the session puts back the output volume the sleep timer faded.
#include "core/records/shutdown_timer.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "platform/audio/audio_engine.h"
#include "recording/system_shutdown.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"

using namespace paneltest;

namespace {

// A stream that plays without a server.
class CPlayingStream : public CStream
{
public:
    bool IsActive() override { return true; }
};

class MainPanelTray : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_frame = std::make_unique<CMainFrame>(nullptr);
        m_frame->SetMainPanel(&Panel());
    }
    void TearDown() override
    {
        while (TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification))
            delete popup;
        m_frame.reset();
        MainPanel::TearDown();
    }

    CStream* AddStream(const QString& id)
    {
        auto stream = std::make_unique<CPlayingStream>();
        stream->SetStation(Station(id, QStringLiteral("http://127.0.0.1:9/") + id));
        CStream* raw = stream.get();
        Panel().AddStream(std::move(stream));
        return raw;
    }

    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(MainPanelTray, AClickOnTheNotificationBringsBackTheStreamItAnnounced)
{
    m_settings.SetTrayToolTips(true);
    m_settings.SetShowTrayOSTip(false);
    CStream* announced = AddStream("A");
    CStream* other = AddStream("B");
    Panel().MakeCurrent(other, false);

    CSongNotification note;
    note.heading = "Station A";
    note.body = "Song";
    note.streamId = announced->GetStreamId();
    m_frame->ShowSongNotification(note);
    ASSERT_NE(TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification), nullptr);
    m_frame->OnNotificationClicked();
    EXPECT_EQ(Panel().GetCurrentStream(), announced);
    EXPECT_TRUE(kvtest::RunEventsUntil(
        [] { return TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification) == nullptr; }, 5000));

    // A stream that closed meanwhile is not looked for by what its memory holds now.
    Panel().MakeCurrent(other, false);
    Panel().RemoveStream(announced, false);
    m_frame->OnNotificationClicked();
    EXPECT_EQ(Panel().GetCurrentStream(), other);
}

TEST_F(MainPanelTray, TheEndOfTheSessionPutsBackTheOutputVolumeTheSleepTimerFaded)
{
    // Nothing faded yet: the volume the person set stays.
    audio::SetVolume(0.5f);
    m_frame->OnEndSession();
    EXPECT_FLOAT_EQ(audio::GetVolume(), 0.5f);

    // A sleep timer that shuts the machine down leaves it silent, until the session ends.
    audio::SetVolume(0.8f);
    m_prompts->m_answer = kAnswerYes;
    Panel().SetPowerActionRunner([](EPowerAction) { return true; });
    CShutdownTimer timer;
    timer.m_durationMins = 1;
    timer.m_action = 3; // shut down
    timer.m_fade.m_fadeSeconds = 10;
    timer.m_fade.m_fadeVolume = 2; // the output volume
    ASSERT_TRUE(Panel().StartShutdownTimer(timer));
    for (int i = 0; i < 60; ++i)
        win::SendMessage(Panel().GetSafeHwnd(), win::WM_TIMER, PanelMsg::kTickTimer, 0);
    ASSERT_FLOAT_EQ(audio::GetVolume(), 0.0f);
    m_frame->OnEndSession();
    EXPECT_FLOAT_EQ(audio::GetVolume(), 0.8f);
}
