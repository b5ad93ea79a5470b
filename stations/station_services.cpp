#include "stations/station_services.h"

#include "stations/station_constants.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace stations {

namespace {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/WexlaRadio/");
}

QString DefaultDatabaseFile(int index)
{
    switch (index) {
    case kStationsDatabase:
        return DataFolder() + kStationsDatabaseFile;
    case kAlbumsDatabase:
        return DataFolder() + kAlbumsDatabaseFile;
    case kExternalDatabase:
        return DataFolder() + kExternalDatabaseFile;
    case kTVDatabase:
        return DataFolder() + kTVDatabaseFile;
    default:
        return {};
    }
}

// Until the program's secret store is connected, secrets live in a file that only the user can read.
QString SecretsFile()
{
    return DataFolder() + QStringLiteral("station_secrets.json");
}

QJsonObject ReadSecretsFile()
{
    QFile file(SecretsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString DefaultReadSecret(const QString& key)
{
    return ReadSecretsFile().value(key).toString();
}

bool DefaultWriteSecret(const QString& key, const QString& secret)
{
    QJsonObject all = ReadSecretsFile();
    if (secret.isEmpty())
        all.remove(key);
    else
        all.insert(key, secret);
    QDir().mkpath(DataFolder());
    QSaveFile file(SecretsFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    return file.commit();
}

CStationServices MakeDefaults()
{
    CStationServices s;
    s.languageText = [](const QString&) { return QString(); };
    s.countryName = [](const QString& key) { return key; };
    s.databaseFile = DefaultDatabaseFile;
    s.olderDatabase = [] { return false; };
    s.showAllFavsRootFolder = [] { return false; };
    s.databasePassword = [] { return kDefaultDatabasePassword; };
    s.findEncoder = [](const QString&) { return std::shared_ptr<const CEncoder>(); };
    s.postToMainWindow = [](unsigned) {};
    s.logInfo = [](const QString& line) { qInfo().noquote() << line; };
    s.showMessage = [](const QString& text) { qWarning().noquote() << text; };
    s.askYesNoCancel = [](const QString&) { return IDNO; };
    s.readSecret = DefaultReadSecret;
    s.writeSecret = DefaultWriteSecret;
    return s;
}

} // namespace

CStationServices& GetStationServices()
{
    static CStationServices services = MakeDefaults();
    return services;
}

void ResetStationServices()
{
    GetStationServices() = MakeDefaults();
}

QString StationText(const QString& key)
{
    return GetStationServices().languageText(key);
}

} // namespace stations
