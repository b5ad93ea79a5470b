// A player embedded in a web page of an HTML panel, listed among the open streams so that the main panel can make
// it current, mute it and stop it. The page's player plays on its own: the stream has no channel of its own,
// records nothing and connects nowhere; every state question goes to the player. Without a player (the page's
// control offered none) it is a stopped stream that never answers muted.
//
// The two kinds (CMediaPlayerStream, CRealAudioStream) differ only in what their control offers; their event
// sinks share CPlayerEventSink, whose stream the HTML panel sets and reads.
#pragma once

#include <memory>

#include "audio/stand_in_player.h"
#include "audio/stream.h"

// The type text of both RealMedia stream kinds.
inline const QString kRealMediaTypeText = QStringLiteral("Real Media Audio");

class CPagePlayerStream : public CStream
{
public:
    explicit CPagePlayerStream(QString typeText);
    ~CPagePlayerStream() override;

    // Releases a player held before and takes `player` (null: the control offered no player). The stream's
    // notify window becomes `mainPanel`; with a player, UM_NOW_PLAYING (lParam 1) is sent there.
    virtual void SetPlayer(std::shared_ptr<CStandInPlayer> player, win::HWND mainPanel);
    // The player's identity, which the HTML panel compares with a page object that goes away; null without one.
    const void* QueryPlayerInterface() const { return m_player.get(); }
    CStandInPlayer* GetPlayer() const { return m_player.get(); }

    QString GetChannelModeText() override { return m_modeText; }
    bool IsPlaying() override;
    bool IsPaused() override { return false; }
    bool IsActive() override { return m_player != nullptr; }
    void ReadChannelInfo() override {}
    const char* GetTags(audio::DWORD tagType) override;
    bool PlayChannel(bool restart) override;
    // The engine channel the player plays its source on, 0 while it plays none: any other number could name
    // another stream's channel.
    audio::DWORD GetHandle() override;
    void SetMetaSyncs() override {}
    void SetStallSync() override {}
    void ReadAllTags() override {}
    // The page's player plays already.
    bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors) override;
    void SetAudible(bool audible) override { SetMute(!audible); }
    bool IsRecording() const override { return false; }
    QString GetStatusText() override;
    // Records nothing, so it says so.
    bool QuickRecord(bool ask) override;
    void StopPlaying(bool fade) override;
    void RunConnectThread(const QString&) override {}

    bool IsPagePlayer() const { return true; }
    QString GetTypeText() const { return m_typeText; }

protected:
    std::shared_ptr<CStandInPlayer> m_player;
    QString m_typeText;
    QString m_modeText;
    int m_reserved = 0;
};

// Receives a page player's events while the page shows it. The HTML panel sets the stream it serves (not owned)
// and connects the sink to the player; a sink outlives neither.
class CPlayerEventSink
{
public:
    virtual ~CPlayerEventSink();

    void SetStream(CStream* stream) { m_stream = stream; }
    CStream* GetStream() const { return m_stream; }
    // Connects to `player` (null disconnects), replacing the player's sink; disconnects from an earlier one.
    void Connect(CStandInPlayer* player);
    virtual void OnPlayerEvent(const CPlayerEvent& event) = 0;

protected:
    CStream* m_stream = nullptr;
    CStandInPlayer* m_player = nullptr;
};
