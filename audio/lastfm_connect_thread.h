// The worker of a Last.fm stream: logs in when needed, tunes the radio service to the stream's station and
// fetches its playlist (CLastFM::ConnectHook), so that the user-interface thread goes on handling messages.
//
// Stopping it (Stop) also ends a request under way: the HTTP client gives up when its run is asked to stop. A run
// given up after its stop time-out touches nothing of its stream any more (ConnectHook writes only under the
// run's owner lock).
#pragma once

#include <atomic>

#include "audio/connect_thread.h"

class CLastFM;

class CLastFMConnectThread : public CConnectThread
{
public:
    CLastFMConnectThread() = default;
    ~CLastFMConnectThread() override;

    // Starts a tuning for `stream` (stopping one still running first); false when the thread cannot start.
    bool Tune(CLastFM* stream, bool showProgress);
    // Starts a log-in of `stream` alone (CLastFM::Login without progress or questions).
    bool LogIn(CLastFM* stream);
    // The run started (or running) is a log-in alone.
    bool IsLoginOnly() const { return m_loginOnly; }
    // ConnectHook's answer of the last run.
    bool GetTuneResult() const { return m_tuneResult; }
    int Run() override;

private:
    bool StartRun(CLastFM* stream, bool showProgress, bool loginOnly);

    CLastFM* m_lastFm = nullptr;
    bool m_showProgress = true;
    bool m_loginOnly = false;
    std::atomic<bool> m_tuneResult{false};
};
