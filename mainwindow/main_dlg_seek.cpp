// The main panel's sliders (volume, and the play position of a local file), the seek step, and the small stream
// operations the HTML panels reach by a stream's text. Positions are whole seconds of the song; a seek goes to
// the song's decoded byte rate times the seconds, and only once that rate is known (a file whose length the
// engine has not told yet would otherwise jump to its start).
#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "audio/header_info.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "platform/audio/audio_engine.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "stations/station_id.h"

namespace {

QString FormatSliderTime(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

void CMainDlg::OnVolumeScroll(int position)
{
    win::PostMessage(GetSafeHwnd(), PanelMsg::UM_SET_VOLUME, win::WPARAM(position), 1);
}

CLocalStream* CMainDlg::SeekableLocalStream() const
{
    auto* local = dynamic_cast<CLocalStream*>(m_currentStream);
    if (!local || !local->IsPlayingNow())
        return nullptr;
    return local->GetCurrentSong().GetDecodedByteRate() > 0 ? local : nullptr;
}

void CMainDlg::SeekTo(CLocalStream& stream, int seconds)
{
    const std::uint64_t rate = stream.GetCurrentSong().GetDecodedByteRate();
    stream.SetPosition(audio::QWORD(std::max(seconds, 0)) * rate, audio::POS_BYTE);
}

void CMainDlg::OnPositionScroll(int code, int position)
{
    CLocalStream* stream = SeekableLocalStream();
    if (!stream)
        return;
    switch (code) {
    case PanelMsg::SB_LINELEFT:
    case PanelMsg::SB_LINERIGHT:
        m_sliderDragging = true;
        SeekTo(*stream, position);
        m_sliderDragging = false;
        break;
    case PanelMsg::SB_THUMBPOSITION:
        SeekTo(*stream, position);
        m_sliderDragging = false;
        break;
    case PanelMsg::SB_THUMBTRACK:
        // Only the label follows the thumb: the seek waits for its release.
        m_playedText = FormatSliderTime(position);
        m_sliderDragging = true;
        ShowPanelControls();
        break;
    default: break;
    }
}

void CMainDlg::SeekStep()
{
    const bool wasSeeking = m_seeking;
    m_seeking = true;
    if (CLocalStream* stream = SeekableLocalStream()) {
        // The slider moves one step on and the file goes where the slider now stands.
        const int position = m_positionSlider->value() + 1;
        m_positionSlider->setValue(position);
        SeekTo(*stream, position);
    }
    m_seeking = wasSeeking;
}

void CMainDlg::UpdatePositionSlider()
{
    if (m_sliderDragging || m_seeking)
        return;
    auto* local = dynamic_cast<CLocalStream*>(m_currentStream);
    if (!local) {
        m_positionSlider->hide();
        return;
    }
    const int duration = local->GetCurrentSong().GetDuration();
    m_positionSlider->setRange(0, std::max(duration, 0));
    m_positionSlider->setValue(local->GetPlayedSeconds());
}

bool CMainDlg::SaveStreamAsStation(CStream* stream)
{
    if (!IsStreamOpen(stream) || stream->HasNoStation())
        return false;
    CDBStations database;
    if (database.StationExists(stream->GetStation(), false))
        return false;
    CStation station(stream->GetStation());
    bool favourite = false;
    if (m_seams.NewStation(station, favourite) != kAnswerOk)
        return false;
    station.m_id = MakeStationID(station);
    if (!database.AddStation(station, favourite))
        return false;
    win::SendMessage(GetSafeHwnd(), PanelMsg::UM_REFRESH_CURRENT, 0, 0, std::make_shared<const CStation>(station));
    if (favourite)
        win::SendMessage(GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, frame::kViewFavorites);
    return true;
}

int CMainDlg::CloseStreamByText(const QString& text)
{
    CStream* stream = FindStreamByText(text);
    return stream ? CloseAnyStream(stream, false) : 1;
}

void CMainDlg::StopRecordingByText(const QString& text)
{
    if (CStream* stream = FindStreamByText(text))
        StopStreamRecording(stream);
}

bool CMainDlg::EditStreamStationByText(const QString& text)
{
    CStream* stream = FindStreamByText(text);
    return stream && SaveStreamAsStation(stream);
}

// ---- What the frame's menus ask of the current stream. ----

bool CMainDlg::IsAlbumCoverDownloading() const
{
    return m_currentStream && m_currentStream->IsAlbumCoverBusy();
}

bool CMainDlg::HasBufferedData() const
{
    return m_currentStream && m_currentStream->HasBufferedData();
}

bool CMainDlg::IsCurrentStreamRecording() const
{
    return m_currentStream && m_currentStream->IsRecording();
}

bool CMainDlg::HasTagData() const
{
    return !GetTagData().isEmpty();
}

QString CMainDlg::GetTagData() const
{
    // The header tags as the stream read them last (ICY or HTTP headers, WMA header tags, Ogg comments); read
    // under the stream's tag lock, since the engine's threads write them.
    return m_currentStream ? m_currentStream->GetHeaderInfo().Text : QString();
}

void CMainDlg::RefreshHtmlViews()
{
    // The information page is not part of this panel yet: only the now-playing page is rebuilt.
    if (CHtmlCurrentlyPlayingCtrl* page = GetPlayingHtmlView())
        page->RefreshNowPlaying(false);
    DeleteGeneratedPages();
}
