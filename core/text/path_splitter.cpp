/*
 * Cuts a text into drive, directory, title and extension, as a path or as a web address. Split
 * chooses by IsUrl; SplitUrl normalises the address first and then spreads its parts over the same
 * members. m_source keeps the text as given in both cases.
 */
#include "core/text/path_splitter.h"

#include <QtCore/QUrl>

namespace {

// The address with its escapes decoded and the "." and ".." segments of its path resolved.
QString NormaliseUrl(const QString& text)
{
    // Decoding comes first, so an escaped "%2E%2E" is resolved as ".." too.
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    const qsizetype authority = decoded.indexOf(QLatin1String("://"));
    const qsizetype pathStart = authority < 0 ? -1 : decoded.indexOf(u'/', authority + 3);
    if (pathStart < 0)
        return decoded;
    qsizetype pathEnd = decoded.size();
    // The path ends at whichever of "?" and "#" comes first; dots after that are left alone.
    for (QChar stop : {u'?', u'#'}) {
        const qsizetype at = decoded.indexOf(stop, pathStart);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const QStringList in = decoded.mid(pathStart + 1, pathEnd - pathStart - 1).split(u'/');
    QStringList out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const bool last = i + 1 == in.size();
        if (in[i] == u"." || in[i] == u"..") {
            // "/a/b/../c" becomes "/a/c"; a ".." with nothing left to remove is dropped, so the
            // path never climbs into the host.
            if (in[i] == u".." && !out.isEmpty())
                out.removeLast();
            // A final dot segment names a folder, and the empty entry keeps its slash: "/a/b/.."
            // gives "/a/".
            if (last)
                out << QString();
            continue;
        }
        out << in[i];
    }
    return decoded.left(pathStart + 1) + out.join(u'/') + decoded.mid(pathEnd);
}

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

// The scheme may stand anywhere in the text, not only at its start.
bool CPathSplitter::IsUrl(const QString& text)
{
    // "htpp" is a misspelling found in stored station addresses.
    for (const char* scheme : {"http://", "https://", "htpp://"})
        if (text.contains(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

void CPathSplitter::Split(const QString& text)
{
    // A null text leaves the members as they were, while an empty one clears them.
    if (text.isNull())
        return;
    m_source = text;
    if (IsUrl(text)) {
        SplitUrl(text);
        return;
    }
    // "C:\music\a.b.mp3" gives drive "C:", directory "\music\", title "a.b" and extension ".mp3":
    // the last separator and the last dot decide.
    qsizetype start = 0;
    m_drive.clear();
    if (text.size() >= 2 && text[1] == u':') {
        m_drive = text.left(2);
        start = 2;
    }
    qsizetype nameStart = start;
    for (qsizetype i = start; i < text.size(); ++i)
        if (IsSeparator(text[i]))
            nameStart = i + 1;
    m_directory = text.mid(start, nameStart - start);
    const QString name = text.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(u'.');
    m_fileTitle = dot < 0 ? name : name.left(dot);
    m_extension = dot < 0 ? QString() : name.mid(dot);
    m_folder = m_drive + m_directory;
}

void CPathSplitter::SplitUrl(const QString& text)
{
    const QString url = NormaliseUrl(text);
    QString rest = url;
    QString scheme;
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        scheme = rest.left(colon + 1);
        rest = rest.mid(colon + 1);
    }
    QString host;
    if (rest.startsWith(QLatin1String("//"))) {
        const qsizetype slash = rest.indexOf(u'/', 2);
        if (slash >= 0) {
            host = rest.left(slash + 1);
            rest = rest.mid(slash + 1);
        }
    }
    QString segment;
    QString file;
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        segment = rest.left(slash + 1);
        file = rest.mid(slash + 1);
    }
    m_drive = scheme;
    m_directory = host + segment;
    m_folder = scheme + m_directory;
    m_fileTitle = file;
    m_extension.clear();
}
