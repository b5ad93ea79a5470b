/*
 * Holds one process-wide table of functions through which the station code reaches its outside
 * services. MakeDefaults fills the table, GetStationServices builds it on first use and hands out
 * a reference, and ResetStationServices assigns fresh defaults into that same object, so
 * references stay good while replaced functions are lost. StationText goes through the table on
 * each call, so a replacement counts at once. The table has no lock, so replace functions while no
 * other thread uses it.
 */
#include "stations/station_services.h"

#include <memory>
#include <mutex>

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/packed_pictures.h"
#include "core/system/program_temp_folder.h"
#include "platform/secrets/secret_store.h"
#include "stations/station_constants.h"

namespace stations {

namespace {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
        QString::fromUtf16(kUserDataFolderName) + u'/';
}

QString DefaultDatabaseFile(int index)
{
    switch (index) {
    case kDatabaseStations: return DataFolder() + QString::fromUtf16(kStationDatabaseFileName);
    case kDatabaseAlbums: return DataFolder() + QString::fromUtf16(kAlbumsDatabaseFileName);
    case kDatabaseExternal: return DataFolder() + QString::fromUtf16(kExternalDatabaseFileName);
    case kDatabaseTV: return DataFolder() + QString::fromUtf16(kTVDatabaseFileName);
    default: return {};
    }
}

// A missing key and a stored empty text both come back empty, so callers cannot tell them apart;
// DefaultWriteSecret fits this by removing the key for an empty secret.
QString DefaultReadSecret(const QString& key)
{
    return CSecretStore().Read(key).value_or(QString());
}

bool DefaultWriteSecret(const QString& key, const QString& secret)
{
    return secret.isEmpty() ? CSecretStore().Remove(key) : CSecretStore().Write(key, secret);
}

// The program's packed icon file, extracted into the temporary folder, until the application points the service
// at its settings' copy.
bool DefaultFindFlagIcon(QString& fileName)
{
    // The pack's index is read once while the folders stay where they are (a region of fifty countries read it
    // fifty times); the folders follow the environment, so a change of them starts afresh.
    struct CPack
    {
        QString where;
        CAppFolders folders;
        // Declared after folders, so it is destroyed before the folders it was built from.
        std::unique_ptr<CPackedPictures> pictures;
    };
    static std::mutex lock;
    static CPack pack;
    const QString where = GetProgramDataFolder() + u'|' + DataFolder() + u'|' + QDir::tempPath();
    std::lock_guard guard(lock);
    if (!pack.pictures || pack.where != where) {
        // The old pictures go before pack.folders is overwritten, since they were built from it.
        pack.pictures.reset();
        pack.folders = CAppFolders();
        QStringList failed;
        pack.folders.Compute(failed);
        pack.pictures = std::make_unique<CPackedPictures>(pack.folders);
        pack.where = where;
    }
    // The lock is held through the extraction too, so calls from several threads run one after
    // another.
    return pack.pictures->ExtractPackedIcon(fileName);
}

CStationServices MakeDefaults()
{
    // Every member gets a function, even one that does nothing: calling an empty std::function
    // throws, and callers need no check. A member added to the struct needs a default here.
    CStationServices s;
    s.languageText = [](const QString& key) { return GetLangManager().GetString(key); };
    s.countryName = [](const QString& key) { return GetLangManager().GetCountryName(key); };
    s.databaseFile = DefaultDatabaseFile;
    s.olderDatabase = [] { return false; };
    s.showAllFavsRootFolder = [] { return false; };
    s.onlineSearch = [] { return false; };
    s.openStreamStations = [](CBaseStations<CStation>&) {};
    s.databasePassword = [] { return kDefaultDatabasePassword; };
    s.findEncoder = [](const QString&) { return std::shared_ptr<const CEncoder>(); };
    s.postToMainWindow = [](unsigned) {};
    s.logInfo = [](const QString& line) { qInfo().noquote() << line; };
    s.showMessage = [](const QString& text) { qWarning().noquote() << text; };
    s.showInformation = [](const QString& text) { qInfo().noquote() << text; };
    // With nobody to ask, the answer is No, so nothing is taken as agreed.
    s.askYesNoCancel = [](const QString&) { return IDNO; };
    s.postDirectoryForm = [](const QString&, const QByteArray&, QByteArray&, QString& error) {
        error = QStringLiteral("The station directory cannot be reached.");
        return false;
    };
    s.tempFolder = [] { return GetProgramTempFolder(); };
    s.readSecret = DefaultReadSecret;
    s.writeSecret = DefaultWriteSecret;
    s.findFlagIcon = DefaultFindFlagIcon;
    s.wishListChanged = [] {};
    s.excludeListChanged = [] {};
    s.schedulesChanged = [] {};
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
