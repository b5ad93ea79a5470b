/*
 * Fetches an http, https or file address into memory, and into a file as well when one is set, on
 * the caller's thread or on its own. Start and the two download calls put their request into
 * members and run Process, which clears the last results, picks FetchFile or FetchHttp and turns
 * the errors they throw into the stored error text. Both feed TakePiece, which keeps the size
 * bound, saves and gathers the data and watches for the title. Data, title and error text are
 * shared with the getters under m_lock.
 */
#include "core/net/process_web_page.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>

#include "core/net/download_exception.h"
#include "core/net/http_transfer.h"
#include "core/net/inet_request.h"
#include "core/net/page_decoder.h"
#include "core/net/ufp_internet_session.h"
#include "core/system/user_prompts.h"
#include "platform/win/message_target.h"

namespace {

// The fetch's own failure: the error text and whether it gets a box.
struct CFetchError
{
    QString message;
    bool report = true;
};

} // namespace

CProcessWebPage::CProcessWebPage(int accessType, bool silent)
    : m_accessType(accessType)
    , m_silent(silent)
    , m_maxBytes(kDefaultMaxPageBytes)
{
}

// The reading code only notes m_tooLarge and stops; this turns the note into an error once the
// reading has ended. With the default bound, 16777216 >> 20 gives 16.
void CProcessWebPage::CheckSize() const
{
    if (m_tooLarge)
        throw CFetchError{QStringLiteral("The page is larger than %1 MB and was refused.").arg(m_maxBytes >> 20)};
}

CProcessWebPage::~CProcessWebPage()
{
    // The thread works on this object, so it must be over before the members go; destroying a
    // thread that is still joinable would also end the program.
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

void CProcessWebPage::SetTitleMode(bool findTitle, bool titleOnly)
{
    m_findTitle = findTitle;
    m_titleOnly = titleOnly;
}

QString CProcessWebPage::GetErrorText() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errorText;
}

QByteArray CProcessWebPage::GetPageData() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_data;
}

QString CProcessWebPage::GetPageText() const
{
    // GetPageData returns a copy, so decoding runs without the lock. No Content-Type is passed,
    // which leaves the page's own marks to name the character set.
    return CPageDecoder::Decode(GetPageData(), QByteArray(), false, false);
}

QString CProcessWebPage::GetTitle() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_title;
}

bool CProcessWebPage::Start(const QString& address, int completionId, bool reload)
{
    m_address = address;
    m_reload = reload;
    if (completionId == 0)
        return Process();
    if (m_busy)
        return false;
    // A finished thread stays joinable, and assigning over it would end the program. The join also
    // lets it reset m_completionId before the new value is stored below.
    if (m_thread.joinable())
        m_thread.join();
    m_completionId = completionId;
    m_busy = true;
    try {
        m_thread = std::thread([this] {
            Process();
            m_completionId = 0;
        });
    } catch (...) {
        // No thread means no Process to clear the flag; left set, it would make later background
        // starts return false.
        m_busy = false;
        return false;
    }
    return true;
}

bool CProcessWebPage::DownloadToFile(const QString& address, const QString& filePath)
{
    m_address = address;
    m_saveTo = filePath;
    m_busy = true;
    const bool done = Process();
    m_address.clear();
    m_saveTo.clear();
    m_busy = false;
    return done;
}

bool CProcessWebPage::DownloadToMemory(const QString& address, QByteArray& data, qint64& size)
{
    // A file to save to would be written as well, and a title mode could end the reading early, so
    // both are set aside for this call and put back whatever its outcome.
    const QString saveTo = m_saveTo;
    const bool findTitle = m_findTitle;
    const bool titleOnly = m_titleOnly;
    m_saveTo.clear();
    m_findTitle = m_titleOnly = false;
    m_address = address;
    const bool done = Process();
    m_saveTo = saveTo;
    m_findTitle = findTitle;
    m_titleOnly = titleOnly;
    if (!done)
        return false;
    const QByteArray got = GetPageData();
    // Added to what the caller already holds, so several pages can be gathered in one buffer.
    data += got;
    size += got.size();
    return true;
}

bool CProcessWebPage::OnProgress(const QByteArray&, qint64 expectedSize, qint64 bytesSoFar)
{
    Notify(core::UM_WEBPAGE_PROGRESS, win::WPARAM(expectedSize), win::LPARAM(bytesSoFar));
    return true;
}

void CProcessWebPage::Notify(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data)
{
    if (m_notifyWindow)
        win::PostMessage(m_notifyWindow, message, wParam, lParam, std::move(data));
}

void CProcessWebPage::ShowStatus(const QString& text)
{
    if (m_notifyWindow)
        Notify(core::UM_WEBPAGE_STATUS, 0, 0, text);
    else if (m_mainStatus)
        m_mainStatus(text);
}

void CProcessWebPage::Fail(const QString& message, bool showBox)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_errorText = message;
    }
    if (showBox && !m_silent)
        ShowUserMessageBox(QString(), message, EMessageBoxIcon::Error);
}

bool CProcessWebPage::TakePiece(const QByteArray& piece)
{
    // Tested before writing, so neither the file nor the memory passes the bound; exactly the
    // bound is still accepted.
    if (m_maxBytes > 0 && qint64(GetPageData().size()) + piece.size() > m_maxBytes) {
        m_tooLarge = true;
        return false;
    }
    if (m_saveFile && m_saveFile->write(piece) != piece.size())
        throw CFetchError{m_saveFile->errorString()};
    qint64 soFar = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data += piece;
        soFar = m_data.size();
    }
    const bool goOn = OnProgress(piece, m_expected, soFar);
    if ((m_findTitle || m_titleOnly) && !m_titleFound) {
        // The whole data so far: a title split between two pieces is found once its end arrives.
        bool found = false;
        const QString title = FindTitle(GetPageText(), &found);
        if (found) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_title = title;
            m_titleFound = true;
        }
    }
    // Stopping here is not a failure: FetchFile and FetchHttp both count a fetch that ended with
    // its title as done.
    if (m_titleOnly && m_titleFound)
        return false;
    return goOn;
}

bool CProcessWebPage::Process()
{
    if (m_address.isEmpty()) {
        // DownloadToFile and a background Start set the flag before coming here, so this early way
        // out must clear it too.
        m_busy = false;
        return false;
    }
    m_stop = false;
    m_expected = 0;
    m_statusCode = 0;
    m_titleFound = false;
    m_tooLarge = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_errorText.clear();
        m_data.clear();
        m_title.clear();
    }
    bool done = false;
    try {
        const QUrl url(m_address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"file"))
            throw CDownloadException(CDownloadException::kInvalidUrl);
        if (!m_saveTo.isEmpty()) {
            m_saveFile = std::make_unique<QFile>(m_saveTo);
            if (!m_saveFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw CFetchError{m_saveFile->errorString()};
        }
        done = scheme == u"file" ? FetchFile(url.toLocalFile()) : FetchHttp(m_address, scheme == u"https");
        // Writes are buffered, so a full disk may show only now; without this check the fetch
        // would count as done.
        if (m_saveFile && !m_saveFile->flush())
            throw CFetchError{m_saveFile->errorString()};
    } catch (const CDownloadException& e) {
        Fail(QStringLiteral("Failed to connect: %1").arg(e.GetErrorMessage()), true);
        done = false;
    } catch (const CFetchError& e) {
        Fail(e.message, e.report);
        done = false;
    }
    // Closes the file before the done message goes out, so its receiver can open it. The message
    // follows a failed fetch too.
    m_saveFile.reset();
    Notify(core::UM_WEBPAGE_DONE, win::WPARAM(m_completionId), 0);
    m_stop = false;
    m_busy = false;
    return done;
}

bool CProcessWebPage::FetchFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CFetchError{file.errorString()};
    m_expected = file.size();
    if (m_reportSize)
        Notify(core::UM_WEBPAGE_SIZE, 1, win::LPARAM(m_expected));
    // The loop ends on a stop, when a read brings nothing more or when TakePiece refuses; of these
    // only an oversized file becomes an error, through CheckSize.
    while (!m_stop) {
        const QByteArray piece = file.read(kReadPiece);
        if (piece.isEmpty() || !TakePiece(piece))
            break;
    }
    CheckSize();
    return true;
}

bool CProcessWebPage::FetchHttp(const QString& address, bool secure)
{
    (void)secure; // libcurl verifies the peer of every https address
    CUFP_InternetSession session(address, QString(), m_accessType);
    session.SetNotifyWindow(m_notifyWindow);
    session.SetMainStatusHandler(m_mainStatus);
    CHttpTransfer transfer;
    transfer.SetUrl(address);
    session.Prepare(transfer);
    if (m_reload)
        transfer.AddHeader("Cache-Control: no-cache");
    session.OnStatusCallback(CUFP_InternetSession::kResolvingName);
    bool refusedStatus = false;
    transfer.SetHeadersHandler([&] {
        session.OnStatusCallback(CUFP_InternetSession::kResponseReceived);
        m_statusCode = transfer.StatusCode();
        if (m_statusCode >= 400) {
            refusedStatus = true;
            return false;
        }
        m_expected = qMax<qint64>(0, transfer.ContentLength());
        if (m_maxBytes > 0 && m_expected > m_maxBytes) {
            m_tooLarge = true;
            return false;
        }
        if (m_reportSize)
            Notify(core::UM_WEBPAGE_SIZE, 1, win::LPARAM(m_expected));
        return true;
    });
    transfer.SetDataHandler(
        [this](const char* data, qsizetype size) { return !m_stop && TakePiece(QByteArray(data, size)); });
    transfer.SetAbortCheck([this] { return m_stop.load(); });
    const CHttpTransfer::EResult result = transfer.Perform();
    session.OnStatusCallback(CUFP_InternetSession::kHandleClosing);
    // Must precede the switch, as must the status check: both cases end in a handler's refusal,
    // which the switch would count as success.
    CheckSize();
    if (refusedStatus) {
        // A site that wants a log-in fails the fetch: no log-in is asked for a page fetched in the background.
        if (m_statusCode == 401)
            throw CDownloadException(CDownloadException::kInvalidPassword);
        // From "HTTP/1.1 404 Not Found" the part after the second blank is taken, which gives
        // "Failed to connect: 404 Not Found".
        throw CFetchError{QStringLiteral("Failed to connect: %1 %2")
                              .arg(m_statusCode)
                              .arg(QString::fromLatin1(transfer.RawHeaders().split('\r').value(0)).section(u' ', 2))};
    }
    switch (result) {
    case CHttpTransfer::EResult::Ok: return true;
    case CHttpTransfer::EResult::Refused: return true; // the title was found, or the reading was stopped
    case CHttpTransfer::EResult::Aborted:
        // A cancelled transfer keeps its error text but shows no box.
        throw CFetchError{QStringLiteral("Failed to connect: The operation was cancelled"), false};
    case CHttpTransfer::EResult::TimedOut:
    case CHttpTransfer::EResult::Failed:
        throw CFetchError{QStringLiteral("Failed to connect: %1").arg(transfer.ErrorText())};
    }
    return true;
}

QString CProcessWebPage::FindTitle(const QString& text, bool* found)
{
    qsizetype tag = text.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    // Skips tags that merely begin alike, such as titlebar: the name must be followed by ">" or a
    // blank.
    while (tag >= 0 && tag + 6 < text.size() && text[tag + 6] != u'>' && !text[tag + 6].isSpace())
        tag = text.indexOf(QLatin1String("<title"), tag + 6, Qt::CaseInsensitive);
    const qsizetype close = tag < 0 ? -1 : text.indexOf(u'>', tag);
    // The title counts once its end has arrived.
    const bool whole = close >= 0 && text.indexOf(u'<', close + 1) >= 0;
    if (found)
        *found = whole;
    if (!whole)
        return QString();
    return ReadEntityText(text.mid(close + 1), u'<');
}

QString CProcessWebPage::ReadEntityText(const QString& text, QChar endMarker)
{
    static const struct
    {
        const char16_t* name;
        QChar character;
    } kEntities[] = {{u"quot;", u'"'}, {u"gt;", u'>'}, {u"lt;", u'<'}, {u"amp;", u'&'}};
    QString out;
    qsizetype i = 0;
    while (i < text.size() && text[i] != endMarker && out.size() < kMaxTitle) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        bool named = false;
        // In "Q&amp;A" the index already stands after the "&"; "amp;" matches, "&" is added and
        // the index moves 4 on, to "A".
        for (const auto& entity : kEntities) {
            const QString name = QString::fromUtf16(entity.name);
            if (QStringView(text).mid(i).startsWith(name)) {
                out += entity.character;
                i += name.size();
                named = true;
                break;
            }
        }
        if (named)
            continue;
        // A lone "&" before a blank, as in "a & b", is kept; the blank itself is added on the next
        // round.
        if (i < text.size() && text[i] == u' ') {
            out += u'&';
            continue;
        }
        // An unknown entity is dropped: "a&nbsp;b" gives "ab". The ";" goes with it, but a blank
        // that ends it is kept.
        while (i < text.size() && !QStringLiteral(";\t\r\n ").contains(text[i]))
            ++i;
        if (i < text.size() && text[i] == u';')
            ++i;
    }
    return out;
}
