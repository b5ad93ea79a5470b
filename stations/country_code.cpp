#include "stations/country_code.h"

#include <QtCore/QFileInfo>

#include "stations/station_services.h"

namespace COUNTRIES {

QString CCountryCode::GetFlagFileName() const
{
    // Flags are named by the country code, except these two of the shipped icon set: "uk" is drawn as gb.ico, and
    // Algeria's flag is the one stored under "ad.ico".
    if (m_code.compare(QLatin1String("uk"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("gb.ico");
    if (m_code.compare(QLatin1String("dz"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ad.ico");
    return m_code + QStringLiteral(".ico");
}

bool CCountryCode::LoadFlagIcon()
{
    m_icon = QImage();
    m_iconFile.clear();
    m_flagLooked = true;
    QString file = GetFlagFileName();
    if (!stations::GetStationServices().findFlagIcon(file))
        return false;
    // The service hands back the extracted file's path; an entry the packed file lacks comes back as a bare name.
    const QFileInfo extracted(file);
    if (!extracted.isAbsolute() || !extracted.isFile())
        return true;
    const QImage image(file);
    if (image.isNull())
        return true;
    m_icon = image.size() == QSize(kFlagSize, kFlagSize)
        ? image
        : image.scaled(kFlagSize, kFlagSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_iconFile = file;
    return true;
}

} // namespace COUNTRIES
