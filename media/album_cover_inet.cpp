/*
 * Runs each fetch as a fresh request: NewRequest sets it up, the caller's thread runs it, and
 * Finish copies its texts and settles the result. A cancel is never taken back, so a cancelled
 * client must be replaced by a new one.
 */
#include "media/album_cover_inet.h"

#include "core/net/inet_request.h"

CAlbumCoverINet::CAlbumCoverINet() = default;

CAlbumCoverINet::~CAlbumCoverINet() = default;

std::shared_ptr<CInetRequest> CAlbumCoverINet::NewRequest()
{
    CInetRequestSetup setup;
    setup.options.waitCursor = false;
    setup.options.errorBox = false;
    setup.options.offerResume = false;
    setup.options.repliesAreUtf8 = true;
    setup.connectTimeoutMs = m_connectTimeoutMs;
    m_tooLarge = false;
    const qint64 limit = m_maxDownloadBytes;
    setup.acceptDownload = [this, limit](const QString&, qint64 length, const QString&, win::LPARAM) {
        // A length equal to the limit still passes.
        m_tooLarge = limit > 0 && length > limit;
        return !m_tooLarge;
    };
    auto request = std::make_shared<CInetRequest>(std::move(setup));
    // Cancel sets its flag before it takes this lock. So either the flag is seen here, or Cancel
    // finds the request stored below; no cancel falls between the two.
    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        request->Cancel();
    m_request = request;
    return request;
}

bool CAlbumCoverINet::Finish(bool ok)
{
    const CInetResults results = m_request->Results();
    m_pageText = results.pageText;
    m_errorText = results.errorText;
    // A cancel outweighs even a reply that arrived complete.
    if (m_cancelled) {
        m_errorText = QStringLiteral("The request was cancelled");
        return false;
    }
    if (!ok && m_errorText.isEmpty())
        m_errorText = m_tooLarge ? QStringLiteral("The reply is too large") : QStringLiteral("The request failed");
    return ok && !m_tooLarge;
}

bool CAlbumCoverINet::GetPage(const QString& url)
{
    m_pageText.clear();
    if (url.isEmpty()) {
        m_errorText = QStringLiteral("No address to fetch");
        return false;
    }
    const auto request = NewRequest();
    return Finish(request->GetPage(url, QString(), 2));
}

bool CAlbumCoverINet::DownloadFile(const QString& url, const QString& fileName)
{
    const auto request = NewRequest();
    return Finish(request->DownloadFile(url, fileName, 0, false));
}

void CAlbumCoverINet::Cancel()
{
    m_cancelled = true;
    std::lock_guard lock(m_mutex);
    if (m_request)
        m_request->Cancel();
}
