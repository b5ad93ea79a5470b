// A Last.fm radio station ("lastfm://..." address) played as a stream: tuning asks the radio service to switch
// the session to the station and fetches a playlist (XSPF); each track has its own media address, which the stream
// then plays like an ordinary internet stream, one after the other (PlayNextTrack, PlayMenuTrack before each
// play). When the last track of a playlist starts, the next playlist is fetched. The main panel keeps one Last.fm
// stream at a time.
//
// Threads. TuneStation, the play operations and the menus run on the user-interface thread. The tuning and the
// playlist requests run on the stream's CLastFMConnectThread (ConnectHook), which never touches a widget: boxes go
// through core/system/user_prompts.h, status texts are posted as values, the log-in prompt is the session's. The
// playlist is written only by ConnectHook and read on the user-interface thread only while no tuning runs; it is
// locked all the same. Messages carry the playlist position, never a track.
//
// Secrets. The radio session key travels in the requests only: logs show the requests masked.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QString>

#include "audio/stream.h"
#include "media/song.h"

class CLastFMConnectThread;

namespace StreamMsg {
// To the notify window (the main panel's 0x8035): a new track of the Last.fm stream in wParam is about to play.
constexpr win::UINT UM_LASTFM_TRACK_INFO = 0x8035;
} // namespace StreamMsg

// An entry of the track menu: command 2850 and up plus the track's playlist position.
struct CLastFmMenuEntry
{
    int command = 0;
    QString text;
};

class CLastFM : public CStream
{
public:
    // A tuning given a person to answer the log-in is not bounded; this bounds the rest of the wait.
    static constexpr int kWorkerStopWaitMs = 1000;
    // Once logged in, the tuning's requests end within this or are stopped and the tuning fails; the log-in (which
    // may ask a person) does not count.
    static constexpr int kTuneWaitMs = 60000;
    static constexpr std::int32_t kSongStatePlaying = 7;
    static constexpr std::int32_t kSongStateFailed = 2;

    CLastFM();
    ~CLastFM() override;

    // Chooses (asking a person for an artist, tag or user where the address wants one) and tunes the station,
    // waiting while handling messages; false on Cancel, a failure, or when a tuning is under way already.
    bool TuneStation(const QString& address, const QString& initialText, win::HWND notifyWindow);
    // The worker's part of a tuning; true when a playlist (possibly empty) came back.
    bool ConnectHook(bool showProgress);
    // The tune wait of this stream (kTuneWaitMs unless a test shortens it).
    void SetTuneWaitMs(int ms) { m_tuneWaitMs = ms; }
    // The account's log-in from the settings, the stream busy meanwhile; with `showProgress` the stream's status
    // text says so, with `ask` the person may be asked for the account. Waits on the network: the worker's.
    bool Login(bool showProgress, bool ask);

    // Makes the playlist's track at `position` the playing track; the main panel plays the stream afterwards.
    bool PlayTrack(int position, bool showProgress);
    // The track after the current one; an empty playlist is asked for again first.
    bool PlayNextTrack(bool showProgress);
    // The track whose menu command is `command`.
    bool PlayMenuTrack(int command);
    // One entry per track after the current one, commands from `firstCommand` (plus the playlist position) up to
    // `lastCommand`; nothing while busy.
    void AddPlaylistMenu(std::vector<CLastFmMenuEntry>& menu, int firstCommand, int lastCommand);
    // Every track's "artist - title" in a box; nothing while busy.
    void ShowPlaylist();
    // True while a tuning or log-in runs; with `show` the busy text is shown.
    bool IsBusy(bool show) const;
    int IndexOfTrack(std::int32_t songId) const;
    void SetTrackPlayed(bool played) { m_trackPlayed = played; }
    bool HasTrackPlayed() const { return m_trackPlayed; }

    // Copies, for the user-interface thread.
    std::vector<CSong> GetPlaylist() const;
    int GetCurrentEntry() const;
    QString GetStationAddress() const { return m_stationAddress; }
    QString GetStationParameter() const { return m_stationParameter; }
    QString GetPlaylistReply() const;

    // ---- Replaced operations of the stream. ----
    void ReadAllTags() override { }
    void OnLastFmTrack(win::WPARAM wParam, win::LPARAM lParam) override;
    void OnMetaData() override { }
    void FreeChannel() override;
    void OnStarted() override;
    bool QuickRecord(bool ask) override;
    bool StartRecording(bool notify) override;
    CSong StopRecording(bool stopInput, bool notify) override;
    void StopPlaying(bool fade) override;
    void SetErrorText(const QString& text) override;
    void SetRecordMode(std::uint32_t mode) override;
    // The log-in without progress or questions, on the stream's worker; a tuning under way logs in itself.
    void ConnectLastFm() override;
    void ScrobbleSong() override;
    void ClearCurrentSong() override { }

private:
    // Starts the worker (one run at a time); false when it is running already or cannot start.
    bool StartWorker(bool showProgress);
    // Waits, handling messages, until the worker is done; false when the stream was deleted meanwhile, or, with
    // `limited`, when the tuning's requests outlast the tune wait (the worker is then stopped and the person told).
    bool WaitForWorker(bool limited = false);
    bool IsWorkerRunning() const;
    // UM_INFO_TEXT to `notify` (none: nothing), as a value: the stream may be gone when it is handled.
    static void PostStatus(win::HWND notify, std::uint32_t streamId, const QString& text);
    // Readies the cover worker for the track's own cover picture; true when the worker is to be woken for it.
    bool PrepareTrackCover(const CSong& song);

    std::atomic<bool> m_trackPlayed{false};
    std::atomic<bool> m_tuningBusy{false};
    // When the worker's tuning requests began (steady clock, ms), 0 before.
    std::atomic<std::int64_t> m_requestsSince{0};
    int m_tuneWaitMs = kTuneWaitMs;
    bool m_startRecordingOnPlay = false;
    bool m_quickRecordOnPlay = false;
    bool m_keepRecording = false;
    // The current song was handed to the scrobble queue already.
    bool m_currentScrobbled = true;
    // The next playlist was asked for at the last track of this playlist.
    bool m_nextPlaylistAsked = false;
    QString m_stationParameter;
    QString m_stationAddress;
    // Read by the worker; set on the user-interface thread before it starts.
    QString m_radioHost;

    mutable std::mutex m_playlistLock;
    std::vector<CSong> m_playlist;
    int m_currentEntry = -1;
    QString m_playlistReply;

    std::unique_ptr<CLastFMConnectThread> m_lastFmThread;
};
