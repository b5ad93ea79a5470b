/*
 * Passes mute to the page's player; without one it answers unmuted and ignores changes.
 */
#include "audio/media_player_stream.h"

CMediaPlayerStream::CMediaPlayerStream()
    : CPagePlayerStream(QString())
{
}

bool CMediaPlayerStream::IsMuted()
{
    return m_player && m_player->GetMute();
}

void CMediaPlayerStream::SetMute(bool on)
{
    if (m_player)
        m_player->SetMute(on);
}
