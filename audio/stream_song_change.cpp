// CStream: a new title becomes a new song; the old song is finished (recording split, track list, queue) and
// the album cover of the new one is asked for.
#include <cmath>

#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "audio/stream_title_split.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "media/album_cover_worker.h"
#include "media/lastfm_session.h"
#include "media/track_queue.h"
#include "stations/station.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

void CStream::OnMetaData()
{
    // A copy taken under the tag lock: the engine's sync thread may be writing the next title meanwhile.
    const MetaInfo meta = GetMetaInfo();
    if (!m_lastMeta.Text.isEmpty() && m_lastMeta.Text == meta.Text)
        return;
    if (meta.Title.isEmpty())
        return;
    CStation& station = GetStation();
    const CStreamTitleParts parts = SplitStreamTitle(meta.Title, station.m_tagFormat);
    if (parts.artist.isEmpty() && parts.title.isEmpty())
        return;
    if ((!m_currentSong.GetArtist().isEmpty() || !m_currentSong.GetTitle().isEmpty()) &&
        m_currentSong.GetArtist() == parts.artist && m_currentSong.GetTitle() == parts.title)
        return; // the same song goes on
    m_newSong.Clear();
    m_newSong.SetArtist(parts.artist);
    m_newSong.SetTitle(parts.title);
    m_newSong.SetStationName(GetStreamName());
    m_newSong.MakeSongID();
    if (GetStreamServices().isSongExcluded(m_newSong)) {
        m_newSong.Clear();
        return;
    }

    // Where the new song begins: the old one's recording ends exactly there.
    CStreamPlace place;
    place.sound = meta.SoundPosition;
    place.download = meta.DownloadPosition;
    const bool firstOfChannel = m_songStart.sound == CStreamPlace::kUnknown && m_currentSong.GetArtist().isEmpty() &&
        m_currentSong.GetTitle().isEmpty();
    if (firstOfChannel && place.sound == CStreamPlace::kUnknown && place.download == CStreamPlace::kUnknown)
        place = {0, 0}; // the title read at the start names what has played since the channel began
    m_changePlace = place;
    // The finished song goes to scrobbling with the length heard, before the recording's split at the change makes
    // the incoming song the current one.
    MeasureSongLength(place);
    ScrobbleSong();
    OnSongEnded();
    SendToOwner(StreamMsg::UM_SONG_FINISHED, 0);
    m_changePlace.reset();

    m_currentSong = m_newSong;
    m_currentSong.SetDuration(static_cast<std::int32_t>(meta.Duration));
    m_songStart = place;
    m_songBytesRecorded = 0;
    StreamLog(QStringLiteral("OnMetaData=%1").arg(meta.Text));
    if (station.m_downloadAlbumCovers != 0)
        DownloadAlbumCover(m_currentSong);
    m_lastMeta = meta;
    PostToOwner(StreamMsg::UM_NEW_SONG, 1);
}

double CStream::SongSecondsUntil(const CStreamPlace& place) const
{
    if (place.sound == CStreamPlace::kUnknown || m_songStart.sound == CStreamPlace::kUnknown ||
        place.sound < m_songStart.sound)
        return m_songSeconds;
    return static_cast<double>(place.sound - m_songStart.sound) / kSoundBytesPerSecond;
}

void CStream::MeasureSongLength(const CStreamPlace& place)
{
    // The length heard, to the sample where the title changed; the seconds counted when that place is unknown.
    m_currentSong.SetDuration(static_cast<std::int32_t>(std::lround(SongSecondsUntil(place))));
    m_currentSong.SetBytesRecorded(m_songBytesRecorded);
}

void CStream::OnSongEnded()
{
    MeasureSongLength(m_changePlace.value_or(PlaceNow()));
    m_songSeconds = 0;
    if (!IsRecording()) {
        // The ring keeps the start of the new song for a recording begun later.
        if (m_changePlace && m_changePlace->download != CStreamPlace::kUnknown)
            m_recordBuffer.Empty(m_changePlace->download);
        else
            m_recordBuffer.Empty();
        return;
    }
    if (m_recordMode == kRecordModeCurrentSong) {
        StopRecording(false, true);
        return;
    }
    CStation& station = GetStation();
    if (station.m_noSplit) {
        WriteTrackListEntry();
        return;
    }
    m_splitCountdown = station.m_delaySeconds;
    if (m_splitCountdown != 0) {
        m_previousSong = m_currentSong;
        m_delayedCut = DelayedPlace(m_changePlace, m_splitCountdown);
        if (StreamSettings().GetFadeSplitDelays())
            StartFadeOut(station.m_delaySeconds * kSplitFadeMsPerSecond);
    } else {
        SplitRecording(false);
    }
}

CStream::CStreamPlace CStream::DelayedPlace(const std::optional<CStreamPlace>& change, int seconds) const
{
    CStreamPlace place;
    if (!change)
        return place;
    if (change->sound != CStreamPlace::kUnknown)
        place.sound = change->sound + static_cast<std::uint64_t>(seconds * kSoundBytesPerSecond);
    const double bytesPerSecond = DownloadBytesPerSecond();
    if (change->download != CStreamPlace::kUnknown && bytesPerSecond > 0)
        place.download = change->download + static_cast<std::uint64_t>(std::llround(seconds * bytesPerSecond));
    return place;
}

void CStream::TickSplitDelay()
{
    if (!IsRecording())
        return;
    const int countdown = m_splitCountdown;
    if (countdown > 0) {
        m_splitCountdown = countdown - 1;
        if (countdown == 1) {
            // The previous song ends where the title changed plus the delay, however far the download has run
            // ahead of the sound meanwhile.
            m_changePlace = m_delayedCut;
            m_delayedCut.reset();
            SplitRecording(true);
            m_changePlace.reset();
        } else if ((countdown - 1) % 10 == 0) {
            m_statusText = QStringLiteral("%1 %2").arg(StreamText(IDC_STATIC_SPLIT_DELAY)).arg(countdown - 1);
            SetMainStatusText(m_statusText, 1);
        }
    }
    if (m_splitCountdown == 0 && IsTimeSplitActive()) {
        const int minutes = StreamSettings().GetSplitTimeValue();
        if (minutes != 0 && m_recordedSeconds >= minutes * 60)
            RestartRecording();
    }
}

// ---- Last.fm and the track queue. ----

bool CStream::CanScrobble() const
{
    // Submissions are made with the scrobble session; whether a radio session exists does not matter to them.
    const auto session = GetLastFmSession();
    return m_station && m_station->GetScrobble() && session && !session->GetScrobbleSessionKey().isEmpty();
}

void CStream::ConnectLastFm()
{
    if (const auto session = GetLastFmSession())
        session->LoginFromSettings(false);
}

void CStream::ResetLastFmSession()
{
    if (const auto session = GetLastFmSession())
        session->ResetSession();
}

void CStream::ScrobbleSong()
{
    const bool stationScrobbles = StreamSettings().GetLastFMScrobbling() && GetStation().GetScrobble();
    if (!stationScrobbles && !m_scrobbleThisSong)
        return;
    const auto session = GetLastFmSession();
    if (session && session->GetLoginAttempts() == 0)
        ConnectLastFm();
    // A log-in under way decides on the queue's thread whether the song goes out.
    if (session && (!session->GetScrobbleSessionKey().isEmpty() || session->IsLoginPending()))
        QueueScrobble(m_currentSong);
    m_scrobbleThisSong = false;
}

void CStream::QueueScrobble(CSong song)
{
    song.SetSaveTagsRequested(false);
    song.SetScrobbleRequested(true);
    PushTrack(song, GetNotifyWindow());
}

void CStream::QueueTagSave(CSong song)
{
    song.SetSaveTagsRequested(true);
    song.SetScrobbleRequested(false);
    PushTrack(song, GetNotifyWindow());
}

bool CStream::MatchesActivateWish() const
{
    return GetStreamServices().isActivateWish(m_currentSong);
}

bool CStream::MatchesRecordWish(const CSong& song) const
{
    return !IsRecording() && GetStreamServices().isRecordWish(song);
}

// ---- Album covers. ----

bool CStream::DownloadAlbumCover(const CSong& song, std::optional<int> source)
{
    if (!HasChannel() || !m_albumCoverWorker)
        return false;
    m_statusText = StreamText(L_STATUS_DOWNLOADING_ALBUM_COVER) + QStringLiteral("...");
    SetStatusLine(m_statusText);
    SendToOwner(StreamMsg::UM_COVER_DOWNLOAD_STATE, 1);
    CAlbumCoverRequest request;
    request.source = source.value_or(GetStation().m_downloadAlbumCovers);
    request.searchText = QStringLiteral("%1 - %2").arg(song.GetArtist(), song.GetTitle());
    request.artist = song.GetArtist();
    request.title = song.GetTitle();
    request.songId = song.GetSongID();
    request.flags = 0x0B;
    return m_albumCoverWorker->Request(request);
}

void CStream::ChooseAlbumCover(int index)
{
    if (!m_albumCoverWorker)
        return;
    if (m_albumCoverWorker->IsBusy())
        m_albumCoverWorker->Stop();
    const int count = m_albumCoverWorker->GetResultCount();
    if (!m_albumCoverWorker->GetChosenResult() || count < 1)
        return;
    SendStatusLine(StreamText(L_STATUS_DOWNLOADING_ALBUM_COVER));
    if (index >= 0 && index < count)
        m_albumCoverWorker->Choose(index);
}

void CStream::CancelAlbumCover()
{
    CWaitCursor wait;
    if (m_albumCoverWorker)
        m_albumCoverWorker->Stop();
    m_statusText.clear();
    SetStatusLine(m_statusText);
    SendToOwner(StreamMsg::UM_COVER_DOWNLOAD_STATE, 0);
}

bool CStream::IsAlbumCoverBusy() const
{
    return m_albumCoverWorker && m_albumCoverWorker->IsBusy();
}

void CStream::OnAlbumCover(win::WPARAM /*wParam*/, win::LPARAM /*lParam*/)
{
    if (!m_albumCoverWorker)
        return;
    IAlbumCoverWorker& worker = *m_albumCoverWorker;
    const auto result = worker.GetChosenResult();
    QString text;
    // A cover for a song that is no longer playing is dropped.
    if (!worker.IsBusy() && result && worker.GetRequestSongId() == m_currentSong.GetSongID()) {
        switch (worker.GetStatus()) {
        case IAlbumCoverWorker::kSucceeded:
            text = result->albumTitle;
            m_currentSong.SetTrackNumber(result->trackNumber);
            m_currentSong.SetCoverArt(result->imageFile);
            m_currentSong.SetAlbum(result->albumTitle);
            break;
        case IAlbumCoverWorker::kFailed:
            StreamLog(QStringLiteral("OnAlbumCover Error=%1").arg(worker.GetErrorText()));
            text = FormatPrintfText(StreamText(L_STATUS_PROBLEM_DOWNLOADING_ALBUM_COVER), {m_currentSong.GetArtist()});
            break;
        default: text = FormatPrintfText(StreamText(L_STATUS_NO_ALBUM_COVER), {m_currentSong.GetArtist()}); break;
        }
        // The heading alone is no lyrics: it would be written into the file's lyrics tag.
        m_currentSong.SetLyrics(worker.HasLyrics() ? worker.GetLyrics() : QString());
    }
    m_statusLine = text;
    worker.RunPendingRequest();
    SendToOwner(StreamMsg::UM_ALBUM_COVER_READY, 0);
}
