/*
 * Carries a stream from construction to deletion: its entry in the table of open streams, its
 * station and texts, the counters that run once a second, and stopping with or without a fade. The
 * constructor enters the stream in the table and the destructor takes it out before anything else,
 * so lookups by pointer or id stop finding it while its workers are wound up. Waiting is done in
 * nested message loops, in which the stream itself may be deleted; a weak reference to m_lifetime
 * tells the waiting code so. Results go to the owner window as messages, some posted and some
 * sent.
 */
#include "audio/stream.h"

#include <unordered_map>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "audio/connect_thread.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/net/file_download_thread.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/album_cover_worker.h"
#include "recording/recording_constants.h"
#include "stations/station.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

namespace {

// Guards g_open. It is held only for the lookup or change itself, never while a stream's methods
// run.
std::mutex g_openLock;
std::unordered_map<std::uint32_t, CStream*> g_open;
// Counts up from 1, so the id of a deleted stream is not given to a later one until the counter
// wraps.
std::atomic<std::uint32_t> g_nextStreamId{1};

// Nested message loops of the streams (Play, the fade, SetStatusLine) on this thread.
thread_local int t_pumpDepth = 0;

// Returns a copy, so the stream's encoder does not change with the settings; without a default
// encoder an MP3 one is put together from the built-in constants.
CEncoder MakeStreamEncoder()
{
    if (const CEncoder* encoder = StreamSettings().GetDefaultEncoder())
        return *encoder;
    CEncoder fallback;
    fallback.SetName(recording::kLameEncoderName);
    fallback.SetIconId(recording::kFallbackEncoderIcon);
    fallback.SetType(kEncoderMP3);
    fallback.AddParam(recording::kFallbackEncoderParam);
    return fallback;
}

} // namespace

CStream::CStream()
    : m_recordBuffer(StreamSettings().GetUseRecordingBuffer())
    , m_encoder(MakeStreamEncoder())
    , m_keepPlaylistFiles(StreamSettings().GetCachePlaylistFiles())
    , m_relay(std::make_shared<CDownloadRelay>())
    , m_lifetime(std::make_shared<int>(0))
    , m_streamId(g_nextStreamId++)
{
    m_relay->stream = this;
    m_albumCoverWorker = MakeAlbumCoverWorker(GetOwnWindow());
    // Entered last, when the members above are ready to be used by whoever finds the stream.
    std::lock_guard lock(g_openLock);
    g_open[m_streamId] = this;
}

// The order matters: first nobody can find the stream, then the waiting loops learn of its end,
// then the workers stop, the recording is closed, the engine callbacks are cut off, and the
// channel goes last.
CStream::~CStream()
{
    {
        std::lock_guard lock(g_openLock);
        g_open.erase(m_streamId);
    }
    // Drops the only strong reference, so a PumpFor still waiting further up the stack returns
    // false.
    m_lifetime.reset();
    if (m_albumCoverWorker) {
        StreamLog(QStringLiteral("m_AlbumCoverThread ExitThread"));
        m_albumCoverWorker->Stop();
    }
    // A connect still under way gives up at once; the thread then has nothing left to wait for.
    audio::StreamAbortCreate(m_relay.get());
    if (m_connectThread && m_connectThread->IsRunning()) {
        m_connectThread->Stop(kWorkerStopWaitMs);
        if (m_connectThread->HasThreadHandle())
            StreamLog(QStringLiteral("m_ConnectThread Terminated"));
    }
    if (m_downloadThread && m_downloadThread->IsRunning()) {
        StreamLog(QStringLiteral("m_DownloadThread WaitThread"));
        m_downloadThread->Stop(kWorkerStopWaitMs);
    }
    // A recording ends with what was written: its files are closed, not left open.
    if (IsRecording())
        StopRecording(false, false);
    {
        // Taking the relay's lock lets a callback that holds it finish before the pointer is
        // cleared.
        std::lock_guard lock(m_relay->lock);
        m_relay->stream = nullptr;
    }
    // The base version is called directly: the stream's own would also reset the play state and
    // write to the connect log.
    if (HasChannel())
        CBass::FreeChannel();
}

bool CStream::IsOpen(const CStream* stream)
{
    // Pointers are only compared, never followed, so a pointer to a deleted stream may be asked
    // about.
    std::lock_guard lock(g_openLock);
    for (const auto& [id, open] : g_open) {
        if (open == stream)
            return true;
    }
    return false;
}

CStream* CStream::FindOpen(std::uint32_t streamId)
{
    // The lock ends with this call, so the pointer holds only on the thread that deletes streams.
    std::lock_guard lock(g_openLock);
    const auto it = g_open.find(streamId);
    return it == g_open.end() ? nullptr : it->second;
}

// ---- Station and texts. ----

void CStream::EnsureStation()
{
    if (!m_station)
        m_station = std::make_unique<CStation>();
}

CStation& CStream::GetStation()
{
    EnsureStation();
    return *m_station;
}

void CStream::SetStation(const CStation& station)
{
    EnsureStation();
    // The addresses belonged to the station before, so they must not be tried for the new one.
    m_urls.clear();
    *m_station = station;
}

bool CStream::HasNoStation() const
{
    // Tests m_station itself, as GetStation would create an empty station just to answer.
    return !m_station || (m_station->GetID().isEmpty() && m_station->GetURL().isEmpty());
}

void CStream::ClearCurrentSong()
{
    m_currentSong.Clear();
}

QString CStream::GetStreamName() const
{
    // The name the stream announces goes first; the station's stored name only fills in when it is
    // empty.
    const QString name = GetHeaderInfo().Name;
    if (!name.isEmpty() || !m_station)
        return name;
    return m_station->GetName();
}

void CStream::ReportError(const QString& text, bool show)
{
    if (show)
        ShowUserMessageBox(QString(), text, EMessageBoxIcon::Error);
    StreamLog(text);
    GetStreamServices().addConnectLog(text);
}

// ---- Channel life. ----

void CStream::FreeChannel()
{
    CBass::FreeChannel();
    ResetPlayState();
    GetStreamServices().addConnectLog(
        QStringLiteral("%1 - %2").arg(GetStation().GetName(), StreamText(L_STATUS_STOPPED)));
}

void CStream::OnStarted()
{
    CBass::OnStarted();
    GetStation().m_statusFlags |= CStation::kStatusPlaying;
}

void CStream::ResetPlayState()
{
    // Clears what belongs to one playing session. The recorded seconds, the record mode and the
    // station's m_bitrateMeasured stay, so the bitrate is not estimated again. The played seconds
    // do go to zero, so a caller that wants to go on counting must set them afterwards.
    if (m_albumCoverWorker)
        m_albumCoverWorker->Reset();
    m_stallSeconds = 0;
    m_equalizer.Disable(GetHandle());
    ClearCurrentSong();
    m_recordBuffer.Empty();
    m_splitCountdown = 0;
    m_songSeconds = 0;
    m_playedSeconds = 0;
    m_fadeLength = 0;
    m_fadeMode = 0;
    m_dataReceived = false;
    m_skippedRecording = false;
    m_errorText.clear();
    m_lastMeta.Text.clear();
    m_songStart = {};
    m_changePlace.reset();
    CStation& station = GetStation();
    station.m_statusFlags &= ~(CStation::kStatusPlaying | CStation::kStatusRecording);
    station.m_duration = 0;
}

void CStream::SetMute(bool mute)
{
    CBass::SetMute(mute);
    // Kept besides the channel's own mute, as an atomic the engine's threads can read.
    m_dspMuted = mute;
}

void CStream::SetAudible(bool audible)
{
    // The visualisation plug-in follows the sound.
    SetMute(!audible);
    if (audible)
        RenderVisPlugin();
    else
        QuitVisPlugin();
}

// ---- Counters. ----

void CStream::TickSecond()
{
    // Seconds in which the stream is not playing count neither for the song nor for the duration
    // limit.
    if (!IsPlayingNow())
        return;
    ++m_songSeconds;
    ++m_playedSeconds;
    m_currentSong.SetSecondsPlayed(m_songSeconds);
    m_currentSong.SetBytesRecorded(m_songBytesRecorded);
    CStation& station = GetStation();
    if (!station.m_bitrateMeasured && m_dataReceived) {
        // Once per station: the download buffer holds five seconds of sound.
        const QWORD bufferBytes = audio::StreamGetFilePosition(GetHandle(), audio::FILEPOS_END);
        // Neither value is a size; the station stays unmeasured and the next tick tries again.
        if (bufferBytes != 0 && bufferBytes != QWORD(-1)) {
            // Bytes times 8 over milliseconds gives kilobits per second: with five seconds, 80,000
            // * 8 / 5,000 = 128. A result at or over the limit is not stored, but the station
            // still counts as measured.
            const QWORD kbps = bufferBytes * 8 / kBitrateEstimateBufferMs;
            if (kbps < kBitrateEstimateLimit)
                station.m_bitrate = static_cast<int>(kbps);
            station.m_bitrateMeasured = true;
        }
    }
    if (IsRecording()) {
        ++m_recordedSeconds;
        const QFileInfo file(m_recordFileName);
        if (!m_recordFileName.isEmpty() && file.exists()) {
            m_recordedFileSize = static_cast<std::uint64_t>(file.size());
            // A limit of 0 means none. The division drops the remainder, so the recording stops
            // once the file holds that many whole units.
            if (station.m_recLimit > 0 &&
                m_recordedFileSize / recording::kRecLimitUnit >= static_cast<std::uint64_t>(station.m_recLimit))
                StopRecording(false, true);
        }
    }
    // The limit is in minutes: 2 is reached at 120 played seconds. It is zeroed before the notice,
    // so the notice goes out once.
    if (station.m_duration > 0 && m_playedSeconds / 60 >= station.m_duration) {
        station.m_duration = 0;
        PostToOwner(StreamMsg::UM_DURATION_LIMIT_REACHED, 0);
    }
    // Posted last, so the owner reads counters already brought up to date.
    PostToOwner(StreamMsg::UM_STREAM_COUNTERS, 0);
}

int CStream::GetRemainingDurationSeconds() const
{
    if (!m_station || m_station->m_duration <= 0)
        return 0;
    // Minutes against seconds: a limit of 2 after 90 played seconds leaves 2 * 60 - 90 = 30.
    return m_station->m_duration * 60 - m_playedSeconds;
}

// ---- Status. ----

QString CStream::GetStatusText()
{
    switch (GetActiveState()) {
    case audio::ACTIVE_STOPPED: return StreamText(L_STATUS_STOPPED);
    case audio::ACTIVE_PLAYING: {
        QString text = StreamText(L_STATUS_PLAYING);
        if (IsRecording()) {
            const QString mode = StreamText(m_recordMode != kRecordModeContinuous ? L_STATUS_REC_CURRENT_SONG_ONLY
                                                                                  : L_STATUS_REC_CONTINOUSLY);
            const QString recording =
                QStringLiteral(" %1(%2) %3")
                    .arg(StreamText(L_STATUS_REC_AND_RECORDING), GetRecordFileExtension(false), mode);
            QString split;
            // How songs are split matters only to a continuous recording, so other modes leave
            // this part out.
            if (m_recordMode == kRecordModeContinuous && m_station) {
                if (!m_station->m_noSplit)
                    split = StreamText(L_STATUS_REC_SPLIT);
                else if (StreamSettings().HasSplitTime())
                    split = StreamText(L_STATUS_REC_TIME_SPLIT);
                else
                    split = StreamText(L_STATUS_REC_NO_SPLIT);
            }
            text += split.isEmpty() ? recording : QStringLiteral("%1(%2)").arg(recording, split);
        }
        // Reached when the playing text is empty and nothing is being recorded.
        if (text.isEmpty())
            text = m_abortConnect ? kCanceledText : kUnknownStatusText;
        return text;
    }
    case audio::ACTIVE_STALLED: return StreamText(L_MESS_BUFFERING);
    case audio::ACTIVE_PAUSED: return StreamText(L_STATUS_PAUSED);
    default: return QString();
    }
}

void CStream::SetStatusLine(const QString& text)
{
    m_statusLine = text;
    // Posted, then handled at once by the pump, so the text shows before a long step begins. The
    // pump may run other handlers as well, so nothing of the stream is touched after it.
    PostToOwner(StreamMsg::UM_STATUS_TEXT, 0, text);
    PumpAllMessages();
}

void CStream::SendStatusLine(const QString& text)
{
    m_statusLine = text;
    // Sent, not posted: the call returns when the owner has handled the text, and no other waiting
    // messages are pumped here.
    if (const win::HWND owner = GetNotifyWindow())
        win::SendMessage(owner, StreamMsg::UM_STATUS_TEXT, reinterpret_cast<win::WPARAM>(this), 0, text);
}

QString CStream::GetStatusLine() const
{
    return m_statusLine.isEmpty() ? GetHeaderInfo().Author : m_statusLine;
}

void CStream::SendInfoText(int field, const QString& text)
{
    if (!m_progressNotices)
        return;
    const win::HWND owner = GetNotifyWindow();
    if (owner)
        win::SendMessage(owner, StreamMsg::UM_INFO_TEXT, static_cast<win::WPARAM>(field), m_streamId, text);
}

// ---- Waiting. ----

void CStream::PumpAllMessages()
{
    // PumpFor raises the same count, so a handler that runs inside its loop does not start another
    // round here.
    if (t_pumpDepth > 0)
        return;
    ++t_pumpDepth;
    QCoreApplication::processEvents();
    --t_pumpDepth;
}

bool CStream::PumpFor(int ms)
{
    // A local copy of the reference survives the stream; after the loop only locals and the
    // thread's counter are used.
    const std::weak_ptr<int> alive = m_lifetime;
    ++t_pumpDepth;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    --t_pumpDepth;
    return !alive.expired();
}

std::int64_t CStream::GetFilePosition(audio::DWORD mode)
{
    if (!HasChannel())
        return -1;
    const audio::QWORD position = audio::StreamGetFilePosition(GetHandle(), mode);
    // The engine reports failure as a QWORD with all bits set, which becomes a plain -1 here.
    return position == audio::QWORD(-1) ? -1 : static_cast<std::int64_t>(position);
}

audio::DWORD CStream::CreateWmaFileStream(bool memory, const void* file, audio::QWORD offset, audio::QWORD length,
                                          audio::DWORD flags)
{
    // A stream that has a channel keeps it; replacing the handle here would lose the old one
    // without freeing it.
    if (HasChannel())
        return 0;
    const audio::DWORD handle = audio::WmaStreamCreateFile(memory, file, offset, length, flags);
    if (handle) {
        m_hChannel = handle;
        m_streamKind = BASS::kStreamWma;
    }
    return handle;
}

void CStream::StopPlaying(bool fade)
{
    // The fade below handles messages, so a second stop can arrive in the middle of it; it is
    // ignored.
    if (GetHandle() == 0 || m_fadingOut)
        return;
    if (fade) {
        float volume = 1.0f;
        // Remembered for a cancelled fade; if it cannot be read, full volume stands in.
        GetAttribute(audio::ATTRIB_VOL, &volume);
        m_fadeCancelled = false;
        SlideAttribute(audio::ATTRIB_VOL, 0.0f, kFadeOutMs);
        m_fadingOut = true;
        // Waiting in short steps lets CancelFade take effect at the next step instead of after the
        // whole fade.
        for (int step = 0; step < kFadeSteps && !m_fadeCancelled; ++step) {
            // Not even m_fadingOut may be reset here, since it went with the stream.
            if (!PumpFor(kFadeStepMs))
                return; // deleted while fading
        }
        m_fadingOut = false;
        if (m_fadeCancelled) {
            // A cancelled fade leaves the stream playing as it was, and no flag behind for a later stop.
            m_fadeCancelled = false;
            // The slide of no length takes the place of the one still running, which could
            // otherwise go on lowering the volume.
            SlideAttribute(audio::ATTRIB_VOL, volume, 0);
            SetAttribute(audio::ATTRIB_VOL, volume);
            return;
        }
    }
    // Reached at once without a fade, or after one that ran to its end.
    StopChannel();
}
