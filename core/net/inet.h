// The program's HTTP client: pages fetched or posted into memory, pages opened by address, files downloaded with a
// resume offer and progress. A request runs on the caller's thread or on the client's own thread; either way it
// reports to the client's own notify target (core_messages.h), never to another client's.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "core/net/inet_request.h"
#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"

class CInetPrompts;

class CINet : public CThreadImpl
{
public:
    enum EMode {
        kModeOpenUrl = 1,
        kModePage = 2,
        kModeDownload = 3,
    };

    static constexpr int kUserStopWaitMs = 5000;

    CINet();
    ~CINet() override;

    // Where this client's notifications go; none by default.
    void SetNotifyWindow(win::HWND hwnd) { m_notifyWindow = hwnd; }
    win::HWND GetNotifyWindow() const { return m_notifyWindow; }

    CInetOptions& Options() { return m_options; }
    const CInetOptions& Options() const { return m_options; }
    void SetPrompts(std::shared_ptr<CInetPrompts> prompts);
    void SetProxy(const CInetProxy& proxy) { m_proxy = proxy; }
    void SetServerLogin(const QString& userName, const QString& password);
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // How long a reply may stay silent before the request fails.
    void SetIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    void SetMode(int mode) { m_mode = mode; }
    void SetRequestTag(win::LPARAM tag) { m_tag = tag; }
    void SetUrl(const QString& url) { m_url = url; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    void SetRequestBody(const QString& body, int bodyEncoding);

    // Page by request: a GET, or a POST of a form-encoded body when `body` is not empty. `bodyEncoding`: 0 the body
    // is narrow text, 1 Windows-1252, 2 UTF-8.
    bool GetPage(const QString& url, const QString& body = {}, int bodyEncoding = 1);
    // Page by URL opening: a plain GET of the address.
    bool OpenUrlPage(const QString& url);
    bool DownloadFile(const QString& url, const QString& fileName, win::LPARAM callerValue = 0,
                      bool sendReferer = false);
    // A tag other than 0 runs the request on the client's thread and answers at once; 0 runs it now.
    bool FetchPage(const QString& url, const QString& body, win::LPARAM tag, int bodyEncoding);
    bool DownloadToFile(const QString& url, const QString& fileName, win::LPARAM callerValue, bool threaded,
                        bool sendReferer = false);
    // Stops a request running on the client's thread; without `force` the user is asked first.
    bool StopDownload(bool force);
    // Gives up the client's thread; unless cancelled, reports the request as failed.
    virtual void Kill(int exitCode);
    // Asked after a 200 reply, before a download writes anything; false ends it without an error.
    virtual bool AcceptDownload(const QString& fileName, qint64 contentLength, const QString& contentType,
                                win::LPARAM callerValue);

    void SetError(const QString& context);
    void SetStatus(const QString& text);

    // The results of the current or last request.
    CInetResults Results() const;
    QString GetLastErrorText() const { return Results().errorText; }
    QString GetStatusText() const { return Results().status; }
    QString GetPageText() const { return Results().pageText; }
    QString GetPageTitle() const { return Results().pageTitle; }
    QByteArray GetRawReply() const { return Results().raw; }
    QByteArray GetResponseHeaders() const { return Results().rawHeaders; }
    QString GetHeaderValue(const QString& name) const;
    int GetLastStatusCode() const { return Results().lastStatusCode; }
    qint64 GetContentLength() const { return Results().contentLength; }
    CDownloadProgress GetProgress() const { return Results().progress; }

    bool IsBusy() const;
    bool AskAbort(const QString& text) override;
    int Run() override;

protected:
    // A translated client replaces the status texts.
    CInetStatusTexts& StatusTexts() { return m_texts; }

private:
    // The common start of a request: settles a request under way; false when this one must not run.
    bool SettleBusy();
    std::shared_ptr<CInetRequest> NewRequest(bool threaded);
    bool RunThreaded();
    // A request on the caller's thread, framed by the start and finish messages.
    bool RunNow(const std::function<bool(CInetRequest&)>& work);

    win::HWND m_notifyWindow = nullptr;
    CInetOptions m_options;
    CInetStatusTexts m_texts;
    CInetProxy m_proxy;
    std::shared_ptr<CInetPrompts> m_prompts;
    QString m_serverUserName;
    QString m_serverPassword;
    int m_connectTimeoutMs = 5000;
    int m_idleTimeoutMs = 30000;
    int m_mode = kModePage;
    win::LPARAM m_tag = 0;
    QString m_url;
    QString m_fileName;
    QString m_body;
    int m_bodyEncoding = 1;
    win::LPARAM m_callerValue = 0;
    bool m_sendReferer = false;

    // The current (or last) request; its results are the client's.
    std::shared_ptr<CInetRequest> m_request;
};
