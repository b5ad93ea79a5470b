// A Windows-Media-style player embedded in a web page (see page_player_stream.h): playing, mute and stop go to
// the page's player, whose events change nothing here.
#pragma once

#include "audio/page_player_stream.h"

// A Windows-Media-style control in a page.
class CMediaPlayerStream : public CPagePlayerStream
{
public:
    CMediaPlayerStream();

    bool IsMuted() override;
    void SetMute(bool on) override;
};

// Takes no action on any event of the Windows-Media-style control.
class CMediaPlayerEvents : public CPlayerEventSink
{
public:
    void OnPlayerEvent(const CPlayerEvent&) override {}
};
