// The connect thread of a stream: creates the stream's channel (the engine blocks while it connects) so that the
// user-interface thread goes on handling messages. One attempt at a time; a new one stops the one before.
//
// The attempt works on a copy of what it needs and reaches its stream only under the thread's owner lock, so a
// stream deleted while the engine still connects is never touched: the channel then made is freed at once.
#pragma once

#include <atomic>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"

class CStream;

class CConnectThread : public CThreadImpl
{
public:
    static constexpr int kRestartWaitMs = 1000;

    CConnectThread() = default;
    ~CConnectThread() override;

    // Starts an attempt for `stream` (stopping one still running first); false when the thread cannot start.
    bool Connect(CStream* stream, const QString& url, bool showStatus);
    // The attempt's answer: the final failure was "format not supported".
    bool GetResult() const { return m_result; }
    int Run() override;

private:
    CStream* m_stream = nullptr;
    QString m_url;
    bool m_showStatus = false;
    std::atomic<bool> m_result{false};
};
