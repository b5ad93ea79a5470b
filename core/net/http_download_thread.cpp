/*
 * Runs a single page request on a worker thread: the setters store the address and body, Run
 * copies them under the owner lock, lets the shared client fetch the page, and stores 0 or 1 as
 * the result.
 */
#include "core/net/http_download_thread.h"

#include "core/net/inet.h"

CHttpDownloadThread::CHttpDownloadThread()
    : m_client(std::make_shared<CINet>())
{
}

CHttpDownloadThread::~CHttpDownloadThread()
{
    Stop(kDestroyWaitMs);
}

int CHttpDownloadThread::Run()
{
    std::shared_ptr<CINet> client;
    QString url;
    QString body;
    {
        auto owner = LockOwner();
        if (!owner)
            return 1;
        m_result = 0;
        client = m_client;
        url = m_url;
        body = m_body;
        client->Options().offerResume = false;
        client->Options().synchronousNotify = true;
        client->Options().errorBox = true;
        client->Options().repliesAreUtf8 = true;
        client->Options().waitCursor = false;
    }
    // The fetch runs on the copies with the lock released; the owner may go meanwhile, so the lock
    // is taken again before the result is stored.
    const int result = client->GetPage(url, body, 1) ? 0 : 1;
    if (auto owner = LockOwner())
        m_result = result;
    return result;
}
