// One FTP connection of the upload thread over libcurl, and the texts of its progress for the second status line.
// The library's events stand for the old internet status codes: resolving and resolved (10, 11) around the name
// look-up, connecting and connected (20, 21) from the library's connect messages, request sent (30, 31) for each
// command the client sends and response received (40, 41) for each reply line; the command's text is never shown
// (it may be the password). The server's last reply line is kept for error texts.
#pragma once

#include <functional>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;
struct CUploadSetup;

class CFtpInternetSession
{
public:
    enum EStatus {
        kResolvingName = 10,
        kNameResolved = 11,
        kConnectingToServer = 20,
        kConnectedToServer = 21,
        kSendingRequest = 30,
        kRequestSent = 31,
        kReceivingResponse = 40,
        kResponseReceived = 41,
        kHandleCreated = 60,
        kHandleClosing = 70,
        kRequestComplete = 100,
    };
    using StatusSink = std::function<void(const QString& text)>;
    // Asked after each piece sent (bytes so far); false stops the transfer.
    using Progress = std::function<bool(qint64 sent)>;

    explicit CFtpInternetSession(const CUploadSetup& setup);
    ~CFtpInternetSession();

    CFtpInternetSession(const CFtpInternetSession&) = delete;
    CFtpInternetSession& operator=(const CFtpInternetSession&) = delete;

    // The status texts go here (none by default).
    void SetStatusSink(StatusSink sink) { m_sink = std::move(sink); }
    // Asked while a request waits or sends; false aborts it.
    void SetKeepGoing(std::function<bool()> keepGoing) { m_keepGoing = std::move(keepGoing); }
    static QString StatusText(int status, const QString& name = {});

    // Logs in; false with the library's message in GetErrorText.
    bool Connect();
    // Creates the folder (and its parents); false with the server's reply.
    bool CreateDirectory(const QString& folder);
    // STOR of `name` in `folder` from `file`, in blocks of at most `blockSize` bytes.
    bool PutFile(const QString& folder, const QString& name, QIODevice& file, int blockSize, const Progress& progress);
    bool DeleteFile(const QString& folder, const QString& name);

    QString GetErrorText() const { return m_errorText; }
    // The server's last reply line, without its line end.
    QString GetLastResponse() const { return m_lastResponse; }
    // The failure was a refusal of the remote file (not the connection).
    bool WasRemoteRefusal() const { return m_remoteRefusal; }
    bool WasAborted() const { return m_aborted; }

private:
    static int OnDebug(void* handle, int type, char* data, size_t size, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnRead(char* buffer, size_t size, size_t count, void* self);
    static int OnProgress(void* self, qint64, qint64, qint64, qint64);
    void Status(int status, const QString& name = {});
    QByteArray UrlOf(const QString& folder, const QString& name) const;
    // Sets what every request shares; answers the curl handle ready for the request's own options.
    void* Prepare(const QByteArray& url);
    bool Perform(void* curl);

    const CUploadSetup& m_setup;
    bool m_plain = false;
    QByteArray m_host;
    int m_port = 21;
    StatusSink m_sink;
    std::function<bool()> m_keepGoing;
    bool m_resolvedShown = false;
    QString m_errorText;
    QString m_lastResponse;
    bool m_remoteRefusal = false;
    bool m_aborted = false;
    void* m_curl = nullptr;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_caFile;
    QByteArray m_quote;
    void* m_quoteList = nullptr;
    // The copy in progress.
    QIODevice* m_source = nullptr;
    int m_blockSize = 4096;
    qint64 m_sent = 0;
    const Progress* m_progress = nullptr;
};
