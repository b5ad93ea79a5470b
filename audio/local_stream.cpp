/*
 * Plays a file from disk as a stream: Play opens it and starts the channel, then PlayOpened copies
 * length, rates and state into the current song and sets up the station. How far the song was
 * heard is written into the song while the channel still answers, because FreeChannel scrobbles
 * before it lets the channel go. m_ended, set by the end sync, tells a song that finished from one
 * that was cut short once the position can no longer be read.
 */
#include "audio/local_stream.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "audio/bass_error_text.h"
#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/media_constants.h"
#include "stations/station.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

namespace {

// PlayOpened copies this into the station, so a change takes effect with the next file that
// starts.
std::atomic<bool> s_scrobbleLocalFiles{false};

// What DownloadCoverArtLocalFiles asks for.
enum ELocalCover { kEmbeddedOnly = 0, kEmbeddedElseService = 1, kAlwaysService = 2 };

// Kilobits per second of `bytes` over `ms`, rounded; at least 1 for a file with sound, 0 without either.
int KbpsOf(std::int64_t bytes, std::uint64_t ms)
{
    if (bytes <= 0 || ms == 0)
        return 0;
    // Bits per millisecond equal kilobits per second: 4,000,000 bytes over 250,000 ms give 128. 10
    // bytes over 1,000 ms would round to 0 and are raised to 1.
    return std::max(1, static_cast<int>(double(bytes) * 8.0 / double(ms) + 0.5));
}

} // namespace

CLocalStream::CLocalStream() = default;

CLocalStream::~CLocalStream()
{
    // Tags edited while the file played would be lost with a stream deleted before it stopped: the file is
    // let go first, then they are written.
    if (m_pendingTagSong) {
        // This class's own FreeChannel would queue the tags and reset the pointer, and the next
        // line would then dereference null.
        CBass::FreeChannel();
        QueueTagSave(*m_pendingTagSong);
    }
}

void CLocalStream::SetScrobbleLocalFiles(bool on)
{
    s_scrobbleLocalFiles = on;
}

bool CLocalStream::GetScrobbleLocalFiles()
{
    return s_scrobbleLocalFiles;
}

bool CLocalStream::IsPlaying()
{
    return HasChannel() && audio::ChannelIsActive(GetHandle()) == audio::ACTIVE_PLAYING;
}

const char* CLocalStream::GetTags(DWORD)
{
    return "";
}

bool CLocalStream::QuickRecord(bool)
{
    return false;
}

bool CLocalStream::StartRecording(bool)
{
    return false;
}

void CLocalStream::StopPlaying(bool fade)
{
    CStream::StopPlaying(fade && StreamSettings().GetFadeMusicFiles());
}

int CLocalStream::GetSongSeconds() const
{
    const DWORD handle = m_hChannel;
    // A missing handle is mapped to the engine's error value, so one test covers both cases.
    const QWORD position = handle ? audio::ChannelGetPosition(handle, audio::POS_BYTE) : QWORD(-1);
    if (position == QWORD(-1))
        return 0;
    return static_cast<int>(audio::ChannelBytes2Seconds(handle, position));
}

void CLocalStream::NoteSecondsPlayed()
{
    if (!HasChannel())
        return;
    // Once the channel has freed itself the position query fails; an ended song then counts as
    // heard in full, while any other keeps the seconds noted earlier.
    if (audio::ChannelGetPosition(GetHandle(), audio::POS_BYTE) != QWORD(-1))
        m_currentSong.SetSecondsPlayed(GetSongSeconds());
    else if (m_ended)
        m_currentSong.SetSecondsPlayed(m_currentSong.GetDuration());
}

bool CLocalStream::StopChannel()
{
    NoteSecondsPlayed();
    return CStream::StopChannel();
}

void CLocalStream::OnEndSync(audio::HSYNC handle, DWORD channel, std::uintptr_t data)
{
    // Set before the base handler runs, so that whatever it sets off already finds the song marked
    // as ended.
    m_ended = true;
    CStream::OnEndSync(handle, channel, data);
}

int CLocalStream::GetPlayedSeconds() const
{
    return GetSongSeconds();
}

void CLocalStream::FreeChannel()
{
    NoteSecondsPlayed();
    ScrobbleSong();
    CStream::FreeChannel();
    // Only now is the file no longer open for playing, so the tags can be written into it.
    if (m_pendingTagSong) {
        QueueTagSave(*m_pendingTagSong);
        // Cleared so that neither a second call nor the destructor queues the same tags again.
        m_pendingTagSong.reset();
    }
    m_endAnnounced = false;
    m_ended = false;
}

void CLocalStream::SetPendingTagSong(const CSong& song)
{
    m_pendingTagSong = std::make_unique<CSong>(song);
}

DWORD CLocalStream::CreateFileStream(const QString& path, DWORD flags)
{
    // A new channel would overwrite the handle of the one already held, so the call is refused.
    if (HasChannel())
        return 0;
    const DWORD handle = audio::StreamCreateFile(false, path.toUtf8().constData(), 0, 0, flags);
    if (handle)
        m_hChannel = handle;
    return handle;
}

DWORD CLocalStream::CreateAacFileStream(const QString& path, DWORD flags)
{
    if (HasChannel())
        return 0;
    const DWORD handle = audio::AacStreamCreateFile(false, path.toUtf8().constData(), 0, 0, flags);
    if (handle) {
        m_hChannel = handle;
        m_streamKind = BASS::kStreamAac;
    }
    return handle;
}

void CLocalStream::OpenFile(const QString& path)
{
    constexpr DWORD flags = audio::STREAM_AUTOFREE;
    // A flag left from an earlier file could make this one count as heard in full.
    if (!HasChannel())
        m_ended = false;
    // HasChannel is tested before the error code: with an existing channel CreateFileStream makes
    // no engine call, so the code would belong to some earlier one. Only ERROR_FILEFORM leads on
    // to the next creator; a file that cannot be opened ends the search here.
    if (CreateFileStream(path, flags) || HasChannel() || audio::ErrorGetCode() != audio::ERROR_FILEFORM)
        return;
    const QByteArray utf8 = path.toUtf8();
    if (CreateWmaFileStream(false, utf8.constData(), 0, 0, flags) || audio::ErrorGetCode() != audio::ERROR_FILEFORM)
        return;
    CreateAacFileStream(path, flags);
}

bool CLocalStream::OpenAndPlay(const QString& path, bool play)
{
    OpenFile(path);
    if (!HasChannel())
        return false;
    return !play || audio::ChannelPlay(GetHandle(), false);
}

std::uint64_t CLocalStream::GetLengthMs()
{
    const QWORD length = GetLength(audio::POS_BYTE);
    if (length == QWORD(-1))
        return 0;
    // Rounds to the nearest millisecond: 0.9996 s becomes 1000, not 999.
    return static_cast<std::uint64_t>(Bytes2Seconds(length) * 1000.0 + 0.5);
}

int CLocalStream::GetFileBitrate()
{
    return KbpsOf(GetFilePosition(audio::FILEPOS_END), GetLengthMs());
}

void CLocalStream::ReportPlayFailure()
{
    const QString reason = FormatPrintfText(StreamText(L_MESS_FAILED_PLAY_SONG), {GetBassErrorText(0)});
    SendInfoText(2, reason + u' ' + GetCurrentSong().GetFileTitle());
}

bool CLocalStream::Play(win::HWND notifyWindow, bool, bool, bool)
{
    // Every way out, an exception included, ends the connecting state.
    struct CConnectingScope
    {
        CLocalStream& stream;
        ~CConnectingScope() { stream.SetConnecting(false); }
    } connecting{*this};
    SetConnecting(true);
    SetOwnerWindow(notifyWindow);
    try {
        CSong& song = GetCurrentSong();
        // Done before FetchCover, which asks HasEmbeddedPicture when it chooses where the cover
        // comes from.
        if (song.HasPicture() && !song.HasEmbeddedPicture())
            m_tags.ReadPicture(song);
        OpenFile(song.GetFilePath());
        if (!HasChannel()) {
            ReportPlayFailure();
            return false;
        }
        if (!PlayChannel(false)) {
            ReportPlayFailure();
            StopChannel();
            return false;
        }
        return PlayOpened(song);
    } catch (const std::exception&) {
        ShowUserMessageBox(QString(), StreamText(L_MESS_INTERNAL_ERROR), EMessageBoxIcon::Error);
        StopChannel();
        return false;
    }
}

bool CLocalStream::PlayOpened(CSong& song)
{
    // With 88,200 bytes of sound in 500 ms the byte rate below is 176,400, while the duration, cut
    // to whole seconds, is 0. An unknown length gives 0 ms, and the byte rate is then left alone.
    const QWORD length = GetLength(audio::POS_BYTE);
    const std::uint64_t ms = GetLengthMs();
    if (song.GetBitrate() == 0)
        song.SetBitrate(KbpsOf(GetFilePosition(audio::FILEPOS_END), ms));
    song.SetDuration(static_cast<std::int32_t>(ms / 1000));
    // Bytes of sound per second, from milliseconds: a file shorter than a second has a rate too.
    if (ms > 0 && length != QWORD(-1))
        song.SetDecodedByteRate(static_cast<std::uint32_t>(length * 1000 / ms));
    song.SetFileBacked(true);
    song.SetState(media::kSongPlaying);

    CStation& station = GetStation();
    station.SetScrobble(s_scrobbleLocalFiles);
    station.m_tempID = kLocalFileTempId;
    station.m_name = song.GetFileName();

    ReadChannelInfo();
    SetEndSync();
    FetchCover(song);
    return true;
}

void CLocalStream::FetchCover(CSong& song)
{
    const unsigned mode = StreamSettings().GetDownloadCoverArtLocalFiles();
    const bool embedded = song.HasPicture() && song.HasEmbeddedPicture();
    // Mode 1 saves the embedded picture if there is one and otherwise downloads; mode 2 downloads
    // even when the file has a picture. A value above 2 matches neither branch and leaves the
    // song's cover and flag as they were.
    if (mode == kEmbeddedOnly || (mode == kEmbeddedElseService && embedded)) {
        song.SaveEmbeddedPicture();
        song.SetCoverDownloaded(false);
    } else if (mode == kEmbeddedElseService || mode == kAlwaysService) {
        DownloadAlbumCover(song);
        song.SetCoverDownloaded(true);
    }
}
