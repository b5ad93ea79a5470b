// The main panel's Last.fm streams: one at a time, tuned right after they are made, and moved to their next track
// (or to a track picked from the menu) before each play.
#include "audio/lastfm_station_picker.h"
#include "audio/lastfm_stream.h"
#include "audio/stream_factory.h"
#include "audio/stream_services.h"
#include "core/system/user_prompts.h"
#include "mainwindow/lastfm/lastfm_dialog_prompts.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "stations/station.h"

using streams::StreamText;

namespace {

CLastFM* AsLastFm(CStream* stream)
{
    return dynamic_cast<CLastFM*>(stream);
}

} // namespace

CStream* CMainDlg::StartLastFmStation(const CStation* station, bool play, bool scheduled)
{
    for (const auto& open : m_streams) {
        if (AsLastFm(open.get())) {
            ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_LASTFM_SINGLE_STREAM_ONLY")),
                               EMessageBoxIcon::Information);
            return nullptr;
        }
    }
    // The pickers and the log-in are the dialogs unless the program installed others before.
    if (!GetLastFmStationPicker())
        CLastFmDialogPrompts::Install();

    CStream* previous = m_currentStream;
    ClearNowPlaying(m_currentStream != nullptr);
    DeactivateStream(m_currentStream, false);
    const auto restorePrevious = [&] {
        if (IsStreamOpen(previous) && !m_currentStream)
            MakeCurrent(previous, true);
    };

    std::unique_ptr<CStream> made = MakeStream(GetSafeHwnd(), station, true);
    CLastFM* lastFm = AsLastFm(made.get());
    if (!lastFm) {
        restorePrevious();
        return nullptr;
    }
    made->SetBackground(!play);
    AddStream(std::move(made));
    const bool tuned = lastFm->TuneStation(station->GetFirstURL(), QString(), GetSafeHwnd());
    if (!IsStreamOpen(lastFm)) {
        restorePrevious(); // closed while it tuned
        return nullptr;
    }
    if (!tuned) {
        RemoveStream(lastFm, true);
        restorePrevious();
        return nullptr;
    }
    (void)scheduled; // a Last.fm station is no station of a schedule: one try, as a person's start
    if (!PlayLastFmTrack(lastFm, 0, true)) {
        restorePrevious();
        return nullptr;
    }
    return lastFm;
}

bool CMainDlg::PlayLastFmTrack(CStream* stream, int menuCommand, bool makeCurrent)
{
    CLastFM* lastFm = IsStreamOpen(stream) ? AsLastFm(stream) : nullptr;
    if (!lastFm)
        return false;
    const bool moved = menuCommand != 0 ? lastFm->PlayMenuTrack(menuCommand) : lastFm->PlayNextTrack(true);
    if (!IsStreamOpen(lastFm))
        return false;
    if (!moved) {
        // Nothing (more) to play: the stream has ended.
        if (menuCommand == 0)
            CloseStream(lastFm, true);
        return false;
    }
    CPlayStep step{lastFm, makeCurrent, true, false};
    if (!PlayStream(step))
        return false;
    lastFm->SetTrackPlayed(true);
    return true;
}

bool CMainDlg::OnLastFmStreamEnded(CStream* stream)
{
    CLastFM* lastFm = AsLastFm(stream);
    if (!lastFm)
        return false;
    if (m_closing || m_suspended || lastFm->IsFadingOut() || lastFm->IsConnecting() || lastFm->IsPlayingNow())
        return true;
    PlayLastFmTrack(lastFm, 0, lastFm == m_currentStream);
    return true;
}
