// Station logos: where a station's picture is, and how one is set or fetched. Every name a logo file gets is made
// from the station's ID (or name) through the safe-file-name filter, and every extension is checked, so no station
// text (a name or address from an imported file or the directory) can place a file outside the logos folder. Only
// http(s) addresses are fetched, and only what reads as a picture is kept: an error page never becomes a logo.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include "audio/stream_services.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "media/service_hosts.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"

namespace {

constexpr char kDeletedLogo[] = "deleted";
constexpr char kRadioDefault[] = "RadioStation.jpg";
constexpr char kTVDefault[] = "TVStation.png";
constexpr char kLogoStorePath[] = "/images/logos/";

bool IsRealID(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String("0");
}

// ".jpg" from a path or address: a dot and a few letters or digits, else empty.
QString SafeExtension(const QString& source)
{
    const QString path = source.contains(QLatin1String("://")) ? QUrl(source).path() : source;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty() || suffix.size() > 5)
        return QString();
    for (const QChar c : suffix) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return QString();
    }
    return u'.' + suffix.toLower();
}

QString SafeName(QString name)
{
    MakeSafeFileName(name, 8);
    return name;
}

bool IsWebAddress(const QString& text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Downloads an http(s) address into `target` when what comes is a picture; otherwise nothing is written and a
// file already there stays.
bool DownloadPicture(const QString& url, const QString& target)
{
    if (!IsWebAddress(url))
        return false;
    const QString part = target + QStringLiteral(".part");
    CINet inet;
    inet.Options().errorBox = false;
    // Read by its content: the ".part" name says nothing of the format.
    const bool picture = inet.DownloadFile(url, part) && QImageReader(part).canRead();
    if (picture) {
        QFile::remove(target);
        if (QFile::rename(part, target))
            return true;
    }
    QFile::remove(part);
    return false;
}

// Pictures fetched to be looked at before they become a logo: a folder of this process's own under the temporary
// folder, readable by the user alone, removed with everything in it when the program ends. A picture the person
// turned down never reaches the logos folder.
QString DownloadFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kvlogos-XXXXXX"));
    return folder.isValid() ? folder.path() + u'/' : QString();
}

// Fetches <fileTitle><suffix> from the logo store: into the download folder for `outPath`, else as the station's
// logo, stored.
bool DownloadFromStore(CStation& station, const QString& fileTitle, const QString& suffix, QString* outPath)
{
    const QString extension = SafeExtension(QStringLiteral("x") + suffix);
    const QString url = media::ServiceSetting(media::kLogoStoreHost) + QLatin1String(kLogoStorePath) +
        QString::fromLatin1(QUrl::toPercentEncoding(fileTitle)) + extension;
    const QString folder = DownloadFolder();
    if (folder.isEmpty())
        return false;
    const QString temp = folder + SafeName(fileTitle) + extension;
    if (!DownloadPicture(url, temp))
        return false;
    if (outPath) {
        *outPath = temp;
        return true;
    }
    const bool taken = station.SetLogo(temp, true);
    QFile::remove(temp);
    return taken && CDBStations().SetStationLogo(station);
}

} // namespace

QString CStation::LogosFolder()
{
    const QString folder = streams::StreamSettings().GetImageFolder(2);
    QDir().mkpath(folder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString CStation::OwnLogoFile()
{
    if (m_logo == QLatin1String(kDeletedLogo))
        return QString();
    if (!m_logo.isEmpty() && m_logoPath.isEmpty()) {
        // A logo is a name inside the logos folder. A Logo that holds a path (a list file's column, or a whole
        // path stored by earlier versions, whose files lie in the logos folder) counts by its last part only, so
        // no station text opens a file elsewhere.
        const QString name = m_logo.section(u'/', -1).section(u'\\', -1);
        if (!name.isEmpty())
            m_logoPath = LogosFolder() + SafeName(name);
    }
    if (!m_logoPath.isEmpty()) {
        if (QFileInfo::exists(m_logoPath))
            return m_logoPath;
        if (!m_logo.isEmpty()) {
            m_logo.clear();
            if (!IsNew())
                CDBStations().SetStationLogo(*this);
        }
        m_logoPath.clear();
    }
    if (IsRealID(m_id)) {
        for (const char* extension : {".jpg", ".gif"}) {
            const QString file = LogosFolder() + SafeName(m_id) + QLatin1String(extension);
            if (QFileInfo::exists(file)) {
                m_logoPath = file;
                return m_logoPath;
            }
        }
    }
    return QString();
}

QString CStation::FindLogoFile() const
{
    CStation copy(*this);
    return copy.OwnLogoFile();
}

QString CStation::GetLogoFile(bool defaultMarker, const QString& defaultFolder)
{
    const QString folder = defaultFolder.endsWith(u'/') ? defaultFolder : defaultFolder + u'/';
    if (m_logo == QLatin1String(kDeletedLogo)) {
        m_logoPath = folder + QLatin1String(kRadioDefault);
        return m_logoPath;
    }
    if (const QString own = OwnLogoFile(); !own.isEmpty())
        return own;
    if (IsTVStation()) {
        m_logoPath = folder + QLatin1String(kTVDefault);
    } else {
        m_defaultLogo = defaultMarker;
        m_logoPath = folder + QLatin1String(kRadioDefault);
    }
    return m_logoPath;
}

bool CStation::SetLogo(const QString& source, bool copy)
{
    m_logoChanged = true;
    if (!copy) {
        m_logo = source;
        return true;
    }
    m_logoPath.clear();
    QString id = m_id;
    if (id.isEmpty())
        id = MakeStationID(*this);
    if (id.isEmpty())
        return false;
    if (IsWebAddress(source)) {
        QString written;
        if (!IsRealID(m_id) || !DownloadLogoFromURL(source, written))
            return false;
        m_logo = QFileInfo(written).fileName();
        return true;
    }
    const QString name = SafeName(id) + SafeExtension(source);
    const QString target = LogosFolder() + name;
    if (QFileInfo(source).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        m_logo = name;
        return true;
    }
    QFile::remove(target);
    QFile file(source);
    if (!file.copy(target)) {
        ShowUserMessageBox(QString(),
                           file.errorString() + u'\n' + stations::StationText(QStringLiteral("L_MESS_FAILED_TO_COPY")),
                           EMessageBoxIcon::Error);
        return false;
    }
    m_logo = name;
    return true;
}

bool CStation::DownloadLogoByID(const QString& suffix, QString* outPath)
{
    return IsRealID(m_id) && DownloadFromStore(*this, m_id, suffix, outPath);
}

bool CStation::DownloadLogoByName(const QString& suffix, QString* outPath)
{
    return !m_name.trimmed().isEmpty() && DownloadFromStore(*this, m_name, suffix, outPath);
}

bool CStation::DownloadLogoFromURL(const QString& url, QString& outPath)
{
    if (!IsRealID(m_id) || !IsWebAddress(url))
        return false;
    outPath = LogosFolder() + SafeName(m_id) + SafeExtension(url);
    return DownloadPicture(url, outPath);
}

QString CStation::SaveLogoPicture(const QByteArray& bytes, const QString& name, const QString& address)
{
    QImage picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return QString();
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
    QString fileName;
    if (!name.trimmed().isEmpty()) {
        fileName = name;
        MakeSafeFileName(fileName);
    }
    fileName += segment;
    MakeSafeFileName(fileName);
    fileName.remove(u'/');
    const QString folder = DownloadFolder();
    if (folder.isEmpty())
        return QString();
    QFile out(folder + fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        out.remove();
        return QString();
    }
    return out.fileName();
}
