// A small HTTP/1.1 server on 127.0.0.1 that stands in for the web services the program talks to. Each test scripts
// the replies by path and reads back the requests the server received. It runs on threads of its own, so the test's
// thread is free to run a client synchronously or pump its event loop.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace kvtest {

using CHttpHeaderList = QList<QPair<QByteArray, QByteArray>>;

struct CHttpRequestRecord
{
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QByteArray path;    // without the query
    QByteArray version; // "HTTP/1.0" or "HTTP/1.1"
    CHttpHeaderList headers;
    QByteArray body;
    // Everything that arrived before the end of the header block; for a client that spoke something else than
    // HTTP (a TLS handshake) it is all the server saw.
    QByteArray raw;

    // The first header of that name (case-blind), empty when absent.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

struct CHttpReply
{
    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    CHttpHeaderList headers;
    QByteArray body;

    bool chunked = false;          // Transfer-Encoding: chunked, one chunk per piece
    bool sendContentLength = true; // ignored when chunked; without it the end of the body is the closed connection
    // The body goes out in pieces ending at these offsets, each written and flushed on its own, `pieceDelayMs` apart,
    // so that the client reads them separately.
    QList<qsizetype> splitAt;
    int pieceDelayMs = 50;
    int delayMs = 0;          // pause before the status line
    qsizetype cutAfter = -1;  // close the connection after this many body bytes (of the body sent, after any range)
    bool honourRange = false; // answer "Range: bytes=N-" (or N-M) with 206 and that part of the body
    // The body goes out this many times over, one piece (or chunk) each: a reply of hundreds of MB without holding
    // them. Splits, cuts and ranges are not applied to a repeated body.
    qint64 repeatBody = 1;

    static CHttpReply Text(const QByteArray& body, const QByteArray& contentType = "text/html");
    // A real picture (a 2 x 2 PNG), sent as `contentType`, for the readers that keep only pictures.
    static CHttpReply Png(const QByteArray& contentType = "image/png");
    static CHttpReply Redirect(int status, const QByteArray& location);
    static CHttpReply Unauthorized(const QByteArray& realm);
};

class CLocalHttpServer
{
public:
    using Handler = std::function<CHttpReply(const CHttpRequestRecord&)>;

    CLocalHttpServer();
    ~CLocalHttpServer();

    CLocalHttpServer(const CLocalHttpServer&) = delete;
    CLocalHttpServer& operator=(const CLocalHttpServer&) = delete;

    // Paths without a route answer 404. A route matches the path without its query.
    void Route(const QByteArray& path, const CHttpReply& reply);
    void Route(const QByteArray& path, Handler handler);

    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    QString Url(const QString& path = QStringLiteral("/")) const;

    std::vector<CHttpRequestRecord> Requests() const;
    int RequestCount(const QByteArray& path) const;
    // Waits until `count` requests have been received in all.
    bool WaitForRequests(int count, int timeoutMs = 5000) const;
    // Waits until every connection accepted so far has been closed.
    bool WaitForIdle(int timeoutMs = 5000) const;

private:
    void AcceptLoop();
    void Serve(int fd);
    bool SendReply(int fd, const CHttpRequestRecord& request, CHttpReply reply);
    bool SendAll(int fd, const char* data, qsizetype size);
    bool Pause(int ms);

    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<QByteArray, Handler> m_routes;
    std::vector<CHttpRequestRecord> m_requests;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openFds;
};

} // namespace kvtest
