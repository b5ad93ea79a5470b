/*
 * Plays a station through a RealMedia control that an owned window object holds. Play picks an
 * address, loads it, starts the control and pumps messages in short steps until the control stops
 * contacting, then posts the result to the owner unless the start was aborted. PlayChannel
 * attaches the stream to the window so that events reach it, and StopPlaying detaches it. The
 * first Play makes the window; before that, queries such as IsPlaying and GetHandle answer false
 * or 0.
 */
#include "audio/real_player_stream.h"

#include "audio/bass_error_text.h"
#include "audio/page_player_stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/text/printf_text.h"
#include "stations/station.h"

using namespace streams;

namespace {
constexpr int kPlayerWaitStepMs = 20;
}

CRealPlayerStream::CRealPlayerStream()
    : m_typeText(kRealMediaTypeText)
{
    EnsureStation();
}

CRealPlayerStream::~CRealPlayerStream()
{
    // The player's events reach the stream through the window: it goes first.
    m_window.reset();
}

bool CRealPlayerStream::IsPlaying()
{
    return Control() && Control()->IsPlaying();
}

bool CRealPlayerStream::IsMuted()
{
    return Control() && Control()->GetMute();
}

bool CRealPlayerStream::GetChannelInfo(audio::ChannelInfo* info)
{
    if (!info || !m_window)
        return false;
    *info = m_channelInfo;
    return true;
}

const char* CRealPlayerStream::GetTags(audio::DWORD)
{
    return "";
}

bool CRealPlayerStream::PlayChannel(bool)
{
    if (!m_window)
        return false;
    // Attached before the control starts, so events raised during Play already find their stream.
    m_window->SetStream(this);
    Control()->Play();
    GetStation().m_statusFlags |= 2;
    return true;
}

void CRealPlayerStream::SetMute(bool on)
{
    if (Control())
        Control()->SetMute(on);
}

audio::DWORD CRealPlayerStream::GetData(void* buffer, audio::DWORD length)
{
    const audio::DWORD channel = GetHandle();
    return channel ? audio::ChannelGetData(channel, buffer, length) : 0;
}

audio::DWORD CRealPlayerStream::GetLevel()
{
    const audio::DWORD channel = GetHandle();
    return channel ? audio::ChannelGetLevel(channel) : 0;
}

audio::DWORD CRealPlayerStream::GetHandle()
{
    return Control() ? Control()->GetChannel() : 0;
}

bool CRealPlayerStream::Play(win::HWND notifyWindow, bool, bool progress, bool showErrors)
{
    // Messages are handled while Play waits, so a second Play can arrive inside the first; it is
    // turned away here.
    if (m_connecting)
        return false;
    // A handler run during the wait may delete this stream. This weak pointer lives on the stack
    // and can still be asked when the members are gone.
    const std::weak_ptr<int> alive = m_lifetime;
    SetNotifyWindow(notifyWindow);
    if (!m_window) {
        m_window = std::make_unique<CRealAudio>(notifyWindow);
        m_window->Show(false);
        m_windowShown = false;
    }
    CStation& station = GetStation();
    m_urls.removeAll(QString());
    // Order of choice: the first non-empty listed address, the station's first address, then its
    // alternative one.
    QString url = !m_urls.isEmpty() ? m_urls.front() : station.GetFirstURL();
    if (url.isEmpty())
        url = station.GetAlternativeURL();
    if (url.isEmpty()) {
        ReportError(StreamText(L_TITLE_NO_URL_FOUND), showErrors);
        return false;
    }
    const bool savedProgress = m_progressNotices;
    m_progressNotices = progress;
    m_connecting = true;
    GetStreamServices().addConnectLog(FormatPrintfText(StreamText(L_MESS_CONNECTING2), {station.GetName()}));
    SendInfoText(3, station.GetName());
    // Despite its name this runs on the calling thread: it only loads the source, which must be in
    // place before PlayChannel starts the control.
    RunConnectThread(url);
    PlayChannel(false);
    // Leaving the loop does not mean success: the control may be playing, may have failed, or the
    // start may have been aborted. IsPlaying decides below.
    while (Control()->GetPlayState() == CStandInPlayer::kContacting && !m_abortConnect) {
        if (!PumpFor(kPlayerWaitStepMs) || alive.expired())
            return false; // deleted while it waited
    }
    m_connecting = false;
    m_progressNotices = savedProgress;
    if (IsPlaying()) {
        m_currentUrl = url;
        if (progress)
            SendToOwner(StreamMsg::UM_NOW_PLAYING, 1);
        PostToOwner(StreamMsg::UM_PLAY_RESULT, 0, std::make_shared<const CStation>(station));
        return true;
    }
    // Read before StopPlaying touches the control, so the code reported belongs to the failed
    // start.
    const int error = Control()->GetLastError();
    StopPlaying(false);
    // An aborted start ends quietly: the control is stopped, but no error is shown and no play
    // result is posted.
    if (m_abortConnect)
        return false;
    const QString text = StreamText(L_MESS_REAL_PLAYER) + u'\n' + GetBassErrorText(error);
    SetErrorText(text);
    ReportError(text, showErrors);
    PostToOwner(StreamMsg::UM_PLAY_RESULT, 1, std::make_shared<const CStation>(station));
    return false;
}

QString CRealPlayerStream::GetStatusText()
{
    m_statusText = StreamText(IsPlaying() ? L_STATUS_PLAYING : L_STATUS_STOPPED);
    return m_statusText;
}

void CRealPlayerStream::StopPlaying(bool)
{
    if (!m_window)
        return;
    Control()->Stop();
    m_window->SetStream(nullptr);
    // Clears every status flag, not just the 2 that PlayChannel sets.
    GetStation().m_statusFlags = 0;
}

void CRealPlayerStream::RunConnectThread(const QString& url)
{
    if (!m_window)
        return;
    Control()->Stop();
    Control()->SetSource(url);
    SetTypeCode();
    // Fixed figures, not asked of the control; GetChannelInfo hands them out whatever the station
    // sends.
    m_channelInfo.freq = 44100;
    m_channelInfo.chans = 2;
}

bool CRealPlayerStream::StartRecording(bool notify)
{
    if (!GetHandle()) {
        StreamLog(QStringLiteral("RealMedia recording refused: the player plays nothing"));
        return false;
    }
    return CStream::StartRecording(notify);
}

void CRealPlayerStream::SetTitle(const QString& title)
{
    // An empty title keeps the last name in the header.
    if (title.isEmpty())
        return;
    std::lock_guard lock(m_tagLock);
    m_headerInfo.Name = title;
}

void CRealPlayerStream::SetStationBitrate(int kbps)
{
    GetStation().m_bitrate = kbps;
}

void CRealPlayerStream::ToggleWindow()
{
    if (!m_window)
        return;
    // Play hides a new window and sets the flag to false, so the first toggle shows it.
    m_windowShown = !m_windowShown;
    m_window->Show(m_windowShown);
}
