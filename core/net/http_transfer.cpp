/*
 * Runs an HTTP exchange through a libcurl easy handle. The setters only store values; Perform
 * hands them to libcurl, which calls back into the static functions on the same thread until the
 * transfer ends. OnHeader gathers the header block, OnData lets the headers handler judge the
 * reply before its first body bytes reach the data handler, and OnProgress polls the abort check
 * and the idle time-out. A callback that ends the transfer leaves a flag behind, and Perform turns
 * the flags and libcurl's own code into the result.
 */
#include "core/net/http_transfer.h"

#include <mutex>

#include <QtCore/QElapsedTimer>

#include <curl/curl.h>

#include "core/net/program_proxy.h"

namespace {

void InitCurlOnce()
{
    // Transfers may be created on several threads; call_once makes the later ones wait until the
    // global set-up has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

qint64 NowMs()
{
    // Counts from the first call, so only the difference between two values has a meaning. Setting
    // the system's clock does not disturb it.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Only the web's own schemes: an address from a page or a directory must not reach files or other protocols.
constexpr const char* kProtocols = "http,https";

} // namespace

CHttpTransfer::CHttpTransfer()
{
    InitCurlOnce();
    // Null on failure; Perform checks for that before it sets an option.
    m_curl = curl_easy_init();
    const CInetProxy proxy = ProgramProxy();
    // A blank server leaves m_proxy empty, and Perform then passes no proxy to libcurl.
    if (!proxy.server.trimmed().isEmpty())
        SetProxy(ProxyAddress(proxy), proxy.userName, proxy.password);
}

CHttpTransfer::~CHttpTransfer()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void CHttpTransfer::SetPost(const QByteArray& body)
{
    m_post = true;
    m_postBody = body;
}

void CHttpTransfer::SetCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void CHttpTransfer::SetProxy(const QString& server, const QString& user, const QString& password)
{
    m_proxy = server;
    SetProxyCredentials(user, password);
}

void CHttpTransfer::SetProxyCredentials(const QString& user, const QString& password)
{
    m_proxyUser = user;
    m_proxyPassword = password;
}

int CHttpTransfer::StatusCode() const
{
    // Remains 0 as long as no status line has come in.
    long code = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

QByteArray CHttpTransfer::HeaderValue(const QByteArray& rawHeaders, const QByteArray& name)
{
    // The first matching line wins. Splitting at '\n' leaves the '\r' for trimmed() to remove: in
    // "Content-Length: 42\r" the colon is at 14 and the value becomes "42". A line without a
    // colon, such as the blank one that ends the block, is passed over.
    for (const QByteArray& line : rawHeaders.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

qint64 CHttpTransfer::ContentLength() const
{
    // libcurl also reports an unknown length as -1, so the preset value and its answer mean the
    // same.
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length;
}

size_t CHttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<CHttpTransfer*>(self);
    const QByteArray line(data, qsizetype(size * count));
    // Every reply of the exchange (redirects, 100 Continue, a 401 before the log-in) starts with its status line;
    // only the last one's headers are kept.
    if (line.startsWith("HTTP/")) {
        t->m_rawHeaders.clear();
        // The new reply has to pass the headers handler in its turn, before its own body is handed
        // out.
        t->m_headersReported = false;
    }
    t->m_rawHeaders += line;
    // Any other count would tell libcurl that the callback failed and end the transfer.
    return size * count;
}

size_t CHttpTransfer::OnData(char* data, size_t size, size_t count, void* self)
{
    auto* t = static_cast<CHttpTransfer*>(self);
    const size_t bytes = size * count;
    // Set before the handler is called, so each reply is judged once, however many chunks its body
    // comes in.
    if (!t->m_headersReported) {
        t->m_headersReported = true;
        if (t->m_headersHandler && !t->m_headersHandler()) {
            t->m_refused = true;
            // libcurl stops when the count returned differs from the count given. For 500 bytes 0
            // does that, but for an empty chunk 0 would mean success, so 1 is returned.
            return bytes == 0 ? 1 : 0;
        }
    }
    if (t->m_dataHandler && !t->m_dataHandler(data, qsizetype(bytes))) {
        t->m_refused = true;
        return bytes == 0 ? 1 : 0;
    }
    // Time spent in the handlers (a question to the user) is not the server's silence.
    t->m_lastMoveAt = NowMs();
    return bytes;
}

// libcurl calls this for each request it is about to send, so a redirect can make the connected
// handler run more than once in one Perform.
int CHttpTransfer::OnConnected(void* self, char*, char*, int, int)
{
    auto* t = static_cast<CHttpTransfer*>(self);
    if (t->m_connectedHandler)
        t->m_connectedHandler();
    return CURL_PREREQFUNC_OK;
}

int CHttpTransfer::OnProgress(void* self, qint64, qint64 dlNow, qint64, qint64 ulNow)
{
    auto* t = static_cast<CHttpTransfer*>(self);
    // Checked first, so a cancel takes effect even while bytes are still moving. A value other
    // than 0 makes libcurl end the transfer.
    if (t->m_abortCheck && t->m_abortCheck()) {
        t->m_aborted = true;
        return 1;
    }
    const qint64 now = NowMs();
    // Any change of the sum counts as movement, a drop included. With a time-out of 30000 and the
    // last movement at 10000, a call at 39999 goes on and one at 40000 gives up.
    if (dlNow + ulNow != t->m_lastMoved) {
        t->m_lastMoved = dlNow + ulNow;
        t->m_lastMoveAt = now;
    } else if (t->m_idleTimeoutMs > 0 && now - t->m_lastMoveAt >= t->m_idleTimeoutMs) {
        t->m_idleExpired = true;
        return 1;
    }
    return 0;
}

CHttpTransfer::EResult CHttpTransfer::Perform()
{
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        m_errorText = QStringLiteral("The network library could not be initialised.");
        return EResult::Failed;
    }
    // What an earlier Perform left behind is cleared, and the idle clock starts now; an old time
    // stamp could expire the new transfer at its first progress call.
    m_rawHeaders.clear();
    m_headersReported = m_refused = m_aborted = m_idleExpired = false;
    m_lastMoved = 0;
    m_lastMoveAt = NowMs();
    m_errorText.clear();

    // Starts out empty, so that an empty buffer after the transfer shows that libcurl wrote no
    // details.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = m_url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its time-outs, which would not work reliably in a
    // program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl compare the certificate's name with the host, beyond the check of the issuer
    // made by the peer option.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
    if (!m_userAgent.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, m_http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_NONE);
    if (m_connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    if (m_post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size is given explicitly, so a body may contain zero bytes. libcurl keeps only the
        // pointer to the body, which is why m_postBody must stay unchanged until the transfer
        // ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postBody.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_postBody.constData());
    }

    // Credentials go to libcurl on their own, never inside the address, so they never show in a text or a log.
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (!m_user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // libcurl picks the method from those the server offers, which can cost an extra round
        // trip: the first 401 is followed by a second request with the log-in.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    const QByteArray proxy = m_proxy.toUtf8();
    const QByteArray proxyUser = m_proxyUser.toUtf8();
    const QByteArray proxyPassword = m_proxyPassword.toUtf8();
    if (!m_proxy.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    if (!m_proxyUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }
    // A plain range rather than libcurl's resume, which refuses a server that sends the whole file instead: the
    // caller takes that reply and starts the file afresh.
    const QByteArray range = QByteArray::number(m_resumeFrom) + '-';
    // An offset of 1000 asks for "1000-", everything from byte 1000 to the end. Null removes a
    // range that an earlier Perform left on the handle.
    curl_easy_setopt(curl, CURLOPT_RANGE, m_resumeFrom > 0 ? range.constData() : nullptr);

    curl_slist* headers = nullptr;
    for (const QByteArray& line : m_headers)
        headers = curl_slist_append(headers, line.constData());
    // libcurl does not copy the list, so it may be freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CHttpTransfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CHttpTransfer::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &CHttpTransfer::OnConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, this);
    // Progress calls are off by default; without this line neither the abort check nor the idle
    // time-out would ever be looked at.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CHttpTransfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    CURLcode code = curl_easy_perform(curl);
    // A reply without a body still gets its headers looked at.
    if (code == CURLE_OK && !m_headersReported) {
        m_headersReported = true;
        if (m_headersHandler && !m_headersHandler())
            m_refused = true;
    }

    // The list and the buffer end with this call while the handle lives on, so the handle must let
    // go of both first.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    // The flags come before the code: a handler's refusal reaches libcurl as a write error and a
    // stop as an aborted callback, and only the flags tell the real reason.
    if (m_refused)
        return EResult::Refused;
    if (m_aborted)
        return EResult::Aborted;
    if (m_idleExpired) {
        m_errorText = QStringLiteral("The server did not answer within %1 ms.").arg(m_idleTimeoutMs);
        return EResult::TimedOut;
    }
    if (code == CURLE_OK)
        return EResult::Ok;
    m_errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    // The connection time-out is kept by libcurl itself and arrives as this code, unlike the idle
    // time-out handled above.
    return code == CURLE_OPERATION_TIMEDOUT ? EResult::TimedOut : EResult::Failed;
}
