// Station logos on a real catalogue: which picture a station shows, how a logo is set from a file or fetched from
// the logo store (a loopback server), and that no station text places a file outside the logos folder.
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "core/system/file_paths.h"
#include "media/service_hosts.h"
#include "stations/db_stations.h"
#include "stations/stations_record_set.h"
#include "stations/tv_station.h"
#include "tests/stations/station_database_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

const QString kSkin = QStringLiteral("/skins/default");

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
}

// Real picture bytes: only pictures are kept.
QByteArray Picture(const char* format)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool InsideLogos(const QString& path)
{
    return QFileInfo(path).absolutePath() + u'/' == QFileInfo(CStation::LogosFolder()).absoluteFilePath() ||
        QFileInfo(path).absoluteDir() == QDir(CStation::LogosFolder());
}

class StationLogo : public StationDatabaseTest
{
protected:
    void SetUp() override { CreateDatabase(false); }

    CStation Stored(const QString& id, const QString& logo)
    {
        CStation station;
        station.m_name = QStringLiteral("Logo ") + id;
        station.m_url = QStringLiteral("http://logo.example/") + id;
        station.m_id = id;
        station.m_logo = logo;
        EXPECT_TRUE(CStationsRecordSet().AddStation(station, false, false));
        return station;
    }
};

} // namespace

TEST_F(StationLogo, TheShownPictureFollowsTheLogoTheFilesAndTheDefaults)
{
    const QString logos = CStation::LogosFolder();
    Touch(logos + "HAS.gif");
    Touch(logos + "own.png");
    const QString outside = QDir::home().filePath("elsewhere/outside.png");
    Touch(outside);
    struct Case
    {
        const char* name;
        bool tv;
        const char* id;
        QString logo;
        QString shown;
        bool defaultLogo;
    };
    const Case cases[] = {
        {"deleted radio", false, "R1", "deleted", kSkin + "/RadioStation.jpg", false},
        {"deleted TV", true, "T1", "deleted", kSkin + "/RadioStation.jpg", false},
        {"own file", false, "R2", "own.png", logos + "own.png", false},
        {"ID-named file", false, "HAS", "", logos + "HAS.gif", false},
        {"nothing, radio", false, "", "", kSkin + "/RadioStation.jpg", true},
        {"nothing, TV", true, "", "", kSkin + "/TVStation.png", false},
        // A Logo holding a path (an imported list's column, a whole path stored by earlier versions) names its
        // last part in the logos folder, never the file the path points at.
        {"a path names its file in the logos folder", false, "R3", "/old/place/own.png", logos + "own.png", false},
        {"a Windows path likewise", false, "R4", "C:\\old\\own.png", logos + "own.png", false},
        {"a path outside is not opened", false, "R5", outside, kSkin + "/RadioStation.jpg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CStation> station(c.tv ? new CTVStation : new CStation);
        station->m_id = QString::fromLatin1(c.id);
        station->m_logo = c.logo;
        EXPECT_EQ(station->GetLogoFile(true, kSkin), c.shown);
        EXPECT_EQ(station->m_defaultLogo, c.defaultLogo);
    }
}

// A logo whose file is gone is forgotten, in the table too; the windows with their own default get nothing.
TEST_F(StationLogo, AVanishedLogoFileIsForgottenAlsoInTheTable)
{
    CStation station = Stored(QStringLiteral("GONE1"), QStringLiteral("gone.jpg"));
    EXPECT_TRUE(station.FindLogoFile().isEmpty());
    EXPECT_EQ(station.GetLogoFile(false, kSkin), kSkin + "/RadioStation.jpg");
    EXPECT_TRUE(station.m_logo.isEmpty());
    CBaseStations<CStation> read(true);
    ASSERT_TRUE(CDBStations().GetStationsByID(read, station.m_id));
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_TRUE(read[0]->m_logo.isEmpty());
}

TEST_F(StationLogo, SetLogoCopiesIntoTheLogosFolderUnderTheSafeID)
{
    const QString picture = QDir::home().filePath("Pictures/mine.PNG");
    Touch(picture);
    CStation station;
    station.m_id = QStringLiteral("../../outside/ID 9");
    EXPECT_TRUE(station.SetLogo(picture, true));
    EXPECT_TRUE(station.m_logoChanged);
    EXPECT_FALSE(station.m_logo.contains(u'/')) << station.m_logo.toStdString();
    EXPECT_TRUE(station.m_logo.endsWith(".png"));
    const QString copied = CStation::LogosFolder() + station.m_logo;
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_TRUE(InsideLogos(copied));
    // The copy itself only records its name; without the copy flag the text is taken as it stands.
    CStation again(station);
    EXPECT_TRUE(again.SetLogo(copied, true));
    EXPECT_EQ(again.m_logo, station.m_logo);
    EXPECT_TRUE(again.SetLogo(QStringLiteral("as typed"), false));
    EXPECT_EQ(again.m_logo, QStringLiteral("as typed"));
    // An address for a station without an ID is refused; the logo stays.
    CStation unsaved;
    unsaved.m_logo = QStringLiteral("kept.jpg");
    EXPECT_FALSE(unsaved.SetLogo(QStringLiteral("http://127.0.0.1:1/logo.jpg"), true));
    EXPECT_EQ(unsaved.m_logo, QStringLiteral("kept.jpg"));
}

TEST_F(StationLogo, TheLogoStoreAndAnAddressFillTheLogosFolderOnlyWithPictures)
{
    const QByteArray picture = Picture("PNG");
    kvtest::CLocalHttpServer server;
    ASSERT_TRUE(media::SetServiceSetting(media::kLogoStoreHost, server.Url(QString())));
    server.Route("/images/logos/STORE%2F..%2F1.jpg", kvtest::CHttpReply::Text(picture, "image/jpeg"));
    server.Route("/images/logos/STORE%2F..%2F1.gif", kvtest::CHttpReply::Text("<html>no logo</html>", "image/gif"));
    server.Route("/images/logos/Logo%20Radio%2F2.jpg", kvtest::CHttpReply::Text(picture, "image/jpeg"));
    server.Route("/pics/logo.gif", kvtest::CHttpReply::Text(picture, "image/gif"));
    server.Route("/pics/page.gif", kvtest::CHttpReply::Text("<html>a page</html>", "image/gif"));
    CStation station = Stored(QStringLiteral("STORE/../1"), QString());
    ASSERT_TRUE(station.DownloadLogoByID(QStringLiteral(".jpg")));
    EXPECT_EQ(server.Requests().back().target, "/images/logos/STORE%2F..%2F1.jpg");
    const QString stored = CStation::LogosFolder() + station.m_logo;
    EXPECT_TRUE(InsideLogos(stored));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), picture);
    CBaseStations<CStation> read(true);
    ASSERT_TRUE(CDBStations().GetStationsByID(read, station.m_id));
    EXPECT_EQ(read[0]->m_logo, station.m_logo);

    // By name into the temporary folder only; the logo stays.
    CStation named(station);
    named.m_name = QStringLiteral("Logo Radio/2");
    QString fetched;
    ASSERT_TRUE(named.DownloadLogoByName(QStringLiteral(".jpg"), &fetched));
    EXPECT_EQ(server.Requests().back().target, "/images/logos/Logo%20Radio%2F2.jpg");
    EXPECT_FALSE(InsideLogos(fetched));
    EXPECT_EQ(QFileInfo(fetched).fileName(), QStringLiteral("Logo Radio2.jpg"));
    EXPECT_EQ(named.m_logo, station.m_logo);

    QString written;
    ASSERT_TRUE(station.DownloadLogoFromURL(server.Url("/pics/logo.gif"), written));
    EXPECT_TRUE(written.endsWith(".gif"));
    EXPECT_TRUE(InsideLogos(written));

    // Whatever is no picture (a page, a missing file, another scheme) leaves no file behind.
    const QStringList logos = QDir(CStation::LogosFolder()).entryList(QDir::Files);
    QString refused;
    EXPECT_FALSE(station.DownloadLogoByID(QStringLiteral(".gif"), &refused));
    EXPECT_FALSE(station.DownloadLogoFromURL(server.Url("/pics/page.gif"), refused));
    EXPECT_FALSE(station.DownloadLogoFromURL(server.Url("/pics/none.gif"), refused));
    EXPECT_FALSE(station.DownloadLogoFromURL(QStringLiteral("file:///etc/passwd"), refused));
    EXPECT_FALSE(QFileInfo::exists(GetTempFilePath(QStringLiteral("STORE..1.gif"))));
    EXPECT_EQ(QDir(CStation::LogosFolder()).entryList(QDir::Files), logos);
    CStation noID;
    noID.m_name = QStringLiteral("Logo Radio/2");
    EXPECT_FALSE(noID.DownloadLogoByID(QStringLiteral(".jpg")));
    noID.m_name.clear();
    EXPECT_FALSE(noID.DownloadLogoByName(QStringLiteral(".jpg")));
}

// A fetched picture is saved under a safe name made of the station's name and the address's last segment, in a
// download folder of the run's own: a preview is no logo until the person takes it.
TEST_F(StationLogo, SavedPicturesGetSafeNamesInTheDownloadFolder)
{
    const QByteArray png = Picture("PNG");
    struct Case
    {
        const char* name;
        const char* address;
        const char* file;
    };
    const Case cases[] = {
        {"Logo/Radio", "http://127.0.0.1/a/../../x.png?y=1", "LogoRadiox.png"},
        {"", "https://127.0.0.1/pics/up.png#top", "up.png"},
        {"Plain", "http://127.0.0.1/", "Plainlogo.jpg"},
    };
    const QStringList logos = QDir(CStation::LogosFolder()).entryList(QDir::Files);
    QString folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString file =
            CStation::SaveLogoPicture(png, QString::fromLatin1(c.name), QString::fromLatin1(c.address));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_FALSE(InsideLogos(file)) << file.toStdString();
        EXPECT_TRUE(folder.isEmpty() || QFileInfo(file).absolutePath() == folder) << file.toStdString();
        folder = QFileInfo(file).absolutePath();
        EXPECT_EQ(QFileInfo(file).fileName(), QString::fromLatin1(c.file));
    }
    EXPECT_TRUE(QFileInfo(folder).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(QDir(CStation::LogosFolder()).entryList(QDir::Files), logos);
    EXPECT_TRUE(CStation::SaveLogoPicture("<html></html>", "Page", "http://127.0.0.1/page.png").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(CStation::LogosFolder() + "Pagepage.png"));
}
