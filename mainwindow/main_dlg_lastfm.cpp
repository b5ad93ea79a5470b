// The main panel's Last.fm streams: one at a time, tuned right after they are made, and moved to their next track
// (or to a track picked from the menu) before each play.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "audio/lastfm_station_picker.h"
#include "audio/lastfm_stream.h"
#include "audio/stream_factory.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/lastfm/lastfm_dialog_prompts.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/lastfm/tuned_station.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "stations/station.h"

using PanelMsg::ID_LASTFM_TRACK_FIRST;
using PanelMsg::ID_LASTFM_TRACK_LAST;
using streams::StreamText;

namespace {

CLastFM* AsLastFm(CStream* stream)
{
    return dynamic_cast<CLastFM*>(stream);
}

} // namespace

CStream* CMainDlg::StartLastFmStation(const CStation* station, bool play, bool scheduled)
{
    if (CStream* open = FindLastFmStream()) {
        // Yes gives up the open one for this one; the person may still keep it when it records.
        if (AskUser(QString(), StreamText(QStringLiteral("L_MESS_LASTFM_SINGLE_STREAM_ONLY")),
                    EQuestionButtons::YesNoCancel) != kAnswerYes)
            return nullptr;
        CloseStream(open, false);
        if (IsStreamOpen(open))
            return nullptr;
    }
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
    const bool tuned = lastFm->TuneStation(station->GetFirstURL(), CTunedStation::TuningTextOf(station), GetSafeHwnd());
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

void CMainDlg::InstallLastFmPrompts()
{
    // The log-in may be asked for before any Last.fm station starts (the log-in command, a scrobbled station).
    CLastFmDialogPrompts::InstallUnlessSet();
}

void CMainDlg::RemoveLastFmPrompts()
{
    CLastFmDialogPrompts::Uninstall();
}

bool CMainDlg::IsLastFmStream(const CStream* stream)
{
    return dynamic_cast<const CLastFM*>(stream) != nullptr;
}

CStream* CMainDlg::FindLastFmStream() const
{
    for (const auto& open : m_streams) {
        if (AsLastFm(open.get()))
            return open.get();
    }
    return nullptr;
}

bool CMainDlg::PlayLastFmTrack(CStream* stream, int command, bool makeCurrent)
{
    CLastFM* lastFm = IsStreamOpen(stream) ? AsLastFm(stream) : nullptr;
    if (!lastFm)
        return false;
    const bool picked = command >= ID_LASTFM_TRACK_FIRST && command <= ID_LASTFM_TRACK_LAST;
    const bool moved = picked ? lastFm->PlayMenuTrack(command) : lastFm->PlayNextTrack(command != 0);
    if (!IsStreamOpen(lastFm))
        return false;
    if (!moved) {
        // Nothing (more) to play: the stream has ended.
        if (!picked)
            CloseStream(lastFm, true);
        return false;
    }
    CPlayStep step{lastFm, makeCurrent, makeCurrent, false};
    return PlayStream(step);
}

void CMainDlg::NoteLastFmTrackStarted(CStream* stream)
{
    if (CLastFM* lastFm = AsLastFm(stream))
        lastFm->SetTrackPlayed(true);
}

void CMainDlg::FinishLastFmPlayStep(CStream* stream, bool notify)
{
    CLastFM* lastFm = IsStreamOpen(stream) ? AsLastFm(stream) : nullptr;
    if (!lastFm)
        return;
    // Only a track heard as the current stream started with its notice: a track changed in the background leaves
    // the selection alone.
    if (lastFm->HasTrackPlayed()) {
        lastFm->SetTrackPlayed(false);
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_SELECT_STREAM, reinterpret_cast<win::WPARAM>(lastFm), 0);
    }
    if (notify)
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_INFO_PAGE_REFRESH, 1, 0);
    RefreshStreamRows(lastFm);
}

bool CMainDlg::MoveLastFmStreamOn(CStream* stream)
{
    CLastFM* lastFm = AsLastFm(stream);
    return lastFm && lastFm->PlayNextTrack(true) && IsStreamOpen(lastFm);
}

QString CMainDlg::LastFmPlayFailure(CStream* stream)
{
    if (!AsLastFm(stream))
        return QString();
    // The stream's own error text names the failure (and the track's address, masked); its own box stayed shut
    // so that two failed tracks show one box.
    const QString text = stream->GetErrorText();
    return !text.isEmpty() ? text : FormatPrintfText(StreamText(QStringLiteral("L_MESS_FAILED_CONNECT")), {QString()});
}

void CMainDlg::ShowLastFmPlayFailure(const QString& failure)
{
    if (!failure.isEmpty())
        ShowUserMessageBox(QStringLiteral("Error"), failure, EMessageBoxIcon::Error);
}

void CMainDlg::PostLastFmStreamEnded(int command)
{
    if (CStream* lastFm = FindLastFmStream())
        win::PostMessage(GetSafeHwnd(), StreamMsg::UM_STREAM_ENDED, reinterpret_cast<win::WPARAM>(lastFm), command);
}

bool CMainDlg::OnLastFmStreamEnded(CStream* stream, win::LPARAM command)
{
    CLastFM* lastFm = AsLastFm(stream);
    if (!lastFm)
        return false;
    if (m_closing || m_suspended || lastFm->IsFadingOut() || lastFm->IsConnecting())
        return true;
    if (command == 0) {
        // The end of a track; a late report for a track that plays on changes nothing.
        if (lastFm->IsPlayingNow())
            return true;
    }
    // A skip or a menu pick fades the playing track out first; a track that ran out has nothing left to fade.
    lastFm->StopPlaying(lastFm->IsPlayingNow() && !lastFm->IsTimedOut());
    if (!IsStreamOpen(lastFm))
        return true;
    const bool current = lastFm == m_currentStream;
    if (PlayLastFmTrack(lastFm, static_cast<int>(command), current) && IsStreamOpen(lastFm))
        lastFm->SetAudible(current);
    return true;
}

std::vector<CLastFmMenuEntry> CMainDlg::LastFmTrackMenu()
{
    std::vector<CLastFmMenuEntry> entries;
    if (auto* lastFm = AsLastFm(FindLastFmStream()))
        lastFm->AddPlaylistMenu(entries, ID_LASTFM_TRACK_FIRST, ID_LASTFM_TRACK_LAST);
    if (entries.empty())
        entries.push_back({lastfmui::ID_LASTFM_NO_TRACKS, StreamText(QStringLiteral("L_MESS_NO_SONGS_FOUND"))});
    return entries;
}

void CMainDlg::FillLastFmTrackMenu(QMenu& menu)
{
    menu.clear();
    for (const CLastFmMenuEntry& entry : LastFmTrackMenu()) {
        // A track's "&" is its own text, not a mnemonic.
        QAction* action = menu.addAction(QString(entry.text).replace(u'&', QStringLiteral("&&")));
        const int command = entry.command;
        action->setEnabled(command != lastfmui::ID_LASTFM_NO_TRACKS);
        QObject::connect(action, &QAction::triggered, this,
                         [this, command] { win::SendMessage(GetSafeHwnd(), win::WM_COMMAND, command, 0); });
    }
}
