/*
 * Runs a Last.fm log-in or a full tuning on the connect thread's machinery, with Run replaced and
 * the choice passed in a flag.
 */
#include "audio/lastfm_connect_thread.h"

#include "audio/lastfm_stream.h"

CLastFMConnectThread::~CLastFMConnectThread()
{
    Stop(kRestartWaitMs);
}

bool CLastFMConnectThread::Tune(CLastFM* stream, bool showProgress)
{
    return StartRun(stream, showProgress, false);
}

bool CLastFMConnectThread::LogIn(CLastFM* stream)
{
    return StartRun(stream, false, true);
}

bool CLastFMConnectThread::StartRun(CLastFM* stream, bool showProgress, bool loginOnly)
{
    if (IsRunning())
        Stop(kRestartWaitMs);
    // Set before Connect, which starts the thread that reads them.
    m_lastFm = stream;
    m_showProgress = showProgress;
    m_loginOnly = loginOnly;
    m_tuneResult = false;
    // The base's start runs this class's Run; the address is unused.
    return Connect(stream, QString(), showProgress);
}

int CLastFMConnectThread::Run()
{
    CLastFM* stream = nullptr;
    bool showProgress = true;
    bool loginOnly = false;
    {
        auto owner = LockOwner();
        if (!owner)
            return 0;
        // Copied under the lock, so the long request below works on its own values and holds no
        // lock.
        stream = m_lastFm;
        showProgress = m_showProgress;
        loginOnly = m_loginOnly;
    }
    const bool result = loginOnly ? stream->Login(false, false) : stream->ConnectHook(showProgress);
    // A run that has lost its owner drops its answer.
    if (auto owner = LockOwner())
        m_tuneResult = result;
    return 0;
}
