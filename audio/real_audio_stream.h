// A RealMedia player embedded in a web page (see page_player_stream.h). Its station is named after the player's
// source, its events show the status text, name the station and show the player's errors.
#pragma once

#include "audio/page_player_stream.h"

// A RealMedia control in a page: its mute follows the page alone.
class CRealAudioStream : public CPagePlayerStream
{
public:
    CRealAudioStream();

    // Also names the station after the player's source and takes its bitrate.
    void SetPlayer(std::shared_ptr<CStandInPlayer> player, win::HWND mainPanel) override;
    QString GetChannelTypeText(bool) override { return m_typeText; }
    // The player's mute state (a paused player is not a muted one).
    bool IsMuted() override;
    void SetMute(bool) override {}
};

// The RealMedia control's status text goes to the info line, its title names the station and its errors are
// shown.
class CRealAudioEvents : public CPlayerEventSink
{
public:
    void OnPlayerEvent(const CPlayerEvent& event) override;
};
