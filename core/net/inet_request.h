// One request of the HTTP client: a page fetched into memory, a page opened by its address, or a file download.
// It works on a copy of its client's settings and keeps its own results, so a request that outlives a stop (its
// thread given up) never touches the client it came from; the client reads the results of its current request.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "platform/win/win_types.h"

class CHttpTransfer;
class CInetPrompts;

struct CInetProxy
{
    QString port;
    QString server;
    QString userName;
    QString password;
};

// The most a page read into memory may hold unless its caller says otherwise: far more than any page a person
// reads, far less than a reply that would fill the memory.
inline constexpr qint64 kDefaultMaxPageBytes = qint64(16) << 20;

struct CInetOptions
{
    bool useProxy = false;
    bool waitCursor = true;
    bool absoluteLinks = false;
    bool stopAtTitle = false;
    bool errorBox = true;
    bool progressText = false;
    bool synchronousNotify = false;
    bool offerResume = true;
    bool detectXmlEncoding = false;
    bool repliesAreUtf8 = false;
    bool rawReply = false;
    // A page (not a raw reply, which keeps its own cut) larger than this is refused with replyTooLarge, as soon as
    // its announced length or the bytes read pass it; 0 for no bound.
    qint64 maxPageBytes = kDefaultMaxPageBytes;
};

// The status texts a client shows; a translated client replaces them.
struct CInetStatusTexts
{
    QString sendingRequest = QStringLiteral("Sending Request...");
    QString openingRequest = QStringLiteral("Opening Request...");
    QString connecting = QStringLiteral("Connecting...");
    QString downloading = QStringLiteral("Downloading");
    QString fileNotFound = QStringLiteral("File Not Found");
    QString statusCode = QStringLiteral("Status Code:");
    // printf-style, with the bound in MB.
    QString replyTooLarge = QStringLiteral("The reply is larger than %d MB and was refused.");
};

// Where a file download stands, sent with every piece written.
struct CDownloadProgress
{
    quint64 kbDone = 0; // includes a resumed part
    int kbThisRun = 0;
    int percent = 0;
    double rate = 0.0; // KB per second
    quint64 totalKb = 0;
    int hoursLeft = 0;
    int minutesLeft = 0;
    int secondsLeft = 0;
    QString text;
};

// Fills the record after a piece of a download: bytes done (with a resumed part), bytes of this run, the reply's
// whole size (0 unknown), whole seconds since this run started; with `withText` also the progress text.
void UpdateDownloadProgress(CDownloadProgress& progress, qint64 doneBytes, qint64 thisRunBytes, qint64 totalBytes,
                            qint64 seconds, bool withText);

// What a request brought back.
struct CInetResults
{
    QString status;
    QString pageText;
    QString pageTitle;
    QByteArray raw;
    QByteArray rawHeaders; // of the final reply, at most CInetRequest::kMaxRawHeaders bytes
    QString errorText;
    int lastStatusCode = 0; // of the last failed reply
    qint64 contentLength = 0;
    CDownloadProgress progress;
};

struct CInetRequestSetup
{
    CInetOptions options;
    CInetStatusTexts texts;
    CInetProxy proxy;
    int connectTimeoutMs = 5000;
    int idleTimeoutMs = 30000;
    QString serverUserName;
    QString serverPassword;
    win::HWND notifyWindow = nullptr;
    std::shared_ptr<CInetPrompts> prompts;
    bool threaded = false; // runs on the client's own thread
    // The client's AcceptDownload (file name, content length, content type, caller's value).
    std::function<bool(const QString&, qint64, const QString&, win::LPARAM)> acceptDownload;
};

class CInetRequest
{
public:
    static constexpr qsizetype kRawReplyCapacity = 0x80000;
    static constexpr qsizetype kMaxRawHeaders = 4096;

    explicit CInetRequest(CInetRequestSetup setup);
    ~CInetRequest();

    bool GetPage(const QString& url, const QString& body, int bodyEncoding);
    bool OpenUrlPage(const QString& url);
    bool DownloadFile(const QString& url, const QString& fileName, win::LPARAM callerValue, bool sendReferer);

    void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }
    bool IsBusy() const { return m_busy; }
    // True for the first caller only: the finish of a request is reported once, by its run or by a kill.
    bool ClaimFinish() { return !m_finishClaimed.exchange(true); }

    // Delivers a notification by the client's rule (sent, or posted with the caller's queue pumped).
    void Notify(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data = {});
    void SetStatus(const QString& text);
    // Builds the error text: `systemPart`, then the context's remainder after its "@tag@" on a line of its own.
    void SetError(const QString& systemPart, const QString& context);

    // A snapshot; the results change while the request runs.
    CInetResults Results() const;

    // "http://" goes before an address without a scheme; any scheme it has is kept.
    static QString WithScheme(const QString& url);

private:
    enum class EDownloadStep {
        Done,
        Failed,
        Retry, // with a log-in or from a resume offset
    };

    struct CLogin
    {
        QString user;
        QString password;
        QString proxyUser;
        QString proxyPassword;
    };

    void PrepareTransfer(CHttpTransfer& transfer, const QString& url);
    bool ReadPage(CHttpTransfer& transfer, const QString& url, bool byUrl);
    EDownloadStep DownloadOnce(const QString& url, const QString& fileName, win::LPARAM callerValue, bool sendReferer,
                               CLogin& login, qint64& resumeFrom);
    void KeepHeaders(const CHttpTransfer& transfer);
    void SetStatusError(const CHttpTransfer& transfer, int status);
    void Cancelled(const QString& status);
    void MakeLinksAbsolute(const QString& url);

    const CInetRequestSetup m_setup;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_finishClaimed{false};

    mutable std::mutex m_mutex; // guards m_results
    CInetResults m_results;
};
