// The main panel's side of the frame's tray windows: it keeps the open track-information or cover-art window on
// screen, shows the current stream's station and song in it, keeps its record and mute buttons and the tray icon
// in step with the streams, and brings back the stream a clicked notification announced. Without a frame (a panel
// on its own) every call does nothing.
#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "media/media_constants.h"
#include "platform/audio/audio_engine.h"
#include "stations/station.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

void CMainDlg::SetTrayFrame(CMainFrame* frame)
{
    m_trayFrame = frame;
}

CMainFrame* CMainDlg::TrayFrame() const
{
    if (m_trayFrame)
        return m_trayFrame;
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetMainFrame() : nullptr;
}

void CMainDlg::KeepTrayWindowsShown()
{
    if (CMainFrame* frame = TrayFrame())
        frame->KeepTrayWindowsVisible();
}

void CMainDlg::ShowTrayTrack()
{
    CMainFrame* frame = TrayFrame();
    if (!frame)
        return;
    // The last stream closed: the window no longer shows its song.
    if (!m_currentStream) {
        frame->ClearInfoTrack(true);
        return;
    }
    const QString name = m_currentStream->GetStation().GetName();
    frame->SetInfoCaption(name);
    frame->SetCoverCaption(name);
    frame->ShowInfoTrack(m_currentStream);
    // The cover follows once the frame takes the message; it checks that the stream is still open.
    win::PostMessage(frame->GetSafeHwnd(), frame::UM_UPDATE_COVER_WINDOWS,
                     reinterpret_cast<win::WPARAM>(m_currentStream), 0);
}

void CMainDlg::ShowTrayRecordButton(CStream* stream, int state)
{
    CMainFrame* frame = TrayFrame();
    if (!frame)
        return;
    const bool recording = state == media::kSongRecording;
    // One stream that stops leaves the recording icon while another still records.
    frame->SetTrayPlaying(recording || CountRecordingStreams() > 0);
    // The button records or stops the current stream: a stream in the background does not change it.
    if (stream != m_currentStream)
        return;
    frame->ShowFrameRecordState(state);
    const QString button = QString::fromLatin1(frame::kInfoRecordButton);
    frame->SetInfoButtonPicture(button,
                                QString::fromLatin1(recording ? frame::kStopRecordPicture : frame::kRecordPicture));
    frame->SetInfoButtonTip(button, Text(recording ? frame::L_TITLE_STOP_RECORDING : frame::L_TITLE_RECORD_SONG));
}

void CMainDlg::ShowTrayMuteButton(bool muted)
{
    CMainFrame* frame = TrayFrame();
    if (!frame)
        return;
    const QString button = QString::fromLatin1(frame::kInfoMuteButton);
    frame->SetInfoButtonPicture(button, QString::fromLatin1(muted ? frame::kMutedPicture : frame::kSoundPicture));
    frame->SetInfoButtonTip(button, Text(muted ? frame::L_MESS_RESTORE_SOUND : frame::L_MESS_MUTE_SOUND));
}

bool CMainDlg::ReturnToStream(std::uint32_t streamId)
{
    if (streamId == 0 || IsBusy())
        return false;
    for (const std::unique_ptr<CStream>& stream : m_streams) {
        if (stream->GetStreamId() != streamId)
            continue;
        if (stream.get() != m_currentStream)
            MakeCurrent(stream.get(), true);
        return stream.get() == m_currentStream;
    }
    return false;
}

void CMainDlg::RestoreNotedOutputVolume()
{
    // 0: the sleep timer never faded the output, so there is nothing of the person's to put back.
    if (m_savedOutputVolume > 0)
        audio::SetVolume(m_savedOutputVolume);
}
