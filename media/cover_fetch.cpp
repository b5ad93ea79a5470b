#include "media/cover_fetch.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>

#include "core/net/inet.h"
#include "media/media_constants.h"

namespace {

// Refuses an announced oversized reply before its body is read.
class CCoverClient : public CINet
{
public:
    bool AcceptDownload(const QString&, qint64 contentLength, const QString&, win::LPARAM) override
    {
        m_tooLarge = contentLength > media::kMaxCoverBytes;
        return !m_tooLarge;
    }
    bool m_tooLarge = false;
};

} // namespace

bool CCoverFetch::IsWebAddress(const QString& location)
{
    return location.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        location.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

CCoverFetch::CCoverFetch(QString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder))
{
}

QString CCoverFetch::Fetch(const QString& url)
{
    m_errorText.clear();
    if (!QDir().mkpath(m_cacheFolder)) {
        m_errorText = QStringLiteral("The cover cache folder %1 cannot be made").arg(m_cacheFolder);
        return QString();
    }
    const QString suffix = QFileInfo(QUrl(url).path()).suffix();
    const QString target =
        QDir(m_cacheFolder)
            .filePath(QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex()) +
                      (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));

    CCoverClient client;
    client.Options().errorBox = false;
    client.Options().offerResume = false;
    client.Options().waitCursor = false;
    QFile::remove(target);
    const bool downloaded = client.DownloadToFile(url, target, 0, false);
    if (client.m_tooLarge) {
        m_errorText = QStringLiteral("The cover at %1 is larger than %2 bytes").arg(url).arg(media::kMaxCoverBytes);
        QFile::remove(target);
        return QString();
    }
    if (!downloaded) {
        m_errorText = QStringLiteral("The cover at %1 could not be fetched: %2").arg(url, client.GetLastErrorText());
        QFile::remove(target);
        return QString();
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly) || file.size() > media::kMaxCoverBytes) {
        m_errorText = QStringLiteral("The cover at %1 is larger than %2 bytes").arg(url).arg(media::kMaxCoverBytes);
        file.close();
        QFile::remove(target);
        return QString();
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (!reader.canRead() || reader.read().isNull()) {
        m_errorText = QStringLiteral("The reply from %1 is not a picture").arg(url);
        QFile::remove(target);
        return QString();
    }
    return target;
}
