/*
 * Fits a RealMedia control embedded in a page to the page-player stream, filling the station from
 * the control when it is attached. Later events from the control rename the station or pass on its
 * messages.
 */
#include "audio/real_audio_stream.h"

#include "audio/stream_services.h"
#include "core/system/user_prompts.h"
#include "stations/station.h"

CRealAudioStream::CRealAudioStream()
    : CPagePlayerStream(kRealMediaTypeText)
{
}

void CRealAudioStream::SetPlayer(std::shared_ptr<CStandInPlayer> player, win::HWND mainPanel)
{
    CPagePlayerStream::SetPlayer(std::move(player), mainPanel);
    // A null player leaves the station's name and bitrate as they were.
    if (!m_player)
        return;
    GetStation().m_name = m_player->GetSource();
    GetStation().m_bitrate = m_player->GetBandwidth() / 1024;
}

bool CRealAudioStream::IsMuted()
{
    return m_player && m_player->GetMute();
}

void CRealAudioEvents::OnPlayerEvent(const CPlayerEvent& event)
{
    switch (event.id) {
    case PlayerDispatch::kEventStatusText:
        // An empty status text is dropped, so the info line keeps its last message.
        if (m_stream && !event.text.isEmpty())
            m_stream->SendInfoText(2, event.text);
        break;
    case PlayerDispatch::kEventTitle:
        if (m_stream)
            m_stream->GetStation().m_name = event.text;
        break;
    case PlayerDispatch::kEventError:
        ShowUserMessageBox(QString(), event.text, EMessageBoxIcon::Error);
        break;
    default: break;
    }
}
