/*
 * Runs one blocking connect attempt on its own thread, taking the job from the stream and handing
 * the result back under the owner lock.
 */
#include "audio/connect_thread.h"

#include "audio/stream.h"
#include "platform/audio/audio_engine.h"

CConnectThread::~CConnectThread()
{
    Stop(kDestroyWaitMs);
}

bool CConnectThread::Connect(CStream* stream, const QString& url, bool showStatus)
{
    if (IsRunning())
        Stop(kRestartWaitMs);
    // Written only after the stop above, since Run reads these fields.
    m_stream = stream;
    m_url = url;
    m_showStatus = showStatus;
    m_result = false;
    return Start();
}

int CConnectThread::Run()
{
    CConnectJob job;
    {
        auto owner = LockOwner();
        if (!owner)
            return 0;
        job = m_stream->PrepareConnect(m_url, m_showStatus);
    }
    // Runs without the owner lock, so the lock is not held while the engine blocks.
    const CConnectResult result = CStream::RunConnect(job);
    if (auto owner = LockOwner()) {
        m_stream->FinishConnect(result);
        m_result = result.formatNotSupported;
    } else if (result.handle) {
        audio::StreamFree(result.handle); // the stream is gone: nobody plays this channel
    }
    return 0;
}
