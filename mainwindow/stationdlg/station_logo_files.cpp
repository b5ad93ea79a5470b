/*
 * Turns a logo picture, copied from disk or fetched from a store, into a file in one folder and
 * gives back its path, or an empty string on failure. LogosFolder makes the folder on each call,
 * so the writers can append a file name directly. CopyIntoLogos names the file by station ID,
 * while DownloadLogo gets its name from SafeLogoFileName.
 */
#include "mainwindow/stationdlg/station_logo_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "mainwindow/main_dlg.h"
#include "stations/station.h"

namespace stationlogos {

QString LogosFolder()
{
    CAppSettings& settings = CMainDlg::Settings();
    settings.EnsureFolders();
    QString folder = settings.GetImageFolder(2);
    QDir().mkpath(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// QUrl decodes the path, so an encoded slash splits it too. With the name "Jazz", the path
// "/img/a.png" gives "Jazza.png" and a path ending in "/" gives "Jazzlogo.jpg".
QString SafeLogoFileName(const QString& name, const QString& address)
{
    QString path = QUrl(address).path();
    if (path.isEmpty())
        path = address.section(u'?', 0, 0).section(u'#', 0, 0);
    QString segment = path.section(u'/', -1);
    segment.remove(u'\\');
    // ".." or "." alone names no file.
    while (segment.startsWith(u'.'))
        segment.remove(0, 1);
    if (segment.isEmpty())
        segment = QStringLiteral("logo.jpg");
    QString safeName = name;
    MakeSafeFileName(safeName);
    QString result = safeName + segment;
    MakeSafeFileName(result);
    result.remove(u'/');
    return result;
}

QString CopyIntoLogos(const QString& file, const CStation& station)
{
    QString name = station.GetID() + u'.' + QFileInfo(file).suffix().toLower();
    MakeSafeFileName(name);
    const QString target = LogosFolder() + name;
    // Without this test the removal below would delete the source when it already is the target.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return target;
    // QFile::copy does not overwrite, so an old logo has to go first.
    QFile::remove(target);
    return QFile::copy(file, target) ? target : QString();
}

QString DownloadLogo(const QString& storeBase, const CStation& station)
{
    QStringList names;
    if (!station.m_name.isEmpty())
        names << station.m_name;
    if (!station.GetID().isEmpty())
        names << station.GetID();
    for (const QString& name : names) {
        for (const char* extension : {".jpg", ".gif"}) {
            CINet inet;
            const QString address =
                storeBase + QString::fromUtf8(QUrl::toPercentEncoding(name)) + QString::fromLatin1(extension);
            if (!inet.GetPage(address))
                continue;
            const QByteArray bytes = inet.GetRawReply();
            QImage picture;
            // A reply counts only with status 200 and bytes that decode as an image, so an error
            // page is not saved as a logo.
            if (inet.GetLastStatusCode() != 200 || !picture.loadFromData(bytes))
                continue;
            const QString file = LogosFolder() + SafeLogoFileName(name, address);
            QFile out(file);
            if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
                return file;
        }
    }
    return QString();
}

} // namespace stationlogos
