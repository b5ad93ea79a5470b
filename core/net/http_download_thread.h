// Fetches one page (a GET, or a POST with a request body) on a thread of its own; the page is then read from the
// thread's client.
#pragma once

#include <atomic>
#include <memory>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"

class CINet;

class CHttpDownloadThread : public CThreadImpl
{
public:
    CHttpDownloadThread();
    ~CHttpDownloadThread() override;

    void SetUrl(const QString& url) { m_url = url; }
    void SetRequestBody(const QString& body) { m_body = body; }
    // The client that runs the request; its page and error text hold the outcome.
    CINet& Client() { return *m_client; }
    // 0 when the page came, 1 when the request failed.
    int GetResult() const { return m_result; }

    int Run() override;

private:
    // Shared with the run, so that a run given up at a stop still has its client.
    std::shared_ptr<CINet> m_client;
    QString m_url;
    QString m_body;
    std::atomic<int> m_result{0};
};
