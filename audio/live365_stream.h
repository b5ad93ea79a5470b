// A Live365 station: played like any internet stream, while a refresh thread reads the station's play list from
// the service's web site and turns its first entry into the stream title, as if it had come as metadata.
//
// Threads. The refresh thread does the web requests with copies of what it needs (never the stream itself): it
// parses the play list into a record of its own and posts that record, as a copy, to the stream's own target,
// where the UI thread takes it over and handles the title as new metadata. The thread waits for a trigger (the
// first play, or the play list's "Refresh" seconds of playing counted by a one-second timer); it stops by its
// flag and by cancelling the request under way, and is never killed. A failed request is retried after a pause
// that doubles, at most five times per trigger; the last interval stays in force meanwhile.
//
// The service's address is a setting of the process (SetServiceHost); only the paths and the query are the
// service's own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "audio/meta_info.h"
#include "audio/stream.h"
#include "core/threads/thread_impl.h"

class CInetRequest;
class QTimer;

// What the refresh thread found, posted to the stream.
struct CLive365Result
{
    bool hasTitle = false; // the play list named artist and title
    MetaInfo meta;
    int refresh = 0; // seconds until the next request; 0: none
    QString stationName; // read from the station page; empty when not read
};

// What the thread and the stream share: the request settings, the trigger and the stop flag.
struct CLive365Shared
{
    QString host;
    QString handle; // empty: no requests
    bool vip = false;
    bool needsStationName = false;
    win::HWND target = nullptr; // the stream's own target
    win::HWND owner = nullptr;
    std::uint32_t streamId = 0;

    std::mutex lock;
    std::condition_variable wake;
    bool triggered = false;
    bool stop = false;
    bool busy = false;
    std::shared_ptr<CInetRequest> request; // the request under way, cancelled to stop
    int retryBaseMs = 1000;
};

class CLive365Thread : public CThreadImpl
{
public:
    CLive365Thread() = default;
    ~CLive365Thread() override;

    // The shared record of the next run (the thread holds its own reference while it runs).
    void SetShared(std::shared_ptr<CLive365Shared> shared) { m_shared = std::move(shared); }
    // Asks for a new play list; dropped while a request is under way.
    bool Trigger(bool isCurrent);
    // Sets the stop flag, cancels the request under way and wakes the thread; waits at most `ms`.
    void StopRefresh(int ms);
    bool IsBusy() const;
    int Run() override;

private:
    std::shared_ptr<CLive365Shared> m_shared;
};

class CLive365Stream : public CStream
{
public:
    static constexpr win::UINT_PTR kRefreshTimerId = 10;
    static constexpr int kRefreshTimerMs = 1000;
    static constexpr int kMaxFetches = 5;
    static constexpr int kThreadStopWaitMs = 2000;

    inline static const QString kDefaultHost = QStringLiteral("http://www.live365.com");

    CLive365Stream();
    ~CLive365Stream() override;

    // The web site's address, scheme and host ("http://host:port"); empty puts the default back.
    static void SetServiceHost(const QString& host);
    static QString ServiceHost();

    void OnTimer(win::UINT_PTR timerId, win::LPARAM unused) override;
    void OnOwnMessage(const win::Message& msg) override;
    bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors) override;

    void SetHandleFromURL(const QString& url);
    void SetVip(bool vip) { m_vip = vip; }
    bool IsVip() const { return m_vip; }
    QString GetStationHandle() const { return m_stationHandle; }
    int GetRefreshInterval() const { return m_refreshInterval; }
    int GetSecondsCounter() const { return m_seconds; }
    void StartRefreshTimer();
    void StopRefreshTimer();
    // The first pause before a failed request is tried again (doubled for each further try).
    void SetRetryPause(int ms);
    // Whether the main panel shows this stream; the trigger's status text is shown only then.
    void SetCurrentTest(std::function<bool(const CStream*)> isCurrent) { m_isCurrent = std::move(isCurrent); }

    // The requests, run by the refresh thread on the shared record: false only when the play list could not be
    // read. Each posts what it found to the stream.
    static bool FetchNowPlaying(CLive365Shared& shared);
    static void FetchStationPage(CLive365Shared& shared, CLive365Result& result);
    // The record a play-list answer gives.
    static CLive365Result ParsePlaylist(const QString& xml);

private:
    void Trigger();

    CLive365Thread m_thread;
    std::shared_ptr<CLive365Shared> m_shared;
    QString m_stationHandle;
    std::unique_ptr<QTimer> m_refreshTimer;
    int m_seconds = 0;
    int m_refreshInterval = 0;
    bool m_vip = false;
    std::function<bool(const CStream*)> m_isCurrent;
};
