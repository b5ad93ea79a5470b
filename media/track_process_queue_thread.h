// The track-processing queue: one worker thread that takes finished songs in the order they were pushed and
// writes their tags (with the cover and lyrics files beside them) and submits them to Last.fm, so that no stream
// waits on files or the network.
//
// Any thread may push. A push starts the thread when it is not running, so no song is lost to a stopped queue;
// songs with neither artist nor title are refused. Notices to the owner are posted values: UM_TAG_SAVE_FAILED
// (song ID, 2) and UM_SCROBBLE_FAILED (1, 0); the path being written goes to the status window as a QString.
// A song to submit while a log-in is under way waits for its outcome (a stop ends the wait; the song is then
// logged as not submitted). StopTrackQueue lets the song in hand finish and keeps the others queued for the next
// start; songs still queued when the object is destroyed are dropped unprocessed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <QtCore/QString>

#include "media/media_tags.h"
#include "media/track_queue.h"

class CAppSettings;
class CINet;
class CLastFm;
class CSong;

class CTrackProcessQueueThread : public ITrackQueue
{
public:
    // `lastFm` may be null: no song is then submitted.
    CTrackProcessQueueThread(CAppSettings& settings, std::shared_ptr<CLastFm> lastFm);
    ~CTrackProcessQueueThread() override;

    bool PushTrack(const CSong& song, win::HWND owner) override;
    void StartTrackQueue(win::HWND owner);
    void StopTrackQueue();
    bool IsRunning() const;
    // The first queued song, or null.
    std::unique_ptr<CSong> PopTrack();

    // Where the paths being written are announced (the application's main window); none by default.
    void SetStatusWindow(win::HWND window) { m_statusWindow = window; }
    CMediaTags& Tags() { return m_tags; }

    bool SaveTags(CSong& song);
    // The song's album (artist, album, cover location) and its track (title, file, number) into the album library
    // (`databasePath`, empty: the program's own); double quotes are taken out of the names. The queue asks for it
    // once it wrote the tags of a song that has an album name. False when the album was not added (no album name,
    // or already there).
    bool AddAlbumRows(const CSong& song, const QString& databasePath = QString());
    void Scrobble(const CSong& song);
    // Tells the service what plays now; nothing in the program asks for it yet.
    void SendNowPlaying(const CSong& song);
    void WriteScrobbleLog(const QString& line);
    QString GetScrobbleLogPath() const;
    QString GetLastErrorText() const;

private:
    void Run();
    void ProcessSong(CSong& song);
    // Sends the submissions that failed before a new handshake or before the service answered OK again.
    void RetryFailedSubmissions();
    // `startTime`: when the song began (seconds since 1970); a retry keeps the one of its first try.
    bool Submit(const CSong& song, bool firstTry, qint64 startTime);
    // Until no log-in is under way or the queue is stopped.
    void WaitForLoginOutcome();
    void AnnounceStatus(const QString& path);
    QString DataFolder() const;

    CAppSettings& m_settings;
    std::shared_ptr<CLastFm> m_lastFm;
    std::unique_ptr<CINet> m_inet;
    CMediaTags m_tags;
    win::HWND m_owner = nullptr;
    std::atomic<win::HWND> m_statusWindow{nullptr};

    std::mutex m_startStopLock; // one start or stop at a time: a restart joins the stopped thread
    mutable std::mutex m_lock;  // the queue, the run state and the owner
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<CSong>> m_songs;
    std::thread m_thread;
    bool m_running = false;
    bool m_stop = false;

    // Used on the worker thread only.
    QString m_lastErrorText;
    QString m_scrobbleLogPath;
    struct CFailedSubmission
    {
        std::unique_ptr<CSong> song;
        std::uint64_t handshake = 0; // the handshake it failed under
        int tries = 1;
        qint64 startTime = 0;
    };
    std::deque<CFailedSubmission> m_failed;
    // A first submission was answered OK after others had failed: the service is back.
    bool m_serviceAnswered = false;
};
