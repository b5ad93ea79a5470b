// The main panel's sound controls: mute and volume (both on the one global stream volume, so they act on every
// open stream at once), the record-mode commands and the record state of the current stream.
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include <QtWidgets/QSlider>

#include "audio/bass_error_text.h"
#include "audio/global_stream_volume.h"
#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "audio/tv_stream.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_panel_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "platform/audio/audio_engine.h"
#include "stations/db_stations.h"
#include "stations/station.h"

using streams::StreamLog;
using streams::StreamText;

namespace {

// The highest boost level a station may carry (custom presets by id above the three built-in ones).
constexpr int kMaxCompressorLevel = 7;

} // namespace

// A current TV stream is muted by its own switch. For the others, muting saves the global volume
// and sets it to 0, and unmuting puts the saved volume back. The return value is the mute state
// now in force.
bool CMainDlg::SetMute(bool mute)
{
    if (auto* tv = dynamic_cast<CTVStream*>(m_currentStream)) {
        if (mute != tv->IsMuted())
            tv->SetMute(mute);
        return tv->IsMuted();
    }
    // A repeated mute must stop here: a second pass would save the 0 set by the first one, and
    // unmuting would then restore silence.
    if (mute == m_muted)
        return mute;
    if (mute) {
        m_savedVolume = GetGlobalStreamVolume();
        // A negative saved volume means there is nothing to restore, so unmuting then leaves the
        // global volume as it is.
        SetGlobalStreamVolume(0);
    } else if (m_savedVolume >= 0) {
        SetGlobalStreamVolume(m_savedVolume);
    }
    m_muted = mute;
    ShowPanelControls();
    ShowTrayMuteButton(mute);
    // The volume is every stream's: the playing icon of each block follows it.
    for (CHtmlCurrentlyPlayingCtrl* page : NowPlayingPages())
        for (const auto& stream : m_streams)
            page->SetStatusImage(QString::fromUtf16(htmlpanels::kStatusPlaying), stream.get(), !mute);
    return mute;
}

int CMainDlg::SetVolume(int percent, bool store)
{
    // Unmuting comes first because it writes the saved volume back; done after the new value is
    // set, it would overwrite that value.
    SetMute(false);
    // Callers may pass a value outside the range, as StepVolume does: 98 plus a step of 5 arrives
    // as 103 and becomes 100.
    const int value = std::clamp(percent, 0, 100);
    SetGlobalStreamVolume(value);
    // A position set here is no move of the person's: the slider reports only their actions.
    m_volumeSlider->setValue(value);
    // Without store the volume changes for now only, and the settings keep the earlier value.
    if (store) {
        Settings().SetVolume(std::uint32_t(value));
        m_layoutChanged = true;
    }
    m_trayTipDirty = true;
    SetMainStatusText(FormatPrintfText(QStringLiteral("%s %u%%"),
                                       {StreamText(QStringLiteral("IDC_LABEL_VOLUME_APP")), QString::number(value)}),
                      1);
    return value;
}

void CMainDlg::StepVolume(int step)
{
    // The mute must end before the volume is read. With 60 saved and a step of 5, reading after
    // the restore gives 65; reading while muted would give 0 + 5.
    SetMute(false);
    SetVolume(GetGlobalStreamVolume() + step, true);
}

void CMainDlg::SetRecordModeCommand(bool split)
{
    if (!m_currentStream)
        return;
    // A recording device selected in the stations list records through its own stream.
    if (const CStation* selected = m_stationsList ? m_stationsList->GetSelectedStation() : nullptr;
        selected && selected->IsDeviceStation()) {
        // The message is handled later, when the list's selection may have changed, so it carries
        // its own clone of the station, kept alive by the shared pointer.
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_OPEN_DEVICE_STATION, 0, 0,
                         std::shared_ptr<const CStation>(selected->Clone()));
        return;
    }
    if (dynamic_cast<CTVStream*>(m_currentStream)) {
        ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_NO_TV_RECORDING")),
                           EMessageBoxIcon::Information);
        return;
    }
    CAppSettings& settings = Settings();
    // This message only informs: after it is closed the command goes on and still switches
    // splitting off for the station.
    if (!split && settings.HasSplitTime()) {
        ShowUserMessageBox(QString(),
                           FormatPrintfText(StreamText(QStringLiteral("L_MESS_TIME_SPLIT")),
                                            {QString::number(settings.GetSplitTimeValue())}),
                           EMessageBoxIcon::Information);
    }
    // The field is inverted: 1 means do not split. The record mode below is 0 for both commands,
    // so this field alone tells them apart, and both are set before a recording starts.
    m_currentStream->GetStation().m_noSplit = split ? 0 : 1;
    m_currentStream->SetRecordMode(0);
    // A stream that is recording already just takes the new settings, and a local file is never
    // set recording from here.
    if (!m_currentStream->IsRecording() && !dynamic_cast<CLocalStream*>(m_currentStream))
        m_currentStream->StartRecording(true);
}

// ---- Record state. ----

void CMainDlg::ShowRecordState(CStream* stream, int state)
{
    // The check compares the pointer with the open streams without following it, so a null or
    // already closed stream ends here before anything is read from it.
    if (!IsStreamOpen(stream))
        return;
    // The panel's controls describe the current stream only; the rows, the tray button and the
    // status image further down are updated for background streams too.
    if (stream == m_currentStream) {
        m_nowPlaying.m_levelMetersShown = true;
        m_nowPlaying.m_recordingShown = state == media::kSongRecording;
        ShowPanelControls();
    }
    // A recording just finished: the stream's song still names its file, which the song keeps in the history.
    const CSong& current = stream->GetCurrentSong();
    // The row can be null when the stream has no song listed. The IDs must also match, since the
    // stream may have moved on to its next song and that song's file must not be written into the
    // older row.
    CNowPlaying::CSongRow* row = LastSongRowOf(stream);
    if (state == media::kSongRecorded && row && current.GetSongID() == row->song.GetSongID() &&
        !current.GetFilePath().isEmpty()) {
        row->song.SetFilePath(current.GetFilePath());
        if (m_songList) {
            m_songList->SetRecordedFile(row->song.GetSongID(), current.GetFilePath());
            // The song's end counted its length last; the tick may not have come since.
            if (current.GetDuration() > 0)
                m_songList->UpdateElapsed(row->song.GetSongID(), current.GetDuration());
        }
    }
    SetSongState(stream, state);
    RefreshStreamRows(stream);
    ShowTrayRecordButton(stream, state);
    if (state == media::kSongRecording || state == media::kSongRecorded)
        for (CHtmlCurrentlyPlayingCtrl* page : NowPlayingPages())
            page->SetStatusImage(QString::fromUtf16(htmlpanels::kStatusRecord), stream, state == media::kSongRecording);
}

// Works the state out afresh from the current stream, for callers such as CloseStream, after which
// there may be no current stream left.
void CMainDlg::RefreshRecordState()
{
    if (!m_currentStream) {
        m_nowPlaying.m_recordingShown = false;
        ShowPanelControls();
        ShowTrayRecordButton(nullptr, 0);
        return;
    }
    // Recording is tested first because a recording stream is normally active as well. The
    // finished-recording state never comes from here, so this path does not touch a song's file
    // name.
    const int state = m_currentStream->IsRecording() ? media::kSongRecording
        : m_currentStream->IsActiveInt()             ? media::kSongPlaying
                                                     : 0;
    ShowRecordState(m_currentStream, state);
}

// ---- Dynamic boost and equaliser. ----

QString CMainDlg::GetDynamicBoostText(const CStation& station)
{
    // Only the low 16 bits hold the level: 0x00010002 is read as 2, the medium text. Custom levels
    // from 4 up have no text here and give an empty string.
    switch (station.m_compressorLevel & 0xFFFF) {
    case 0: return StreamText(QStringLiteral("L_STATUS_DB_OFF"));
    case 1: return StreamText(QStringLiteral("L_STATUS_DB_LOW"));
    case 2: return StreamText(QStringLiteral("L_STATUS_DB_MEDIUM"));
    case 3: return StreamText(QStringLiteral("L_STATUS_DB_HIGH"));
    default: return QString();
    }
}

const CStreamEqualizer* CMainDlg::GetEqualizerOf(CStream* stream) const
{
    // The open check must stay on the left: it keeps a closed stream from being dereferenced.
    // Callers get null both for a closed stream and for an equaliser that is off.
    return IsStreamOpen(stream) && stream->IsEqualizerOn() ? &stream->GetEqualizer() : nullptr;
}

// The stream must be open, which ApplyCompressor checks before calling. Switching off is done
// before the activity test, so it reaches an inactive stream too, while new gains are given to
// active streams only.
void CMainDlg::ApplyEqualizer(CStream* stream)
{
    CStreamEqualizer::CGains gains{};
    if (Settings().GetEqualizerValues(gains.data(), CStreamEqualizer::kBands) <= 0) {
        stream->EnableEqualizer(nullptr);
        return;
    }
    if (!stream->IsActiveInt())
        return;
    if (!stream->EnableEqualizer(&gains))
        StreamLog(QStringLiteral("The equaliser could not be set: ") + GetBassErrorText(0));
}

// Sets the boost on a stream, with null standing for the current one. PlayStream calls it with the
// station's stored level after each successful start, so the equaliser is applied on that path as
// well.
void CMainDlg::ApplyCompressor(CStream* stream, int level)
{
    if (!stream)
        stream = m_currentStream;
    if (!IsStreamOpen(stream))
        return;
    // The stream counts as unboosted until the very end, so each early return below leaves its
    // level at 0.
    stream->SetCompressorLevel(0);
    // The equaliser and the boost are separate effects: choosing one never drops the other.
    ApplyEqualizer(stream);
    if (stream->GetHandle() == 0 || stream->HasNoStation())
        return;
    const bool hasEffect = stream->GetFxHandle() != 0;
    // Level 0 goes on only if there is an effect to remove; otherwise nothing is stored. Negative
    // levels and those above 7 are turned away.
    if (!((level >= 1 && level <= kMaxCompressorLevel) || (level == 0 && hasEffect)))
        return;
    CStation& station = stream->GetStation();
    const auto storeLevel = [&](int stored) {
        // Replaces the low word and keeps the high one: 0x00020003 with level 1 stored becomes
        // 0x00020001. The cast to unsigned keeps the masking clear of the sign bit.
        station.m_compressorLevel = int((quint32(station.m_compressorLevel) & 0xFFFF0000u) | quint32(stored));
        // The stream's own station takes the level in either case; the database is written only
        // for a station that is not new.
        if (!station.IsNew())
            CDBStations().SetCompressorLevel(station);
    };
    if (level == 0) {
        stream->RemoveOwnFx();
        storeLevel(0);
        return;
    }
    // An effect already on the stream is reused, so going from level 1 to level 2 changes its
    // parameters without adding a second compressor.
    if (!hasEffect && stream->SetFx(audio::FX_DX8_COMPRESSOR, 0) == 0) {
        ShowUserMessageBox(QString(), GetBassErrorText(0), EMessageBoxIcon::Error);
        return;
    }
    audio::CompressorParams params;
    // The present values are read first, so that a custom level with no preset found writes back
    // what the effect already has.
    stream->GetFxParameters(&params);
    CAppSettings& settings = Settings();
    // Levels 1 to 3 are the built-in presets; from 4 to 7 the level itself is the id of a custom
    // preset.
    const CBassCompressor* preset = level == 1 ? &settings.GetCompressorLow()
        : level == 2                           ? &settings.GetCompressorMedium()
        : level == 3                           ? &settings.GetCompressorHigh()
                                               : settings.FindCustomCompressor(std::uint32_t(level));
    if (preset) {
        // The values are matched by position, so this order must stay the same as the one
        // GetParameters fills.
        const std::array<float, 6> values = preset->GetParameters();
        params.fGain = values[0];
        params.fAttack = values[1];
        params.fRelease = values[2];
        params.fThreshold = values[3];
        params.fRatio = values[4];
        params.fPredelay = values[5];
    }
    if (!stream->SetFxParameters(&params))
        return;
    // The level is recorded on the stream and the station only once the effect has accepted the
    // parameters.
    stream->SetCompressorLevel(level);
    storeLevel(level);
}

// ---- Pause. ----

bool CMainDlg::CanPause(const CStream* stream)
{
    // Only local files and Last.fm streams can be paused; for other streams TogglePause does
    // nothing.
    return dynamic_cast<const CLocalStream*>(stream) != nullptr || IsLastFmStream(stream);
}

void CMainDlg::TogglePause()
{
    if (!m_currentStream || !CanPause(m_currentStream))
        return;
    if (m_currentStream->IsPausedNow()) {
        m_currentStream->PlayChannel(false);
        // The tip names what the next press will do, not the present state, so it changes together
        // with the channel.
        m_nowPlaying.m_pauseTip = StreamText(QStringLiteral("L_TT_PAUSE_PLAYING"));
    } else {
        if (m_currentStream->IsPlayingNow())
            m_currentStream->PauseChannel();
        m_nowPlaying.m_pauseTip = StreamText(QStringLiteral("L_TT_RESUME_PLAYING"));
    }
    ShowPanelControls();
}
