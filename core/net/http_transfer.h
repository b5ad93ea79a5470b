// One HTTP exchange over a libcurl easy handle: the request as the program's clients shape it, the reply's status
// and headers, its body handed out as it arrives, and an abort check polled during the transfer so that a cancel
// or a stop ends it promptly. TLS peers and host names are always verified.
#pragma once

#include <functional>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class CHttpTransfer
{
public:
    enum class EResult {
        Ok,       // the reply arrived whole (whatever its status)
        Aborted,  // the abort check asked to stop
        Refused,  // a headers or data handler refused the reply
        TimedOut, // no connection in time, or no byte for the idle time-out
        Failed,   // any other failure: see ErrorText
    };

    // Answers false to end the transfer (EResult::Refused).
    using HeadersHandler = std::function<bool()>;
    using DataHandler = std::function<bool(const char* data, qsizetype size)>;
    // Answers true to end the transfer (EResult::Aborted).
    using AbortCheck = std::function<bool()>;

    CHttpTransfer();
    ~CHttpTransfer();

    CHttpTransfer(const CHttpTransfer&) = delete;
    CHttpTransfer& operator=(const CHttpTransfer&) = delete;

    void SetUrl(const QString& url) { m_url = url; }
    void SetPost(const QByteArray& body);
    // A whole header line without its line end ("Accept: text/*").
    void AddHeader(const QByteArray& line) { m_headers.append(line); }
    void SetUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    void SetHttp10(bool on) { m_http10 = on; }
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // Ends the transfer when no byte moved for this long; 0 waits for ever.
    void SetIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    void SetCredentials(const QString& user, const QString& password);
    // An empty server means the system's settings (the proxy variables of the environment).
    void SetProxy(const QString& server, const QString& user, const QString& password);
    void SetProxyCredentials(const QString& user, const QString& password);
    // Asks for the reply from this byte on; the reply may still be the whole (200) or a part (206).
    void SetResumeFrom(qint64 offset) { m_resumeFrom = offset; }

    // Told when the connection stands and the request is about to go out.
    void SetConnectedHandler(std::function<void()> handler) { m_connectedHandler = std::move(handler); }
    void SetHeadersHandler(HeadersHandler handler) { m_headersHandler = std::move(handler); }
    void SetDataHandler(DataHandler handler) { m_dataHandler = std::move(handler); }
    void SetAbortCheck(AbortCheck check) { m_abortCheck = std::move(check); }

    EResult Perform();

    // Valid from the headers handler on.
    int StatusCode() const;
    // The header block of the final reply, lines ending in "\r\n".
    QByteArray RawHeaders() const { return m_rawHeaders; }
    // The value of a header of the final reply, trimmed; empty when absent.
    QByteArray HeaderValue(const QByteArray& name) const { return HeaderValue(m_rawHeaders, name); }
    // The text after `name`'s ':' (any case) in a header block, up to its line end, trimmed; empty when absent.
    static QByteArray HeaderValue(const QByteArray& rawHeaders, const QByteArray& name);
    // -1 when the reply does not give one.
    qint64 ContentLength() const;
    QString ErrorText() const { return m_errorText; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static int OnConnected(void* self, char*, char*, int, int);
    static int OnProgress(void* self, qint64 dlTotal, qint64 dlNow, qint64 ulTotal, qint64 ulNow);

    void* m_curl = nullptr;
    QString m_url;
    bool m_post = false;
    QByteArray m_postBody;
    QList<QByteArray> m_headers;
    QByteArray m_userAgent;
    bool m_http10 = false;
    int m_connectTimeoutMs = 0;
    int m_idleTimeoutMs = 0;
    QString m_user;
    QString m_password;
    QString m_proxy;
    QString m_proxyUser;
    QString m_proxyPassword;
    qint64 m_resumeFrom = 0;

    std::function<void()> m_connectedHandler;
    HeadersHandler m_headersHandler;
    DataHandler m_dataHandler;
    AbortCheck m_abortCheck;

    QByteArray m_rawHeaders;
    bool m_headersReported = false;
    bool m_refused = false;
    bool m_aborted = false;
    bool m_idleExpired = false;
    qint64 m_lastMoved = 0; // bytes moved either way, and when
    qint64 m_lastMoveAt = 0;
    QString m_errorText;
};
