/*
 * Downloads a picture to a file and accepts it only after a size check and a full decode. Fetch
 * derives the file name from the address and DownloadImage does the rest, with its failures
 * sharing one exit that passes the reason back. The folder does not save requests: each Fetch
 * downloads again, even when the file exists.
 */
#include "media/cover_fetch.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>

#include "media/album_cover_inet.h"
#include "media/media_constants.h"

bool CCoverFetch::IsWebAddress(const QString& location)
{
    return location.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        location.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QString CCoverFetch::ImageExtension(const QString& url)
{
    static const QStringList known = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp")};
    const QString path = QUrl(url).path();
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot followed by a slash belongs to a folder name: "/v1.2/cover" has no extension, while
    // "/a.b/cover.PNG" gives "png". The query part is already gone, since only the path is
    // searched.
    if (dot < 0 || path.indexOf(u'/', dot) >= 0)
        return {};
    const QString extension = path.mid(dot + 1).toLower();
    return known.contains(extension) ? extension : QString();
}

bool CCoverFetch::DownloadImage(CAlbumCoverINet& client, const QString& url, const QString& target, QString* error)
{
    auto fail = [&](const QString& reason) {
        QFile::remove(target);
        if (error)
            *error = reason;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return fail(QStringLiteral("The folder of %1 cannot be made").arg(target));
    client.SetMaxDownloadBytes(media::kMaxCoverBytes);
    // An earlier file goes first, so a failed download cannot pass off an old picture as the new
    // one.
    QFile::remove(target);
    if (!client.DownloadFile(url, target)) {
        if (client.WasTooLarge())
            return fail(QStringLiteral("The cover at %1 is larger than %2 bytes").arg(url).arg(media::kMaxCoverBytes));
        return fail(QStringLiteral("The cover at %1 could not be fetched: %2").arg(url, client.GetLastErrorText()));
    }
    QFile file(target);
    // The size is measured again on disk before the whole file is read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > media::kMaxCoverBytes)
        return fail(QStringLiteral("The cover at %1 is larger than %2 bytes").arg(url).arg(media::kMaxCoverBytes));
    const QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer;
    buffer.setData(bytes);
    // A buffer has no file name, so the format is judged from the bytes and not from the
    // extension. canRead looks only at the beginning; read decodes the picture.
    QImageReader reader(&buffer);
    if (!reader.canRead() || reader.read().isNull())
        return fail(QStringLiteral("The reply from %1 is not a picture").arg(url));
    return true;
}

CCoverFetch::CCoverFetch(QString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder))
{
}

QString CCoverFetch::Fetch(const QString& url)
{
    m_errorText.clear();
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    // The hash covers the whole address, query included, so addresses differing only there get
    // separate files. The suffix is kept as written: "/a.JPG" gives 32 hex digits and ".JPG".
    const QString target =
        QDir(m_cacheFolder)
            .filePath(QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex()) +
                      (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    CAlbumCoverINet client;
    return DownloadImage(client, url, target, &m_errorText) ? target : QString();
}
