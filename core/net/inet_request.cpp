/*
 * Runs one HTTP request from start to finish, either a page read into memory or a download to a
 * file. GetPage and OpenUrlPage set up a transfer for ReadPage; DownloadFile repeats DownloadOnce
 * while a log-in or a resume offer asks for another try. Handlers given to the transfer note what
 * happened in locals and return false to stop, and the code after Perform turns those notes into a
 * result. Results gather in m_results under m_mutex, which is released before a notification or a
 * box goes out, since either may let other code call Results().
 */
#include "core/net/inet_request.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include "core/net/core_messages.h"
#include "core/net/http_transfer.h"
#include "core/net/inet_prompts.h"
#include "core/net/page_decoder.h"
#include "core/net/program_proxy.h"
#include "core/text/printf_text.h"
#include "core/text/text_encoding.h"
#include "core/threads/thread_impl.h"
#include "platform/win/message_target.h"

namespace {

const QByteArray kUserAgent = "InetURL/1.0";
const QString kDownloadCanceled = QStringLiteral("Download Canceled");
const QString kDownloadStopped = QStringLiteral("Download Stopped");
const QString kResumeQuestion =
    QStringLiteral("There is a partial download of this file. Would you like to try and resume the download?");
const QString kResumeProblem = QStringLiteral("There was a problem with resuming the download");

QByteArray EncodeBody(const QString& body, int encoding)
{
    switch (encoding) {
    case 2: return body.toUtf8();
    case 0: return body.toLatin1(); // the body is narrow text already: one byte a character
    default: return EncodeAnsiText(body);
    }
}

// The first line of the reply's header block ("HTTP/1.1 404 Not Found").
QString StatusLine(const QByteArray& rawHeaders)
{
    return QString::fromLatin1(rawHeaders.left(rawHeaders.indexOf('\n')).trimmed());
}

// "bytes 100-199/1000": the first byte and the whole size; false when the header says otherwise.
bool ParseContentRange(const QString& value, qint64& first, qint64& total)
{
    // With "bytes 100-199/1000" first becomes 100 and total 1000; a star in place of the size
    // makes total 0, the mark for unknown. Without a match both outputs keep the values they came
    // in with.
    static const QRegularExpression re(QStringLiteral("^bytes\\s+(\\d+)-\\d+/(\\d+|\\*)$"));
    const auto m = re.match(value.trimmed());
    if (!m.hasMatch())
        return false;
    first = m.captured(1).toLongLong();
    total = m.captured(2) == QLatin1String("*") ? 0 : m.captured(2).toLongLong();
    return true;
}

} // namespace

// Bytes are counted and turned into KB once, so small pieces add up. The rate and the time left follow the bytes of
// this run at every call, also below 1 KB/s, so a download that slows down never shows an estimate of its faster past.
void UpdateDownloadProgress(CDownloadProgress& p, qint64 doneBytes, qint64 thisRunBytes, qint64 totalBytes,
                            qint64 seconds, bool withText)
{
    // The division is done on the running total: three pieces of 700 bytes make 2100 bytes and
    // count as 2 KB, where dividing each piece would give 0.
    p.kbDone = quint64(doneBytes / 1024);
    p.kbThisRun = int(thisRunBytes / 1024);
    p.totalKb = totalBytes >= 1024 ? quint64(totalBytes / 1024) : 0;
    if (p.totalKb != 0)
        p.percent = int(std::min<quint64>(p.kbDone * 100 / p.totalKb, 100));
    // Only this run's bytes count, so a resumed part does not inflate the rate. During the first
    // second `seconds` is 0 and the rate keeps its earlier value.
    if (thisRunBytes != 0 && seconds != 0)
        p.rate = double(thisRunBytes) / 1024.0 / double(seconds);
    if (p.rate > 0.0 && p.totalKb != 0) {
        // Shown as hours, minutes and seconds: beyond 999 hours the figure says nothing more.
        constexpr double kLongestSeconds = 999.0 * 3600.0 + 3599.0;
        const quint64 left = p.totalKb > p.kbDone ? p.totalKb - p.kbDone : 0;
        // 10000 KB left at 4 KB/s make 2500 seconds, split below into 0 hours, 41 minutes and 40
        // seconds. The cap comes before the conversion, so a tiny rate cannot give a figure too
        // large for the integer.
        const auto secondsLeft = quint64(std::min(double(left) / p.rate, kLongestSeconds));
        p.hoursLeft = int(secondsLeft / 3600);
        p.minutesLeft = int(secondsLeft % 3600 / 60);
        p.secondsLeft = int(secondsLeft % 60);
    }
    if (withText) {
        const QLocale locale;
        p.text = QString::asprintf(
            "%sKB of %sKB at %0.01f KB/s; %02d:%02d:%02d remain", qUtf8Printable(locale.toString(p.kbDone)),
            qUtf8Printable(locale.toString(p.totalKb)), p.rate, p.hoursLeft, p.minutesLeft, p.secondsLeft);
    }
}

// m_busy reads m_setup and not the parameter, which has been moved from by then. This works
// because the class declares m_setup before m_busy, and members are initialised in that order.
CInetRequest::CInetRequest(CInetRequestSetup setup)
    : m_setup(std::move(setup))
    // A request for the client's thread counts as under way from the moment it is made.
    , m_busy(m_setup.threaded)
{
}

CInetRequest::~CInetRequest() = default;

QString CInetRequest::WithScheme(const QString& url)
{
    // The "://" must follow the leading name directly, so "server:8080/a" counts as having no
    // scheme, and so does an address that merely carries another one in its query.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString trimmed = url.trimmed();
    return scheme.match(trimmed).hasMatch() ? trimmed : QStringLiteral("http://") + trimmed;
}

void CInetRequest::Notify(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data)
{
    const win::HWND target = m_setup.notifyWindow;
    // After a cancel only status texts still go out; Cancelled relies on this to announce the end.
    if (!target || (m_cancel && message != core::UM_INET_STATUS))
        return;
    // Sending returns once the window has handled the message, and pumping runs handlers too. So
    // Notify must not be called with m_mutex held: a handler on this thread that calls Results()
    // would wait for it forever.
    if (m_setup.options.synchronousNotify && !m_setup.threaded) {
        win::SendMessage(target, message, wParam, lParam, std::move(data));
        return;
    }
    win::PostMessage(target, message, wParam, lParam, std::move(data));
    // Keeps the caller's windows alive while a request runs on its thread.
    if (!m_setup.threaded)
        win::PumpPendingMessages();
}

void CInetRequest::SetStatus(const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_results.status = text;
    }
    Notify(core::UM_INET_STATUS, 0, 0, text);
}

void CInetRequest::SetError(const QString& systemPart, const QString& context)
{
    QString rest = context;
    // The context "@dwStatusCode@ File Not Found 404" leaves "File Not Found 404". Without a
    // closing "@" the entire context is dropped and only the system part remains.
    if (rest.startsWith(QLatin1Char('@'))) {
        // "@tag@ text": the tag is for whoever reads the code, the text for the user.
        qsizetype i = rest.indexOf(QLatin1Char('@'), 1);
        if (i < 0) {
            rest.clear();
        } else {
            while (i < rest.size() && rest[i] == QLatin1Char('@'))
                ++i;
            while (i < rest.size() && (rest[i] == QLatin1Char(' ') || rest[i] == QLatin1Char('\t')))
                ++i;
            rest = rest.mid(i);
        }
    }
    QString text = systemPart;
    if (!rest.isEmpty())
        text += QLatin1Char('\n') + rest;
    {
        std::lock_guard lock(m_mutex);
        m_results.errorText = text;
    }
    if (m_setup.options.errorBox && m_setup.prompts)
        m_setup.prompts->ShowError(QStringLiteral("WinInet"), text);
}

void CInetRequest::Cancelled(const QString& status)
{
    // SetStatus takes m_mutex itself and the mutex is not recursive, so it must finish before the
    // lock below.
    SetStatus(status);
    // No box for a cancel: the user asked for it. The text still says why nothing came.
    std::lock_guard lock(m_mutex);
    m_results.errorText = status;
}

void CInetRequest::SetStatusError(const CHttpTransfer& transfer, int status)
{
    {
        std::lock_guard lock(m_mutex);
        m_results.lastStatusCode = status;
    }
    const QString context = status == 404
        ? QStringLiteral("@dwStatusCode@ %1 %2").arg(m_setup.texts.fileNotFound).arg(status)
        : QStringLiteral("@dwStatusCode@ %1 = %2").arg(m_setup.texts.statusCode).arg(status);
    SetError(StatusLine(transfer.RawHeaders()), context);
}

// Called from the headers handlers, so headers and length can be read while the body is still
// arriving. A negative length is stored as 0.
void CInetRequest::KeepHeaders(const CHttpTransfer& transfer)
{
    const qint64 length = transfer.ContentLength();
    std::lock_guard lock(m_mutex);
    m_results.rawHeaders = transfer.RawHeaders().left(kMaxRawHeaders);
    m_results.contentLength = std::max<qint64>(length, 0);
}

void CInetRequest::PrepareTransfer(CHttpTransfer& transfer, const QString& url)
{
    transfer.SetUrl(url);
    transfer.SetUserAgent(kUserAgent);
    transfer.SetConnectTimeout(m_setup.connectTimeoutMs);
    transfer.SetIdleTimeout(m_setup.idleTimeoutMs);
    // A client's own proxy wins; otherwise the transfer took the program's.
    if (m_setup.options.useProxy && !m_setup.proxy.server.isEmpty())
        transfer.SetProxy(ProxyAddress(m_setup.proxy), m_setup.proxy.userName, m_setup.proxy.password);
    transfer.SetAbortCheck([this] { return m_cancel || CThreadImpl::StopRequested(); });
    transfer.SetConnectedHandler([this] {
        SetStatus(m_setup.texts.openingRequest);
        SetStatus(m_setup.texts.sendingRequest);
    });
}

// The body decides the kind of request: a non-empty one is posted as a form, an empty one only
// adds headers that ask for text and bypass caches.
bool CInetRequest::GetPage(const QString& url, const QString& body, int bodyEncoding)
{
    m_busy = true;
    CHttpTransfer transfer;
    PrepareTransfer(transfer, WithScheme(url));
    if (!body.isEmpty()) {
        transfer.SetPost(EncodeBody(body, bodyEncoding));
        transfer.AddHeader("Content-Type: application/x-www-form-urlencoded");
    } else {
        transfer.AddHeader("Content-Type: text/*");
        transfer.AddHeader("Accept: text/*");
        transfer.AddHeader("Pragma: no-cache");
        transfer.AddHeader("Cache-Control: no-cache");
    }
    const bool ok = ReadPage(transfer, url, false);
    // Cleared only after ReadPage has stored everything, so whoever sees IsBusy() turn false finds
    // complete results.
    m_busy = false;
    return ok;
}

bool CInetRequest::OpenUrlPage(const QString& url)
{
    m_busy = true;
    CHttpTransfer transfer;
    PrepareTransfer(transfer, WithScheme(url));
    transfer.AddHeader("Pragma: no-cache");
    transfer.AddHeader("Cache-Control: no-cache");
    const bool ok = ReadPage(transfer, url, true);
    m_busy = false;
    return ok;
}

bool CInetRequest::ReadPage(CHttpTransfer& transfer, const QString& url, bool byUrl)
{
    const bool raw = m_setup.options.rawReply;
    const bool stopAtTitle = m_setup.options.stopAtTitle && !raw;
    // A raw reply has no bound here because it is never refused for its size, just cut at
    // kRawReplyCapacity in the data handler.
    const qint64 bound = raw ? 0 : m_setup.options.maxPageBytes;
    bool tooLarge = false;
    QByteArray bytes;
    bool reachedEnd = false; // the raw buffer is full, or the title is in
    QByteArray lower;        // the page so far in lower case, while looking for its title
    qsizetype titleOpen = -1;
    qint64 contentLength = 0;

    {
        std::lock_guard lock(m_mutex);
        m_results.pageText.clear();
        m_results.pageTitle.clear();
        m_results.raw.clear();
        m_results.errorText.clear();
    }
    transfer.SetHeadersHandler([&] {
        KeepHeaders(transfer);
        contentLength = std::max<qint64>(transfer.ContentLength(), 0);
        // A page that says at once it is too large is not read at all.
        if (bound > 0 && contentLength > bound) {
            tooLarge = true;
            return false;
        }
        SetStatus(m_setup.texts.downloading);
        return true;
    });
    transfer.SetDataHandler([&](const char* data, qsizetype size) {
        // Checked before the piece is added, so the buffer never passes the bound, even when no
        // length was announced. Exactly the bound is still accepted.
        if (bound > 0 && qint64(bytes.size()) + size > bound) {
            tooLarge = true;
            return false;
        }
        if (raw) {
            // With 524000 of the 524288 bytes held there is room for 288: a piece of 1000 gives
            // its first 288 and ends the reading.
            const qsizetype room = kRawReplyCapacity - bytes.size();
            bytes.append(data, std::min(size, room));
            reachedEnd = size >= room;
        } else {
            bytes.append(data, size);
            if (stopAtTitle) {
                // Bytes are searched, not text: the page is decoded once, when it is complete. Each piece is lowered
                // and searched once; a tag may begin in the piece before.
                const qsizetype searched = lower.size();
                lower += QByteArray(data, size).toLower();
                // The opening tag has 7 bytes, so up to 6 may lie in the earlier piece. With 100
                // bytes searched and the tag begun in the last four, the search resumes at 94 and
                // finds it at 96.
                if (titleOpen < 0)
                    titleOpen = lower.indexOf("<title>", std::max<qsizetype>(searched - 6, 0));
                reachedEnd = titleOpen >= 0 && lower.indexOf("</title>", std::max(titleOpen + 7, searched - 7)) >= 0;
            }
        }
        Notify(core::UM_INET_PAGE_PROGRESS, win::WPARAM(bytes.size()), win::LPARAM(contentLength));
        return !reachedEnd;
    });

    SetStatus(m_setup.texts.connecting);
    const CHttpTransfer::EResult result = transfer.Perform();

    // The order of these checks matters: a cancel comes first, and tooLarge before the general
    // failure, which would otherwise report the refusal with the transfer's own error text.
    if (result == CHttpTransfer::EResult::Aborted) {
        Cancelled(kDownloadCanceled);
        return false;
    }
    if (tooLarge) {
        SetError(FormatPrintfText(m_setup.texts.replyTooLarge, {QString::number(bound >> 20)}), {});
        return false;
    }
    // A refusal is a success when the data handler had all it wanted: a full raw buffer or a
    // complete title.
    if (result != CHttpTransfer::EResult::Ok && !(result == CHttpTransfer::EResult::Refused && reachedEnd)) {
        SetError(transfer.ErrorText(), {});
        return false;
    }

    const QString text = raw ? QString()
                             : CPageDecoder::Decode(bytes, transfer.HeaderValue("Content-Type"),
                                                    m_setup.options.repliesAreUtf8, m_setup.options.detectXmlEncoding);
    {
        std::lock_guard lock(m_mutex);
        if (raw) {
            m_results.raw = bytes;
        } else {
            m_results.pageText = text;
            m_results.pageTitle = CPageDecoder::FindTitle(text);
        }
    }
    // Must follow the storing, since it rewrites m_results.pageText in place, and stay outside the
    // block above, since it takes m_mutex itself.
    if (byUrl && m_setup.options.absoluteLinks && !raw)
        MakeLinksAbsolute(url);
    Notify(core::UM_INET_PAGE_PROGRESS, win::WPARAM(bytes.size()), 0);

    // An error page is no page: the caller gets false, and the text stays readable for those who want it.
    const int status = transfer.StatusCode();
    if (status >= 400) {
        SetStatusError(transfer, status);
        return false;
    }
    return true;
}

void CInetRequest::MakeLinksAbsolute(const QString& url)
{
    const QUrl base(WithScheme(url));
    // The page's own scheme and host: a page fetched over https links to https.
    const QString origin = base.scheme() + QStringLiteral("://") + base.authority(QUrl::FullyEncoded);
    // A link to "/a" gets the page's origin in front. The lookahead passes over links that begin
    // with two slashes, which already name a host.
    static const QRegularExpression href(QStringLiteral("(href\\s*=\\s*[\"'])/(?!/)"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::lock_guard lock(m_mutex);
    m_results.pageText.replace(href, QStringLiteral("\\1") + origin + QStringLiteral("/"));
}

bool CInetRequest::DownloadFile(const QString& url, const QString& fileName, win::LPARAM callerValue, bool sendReferer)
{
    m_busy = true;
    {
        std::lock_guard lock(m_mutex);
        m_results.errorText.clear();
        // UpdateDownloadProgress leaves percent, rate and time left alone when it cannot work them
        // out, so they must start from zero.
        m_results.progress = {};
    }
    const QString address = WithScheme(url);
    // The log-in and the offset live outside the loop and go in by reference, so what one try
    // learns serves the next. The proxy fields stay empty until a 407 asks for them.
    CLogin login{m_setup.serverUserName, m_setup.serverPassword, {}, {}};
    qint64 resumeFrom = 0;
    EDownloadStep step = EDownloadStep::Retry;
    while (step == EDownloadStep::Retry)
        step = DownloadOnce(address, fileName, callerValue, sendReferer, login, resumeFrom);
    m_busy = false;
    return step == EDownloadStep::Done;
}

CInetRequest::EDownloadStep CInetRequest::DownloadOnce(const QString& url, const QString& fileName,
                                                       win::LPARAM callerValue, bool sendReferer, CLogin& login,
                                                       qint64& resumeFrom)
{
    CHttpTransfer transfer;
    PrepareTransfer(transfer, url);
    transfer.SetHttp10(true);
    transfer.AddHeader("Content-Type: */*");
    transfer.AddHeader("Accept: */*");
    if (sendReferer)
        transfer.AddHeader("Referer: " + QUrl(url).host().toUtf8());
    transfer.SetCredentials(login.user, login.password);
    if (!login.proxyUser.isEmpty())
        transfer.SetProxyCredentials(login.proxyUser, login.proxyPassword);
    transfer.SetResumeFrom(resumeFrom);

    QFile file(fileName);
    QString fileError;          // set when the file could not be opened or written
    bool declined = false;      // AcceptDownload said no
    bool resumeOffered = false; // the user took the resume offer: ask again with a range
    qint64 offset = 0;          // bytes already in the file before this run
    qint64 total = 0;           // size of the whole file, 0 when unknown
    qint64 thisRun = 0;
    QElapsedTimer started;

    transfer.SetHeadersHandler([&] {
        const int status = transfer.StatusCode();
        KeepHeaders(transfer);
        // A 206 counts only if a range was asked for. Other replies are stopped here, and the
        // log-in or error handling follows after Perform, from the status.
        if (status != 200 && !(status == 206 && resumeFrom > 0))
            return false; // looked at after the transfer
        SetStatus(m_setup.texts.downloading);
        const qint64 length = std::max<qint64>(transfer.ContentLength(), 0);
        const QString contentType = QString::fromLatin1(transfer.HeaderValue("Content-Type"));

        if (status == 206) {
            qint64 first = -1;
            // With resumeFrom 4096, "bytes 4096-9999/10000" is accepted and sets total to 10000; a
            // range with another start would put its bytes at the wrong place in the file.
            if (!ParseContentRange(QString::fromLatin1(transfer.HeaderValue("Content-Range")), first, total) ||
                first != resumeFrom) {
                fileError = kResumeProblem;
                return false;
            }
            offset = resumeFrom;
            // The size is compared again because the file may have changed since the offer was
            // made.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.size() != offset) {
                fileError = kResumeProblem;
                return false;
            }
        } else {
            total = length;
            // Both questions come only when no resume is under way, so the second try of a resumed
            // download does not repeat them.
            if (resumeFrom == 0) {
                bool accepted = false;
                // A null owner leaves `accepted` false, so the callback is not reached and the
                // download ends as declined.
                if (auto owner = CThreadImpl::LockOwner())
                    accepted =
                        !m_setup.acceptDownload || m_setup.acceptDownload(fileName, length, contentType, callerValue);
                if (!accepted) {
                    declined = true;
                    return false;
                }
                const qint64 partSize = fileName.isEmpty() ? 0 : QFileInfo(fileName).size();
                // Only a file shorter than the announced length counts as partial: 3 MB on disk
                // against 10 MB brings the offer, while a file of equal or greater size is
                // overwritten.
                if (m_setup.options.offerResume && length > 0 && partSize > 0 && partSize < length && m_setup.prompts &&
                    !m_cancel && m_setup.prompts->Ask(QStringLiteral("Question"), kResumeQuestion)) {
                    resumeOffered = true;
                    resumeFrom = partSize;
                    return false;
                }
            }
            // A whole reply (also from a server that ignored the range): the file starts afresh.
            if (!fileName.isEmpty() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                fileError = fileName + QStringLiteral(": ") + file.errorString();
                return false;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_results.progress.kbDone = quint64(offset / 1024);
            m_results.progress.totalKb = total >= 1024 ? quint64(total / 1024) : 0;
        }
        Notify(core::UM_INET_DOWNLOAD_START, win::WPARAM(total >= 1024 ? total / 1024 : 0), callerValue);
        started.start();
        return true;
    });

    transfer.SetDataHandler([&](const char* data, qsizetype size) {
        if (file.isOpen() && file.write(data, size) != size) {
            fileError = fileName + QStringLiteral(": ") + file.errorString();
            return false;
        }
        thisRun += size;
        CDownloadProgress progress;
        {
            std::lock_guard lock(m_mutex);
            UpdateDownloadProgress(m_results.progress, offset + thisRun, thisRun, total, started.elapsed() / 1000,
                                   m_setup.options.progressText);
            // A copy is taken under the lock so that Notify can run without it.
            progress = m_results.progress;
        }
        Notify(core::UM_INET_DOWNLOAD_PROGRESS, 0, callerValue, progress);
        return true;
    });

    SetStatus(m_setup.texts.connecting);
    const CHttpTransfer::EResult result = transfer.Perform();
    // Closed before anything below can open a box, so the file is not held open while the user
    // reads it.
    file.close();

    if (result == CHttpTransfer::EResult::Aborted) {
        Cancelled(kDownloadStopped);
        return EDownloadStep::Failed;
    }
    // These flags are checked before the transfer's own failure, because each was raised by a
    // handler that then refused the reply. A declined download ends without an error text.
    if (declined)
        return EDownloadStep::Failed;
    if (resumeOffered)
        return EDownloadStep::Retry;
    if (!fileError.isEmpty()) {
        SetError({}, fileError);
        return EDownloadStep::Failed;
    }
    if (result == CHttpTransfer::EResult::TimedOut || result == CHttpTransfer::EResult::Failed) {
        SetError(transfer.ErrorText(), {});
        return EDownloadStep::Failed;
    }

    const int status = transfer.StatusCode();
    if (status == 401 || status == 407) {
        const bool proxy = status == 407;
        // The references point into the caller's CLogin, so the answer given here is what the next
        // DownloadOnce sends.
        QString& user = proxy ? login.proxyUser : login.user;
        QString& password = proxy ? login.proxyPassword : login.password;
        if (m_setup.prompts && !m_cancel && m_setup.prompts->AskLogin(url, proxy, user, password))
            return EDownloadStep::Retry;
        // A declined log-in fetched nothing: that is a failure, whatever the server said.
        SetStatusError(transfer, status);
        return EDownloadStep::Failed;
    }
    if (status != 200 && status != 206) {
        SetStatusError(transfer, status);
        return EDownloadStep::Failed;
    }
    return EDownloadStep::Done;
}

CInetResults CInetRequest::Results() const
{
    // The copy for the return value is made before the lock is released.
    std::lock_guard lock(m_mutex);
    return m_results;
}
