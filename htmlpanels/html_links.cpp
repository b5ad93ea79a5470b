/*
 * Cuts the wanted part, such as a command's argument or a stream key, out of a link address or
 * element id by finding a marker in it.
 */
#include "htmlpanels/html_links.h"

namespace htmlpanels {

bool HasLinkMarker(const QString& url, QStringView marker)
{
    return url.contains(marker, Qt::CaseInsensitive);
}

QString FindLinkArgument(const QString& url, QStringView marker, QChar terminator)
{
    const qsizetype at = url.indexOf(marker, 0, Qt::CaseInsensitive);
    // An empty marker has to end here: every text starts with it, so the loop below would never
    // finish.
    if (at < 0 || marker.isEmpty())
        return QString();
    qsizetype start = at + marker.size();
    while (QStringView(url).mid(start).startsWith(marker, Qt::CaseInsensitive))
        start += marker.size();
    qsizetype end = url.size();
    if (!terminator.isNull()) {
        const qsizetype stop = url.indexOf(terminator, start);
        if (stop >= 0)
            end = stop;
    }
    // Not null even when empty: the marker was there.
    return QString(url.constData() + start, end - start);
}

QString ReadStreamKey(const QString& url, QStringView id)
{
    const qsizetype at = url.indexOf(id, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype start = at + id.size();
    // Just one "_" is dropped here: "idAlbumArt_ab1/x" gives "AB1", while "idAlbumArt__ab1" gives
    // "_AB1".
    if (start < url.size() && url.at(start) == u'_')
        ++start;
    qsizetype end = url.indexOf(u'/', start);
    if (end < 0)
        end = url.size();
    return url.mid(start, end - start).toUpper();
}

QString StreamKeyOfElementId(const QString& elementId)
{
    qsizetype at = elementId.indexOf(u'_');
    if (at < 0)
        return QString();
    // Unlike ReadStreamKey, this passes the whole run: "idLabel__ab1" gives "AB1".
    while (at < elementId.size() && elementId.at(at) == u'_')
        ++at;
    return elementId.mid(at).toUpper();
}

} // namespace htmlpanels
