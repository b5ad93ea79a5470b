/*
 * Holds a shortcut as a list of text lines, so that an edit touches one line and leaves the rest
 * alone. Load splits the decoded file and remembers its byte-order mark and line ends; Save joins
 * the lines again with both. GetValue and SetValue find their line through FindKey, which searches
 * only from the section header to the next header. The static functions each work on an object of
 * their own and copy its error text to the caller.
 */
#include "core/system/internet_shortcut.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include "core/text/text_encoding.h"

namespace {

const QString kSection = QStringLiteral("[InternetShortcut]");

bool IsSectionHeader(const QString& line)
{
    return line.trimmed().startsWith(u'[');
}

bool IsKeyLine(const QString& line, const QString& key)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line that starts with "=" has no key and never matches. Blanks around the key are allowed,
    // so "iconfile = a.ico" matches "IconFile".
    return equals > 0 && trimmed.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

bool CInternetShortcut::Load(const QString& path)
{
    m_lines.clear();
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    // One CR LF is enough to choose CR LF for the whole file, so mixed line ends come out uniform
    // on saving. A file without a line feed gets CR LF too.
    m_crlf = bytes.contains("\r\n") || !bytes.contains('\n');
    QString text = DecodeUnicodeOrAnsi(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Runs after the CR LF pairs are gone, so only a lone CR becomes a break here; the other order
    // would turn each pair into two breaks.
    text.replace(u'\r', u'\n');
    m_lines = text.split(u'\n');
    // A line break at the file's end makes split answer one empty text more, which Save would
    // write as an extra blank line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool CInternetShortcut::Save(const QString& path)
{
    m_error.clear();
    const QString end = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QByteArray bytes = m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // Every line gets a line end, also a last one that had none in the file.
    for (const QString& line : m_lines)
        bytes += (line + end).toUtf8();
    QSaveFile file(path);
    // Unbuffered: a short write shows in write's answer. Through the buffer, a write the disk refuses at the
    // final flush still lets commit replace the old file with a cut one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

int CInternetShortcut::FindSection() const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].trimmed().compare(kSection, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int CInternetShortcut::FindKey(const QString& key) const
{
    const int section = FindSection();
    if (section < 0)
        return -1;
    // The first of several equal keys is found, so reading and setting work on the same line.
    for (int i = section + 1; i < m_lines.size() && !IsSectionHeader(m_lines[i]); ++i)
        if (IsKeyLine(m_lines[i], key))
            return i;
    return -1;
}

QString CInternetShortcut::GetValue(const QString& key) const
{
    const int line = FindKey(key);
    if (line < 0)
        return QString();
    const QString& text = m_lines[line];
    // Cuts at the first "=" only, so an address with "=" in its query stays whole: "URL=x?a=b"
    // gives "x?a=b".
    return text.mid(text.indexOf(u'=') + 1).trimmed();
}

void CInternetShortcut::SetValue(const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const int found = FindKey(key);
    if (found >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around "="
        // go.
        m_lines[found] = line;
        return;
    }
    int section = FindSection();
    if (section < 0) {
        m_lines.append(kSection);
        section = int(m_lines.size()) - 1;
    }
    // With the header at 0, "URL=x" at 1, a blank line at 2 and another header at 3, end runs to
    // 3, steps back to 2, and the new key goes in at 2.
    int end = section + 1;
    while (end < m_lines.size() && !IsSectionHeader(m_lines[end]))
        ++end;
    // After the section's last key, before the blank lines that part it from the next section.
    while (end > section + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, line);
}

void CInternetShortcut::SetIconLocation(const QString& iconFile, int index)
{
    SetValue(QStringLiteral("IconFile"), iconFile);
    SetValue(QStringLiteral("IconIndex"), QString::number(index));
}

QString CInternetShortcut::ReadUrl(const QString& path, QString* error)
{
    CInternetShortcut shortcut;
    if (!shortcut.Load(path)) {
        if (error)
            *error = shortcut.ErrorText();
        return QString();
    }
    const QString url = shortcut.GetUrl();
    // Reading worked here, so the object holds no error text and the reason is given directly.
    if (url.isEmpty() && error)
        *error = QStringLiteral("The shortcut holds no address");
    return url;
}

bool CInternetShortcut::SetShortcutIcon(const QString& path, const QString& iconFile, QString* error)
{
    CInternetShortcut shortcut;
    bool done = shortcut.Load(path);
    // Checked before anything changes, so a file without an address is never saved with an icon.
    if (done && shortcut.GetUrl().isEmpty()) {
        shortcut.m_error = QStringLiteral("The shortcut holds no address");
        done = false;
    }
    if (done) {
        shortcut.SetIconLocation(iconFile, 0);
        done = shortcut.Save(path);
    }
    if (!done && error)
        *error = shortcut.ErrorText();
    return done;
}

bool CInternetShortcut::Create(const QString& path, const QString& url, QString* error)
{
    CInternetShortcut shortcut;
    // A fresh object has no byte-order mark and CR LF line ends, so the file holds the header and
    // the URL line in that form.
    shortcut.m_lines = {kSection};
    shortcut.SetUrl(url);
    const bool done = shortcut.Save(path);
    if (!done && error)
        *error = shortcut.ErrorText();
    return done;
}
