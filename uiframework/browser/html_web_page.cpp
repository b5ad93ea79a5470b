/*
 * Builds an HTML page in memory and stores it as a UTF-8 file. The writing methods add to the
 * current line, EndLine moves that line to the page, and Close hands the page to Flush, which
 * encodes and writes it. Open closes a page still open before it starts the next, so one object
 * can serve for several files in turn. After a failed write the file is closed, which IsOpen
 * shows.
 */
#include "uiframework/browser/html_web_page.h"

#include <array>
#include <cerrno>

#include "core/system/error_message.h"
#include "uiframework/browser/html_text.h"

namespace {

// The position of an entry is its ETag value, so both lists must be changed together and in the
// same order.
constexpr std::array<const char*, CHTMLWebPage::kTagCount> kTags{
    "html", "body", "frameset", "frame",         "content", "center", "title",  "head",   "table", " ",  "<", ">",
    "a",    "href", "mailto:",  "name",          "=",       "font",   "size",   "b",      "/",     "\"", "#", "br",
    "p",    "tr",   "td",       "td valign=top", "img ",    "pre",    "object", "border="};

} // namespace

CHTMLWebPage::~CHTMLWebPage()
{
    Close();
}

QString CHTMLWebPage::GetTag(int tag)
{
    return tag >= 0 && tag < kTagCount ? QString::fromLatin1(kTags[tag]) : QString();
}

bool CHTMLWebPage::Open(const QString& path, const QString& title)
{
    Close();
    m_line.clear();
    m_page.clear();
    m_file.setFileName(path);
    // Cleared so that an old error is not reported; EACCES stands in when the open fails without
    // setting errno.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowErrorMessageBox(errno ? errno : EACCES, path);
        return false;
    }
    if (m_file.write("\xEF\xBB\xBF", 3) != 3) {
        const int error = errno ? errno : EIO;
        m_file.close();
        ShowErrorMessageBox(error, path);
        return false;
    }
    WriteHead(title);
    return true;
}

void CHTMLWebPage::Close()
{
    if (!m_file.isOpen())
        return;
    // A last line the caller did not end still belongs to the page.
    if (!m_line.isEmpty()) {
        m_page += m_line;
        m_line.clear();
    }
    Flush();
    // Flush has already closed the file if the write failed.
    if (m_file.isOpen())
        m_file.close();
}

void CHTMLWebPage::Flush()
{
    if (!m_file.isOpen())
        return;
    const QByteArray bytes = m_page.toUtf8();
    errno = 0;
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const int error = errno ? errno : EIO;
        const QString path = m_file.fileName();
        m_file.close();
        ShowErrorMessageBox(error, path);
    }
}

void CHTMLWebPage::Write(const QString& text)
{
    if (!text.isEmpty())
        m_line += text;
}

void CHTMLWebPage::EndLine()
{
    m_line += u'\n';
    m_page += m_line;
    m_line.clear();
}

void CHTMLWebPage::WriteStartTag(int tag, bool endLine)
{
    m_line += GetTag(kLess) + GetTag(tag) + GetTag(kGreater);
    if (endLine)
        EndLine();
}

void CHTMLWebPage::WriteEndTag(int tag, bool endLine)
{
    m_line += GetTag(kLess) + GetTag(kSlash) + GetTag(tag) + GetTag(kGreater);
    if (endLine)
        EndLine();
}

void CHTMLWebPage::WriteLinkStart(const QString& url)
{
    m_line += GetTag(kLess) + GetTag(kA) + GetTag(kSpace) + GetTag(kHref) + GetTag(kEqual) + GetTag(kQuote) +
        EscapeHtml(url) + GetTag(kQuote) + GetTag(kGreater);
}

void CHTMLWebPage::WriteImage(const CHTMLImage& image)
{
    // Address prefix and path go in with one arg call, so a "%2" inside the path is not taken for
    // a place marker.
    QString text = QStringLiteral("border=%1 src=\"%2%3\"")
                       .arg(image.border)
                       .arg(image.localFile ? QStringLiteral("file://") : QString(), EscapeHtml(image.path));
    if (image.width != 0 && image.height != 0)
        text += QStringLiteral(" width=\"%1\" height=\"%2\"").arg(image.width).arg(image.height);
    // An empty text that is not null still writes alt="".
    if (!image.alt.isNull())
        text += QStringLiteral(" alt=\"%1\"").arg(EscapeHtml(image.alt));
    m_line += GetTag(kLess) + GetTag(kImg) + text + GetTag(kGreater);
    EndLine();
}

void CHTMLWebPage::WriteHead(const QString& title)
{
    // An empty title that is not null still gets the whole head.
    if (title.isNull())
        return;
    WriteStartTag(kHtml);
    WriteStartTag(kHead);
    WriteStartTag(kTitle);
    Write(EscapeHtml(title)); // a station or song name may hold "<" or "&"
    WriteEndTag(kTitle);
    WriteEndTag(kHead);
    WriteStartTag(kBody);
    EndLine();
}
