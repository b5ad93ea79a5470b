/*
 * Fetches one address with a CINet client of its own. Run copies its inputs under LockOwner,
 * downloads without holding it, and takes it again to store the outcome.
 */
#include "core/net/file_download_thread.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

#include "core/net/inet.h"
#include "core/system/file_paths.h"

CFileDownloadThread::~CFileDownloadThread()
{
    // Stops here, while the members that Run uses still exist; the base destructor runs only after
    // they are gone.
    Stop(kDestroyWaitMs);
}

QString CFileDownloadThread::CacheFilePath(const QString& url)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/WexlaRadio");
    QString name = QUrl(CInetRequest::WithScheme(url)).fileName();
    MakeSafeFileName(name);
    // Two addresses that end in the same name keep apart.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    // The same address gives the same path each time: 12 hex digits of its SHA-1, an underscore
    // and the cleaned name.
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1Char('_') + name;
}

int CFileDownloadThread::Run()
{
    QString url;
    QString fileName;
    {
        auto owner = LockOwner();
        if (!owner)
            return 1;
        m_result = 0;
        url = m_url;
        fileName = m_fileName;
    }
    const bool toCache = fileName.isEmpty();
    if (toCache) {
        fileName = CacheFilePath(url);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    }

    CINet client;
    client.Options().offerResume = false;
    client.Options().synchronousNotify = true;
    client.Options().errorBox = false;
    client.Options().waitCursor = false;
    const int result = client.DownloadFile(url, fileName, 0, false) ? 0 : 1;

    // After a failed cache download m_fileName stays empty, so no path is reported for it.
    if (auto owner = LockOwner()) {
        m_result = result;
        if (toCache && result == 0)
            m_fileName = fileName;
    }
    return result;
}
