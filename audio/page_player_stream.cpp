/*
 * Presents a web page's player as a stream: playing state, start, stop and channel handle are
 * asked of the shared player, with false or 0 as the answer when none is set. The event sink gives
 * the player a callback that points back at the sink, which ties the two until Connect is called
 * again.
 */
#include "audio/page_player_stream.h"

#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "stations/station.h"

using namespace streams;

CPagePlayerStream::CPagePlayerStream(QString typeText)
    : m_typeText(std::move(typeText))
{
    EnsureStation();
}

CPagePlayerStream::~CPagePlayerStream() = default;

void CPagePlayerStream::SetPlayer(std::shared_ptr<CStandInPlayer> player, win::HWND mainPanel)
{
    m_player = std::move(player);
    SetOwnerWindow(mainPanel);
    if (m_player)
        SendToOwner(StreamMsg::UM_NOW_PLAYING, 1);
}

bool CPagePlayerStream::IsPlaying()
{
    return m_player && m_player->IsPlaying();
}

const char* CPagePlayerStream::GetTags(audio::DWORD)
{
    return "";
}

bool CPagePlayerStream::PlayChannel(bool)
{
    return m_player && m_player->Play();
}

audio::DWORD CPagePlayerStream::GetHandle()
{
    return m_player ? m_player->GetChannel() : 0;
}

bool CPagePlayerStream::Play(win::HWND, bool, bool, bool)
{
    return true;
}

QString CPagePlayerStream::GetStatusText()
{
    m_statusText = StreamText(IsPlaying() ? L_STATUS_PLAYING : L_STATUS_STOPPED);
    return m_statusText;
}

bool CPagePlayerStream::QuickRecord(bool)
{
    return false;
}

void CPagePlayerStream::StopPlaying(bool)
{
    if (!m_player)
        return;
    m_player->Stop();
    // Reached only with a player; without one the station's flags stay as they were.
    GetStation().m_statusFlags = 0;
}

// ---- Event sinks. ----

CPlayerEventSink::~CPlayerEventSink()
{
    Connect(nullptr);
}

void CPlayerEventSink::Connect(CStandInPlayer* player)
{
    // The callback captures this sink, so the earlier player must drop it before the pointer
    // changes; the destructor relies on this by connecting to null.
    if (m_player)
        m_player->SetEventSink({});
    m_player = player;
    if (m_player)
        m_player->SetEventSink([this](const CPlayerEvent& event) { OnPlayerEvent(event); });
}
