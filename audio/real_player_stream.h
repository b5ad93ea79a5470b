// A RealMedia station ("rtsp://" address, ".ram" list or ".rm" file) played by a RealMedia player of its own
// (audio/real_audio.h), made on its first Play and closed with the stream. The stream has no engine channel of
// its own: its state, mute and title come from the player, its channel handle is the engine channel the player
// plays on (0 while none), and its levels and spectrum are read there.
//
// A recording encodes the player's channel: the station's own bytes never reach the stream.
//
// Play waits, handling messages, until the player plays or gives up; a player that cannot start is reported
// with "L_MESS_REAL_PLAYER" and the engine's reason, and the start counts as failed (UM_PLAY_RESULT 1).
#pragma once

#include <memory>

#include "audio/real_audio.h"
#include "audio/stream.h"

inline const QString L_MESS_REAL_PLAYER = QStringLiteral("L_MESS_REAL_PLAYER");

class CRealPlayerStream : public CStream
{
public:
    // The channel type the player's streams report.
    static constexpr audio::DWORD kRealMediaChannelType = 0x10010;

    CRealPlayerStream();
    ~CRealPlayerStream() override;

    QString GetChannelModeText() override { return m_modeText; }
    bool IsPlaying() override;
    bool IsPaused() override { return false; }
    bool IsMuted() override;
    bool IsActive() override { return m_window != nullptr; }
    void EnableDsp() override {}
    void DisableDsp() override {}
    void ReadChannelInfo() override {}
    // What RunConnectThread set: the player's type, 44,100 Hz stereo; false before the player was made.
    bool GetChannelInfo(audio::ChannelInfo* info) override;
    const char* GetTags(audio::DWORD tagType) override;
    bool PlayChannel(bool restart) override;
    void SetMute(bool on) override;
    audio::DWORD GetData(void* buffer, audio::DWORD length) override;
    audio::DWORD GetLevel() override;
    audio::DWORD GetHandle() override;
    void SetMetaSyncs() override {}
    void SetStallSync() override {}
    void ReadAllTags() override {}
    bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors) override;
    void SetAudible(bool) override {}
    QString GetStatusText() override;
    void StopPlaying(bool fade) override;
    void RunConnectThread(const QString& url) override;
    // A recording takes the player's own decoded sound (44,100 Hz stereo) through the encoder, never the sound
    // card's input: so it always encodes, and only while the player plays.
    bool NeedsEncoder() const override { return true; }
    bool StartRecording(bool notify) override;

    // Names the stream's header (nothing for an empty text).
    void SetTitle(const QString& title);
    void SetStationBitrate(int kbps);
    void SetTypeCode() { m_channelInfo.ctype = kRealMediaChannelType; }
    QString GetTypeText() const { return m_typeText; }
    // Shows the player's window when hidden, hides it when shown.
    void ToggleWindow();
    bool IsWindowShown() const { return m_windowShown; }
    CRealAudio* GetWindow() const { return m_window.get(); }

private:
    CStandInPlayer* Control() const { return m_window ? &m_window->GetControl() : nullptr; }

    std::unique_ptr<CRealAudio> m_window;
    QString m_typeText;
    QString m_modeText;
    bool m_windowShown = false;
};
