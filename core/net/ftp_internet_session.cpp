/*
 * Runs an upload's FTP requests one after another on a single libcurl handle, so that they can
 * share one log-in. A request calls Prepare, which resets the handle and the outcome flags, adds
 * its own options and ends in Perform, which turns the library's result into the error text and
 * flags; callers must read these before the next request. While Perform blocks, the static
 * callbacks reach the session through their self pointer and feed the status sink, the last reply
 * line and the file's bytes. Nothing here is locked, so a session belongs to one thread at a time.
 */
#include "core/net/ftp_internet_session.h"

#include <curl/curl.h>

#include <QtCore/QIODevice>
#include <QtCore/QUrl>

#include "core/lang/lang_manager.h"
#include "core/net/upload_thread.h"

namespace {

// GetString answers an empty text for a missing key; the English fallback then takes its place.
QString Translated(const char* key, const char* fallback)
{
    const QString text = GetLangManager().GetString(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// A remote folder as URL path segments: a leading "/" is the server's root, otherwise the log-in folder.
QByteArray PathOf(const QString& folder)
{
    // For example "/pub/my files" becomes "%2F/pub/my%20files", and "pub//new/" becomes "pub/new".
    // Encoding keeps a '#' or '?' in a folder name from ending the URL's path.
    QByteArray path;
    if (folder.startsWith(QLatin1Char('/')))
        path = "%2F";
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        path += QUrl::toPercentEncoding(part);
    }
    return path;
}

} // namespace

// The setup is kept by reference and must outlive the session: Prepare reads the time limit and
// the passive flag from it for each request. Host, port, log-in and CA file are copied here, so
// later changes to those have no effect.
CFtpInternetSession::CFtpInternetSession(const CUploadSetup& setup)
    : m_setup(setup)
    , m_curl(curl_easy_init())
{
    QString host = setup.server.trimmed();
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) {
        m_plain = true; // the user asked for plain FTP by name
        host = host.mid(6);
    } else if (host.startsWith(QLatin1String("ftps://"), Qt::CaseInsensitive)) {
        // Only the prefix goes: m_plain stays false, so TLS is demanded just as for a server named
        // without a scheme.
        host = host.mid(7);
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // "host:port" names its own port.
    m_port = setup.port;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // So "host:2121" gives port 2121 and "host", while "host:0" and "host:abc" stay whole and keep
    // the setup's port. A ']' marks a bracketed IPv6 address, whose own colons separate no port.
    if (colon > 0 && !host.contains(QLatin1Char(']'))) {
        bool isNumber = false;
        const int port = host.mid(colon + 1).toInt(&isNumber);
        if (isNumber && port > 0 && port < 65536) {
            m_port = port;
            host.truncate(colon);
        }
    }
    m_host = host.toUtf8();
    m_user = setup.userName.toUtf8();
    m_password = setup.password.toUtf8();
    m_caFile = setup.caFile.toLocal8Bit();
    Status(kHandleCreated);
}

// The sink is called once more from here, so whatever it refers to must still exist when the
// session is destroyed.
CFtpInternetSession::~CFtpInternetSession()
{
    if (m_quoteList)
        curl_slist_free_all(static_cast<curl_slist*>(m_quoteList));
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_password.fill('\0');
    Status(kHandleClosing);
}

QString CFtpInternetSession::StatusText(int status, const QString& name)
{
    switch (status) {
    case kResolvingName: return QStringLiteral("Resolving name for %1\n").arg(name);
    case kNameResolved: return QStringLiteral("Resolved name for %1\n").arg(name);
    case kConnectingToServer: return Translated("L_MESS_INET_CONNECTING_SERVER", "Connecting to server...");
    case kConnectedToServer: return QStringLiteral("Connected\n");
    case kSendingRequest: return Translated("L_MESS_INET_SENDING_REQUEST", "Sending Request...");
    case kRequestSent: return QStringLiteral("Request sent\n");
    case kReceivingResponse: return QStringLiteral("Receiving response...\n");
    case kResponseReceived: return QStringLiteral("Response received\n");
    case kHandleCreated: return QStringLiteral("Handle Created\n");
    case kHandleClosing: return QStringLiteral("Handle Closing\n");
    case kRequestComplete: return QStringLiteral("Request complete.\n");
    default: return QStringLiteral("Unknown status: %1\n").arg(status);
    }
}

void CFtpInternetSession::Status(int status, const QString& name)
{
    if (m_sink)
        m_sink(StatusText(status, name));
}

// Connection steps are recognised by the wording of the library's trace lines. Other wording would
// only lose these status texts; the transfer does not depend on them.
int CFtpInternetSession::OnDebug(void*, int type, char* data, size_t size, void* self)
{
    auto* session = static_cast<CFtpInternetSession*>(self);
    switch (type) {
    case CURLINFO_TEXT: {
        const QByteArray text(data, qsizetype(size));
        if (text.startsWith("Trying ")) {
            // A host with several addresses gives a "Trying" line for each one tried, and data
            // connections can add more. The flag is never reset, so the resolved text appears once
            // a session.
            if (!session->m_resolvedShown) {
                session->m_resolvedShown = true;
                session->Status(kNameResolved, QString::fromUtf8(session->m_host));
            }
            session->Status(kConnectingToServer);
        } else if (text.startsWith("Connected to ")) {
            session->Status(kConnectedToServer);
        }
        break;
    }
    // What the client sends is never shown: one of the commands carries the password.
    case CURLINFO_HEADER_OUT: session->Status(kSendingRequest); break;
    case CURLINFO_HEADER_IN: session->Status(kResponseReceived); break;
    default: break;
    }
    return 0;
}

// Returning anything but the full size would abort the request, so blank lines are accepted too;
// they leave the previous reply in place.
size_t CFtpInternetSession::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* session = static_cast<CFtpInternetSession*>(self);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (!line.isEmpty())
        session->m_lastResponse = QString::fromUtf8(line);
    return size * count;
}

size_t CFtpInternetSession::OnRead(char* buffer, size_t size, size_t count, void* self)
{
    auto* session = static_cast<CFtpInternetSession*>(self);
    // With 65536 bytes of room and a block size of 4096, 4096 bytes are read, and progress is
    // asked after each such piece. The block size must be above 0, because returning 0 tells the
    // library that the file has ended.
    const qint64 room = std::min<qint64>(qint64(size * count), session->m_blockSize);
    const qint64 read = session->m_source->read(buffer, room);
    if (read < 0)
        return CURL_READFUNC_ABORT;
    session->m_sent += read;
    if (read > 0 && session->m_progress && !(*session->m_progress)(session->m_sent)) {
        session->m_aborted = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(read);
}

// The library also calls this while it waits for the server, so a cancel takes effect even when no
// data moves. A nonzero answer aborts the request.
int CFtpInternetSession::OnProgress(void* self, qint64, qint64, qint64, qint64)
{
    auto* session = static_cast<CFtpInternetSession*>(self);
    if (session->m_keepGoing && !session->m_keepGoing()) {
        session->m_aborted = true;
        return 1;
    }
    return 0;
}

QByteArray CFtpInternetSession::UrlOf(const QString& folder, const QString& name) const
{
    QByteArray url = "ftp://" + m_host + ":" + QByteArray::number(m_port) + "/";
    const QByteArray path = PathOf(folder);
    if (!path.isEmpty())
        url += path + "/";
    if (!name.isEmpty())
        url += QUrl::toPercentEncoding(name);
    return url;
}

// Must come first in a request: the reset clears options such as NOBODY, UPLOAD or QUOTE, which
// would otherwise carry over from the request before.
void* CFtpInternetSession::Prepare(const QByteArray& url)
{
    auto* curl = static_cast<CURL*>(m_curl);
    // A reset keeps the connection: the requests of one upload go over one log-in.
    curl_easy_reset(curl);
    m_url = url;
    m_errorText.clear();
    m_remoteRefusal = false;
    m_aborted = false;
    curl_easy_setopt(curl, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    // CURLUSESSL_ALL covers the control and the data connection and fails the request when the
    // server offers no TLS, rather than going on unencrypted.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.constData());
    if (m_setup.timeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_setup.timeoutMs));
        // This option takes whole seconds, so the limit is rounded up: 1500 ms become 2, and 200
        // ms become 1 instead of 0.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((m_setup.timeoutMs + 999) / 1000));
    }
    // The library leaves a data connection the server opens (active mode) unencrypted, which a server that
    // requires TLS refuses after the client sent nothing: an encrypted session always connects passively.
    if (!m_setup.passive && m_plain)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // OnDebug is called only in verbose mode; without it the connecting and sending texts would
    // not appear.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &CFtpInternetSession::OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CFtpInternetSession::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Progress calls are off by default, and without them m_keepGoing would not be asked.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CFtpInternetSession::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    return curl;
}

bool CFtpInternetSession::Perform(void* handle)
{
    auto* curl = static_cast<CURL*>(handle);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode result = curl_easy_perform(curl);
    // The buffer lives in this stack frame but the handle lives on, so its pointer is taken back
    // before returning.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result == CURLE_OK) {
        Status(kRequestComplete);
        return true;
    }
    m_errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)).trimmed();
    // These results mean that the server turned down a path or a command; a failed log-in, a
    // time-out or a lost connection leaves the flag false.
    m_remoteRefusal = result == CURLE_UPLOAD_FAILED || result == CURLE_REMOTE_ACCESS_DENIED
                      || result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_QUOTE_ERROR;
    if (result == CURLE_ABORTED_BY_CALLBACK)
        m_aborted = true;
    return false;
}

// Goes first in a session, since the other requests use the handle without checking that it
// exists.
bool CFtpInternetSession::Connect()
{
    if (!m_curl) {
        m_errorText = QStringLiteral("The FTP library could not be started.");
        return false;
    }
    Status(kResolvingName, QString::fromUtf8(m_host));
    auto* curl = static_cast<CURL*>(Prepare(UrlOf({}, {})));
    // Logs in without fetching a listing of the folder.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    return Perform(curl);
}

bool CFtpInternetSession::CreateDirectory(const QString& folder)
{
    auto* curl = static_cast<CURL*>(Prepare(UrlOf(folder, {})));
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Where entering a segment of the path fails, the library tries to create it and enters it
    // again, so a folder that already exists counts as success.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    return Perform(curl);
}

// The folder must exist, as missing ones are not created here. The whole file size is announced
// but reading begins at the current position, so the file must stand at its start.
bool CFtpInternetSession::PutFile(const QString& folder, const QString& name, QIODevice& file, int blockSize,
                                  const Progress& progress)
{
    auto* curl = static_cast<CURL*>(Prepare(UrlOf(folder, name)));
    m_source = &file;
    m_blockSize = blockSize;
    m_sent = 0;
    m_progress = &progress;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &CFtpInternetSession::OnRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const bool ok = Perform(curl);
    // The file and the progress function are only borrowed for the call.
    m_source = nullptr;
    m_progress = nullptr;
    return ok;
}

bool CFtpInternetSession::DeleteFile(const QString& folder, const QString& name)
{
    // The URL names just the log-in folder; the deletion itself travels as a quoted command after
    // the log-in.
    auto* curl = static_cast<CURL*>(Prepare(UrlOf({}, {})));
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path = path.isEmpty() ? name : path + QLatin1Char('/') + name;
    if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n'))) {
        m_errorText = QStringLiteral("Invalid remote file name");
        return false; // a line end would start a command of its own
    }
    // Folder "pub/" and name "a.txt" give "DELE pub/a.txt". The path is sent as plain UTF-8, not
    // percent-encoded as in a URL.
    m_quote = "DELE " + path.toUtf8();
    // The reset in Prepare has already made the handle forget the old list, so it can be freed
    // now.
    if (m_quoteList)
        curl_slist_free_all(static_cast<curl_slist*>(m_quoteList));
    // The library keeps the pointer and copies nothing, so the list must stay alive throughout
    // Perform; the next delete or the destructor frees it.
    m_quoteList = curl_slist_append(nullptr, m_quote.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, m_quoteList);
    // The clean-up after a cancel must not be cancelled itself.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    return Perform(curl);
}
