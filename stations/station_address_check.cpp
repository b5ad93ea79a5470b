#include "stations/station_address_check.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include "core/system/file_paths.h"

namespace {

bool IsNetworkScheme(const QString& scheme)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms"),
                                        QStringLiteral("mmsh"), QStringLiteral("mmst"),  QStringLiteral("rtsp")};
    return schemes.contains(scheme, Qt::CaseInsensitive);
}

// A local file a person's own list may name: whatever is not there now may be on a disk not mounted now; what is
// there must be a plain file (a link is judged by what it points to), never below the system's device folders.
bool IsPlayableLocalFile(const QString& path)
{
    const QString clean = QFileInfo(path).absoluteFilePath();
    for (const char* system : {"/dev/", "/proc/", "/sys/"}) {
        if (clean.startsWith(QLatin1String(system)))
            return false;
    }
    const QFileInfo info(clean);
    return !info.exists() || info.isFile();
}

} // namespace

bool CStationAddressCheck::IsPlayable(const QString& address, bool localFiles)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return true;
    if (HasControlCharacters(text))
        return false;
    // The catalogue's hundred thousand addresses are nearly all of these: no pattern needed.
    for (const char* common : {"http://", "https://", "mms://"}) {
        if (text.startsWith(QLatin1String(common), Qt::CaseInsensitive))
            return true;
    }
    // "scheme://...", or "scheme:..." without the slashes ("javascript:", "data:", "file:/etc/passwd"); a
    // "host:8000/path" has a port where the rest of a scheme would be.
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//)?(.?)"));
    static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+(/|$)"));
    const QRegularExpressionMatch match = schemed.match(text);
    const QString next = match.captured(3);
    const bool hasScheme = match.hasMatch() && !hostAndPort.match(text).hasMatch();
    if (hasScheme) {
        const QString scheme = match.captured(1);
        if (IsNetworkScheme(scheme))
            return !match.captured(2).isEmpty();
        if (scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
            return localFiles && IsPlayableLocalFile(QUrl(text).toLocalFile());
        // "C:\Music\x.mp3" in a list written on Windows: a drive letter, not a scheme.
        if (scheme.size() == 1 && (next == u"\\" || next == u"/"))
            return localFiles;
        return false;
    }
    if (text.startsWith(u'/') || text.startsWith(u'\\') || text.startsWith(u'~') || text.startsWith(u'.'))
        return localFiles && IsPlayableLocalFile(text);
    // A bare host and path, played as http.
    return true;
}

QString CStationAddressCheck::FirstRefused(const CStation& station, bool localFiles)
{
    QStringList addresses = station.GetURLs();
    if (!station.GetAlternativeURL().isEmpty())
        addresses << station.GetAlternativeURL();
    for (const QString& address : addresses) {
        if (!IsPlayable(address, localFiles))
            return address;
    }
    return {};
}

bool CStationAddressCheck::IsPlayable(const CStation& station, bool localFiles)
{
    return FirstRefused(station, localFiles).isEmpty();
}

int CStationAddressCheck::RemoveUnplayable(CBaseStations<CStation>& stations, bool localFiles)
{
    int removed = 0;
    for (int i = stations.GetSize() - 1; i >= 0; --i) {
        CStation* station = stations.GetAt(i);
        if (IsPlayable(*station, localFiles))
            continue;
        stations.RemoveAt(i);
        if (stations.Owns())
            delete station;
        ++removed;
    }
    return removed;
}
