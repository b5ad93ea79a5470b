// CMainDlg: recording-device stations, the question how a recorded station stops, the recording-device choice
// the streams ask for, and what the other stream kinds need of the panel: the RealMedia players' windows, the
// Live365 service host and current-stream test, and the Live365 station page's notice.
#include <QtWidgets/QApplication>

#include "audio/device_stream.h"
#include "audio/live365_stream.h"
#include "audio/real_audio.h"
#include "audio/real_player_stream.h"
#include "audio/stream_factory.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/panel/main_dlg_seams_setup.h"
#include "mainwindow/players/real_player_wnd.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "stations/station.h"
#include "uiframework/ui_profile.h"

CStream* CMainDlg::OpenDeviceStation(const CStation& station)
{
    for (const auto& open : m_streams) {
        if (open->GetTypeId() == typeid(CDeviceStream))
            return nullptr;
    }
    InstallRecordDeviceChoice();
    std::unique_ptr<CStream> made = MakeStream(GetSafeHwnd(), &station, true);
    if (!made)
        return nullptr;
    CStream* stream = made.get();
    AddStream(std::move(made));
    // The current stream by pointer only: a device plays nothing that the now-playing view could show.
    CStream* previous = m_currentStream;
    m_currentStream = stream;
    if (!stream->StartRecording(true)) {
        // A device that did not start (its failure was told) is no stream that shows as playing.
        CloseStream(stream, true);
        if (IsStreamOpen(previous))
            MakeCurrent(previous, true);
        return nullptr;
    }
    return stream;
}

int CMainDlg::AskStopRecording()
{
    if (m_stopRecordingAsker)
        return m_stopRecordingAsker();
    CStopRecordingDlg dlg(this);
    return dlg.exec() == QDialog::Accepted ? dlg.m_option : -1;
}

void CMainDlg::InstallStreamKinds()
{
    CRealPlayerWnd::Install();
    // A device stream opened by any way (a schedule, a session) asks the person through the panel's dialog.
    InstallRecordDeviceChoice();
    // The play lists come from the same host as the play addresses (Live365PlayUrl).
    CLive365Stream::SetServiceHost(CUIProfile::GetProfileString(QString::fromLatin1(PanelMsg::kLive365Section),
                                                                QString::fromLatin1(PanelMsg::kLive365HostEntry),
                                                                QString::fromLatin1(PanelMsg::kLive365DefaultHost)));
}

void CMainDlg::RemoveStreamKinds()
{
    CloseRealPlayerWindow();
    CRealPlayerWnd::Uninstall();
}

void CMainDlg::WireStreamKind(CStream& stream)
{
    if (auto* live365 = dynamic_cast<CLive365Stream*>(&stream))
        live365->SetCurrentTest([this](const CStream* s) { return s && s == m_currentStream; });
}

void CMainDlg::OnLive365PageRead(win::WPARAM stream)
{
    // The page named the station: the currently-playing list shows the new name.
    if (OpenStreamOf(stream) && m_playingList && m_currentView == static_cast<QWidget*>(m_playingList))
        RefillPlayingList();
}

CRealPlayerStream* CMainDlg::FindRealPlayerStream() const
{
    for (const auto& open : m_streams) {
        if (auto* real = dynamic_cast<CRealPlayerStream*>(open.get()))
            return real;
    }
    return nullptr;
}

bool CMainDlg::ShowRealPlayerWindow()
{
    CRealPlayerStream* real = FindRealPlayerStream();
    CRealAudio* player = real ? real->GetWindow() : nullptr;
    if (!player)
        return false;
    player->Show(true);
    return true;
}

CMainDlg::ERealMediaStep CMainDlg::ApplyRealMediaRule(const CStation* station, bool scheduled, CStream*& reused)
{
    reused = nullptr;
    CRealPlayerStream* real = FindRealPlayerStream();
    const bool needsPlayer = station->IsRealMedia();
    // The one RealMedia player takes the next RealMedia station.
    if (real && needsPlayer) {
        CStream* previous = m_currentStream;
        real->StopPlaying(true);
        RefreshStreamRows(real);
        real->SetStation(*station);
        real->ResetPlayState();
        CPlayStep step{real, true, true, scheduled};
        PlayStream(step);
        reused = step.stream;
        if (!reused && IsStreamOpen(previous) && !m_currentStream)
            MakeCurrent(previous, true);
        return ERealMediaStep::Reused;
    }
    const bool mixes = (real && !needsPlayer) || (!real && needsPlayer && GetStreamCount() > 0);
    if (mixes && !Settings().IsInternalPlayerMultiStream()) {
        if (AskUser(QString(), streams::StreamText(QStringLiteral("L_MESS_REAL_MEDIA_SINGLE")),
                    EQuestionButtons::YesNoCancel) != kAnswerYes)
            return ERealMediaStep::Cancelled;
        CloseAllStreams(true);
    }
    return ERealMediaStep::MakeNew;
}
