/*
 * Drives one engine channel through its handle and turns what the engine calls back into window
 * messages. The free callback functions turn their user pointer into the wrapper and call its
 * virtual handlers. A metadata sync parses the tags under the tag lock, drops a title already
 * announced and posts to the wrapper's own target, where WindowProc picks the handler; stall, end,
 * download and DSP notices go straight to the notify window. FreeChannel clears the state that
 * belongs to one channel, so the same wrapper can be given the next one.
 */
#include "audio/bass.h"

#include <QtCore/QThread>

#include "audio/bass_error_text.h"
#include "audio/posted_message_count.h"
#include "audio/stream_messages.h"
#include "audio/stream_tags.h"

namespace BASS {

namespace {

// Private to the hidden target: the connect timer is armed and killed on the target's own thread, whichever
// thread (the connect thread, in practice) starts or stops it.
constexpr win::UINT kArmConnectTimer = win::WM_USER + 1;
constexpr win::UINT kDisarmConnectTimer = win::WM_USER + 2;
constexpr win::UINT_PTR kConnectTimerId = 1;
// One tick a second, so the tick count can be posted as the number of seconds spent connecting.
constexpr win::UINT kConnectTimerMs = 1000;

// Shared by all wrappers of the process, hence atomic and not a member.
std::atomic<bool> g_recordInitialised{false};

struct ChannelTypeName
{
    DWORD type;
    const char* name;
};

constexpr ChannelTypeName kChannelTypeNames[] = {
    {1, "Sample channel"},
    {2, "Recording Channel"},
    {0x100, "MO3 Format"},
    {0x10000, "User sample stream"},
    {0x10002, "Ogg"},
    {0x10003, "MP1"},
    {0x10004, "MP2"},
    {0x10005, "MP3"},
    {0x10006, "Audio IFF"},
    {0x10300, "WMA"},
    {0x10301, "WMA MP3"},
    {0x10900, "FLAC"},
    {0x10B00, "AAC"},
    {0x10B01, "MP4"},
    {0x11200, "Opus"},
    {0x20000, "Generic MOD Format Music"},
    {0x20001, "MultiTracker Format Music"},
    {0x20002, "ScreamTracker 3 Format Music"},
    {0x20003, "FastTracker 2 Format Music"},
    {0x20004, "Impulse Tracker Format Music"},
    {0x40000, "WAVE"},
    {0x50001, "PCM WAVE"},
    {0x50003, "PCM WAVE(float)"},
};

// The void pointer must have been made from a CBass*, as the registrations below do by passing
// this. One made from a derived class that has another base first could cast back to a wrong
// address.
CBass* Wrapper(void* user)
{
    return static_cast<CBass*>(user);
}

} // namespace

// The whole value must match a row: 0x10005 gives "MP3", while 0x10007 has no row and gives a null
// string.
QString GetChannelTypeName(DWORD channelType)
{
    for (const ChannelTypeName& row : kChannelTypeNames) {
        if (row.type == channelType)
            return QString::fromLatin1(row.name);
    }
    return QString();
}

HPLUGIN LoadBassPlugin(const QString& fileName, DWORD flags)
{
    if (fileName.isNull())
        return audio::PluginLoad(nullptr, flags);
    // The temporary UTF-8 array lives until the call returns, so its pointer may be used during
    // the call only. An empty name that is not null arrives here too and is passed as "".
    return audio::PluginLoad(fileName.toUtf8().constData(), flags);
}

void DownloadProc(const void* buffer, DWORD length, void* user)
{
    if (CBass* bass = Wrapper(user))
        bass->OnDownloadData(buffer, length);
}

void MetaSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user)
{
    if (CBass* bass = Wrapper(user))
        bass->OnMetaSync(handle, channel, data);
}

void StallSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user)
{
    if (CBass* bass = Wrapper(user))
        bass->OnStallSync(handle, channel, data);
}

void EndSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user)
{
    if (CBass* bass = Wrapper(user))
        bass->OnEndSync(handle, channel, data);
}

void DspProc(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user)
{
    if (CBass* bass = Wrapper(user))
        bass->OnDsp(handle, channel, buffer, length);
}

bool RecordProc(HRECORD handle, const void* buffer, DWORD length, void* user)
{
    CBass* bass = Wrapper(user);
    return bass ? bass->OnRecordData(handle, buffer, length) : false;
}

// The target's handler captures this, so the wrapper must stay at its address for as long as the
// target lives. The constructing thread is remembered as the one that may touch the timer
// directly.
CBass::CBass()
    : m_ownWnd(std::make_unique<win::CFunctionTarget>([this](const win::Message& msg) { return WindowProc(msg); }))
    , m_ownThread(QThread::currentThread())
{
}

CBass::~CBass()
{
    // No message reaches the wrapper from here on; callbacks still running only post into the void.
    m_ownWnd->DestroyTarget();
    // The handle is swapped for 0 before the channel is stopped, so a callback still running finds
    // no channel and its calls on the wrapper do nothing.
    if (const DWORD channel = m_hChannel.exchange(0)) {
        audio::ChannelStop(channel);
        audio::StreamFree(channel);
    }
    // A recording callback must not outlive the wrapper it calls.
    if (m_hRecord) {
        audio::ChannelStop(m_hRecord);
        m_hRecord = 0;
    }
    // PostToOwnerEx counts messages under this pointer, and a later wrapper may be given the same
    // address.
    ForgetPostedMessages(this);
}

win::HWND CBass::GetOwnWindow() const
{
    return m_ownWnd->GetSafeHwnd();
}

bool CBass::OnOwnThread() const
{
    return QThread::currentThread() == m_ownThread;
}

bool CBass::IsRecordInitialised()
{
    return g_recordInitialised;
}

void CBass::SetRecordInitialised()
{
    g_recordInitialised = true;
}

bool CBass::TakeRecordInitialised()
{
    // Reading and clearing are one atomic step, so of two callers only one can get true.
    return g_recordInitialised.exchange(false);
}

// The result is 0 whichever handler ran, so a handler has to leave its outcome in the wrapper and
// not in the answer to SendToSelf.
win::LRESULT CBass::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case win::WM_TIMER: OnTimer(msg.wParam, msg.lParam); break;
    case StreamMsg::UM_META_CHANGED:
        // With a value the message carries its own metadata (a web play list's title) for the stream kind.
        if (msg.data.has_value())
            OnOwnMessage(msg);
        else
            OnMetaData();
        break;
    case StreamMsg::UM_ALBUM_COVER_READY: OnAlbumCover(msg.wParam, msg.lParam); break;
    case StreamMsg::UM_LASTFM_TRACK: OnLastFmTrack(msg.wParam, msg.lParam); break;
    case kArmConnectTimer: ArmTimer(); break;
    case kDisarmConnectTimer: DisarmTimer(); break;
    default: OnOwnMessage(msg); break;
    }
    return 0;
}

void CBass::ReportError(const QString& /*text*/, bool /*show*/)
{
}

// The connect timer.

void CBass::StartTimer()
{
    // The count and the wish are set before the timer is armed or the message posted: ArmTimer
    // checks m_timerWanted, and a message handled too early would find it false and arm nothing.
    m_connectTicks = 0;
    m_timerWanted = true;
    if (OnOwnThread())
        ArmTimer();
    else
        win::PostMessage(GetOwnWindow(), kArmConnectTimer, 0, 0);
}

void CBass::StopTimer()
{
    // Clearing the wish first takes effect at once: OnTimer ignores ticks from here on, even while
    // the message that kills the timer is still waiting in the queue.
    m_timerWanted = false;
    m_connectTicks = 0;
    if (OnOwnThread())
        DisarmTimer();
    else
        win::PostMessage(GetOwnWindow(), kDisarmConnectTimer, 0, 0);
}

void CBass::ArmTimer()
{
    // A stop made after the arm message was posted leaves the timer unwanted, and a second start
    // finds it running. A stop followed quickly by a start from another thread thus keeps the same
    // timer and only begins the count again at 0.
    if (m_timerWanted && m_timerId == 0)
        m_timerId = m_ownWnd->SetTimer(kConnectTimerId, kConnectTimerMs);
}

void CBass::DisarmTimer()
{
    // A start posted after this stop has already asked for the timer again.
    if (m_timerWanted || m_timerId == 0)
        return;
    m_ownWnd->KillTimer(m_timerId);
    m_timerId = 0;
}

void CBass::OnTimer(win::UINT_PTR timerId, win::LPARAM /*unused*/)
{
    // A tick already queued when the timer was stopped is not counted.
    if (timerId != m_timerId || !m_timerWanted)
        return;
    // Counted before posting, so the first tick reports 1 and the third reports 3.
    const DWORD ticks = ++m_connectTicks;
    PostToOwner(StreamMsg::UM_CONNECTING_SECONDS, ticks);
}

void CBass::SetTimedOut()
{
    // The mark stays until FreeChannel clears it.
    m_timedOut = true;
}

// Channel state.

QString CBass::GetChannelTypeText(bool withFile)
{
    if (!HasChannel())
        return QString();
    // The type comes from the copy ReadChannelInfo took, not from the engine, so that must have
    // run for the current channel. An MP3 file with its name asked for reads like "MP3
    // (song.mp3)".
    QString text = GetChannelTypeName(m_channelInfo.ctype);
    if (withFile && !m_channelFileName.isEmpty())
        text += QStringLiteral(" (") + m_channelFileName + u')';
    return text;
}

// With origchans 1 and chans 2 the answer is "Mono"; chans is used only when origchans is 0.
QString CBass::GetChannelModeText()
{
    if (!HasChannel())
        return QString();
    // The source's own count: the engine hears every channel in stereo, a mono file is still mono.
    const DWORD channels = m_channelInfo.origchans ? m_channelInfo.origchans : m_channelInfo.chans;
    return channels == 2 ? QStringLiteral("Stereo") : QStringLiteral("Mono");
}

DWORD CBass::GetActiveState()
{
    return HasChannel() ? audio::ChannelIsActive(m_hChannel) : audio::ACTIVE_STOPPED;
}

bool CBass::IsPlaying()
{
    return GetActiveState() == audio::ACTIVE_PLAYING;
}

bool CBass::IsPaused()
{
    return GetActiveState() == audio::ACTIVE_PAUSED;
}

// A paused or stalled channel is active too, so this is wider than IsPlaying.
bool CBass::IsActive()
{
    return GetActiveState() != audio::ACTIVE_STOPPED;
}

// Tells whether SetMute silenced the channel; a volume set to 0 through SetAttribute does not
// count as muted.
bool CBass::IsMuted()
{
    return HasChannel() && m_muted;
}

// Engine-wide calls.

DWORD CBass::GetVersion()
{
    return audio::GetVersion();
}

// The sum OnDownloadData keeps; FreeChannel sets it back to 0. It is atomic, so it is read here
// without the download lock.
QWORD CBass::GetTotalBytes()
{
    return m_downloadedBytes;
}

// Passes no channel handle, unlike SetChannelDevice, which moves just this wrapper's channel.
bool CBass::SetDevice(int device)
{
    return audio::SetDevice(device);
}

int CBass::GetDevice()
{
    return audio::GetDevice();
}

bool CBass::GetInfo(audio::Info* info)
{
    return audio::GetInfo(info);
}

bool CBass::Update(DWORD length)
{
    return audio::Update(length);
}

float CBass::GetCPU()
{
    return audio::GetCPU();
}

bool CBass::Start()
{
    return audio::Start();
}

bool CBass::Stop()
{
    return audio::Stop();
}

// Channel calls.

double CBass::Bytes2Seconds(QWORD bytes)
{
    return HasChannel() ? audio::ChannelBytes2Seconds(m_hChannel, bytes) : 0.0;
}

QWORD CBass::Seconds2Bytes(double seconds)
{
    return HasChannel() ? audio::ChannelSeconds2Bytes(m_hChannel, seconds) : 0;
}

int CBass::GetChannelDevice()
{
    return HasChannel() ? audio::ChannelGetDevice(m_hChannel) : 0;
}

bool CBass::SetChannelDevice(int device)
{
    return HasChannel() && audio::ChannelSetDevice(m_hChannel, device);
}

bool CBass::GetChannelInfo(audio::ChannelInfo* info)
{
    return HasChannel() && audio::ChannelGetInfo(m_hChannel, info);
}

void CBass::ReadChannelInfo()
{
    if (!HasChannel())
        return;
    // Read into a local first, so a failed call leaves the earlier name and info as they were.
    audio::ChannelInfo info;
    if (!audio::ChannelGetInfo(m_hChannel, &info))
        return;
    // The name is copied before the pointer is cleared, so the stored info never points into
    // memory the wrapper does not own.
    m_channelFileName = info.filename ? QString::fromUtf8(info.filename) : QString();
    info.filename = nullptr;
    m_channelInfo = info;
}

const char* CBass::GetTags(DWORD tagType)
{
    return HasChannel() ? audio::ChannelGetTags(m_hChannel, tagType) : nullptr;
}

bool CBass::SetAttribute(DWORD attribute, float value)
{
    return HasChannel() && audio::ChannelSetAttribute(m_hChannel, attribute, value);
}

bool CBass::GetAttribute(DWORD attribute, float* value)
{
    return HasChannel() && audio::ChannelGetAttribute(m_hChannel, attribute, value);
}

// Each successful start, a resume after a pause included, runs OnStarted and so clears the
// metadata text. A failed start leaves the text alone.
bool CBass::PlayChannel(bool restart)
{
    if (!HasChannel() || !audio::ChannelPlay(m_hChannel, restart))
        return false;
    OnStarted();
    return true;
}

bool CBass::StopChannel()
{
    if (!HasChannel())
        return false;
    // The DSP and the effect are removed while the handle is still valid; after FreeChannel the
    // removal calls would do nothing.
    RemoveEffects();
    // The result is taken here because FreeChannel, which stops the channel once more and frees
    // it, returns none. Afterwards the wrapper has no channel to play again; PauseChannel is the
    // call that keeps it.
    const bool stopped = audio::ChannelStop(m_hChannel);
    FreeChannel();
    return stopped;
}

bool CBass::PauseChannel()
{
    return HasChannel() && audio::ChannelPause(m_hChannel);
}

void CBass::SetMute(bool mute)
{
    if (!HasChannel())
        return;
    // Muting at volume 0.8 saves 0.8 and sets 0. A second mute skips this branch, so it cannot
    // save the 0, and the unmute sets 0.8 again and drops the saved value.
    if (mute && !m_muted) {
        float volume = 0.0f;
        if (GetAttribute(audio::ATTRIB_VOL, &volume)) {
            m_savedVolume = volume;
            m_hasSavedVolume = true;
        }
        SetAttribute(audio::ATTRIB_VOL, 0.0f);
    } else if (!mute && m_hasSavedVolume) {
        SetAttribute(audio::ATTRIB_VOL, m_savedVolume);
        m_savedVolume = 0.0f;
        m_hasSavedVolume = false;
    }
    m_muted = mute;
}

bool CBass::SlideAttribute(DWORD attribute, float value, DWORD timeMs)
{
    return HasChannel() && audio::ChannelSlideAttribute(m_hChannel, attribute, value, timeMs);
}

bool CBass::IsSliding(DWORD attribute)
{
    return HasChannel() && audio::ChannelIsSliding(m_hChannel, attribute);
}

QWORD CBass::GetLength(DWORD mode)
{
    return HasChannel() ? audio::ChannelGetLength(m_hChannel, mode) : 0;
}

bool CBass::SetPosition(QWORD position, DWORD mode)
{
    return HasChannel() && audio::ChannelSetPosition(m_hChannel, position, mode);
}

QWORD CBass::GetPosition(DWORD mode)
{
    return HasChannel() ? audio::ChannelGetPosition(m_hChannel, mode) : 0;
}

DWORD CBass::GetLevel()
{
    return HasChannel() ? audio::ChannelGetLevel(m_hChannel) : 0;
}

DWORD CBass::GetData(void* buffer, DWORD length)
{
    return HasChannel() ? audio::ChannelGetData(m_hChannel, buffer, length) : 0;
}

HSYNC CBass::SetSync(DWORD type, QWORD parameter, audio::SyncProc* procedure, void* user)
{
    return HasChannel() ? audio::ChannelSetSync(m_hChannel, type, parameter, procedure, user) : 0;
}

bool CBass::RemoveSync(HSYNC sync)
{
    return HasChannel() && audio::ChannelRemoveSync(m_hChannel, sync);
}

HDSP CBass::SetDsp(audio::DspProc* procedure, void* user, int priority)
{
    return HasChannel() ? audio::ChannelSetDSP(m_hChannel, procedure, user, priority) : 0;
}

HDSP CBass::InstallDsp()
{
    if (!HasChannel())
        return 0;
    // The earlier DSP goes first, so the wrapper has at most one of its own on the channel. If the
    // new one cannot be set, m_hDsp becomes 0 and EnableDsp will try again.
    if (m_hDsp)
        audio::ChannelRemoveDSP(m_hChannel, m_hDsp);
    m_hDsp = audio::ChannelSetDSP(m_hChannel, &DspProc, this, 0);
    return m_hDsp;
}

// Leaves m_hDsp as it is, since the handle may be one that SetDsp gave a caller. For the wrapper's
// own DSP use RemoveOwnDsp, which also forgets the handle.
void CBass::RemoveDsp(HDSP handle)
{
    if (HasChannel() && handle)
        audio::ChannelRemoveDSP(m_hChannel, handle);
}

void CBass::RemoveOwnDsp()
{
    RemoveDsp(m_hDsp);
    m_hDsp = 0;
}

// Calling it again while the DSP is installed changes nothing.
void CBass::EnableDsp()
{
    if (!m_hDsp)
        InstallDsp();
}

void CBass::DisableDsp()
{
    RemoveOwnDsp();
}

bool CBass::SetLink(DWORD channel)
{
    return HasChannel() && audio::ChannelSetLink(m_hChannel, channel);
}

bool CBass::RemoveLink(DWORD channel)
{
    return HasChannel() && audio::ChannelRemoveLink(m_hChannel, channel);
}

HFX CBass::SetFx(DWORD type, int priority)
{
    if (!HasChannel())
        return 0;
    // The wrapper keeps one effect at a time: the earlier one is taken off before the new handle
    // overwrites the only record of it.
    if (m_hFx)
        RemoveFx(m_hFx);
    m_hFx = audio::ChannelSetFX(m_hChannel, type, priority);
    return m_hFx;
}

bool CBass::RemoveFx(HFX handle)
{
    return HasChannel() && audio::ChannelRemoveFX(m_hChannel, handle);
}

// Forgets the handle even when there is no channel or the engine refuses, so SetFxParameters
// answers false from then on.
void CBass::RemoveOwnFx()
{
    if (HasChannel() && m_hFx)
        audio::ChannelRemoveFX(m_hChannel, m_hFx);
    m_hFx = 0;
}

void CBass::ClearFx()
{
    RemoveOwnFx();
}

bool CBass::SetFxParameters(const void* parameters)
{
    return m_hFx && audio::FXSetParameters(m_hFx, parameters);
}

void CBass::GetFxParameters(void* parameters)
{
    if (m_hFx)
        audio::FXGetParameters(m_hFx, parameters);
}

void CBass::RemoveEffects()
{
    if (m_hDsp)
        RemoveDsp(m_hDsp);
    m_hDsp = 0;
    if (m_hFx)
        RemoveFx(m_hFx); // the handle is kept until the channel is freed
}

// May be called without a channel: the exchange then gives 0, and the timer stop and the resets
// still run. A connection attempt that never got a channel is cleaned up this way.
void CBass::FreeChannel()
{
    if (const DWORD channel = m_hChannel.exchange(0)) {
        audio::ChannelStop(channel);
        audio::StreamFree(channel);
    }
    StopTimer();
    // The DSP and the effect died with the channel; a stale handle would keep EnableDsp from installing the DSP
    // on the next channel.
    m_hFx = 0;
    m_hDsp = 0;
    m_timedOut = false;
    m_muted = false;
    m_savedVolume = 0.0f;
    m_hasSavedVolume = false;
    m_downloadedBytes = 0;
    m_streamKind = kStreamNone;
    // Taken only now and not around ChannelStop, because a metadata sync on an engine thread may
    // hold or wait for this lock. The metadata text itself is left alone here; OnStarted clears it
    // at the next start.
    std::lock_guard lock(m_tagLock);
    m_headerInfo.Text.clear();
    // Positions count within one channel.
    m_metaInfo.SoundPosition = MetaInfo::kUnknownPosition;
    m_metaInfo.DownloadPosition = MetaInfo::kUnknownPosition;
}

// With the notified text emptied as well, the first title after a start is announced even if it
// equals the last one before it.
void CBass::OnStarted()
{
    std::lock_guard lock(m_tagLock);
    m_metaInfo.Text.clear();
    m_notifiedText.clear();
}

bool CBass::StartRecordDevice(DWORD frequency, DWORD channels, DWORD flags, int device, int /*input*/)
{
    // A recording already running is kept as it is, and the new frequency, channels, flags and
    // device are ignored.
    if (m_hRecord)
        return true;
    // A device opened for an earlier channel of this run is only made the one to record from again.
    if (audio::RecordInit(device) || audio::ErrorGetCode() == audio::ERROR_ALREADY)
        SetRecordInitialised();
    else
        ReportError(GetBassErrorText(0), true); // and try to start all the same
    // A negative device number makes no choice here and leaves the engine's current one.
    if (device >= 0 && IsRecordInitialised())
        audio::RecordSetDevice(device);
    // A failed start stores 0, so the next call tries again from the beginning.
    m_hRecord = audio::RecordStart(frequency, channels, flags, &RecordProc, this);
    return m_hRecord != 0;
}

// Syncs.

void CBass::SetMetaSyncs()
{
    SetSync(audio::SYNC_META, 0, &MetaSyncProc, this);
    SetSync(audio::SYNC_WMA_CHANGE, 0, &MetaSyncProc, this);
    SetSync(audio::SYNC_WMA_META, 0, &MetaSyncProc, this);
}

void CBass::SetStallSync()
{
    SetSync(audio::SYNC_STALL, 0, &StallSyncProc, this);
}

void CBass::SetEndSync()
{
    SetSync(audio::SYNC_END, 0, &EndSyncProc, this);
}

// Sets the metadata syncs only; stall and end notices need SetStallSync and SetEndSync as well.
void CBass::SetSyncs()
{
    SetMetaSyncs();
}

// Tags.

void CBass::ReadAllTags()
{
    if (!HasChannel())
        return;
    bool hasText = false;
    {
        // The block ends the lock before OnMetaData, a virtual call that may do lengthy work in a
        // derived class.
        std::lock_guard lock(m_tagLock);
        ReadMetaTags();
        ReadHeaderTags();
        hasText = !m_metaInfo.Text.isEmpty();
        // Recorded as announced, so a sync that brings the same text again posts nothing.
        if (hasText)
            m_notifiedText = m_metaInfo.Text;
    }
    if (hasText)
        OnMetaData();
}

// Takes the first source the channel has: stream metadata, then WMA metadata, then Ogg comments. A
// source that is present decides the result even if its text cannot be parsed.
bool CBass::ReadMetaTags()
{
    // Often already held by the caller, and taken once more by the parsers; this nesting is why
    // the mutex is recursive.
    std::lock_guard lock(m_tagLock);
    if (const char* icy = GetTags(audio::TAG_META))
        return ParseMetaTags(icy);
    if (const char* wma = GetTags(audio::TAG_WMA_META))
        return ParseOtherMetaText(wma);
    return ParseTitleArtist(GetTags(audio::TAG_OGG));
}

bool CBass::ParseMetaTags(const char* data)
{
    std::lock_guard lock(m_tagLock);
    // Cleared before parsing, so a text that no parser accepts does not leave the previous title
    // standing.
    m_metaInfo.Text.clear();
    // Null means the sync brought no text. ReadMetaTags calls back here only with a pointer that
    // is not null, so this goes round once at most.
    if (!data)
        return ReadMetaTags();
    if (ParseShoutcastMeta(data) || ParseOtherMetaText(data))
        return true;
    // One string, not a list: only it is read.
    return StreamTags::ParseTitleArtist(QList<QByteArray>{QByteArray(data)}, m_metaInfo);
}

bool CBass::ReadHeaderTags()
{
    std::lock_guard lock(m_tagLock);
    // Stops at the first reader that succeeds, so the later kinds are not read over its result.
    return ReadIcyTags() || ReadWmaTags() || ReadOggTags();
}

bool CBass::ReadIcyTags()
{
    return ParseHttpHeaders(GetTags(audio::TAG_ICY));
}

bool CBass::ReadWmaTags()
{
    return ParseWmaTags(GetTags(audio::TAG_WMA));
}

bool CBass::ReadOggTags()
{
    return ParseOggComments(GetTags(audio::TAG_OGG));
}

bool CBass::ParseHttpHeaders(const char* list)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseHttpHeaders(list, m_headerInfo);
}

bool CBass::ParseWmaTags(const char* list)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseWmaTags(list, m_headerInfo);
}

bool CBass::ParseOggComments(const char* list)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseOggComments(list, m_headerInfo);
}

bool CBass::ParseOtherMetaText(const char* text)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseOtherMetaText(text, m_metaInfo);
}

bool CBass::ParseShoutcastMeta(const char* text)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseShoutcastMeta(text, m_metaInfo);
}

bool CBass::ParseTitleArtist(const char* list)
{
    std::lock_guard lock(m_tagLock);
    return StreamTags::ParseTitleArtist(list, m_metaInfo);
}

MetaInfo CBass::GetMetaInfo() const
{
    // The copy for the caller is made before the guard releases the lock, so it cannot mix two
    // titles.
    std::lock_guard lock(m_tagLock);
    return m_metaInfo;
}

HeaderInfo CBass::GetHeaderInfo() const
{
    std::lock_guard lock(m_tagLock);
    return m_headerInfo;
}

// Messages.

win::LRESULT CBass::SendToOwner(win::UINT message, win::LPARAM lParam)
{
    return SendToOwnerEx(message, reinterpret_cast<win::WPARAM>(this), lParam);
}

bool CBass::PostToOwner(win::UINT message, win::LPARAM lParam, std::any data)
{
    return PostToOwnerEx(message, reinterpret_cast<win::WPARAM>(this), lParam, std::move(data));
}

win::LRESULT CBass::SendToSelf(win::UINT message, win::LPARAM lParam)
{
    return win::SendMessage(GetOwnWindow(), message, reinterpret_cast<win::WPARAM>(this), lParam);
}

bool CBass::PostToSelf(win::UINT message, win::LPARAM lParam)
{
    return win::PostMessage(GetOwnWindow(), message, reinterpret_cast<win::WPARAM>(this), lParam);
}

bool CBass::PostToOwnerEx(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data)
{
    // Read once into a local, so the handle checked is the handle used even if another thread
    // changes the notify window meanwhile.
    const win::HWND owner = m_hNotifyWnd;
    if (!owner || !win::PostMessage(owner, message, wParam, lParam, std::move(data)))
        return false;
    // Only messages that were really queued are counted; without a window, or after a failed post,
    // the answer is false and the count stays.
    PostedMessagesOf(this).Add(message);
    return true;
}

win::LRESULT CBass::SendToOwnerEx(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    const win::HWND owner = m_hNotifyWnd;
    // An answer of 0 can mean no notify window as well as a handler that returned 0.
    return owner ? win::SendMessage(owner, message, wParam, lParam) : 0;
}

// Engine callbacks.

void CBass::OnDownloadData(const void* /*buffer*/, DWORD length)
{
    std::lock_guard lock(m_downloadLock);
    // Added before the post, so a receiver that asks GetTotalBytes finds these bytes included.
    m_downloadedBytes += length;
    PostToOwner(StreamMsg::UM_DATA_DOWNLOADED, 0);
}

void CBass::OnMetaSync(HSYNC /*handle*/, DWORD channel, std::uintptr_t data)
{
    {
        // Held over parsing, positions and comparison, so GetMetaInfo on another thread never sees
        // a new title with the old positions. The block ends before the post.
        std::lock_guard lock(m_tagLock);
        ReadHeaderTags();
        // Only the mid-stream WMA text comes with the sync; every other kind is read from the channel's tags.
        ParseMetaTags(reinterpret_cast<const char*>(data));
        // Where the new title begins travels with it, so that a recording can be split right there.
        m_metaInfo.SoundPosition = audio::ChannelGetSyncPosition(channel, audio::SYNCPOS_SOUND);
        m_metaInfo.DownloadPosition = audio::ChannelGetSyncPosition(channel, audio::SYNCPOS_DOWNLOAD);
        // An empty text is let through, so the end of a title is announced too. Titles "A", "A",
        // "", "A" post three times: only the repeated "A" is dropped.
        if (!m_metaInfo.Text.isEmpty() && m_metaInfo.Text == m_notifiedText)
            return;
        m_notifiedText = m_metaInfo.Text;
    }
    // Posted without a value, which is how WindowProc tells this notice from a play list's title
    // and calls OnMetaData.
    PostToSelf(StreamMsg::UM_META_CHANGED, 0);
}

// The engine's data value goes on unchanged in lParam, so the receiver has to interpret it.
void CBass::OnStallSync(HSYNC /*handle*/, DWORD /*channel*/, std::uintptr_t data)
{
    std::lock_guard lock(m_stallLock);
    PostToOwner(StreamMsg::UM_STREAM_STALLED, static_cast<win::LPARAM>(data));
}

void CBass::OnEndSync(HSYNC /*handle*/, DWORD /*channel*/, std::uintptr_t data)
{
    std::lock_guard lock(m_endLock);
    PostToOwner(StreamMsg::UM_STREAM_ENDED, static_cast<win::LPARAM>(data));
}

// The samples are neither read nor changed; the notice only says that a block went by.
void CBass::OnDsp(HDSP /*handle*/, DWORD /*channel*/, void* /*buffer*/, DWORD /*length*/)
{
    std::lock_guard lock(m_dspLock);
    PostToOwner(StreamMsg::UM_DSP_DATA, 0);
}

// The base takes no samples; RecordProc hands this false back to the engine, so a class that
// records overrides it.
bool CBass::OnRecordData(HRECORD /*handle*/, const void* /*buffer*/, DWORD /*length*/)
{
    std::lock_guard lock(m_recordLock);
    return false;
}

void CBass::OnLastFmTrack(win::WPARAM /*wParam*/, win::LPARAM /*lParam*/)
{
}

void CBass::OnAlbumCover(win::WPARAM /*wParam*/, win::LPARAM /*lParam*/)
{
}

void CBass::OnMetaData()
{
}

// Receives what WindowProc has no case for, and metadata messages that carry a value; the base
// ignores them.
void CBass::OnOwnMessage(const win::Message& /*msg*/)
{
}

} // namespace BASS
