// The HTTP client of the cover, lyrics and update requests: replies read as UTF-8, no boxes, no resume offers, and
// a request that another thread can cancel while it waits for a slow server.
//
// One request runs at a time, on the caller's thread. Cancel may be called from any thread: the request under way
// ends as failed at its next read, and so does every later one of this client.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class CInetRequest;

class CAlbumCoverINet
{
public:
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kLyricsConnectTimeoutMs = 4000;

    CAlbumCoverINet();
    ~CAlbumCoverINet();

    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // Downloads larger than this are refused before their body is read (0: no limit).
    void SetMaxDownloadBytes(qint64 bytes) { m_maxDownloadBytes = bytes; }

    bool GetPage(const QString& url);
    bool DownloadFile(const QString& url, const QString& fileName);

    void Cancel();
    bool IsCancelled() const { return m_cancelled; }

    QString GetPageText() const { return m_pageText; }
    QString GetLastErrorText() const { return m_errorText; }
    // The announced size of the last refused download was over the limit.
    bool WasTooLarge() const { return m_tooLarge; }

private:
    std::shared_ptr<CInetRequest> NewRequest();
    bool Finish(bool ok);

    int m_connectTimeoutMs = kConnectTimeoutMs;
    qint64 m_maxDownloadBytes = 0;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_tooLarge{false};
    std::mutex m_mutex; // guards m_request against Cancel from another thread
    std::shared_ptr<CInetRequest> m_request;
    QString m_pageText;
    QString m_errorText;
};
