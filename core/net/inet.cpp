/*
 * Starts HTTP requests for a client and keeps the latest one, whose results are the client's.
 * Every start first goes through SettleBusy, then NewRequest packs the client's settings into a
 * fresh request object. That object works either on the caller's thread or, through RunThreaded
 * and Run, on the client's own. Run copies what it needs under the owner lock and then uses only
 * the request, which it shares, so the client may go away meanwhile. StopDownload and Kill end a
 * threaded request from outside.
 */
#include "core/net/inet.h"

#include "core/net/core_messages.h"
#include "core/net/http_transfer.h"
#include "core/net/inet_prompts.h"
#include "core/system/wait_cursor.h"

namespace {

const QString kBusyQuestion = QStringLiteral("Download in progess - Would you like to stop it?");
const QString kStopQuestion = QStringLiteral("Download in progress - Do you want to stop it?");

// Clients without prompts of their own share this one object, created at the first call.
std::shared_ptr<CInetPrompts> DefaultPrompts()
{
    static const auto prompts = std::make_shared<CInetPrompts>();
    return prompts;
}

} // namespace

CINet::CINet()
    : m_prompts(DefaultPrompts())
{
}

CINet::~CINet()
{
    // Run reads the client only when it starts, so a request still winding down after this wait is harmless.
    if (m_request)
        m_request->Cancel();
    Stop(kDestroyWaitMs);
}

void CINet::SetPrompts(std::shared_ptr<CInetPrompts> prompts)
{
    // Null brings the default back, so m_prompts can be used without a check.
    m_prompts = prompts ? std::move(prompts) : DefaultPrompts();
}

void CINet::SetServerLogin(const QString& userName, const QString& password)
{
    m_serverUserName = userName;
    m_serverPassword = password;
}

void CINet::SetRequestBody(const QString& body, int bodyEncoding)
{
    m_body = body;
    m_bodyEncoding = bodyEncoding;
}

bool CINet::IsBusy() const
{
    // A cancelled request may still be winding down on a thread given up; it holds nothing of the client.
    return m_request && m_request->IsBusy() && !m_request->IsCancelled();
}

bool CINet::AskAbort(const QString& text)
{
    // A null text means no without asking; an empty text that is not null would still be asked.
    return !text.isNull() && m_prompts->Ask(QStringLiteral("Abort"), text);
}

bool CINet::SettleBusy()
{
    // True lets the new request go ahead. A request on the client's thread can be stopped here and
    // now, if the user agrees, and then the new one may follow.
    if (!IsBusy())
        return true;
    if (IsRunning())
        return StopDownload(false);
    // A request of this client is under way further up this thread's stack (we were reached through its message
    // pump). It cannot end before this call returns, so this request never runs; Yes stops the other one.
    if (m_prompts->Ask(QStringLiteral("Question"), kBusyQuestion))
        m_request->Cancel();
    return false;
}

std::shared_ptr<CInetRequest> CINet::NewRequest(bool threaded)
{
    // The settings are copied, so a later change to the client's options or time-outs applies from
    // the next request on.
    CInetRequestSetup setup;
    setup.options = m_options;
    setup.texts = m_texts;
    setup.proxy = m_proxy;
    setup.connectTimeoutMs = m_connectTimeoutMs;
    setup.idleTimeoutMs = m_idleTimeoutMs;
    setup.serverUserName = m_serverUserName;
    setup.serverPassword = m_serverPassword;
    setup.notifyWindow = m_notifyWindow;
    setup.prompts = m_prompts;
    setup.threaded = threaded;
    // Called by the request with the owner lock held when it runs on the client's thread.
    setup.acceptDownload = [this](const QString& fileName, qint64 length, const QString& type, win::LPARAM value) {
        return AcceptDownload(fileName, length, type, value);
    };
    // Replaces the previous request, and its results are no longer reachable through the client.
    m_request = std::make_shared<CInetRequest>(std::move(setup));
    return m_request;
}

bool CINet::GetPage(const QString& url, const QString& body, int bodyEncoding)
{
    if (!SettleBusy())
        return false;
    CWaitCursor cursor(m_options.waitCursor);
    return NewRequest(false)->GetPage(url, body, bodyEncoding);
}

bool CINet::OpenUrlPage(const QString& url)
{
    if (!SettleBusy())
        return false;
    CWaitCursor cursor(m_options.waitCursor);
    return NewRequest(false)->OpenUrlPage(url);
}

bool CINet::DownloadFile(const QString& url, const QString& fileName, win::LPARAM callerValue, bool sendReferer)
{
    if (!SettleBusy())
        return false;
    CWaitCursor cursor(m_options.waitCursor);
    return NewRequest(false)->DownloadFile(url, fileName, callerValue, sendReferer);
}

bool CINet::RunThreaded()
{
    if (!SettleBusy())
        return false;
    // Must come before NewRequest, which copies the options.
    m_options.waitCursor = false;
    // Run picks the request up from m_request, so it has to be in place before the thread starts.
    NewRequest(true);
    if (Start())
        return true;
    m_request->SetError(QStringLiteral("The request thread could not be started."), {});
    return false;
}

bool CINet::RunNow(const std::function<bool(CInetRequest&)>& work)
{
    if (!SettleBusy())
        return false;
    CWaitCursor cursor(m_options.waitCursor);
    auto request = NewRequest(false);
    // These two messages are what sets this path apart from calling GetPage or DownloadFile
    // directly. They carry the tag 0, and the second one gives 0 for success or 1 for failure.
    request->Notify(core::UM_INET_REQUEST_START, 0, 0);
    const bool ok = work(*request);
    request->Notify(core::UM_INET_REQUEST_DONE, ok ? 0 : 1, 0);
    return ok;
}

bool CINet::FetchPage(const QString& url, const QString& body, win::LPARAM tag, int bodyEncoding)
{
    // The arguments are stored for Run to read. With tag 7, true means only that the thread has
    // started; the outcome comes later in the done message, which carries the 7.
    if (tag != 0) {
        m_tag = tag;
        m_bodyEncoding = bodyEncoding;
        m_body = body;
        m_url = url;
        return RunThreaded();
    }
    return RunNow([&](CInetRequest& request) {
        // The body is sent in page mode only; the other modes open the address without it.
        return m_mode == kModePage ? request.GetPage(url, body, bodyEncoding) : request.OpenUrlPage(url);
    });
}

bool CINet::DownloadToFile(const QString& url, const QString& fileName, win::LPARAM callerValue, bool threaded,
                           bool sendReferer)
{
    m_mode = kModeDownload;
    if (threaded) {
        m_url = url;
        // An empty name keeps the one set earlier through SetFileName.
        if (!fileName.isEmpty())
            m_fileName = fileName;
        m_callerValue = 0;
        m_sendReferer = false;
        return RunThreaded();
    }
    return RunNow([&](CInetRequest& request) { return request.DownloadFile(url, fileName, callerValue, sendReferer); });
}

int CINet::Run()
{
    std::shared_ptr<CInetRequest> request;
    int mode = kModePage;
    QString url, fileName, body;
    int bodyEncoding = 1;
    win::LPARAM tag = 0;
    win::LPARAM callerValue = 0;
    bool sendReferer = false;
    {
        // Everything is copied while the client surely lives; from here on the request works alone.
        auto owner = LockOwner();
        // Without an owner or a request there is nothing to work on and nobody to tell, so no
        // message goes out.
        if (!owner || !m_request)
            return 0;
        request = m_request;
        mode = m_mode;
        url = m_url;
        fileName = m_fileName;
        body = m_body;
        bodyEncoding = m_bodyEncoding;
        tag = m_tag;
        callerValue = m_callerValue;
        sendReferer = m_sendReferer;
    }
    request->Notify(core::UM_INET_REQUEST_START, 0, tag);
    bool ok = false;
    if (mode == kModePage)
        ok = request->GetPage(url, body, bodyEncoding);
    else if (mode == kModeDownload)
        ok = request->DownloadFile(url, fileName, callerValue, sendReferer);
    else
        ok = request->OpenUrlPage(url);
    // Kill asks for the same claim before it reports, so that a request given up there is not also
    // reported from here.
    if (request->ClaimFinish())
        request->Notify(core::UM_INET_REQUEST_DONE, ok ? 0 : 1, tag);
    return 0;
}

bool CINet::StopDownload(bool force)
{
    // Nothing running counts as stopped. A stop already asked for answers false at once, so the
    // user is not asked a second time.
    if (!IsRunning())
        return true;
    if (IsStopRequested() || (!force && !AskAbort(kStopQuestion)))
        return false;
    CWaitCursor cursor;
    SetStatus(QStringLiteral("Stopping download..."));
    // The request has to know of the cancel before Stop begins to wait, or the wait of up to 5000
    // ms could pass with the transfer still running. With force the wait is 0.
    if (m_request)
        m_request->Cancel();
    Stop(force ? 0 : kUserStopWaitMs);
    SetStatus(QStringLiteral("Download Stopped"));
    return true;
}

void CINet::Kill(int exitCode)
{
    // A reference of its own keeps the request alive until the message is sent. The thread is
    // given up first, and only then is the failure reported on its behalf.
    auto request = m_request;
    Terminate(exitCode);
    CloseThreadHandle();
    if (request && !request->IsCancelled() && request->ClaimFinish())
        request->Notify(core::UM_INET_REQUEST_DONE, 1, m_tag);
}

bool CINet::AcceptDownload(const QString&, qint64, const QString&, win::LPARAM)
{
    // Accepts every download; a derived class overrides this to look at the name, length or type.
    return true;
}

void CINet::SetError(const QString& context)
{
    // The error text is kept in a request, so one is created when the client has not had any yet.
    // SetStatus does the same.
    if (!m_request)
        NewRequest(false);
    m_request->SetError({}, context);
}

void CINet::SetStatus(const QString& text)
{
    if (!m_request)
        NewRequest(false);
    m_request->SetStatus(text);
}

CInetResults CINet::Results() const
{
    // A client that has not made a request yet answers with default results.
    return m_request ? m_request->Results() : CInetResults();
}

QString CINet::GetHeaderValue(const QString& name) const
{
    // The name is matched in any case, and an absent header gives an empty string.
    return QString::fromLatin1(CHttpTransfer::HeaderValue(Results().rawHeaders, name.toLatin1()));
}
