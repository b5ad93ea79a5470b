// The player that stands where a page's media control or the RealMedia control would be: it plays its source
// address through the audio engine (the decoder's own protocols: http, https, mms, rtsp, files) and offers what
// the page-player streams call: play, stop, the play state, the mute state, the title and the bitrate. A source
// whose address ends in ".ram" is a list of addresses, one a line; the first network address is played.
//
// Threads. The player is made, used and deleted on one thread (the UI thread). Opening blocks, so it runs on an
// opener thread of the player's that shares only a small record with it: the result comes back as a message to
// the player's own target, and an open that is stopped or outlived is aborted through the engine and dropped.
// Events reach the sink as posted messages on the player's thread, in the order they happened, never from
// inside a call of the sink's own: 304 the status text, 1042 the state change (old, new), 1009 the title, 1014
// an error (text: the engine's reason).
//
// No call throws: a call that cannot do what it is asked answers false (or 0), and the play state tells what the
// player is doing whenever it is asked (the ended or broken channel is noticed there).
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include <QtCore/QString>

#include "platform/audio/audio_engine.h"
#include "platform/win/message_target.h"

// Dispatch identifiers of the player's calls and events.
namespace PlayerDispatch {
constexpr int kPlay = 257;
constexpr int kStop = 202;
constexpr int kSetSource = 215;
constexpr int kPlayState = 260;
constexpr int kMuteState = 228;
constexpr int kSetMute = 229;
constexpr int kBandwidth = 242;

constexpr int kEventStatusText = 304;
constexpr int kEventStateChange = 1042;
constexpr int kEventTitle = 1009;
constexpr int kEventError = 1014;
} // namespace PlayerDispatch

struct CPlayerEvent
{
    int id = 0;
    int oldState = 0;
    int newState = 0;
    QString text;
};

class CStandInPlayer
{
public:
    enum EPlayState {
        kStopped = 0,
        kContacting = 1,
        kPlaying = 3,
    };
    using EventSink = std::function<void(const CPlayerEvent&)>;

    CStandInPlayer();
    ~CStandInPlayer();

    CStandInPlayer(const CStandInPlayer&) = delete;
    CStandInPlayer& operator=(const CStandInPlayer&) = delete;

    // Takes effect at the next Play.
    void SetSource(const QString& url) { m_source = url; }
    QString GetSource() const { return m_source; }
    // Starts opening the source; true while it opens or plays. False without a source.
    bool Play();
    // Stops playing, or gives up an open under way. True when anything was stopped.
    bool Stop();
    int GetPlayState();
    bool IsPlaying() { return GetPlayState() == kPlaying; }
    bool GetMute() const { return m_muted; }
    bool SetMute(bool on);
    // The nominal bitrate as the control reports it: kilobits per second times 1024; 0 when unknown.
    int GetBandwidth() const;
    QString GetTitle() const { return m_title; }
    // The engine's error code of the last open that failed; 0 after one that played.
    int GetLastError() const { return m_lastError; }
    // The engine channel that plays the source; 0 while none plays.
    audio::DWORD GetChannel() const { return m_channel; }

    // One sink; an empty function removes it.
    void SetEventSink(EventSink sink) { m_sink = std::move(sink); }

    // "x.ram" (the address's path, any case) names a list of addresses.
    static bool IsAddressList(const QString& url);
    // The first address of a list's text: lines, '#' comments and blank lines skipped, and so is any address
    // that is no network address (a list from the web must not make the decoder read local files or pipes).
    static QString FirstListedAddress(const QString& text);

private:
    struct COpenShared;
    struct COpened;

    win::LRESULT OnMessage(const win::Message& msg);
    void TakeOpened(const COpened& opened);
    void SetState(int state);
    void Fire(CPlayerEvent event);
    void EndOpener();
    void FreeChannel();

    QString m_source;
    QString m_title;
    int m_state = kStopped;
    bool m_muted = false;
    int m_lastError = 0;
    audio::DWORD m_channel = 0;
    unsigned m_generation = 0;
    EventSink m_sink;
    std::shared_ptr<COpenShared> m_opening;
    std::thread m_opener;
    std::unique_ptr<win::CFunctionTarget> m_target;
};
