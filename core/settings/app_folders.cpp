/*
 * Builds all paths by joining strings from a few roots: the program's data folder, the user's data
 * folder and the system's music and video folders. Compute fills these roots first, derives the
 * other folders from them, creates the user's ones and then passes the two skin roots to a
 * handler. The Find methods look below the user's root and then below the program's, so they need
 * Compute to have run. The database table is separate state that stays empty until
 * BuildDatabaseTable is called. The skins handler is the one thing shared between objects, and a
 * mutex guards it.
 */
#include "core/settings/app_folders.h"

#include <mutex>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include "core/settings/app_paths.h"
#include "core/system/file_paths.h"
#include "core/system/program_temp_folder.h"

namespace {

// Takes the path by value, so the helper that edits in place works on a copy and the call can
// stand inside an expression.
QString WithSeparator(QString path)
{
    AddTrailingBackslash(path);
    return path;
}

// A folder the shell knows, with the program's own folder below it; empty when the system names none.
QString SystemFolder(QStandardPaths::StandardLocation location, const QString& below)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // `below` is added without a closing "/", so a recording folder has none, unlike the folders
    // built in Compute from the data and program roots.
    return folder.isEmpty() ? QString() : WithSeparator(folder) + below;
}

void MakeFolder(const QString& path, QStringList& failed)
{
    // mkpath also makes missing parents and answers true for a folder that already exists, so
    // computing again reports no false failures.
    if (!QDir().mkpath(path))
        failed.append(path);
}

std::mutex g_skinsHandlerLock;
CSkinsRootHandler g_skinsHandler;

// The user's file when there is one, else the program's.
QString UserFirst(const QString& userFolder, const QString& programFolder, const QString& fileName)
{
    // `userFolder` must already end with "/". The test also accepts a folder, so an empty file
    // name would match the user's folder itself.
    const QString own = userFolder + fileName;
    return QFileInfo::exists(own) ? own : programFolder + fileName;
}

} // namespace

QString GetProgramDataFolder()
{
    return WithSeparator(GetProgramDataDir());
}

QString GetProgramListsFolder()
{
    return GetProgramDataFolder() + QStringLiteral("lists/");
}

QString GetUserDataFolder()
{
    // GenericDataLocation carries no application name, so the program's folder name has to be
    // added here.
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
        QString::fromUtf16(kUserDataFolderName) + u'/';
}

CSkinsRootHandler SetSkinsRootHandler(CSkinsRootHandler handler)
{
    std::lock_guard lock(g_skinsHandlerLock);
    // After the swap the parameter holds the previous handler, which is what the caller gets back.
    std::swap(g_skinsHandler, handler);
    return handler;
}

void CAppFolders::Compute(QStringList& failed)
{
    // The roots must be set before the folders below are joined from them; an empty root would
    // turn those into relative paths.
    m_programFolder = GetProgramDataFolder();
    const QString userData = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    m_oldSettingsFile =
        userData + QString::fromUtf16(kOldProductFolderName) + u'/' + QString::fromUtf16(kDefaultSettingsFileName);
    m_dataFolder = GetUserDataFolder();

    // Without a music or video folder the recordings go below the user's data: the program's own folder is not
    // writable here.
    const QString recordings = QString::fromUtf16(kRecordingsFolderName);
    m_recordingPath = SystemFolder(QStandardPaths::MusicLocation, recordings);
    if (m_recordingPath.isEmpty())
        m_recordingPath = m_dataFolder + QStringLiteral("Recordings");
    m_tvRecordingPath = SystemFolder(QStandardPaths::MoviesLocation, recordings);
    if (m_tvRecordingPath.isEmpty())
        m_tvRecordingPath = m_dataFolder + QStringLiteral("Recordings");
    // The "/" stands in front because the recording path has none at its end. The cover art folder
    // itself ends without one too.
    m_coverArtFolder = m_recordingPath + QStringLiteral("/CoverArt");

    m_languagesFolder = m_dataFolder + QStringLiteral("Languages/");
    m_programLanguagesFolder = m_programFolder + QStringLiteral("lang/");
    m_helpFolder = m_programFolder + QStringLiteral("help/");
    m_htmlFolder = m_dataFolder + QStringLiteral("Html/");
    m_programHtmlFolder = m_programFolder + QStringLiteral("html/");
    m_skinsRoot = m_dataFolder + QStringLiteral("Skins/");
    m_programSkinsRoot = m_programFolder + QStringLiteral("skins/");
    m_flagsFolder = m_programFolder + QStringLiteral("images/flags/");
    m_imagesFolder = m_dataFolder + QStringLiteral("Images/");
    m_databaseFolder = m_dataFolder + QStringLiteral("Database/");

    // Only folders below the user's roots are made. A failure does not stop the rest; each folder
    // that fails gets its own entry in the list.
    MakeFolder(m_dataFolder, failed);
    MakeFolder(m_languagesFolder, failed);
    MakeFolder(m_htmlFolder, failed);
    MakeFolder(m_skinsRoot, failed);
    MakeFolder(m_recordingPath, failed);
    MakeFolder(m_tvRecordingPath, failed);
    MakeFolder(m_coverArtFolder, failed);
    MakeFolder(m_imagesFolder + QStringLiteral("Favicons"), failed);
    MakeFolder(m_imagesFolder + QStringLiteral("Logos"), failed);
    MakeFolder(m_databaseFolder, failed);
    // An empty answer means there is no private folder to name, so the system's temporary folder
    // is listed in its place.
    if (GetProgramTempFolder().isEmpty())
        failed.append(QDir::tempPath());

    // The handler is copied under the lock but called after its release, so a handler that itself
    // calls SetSkinsRootHandler does not deadlock.
    CSkinsRootHandler handler;
    {
        std::lock_guard lock(g_skinsHandlerLock);
        handler = g_skinsHandler;
    }
    if (handler)
        handler(m_skinsRoot, m_programSkinsRoot);
}

QString CAppFolders::FindLanguageFile(const QString& fileName) const
{
    return fileName.isEmpty() ? QString() : UserFirst(m_languagesFolder, m_programLanguagesFolder, fileName);
}

QStringList CAppFolders::GetHtmlFolders(int kind) const
{
    // Cuts the user's root off the full path to get the bare sub-folder: kHtmlTV leaves "TV/", and
    // an unknown kind leaves nothing, which gives the two roots themselves.
    const QString subFolder = GetHtmlFolder(kind).mid(m_htmlFolder.size());
    return {m_htmlFolder + subFolder, m_programHtmlFolder + subFolder};
}

QString CAppFolders::FindHtmlFile(int kind, const QString& fileName) const
{
    // The sub-folder names are the same below both roots.
    const QString subFolder = GetHtmlFolder(kind).mid(m_htmlFolder.size());
    return UserFirst(m_htmlFolder + subFolder, m_programHtmlFolder + subFolder, fileName);
}

void CAppFolders::BuildDatabaseTable(const QString& databaseFolder, bool database1)
{
    const QString folder = WithSeparator(databaseFolder);
    m_databases.clear();
    m_databases[kDatabaseStations] =
        folder + QString::fromUtf16(database1 ? kOldStationDatabaseFileName : kStationDatabaseFileName);
    m_databases[kDatabaseAlbums] = folder + QString::fromUtf16(kAlbumsDatabaseFileName);
    m_databases[kDatabaseExternal] = folder + QString::fromUtf16(kExternalDatabaseFileName);
    m_databases[kDatabaseTV] = folder + QString::fromUtf16(kTVDatabaseFileName);
}

QString CAppFolders::GetDatabasePath(int index) const
{
    const auto found = m_databases.find(index);
    return found == m_databases.end() ? QString() : found->second;
}

QStringList CAppFolders::GetDatabasePaths() const
{
    QStringList paths;
    // The map is ordered by index, so the paths come as stations, albums, external, TV.
    for (const auto& entry : m_databases)
        paths.append(entry.second);
    return paths;
}

QString CAppFolders::GetTempFolder() const
{
    return GetProgramTempFolder();
}

QString CAppFolders::GetHtmlFolder(int kind) const
{
    // Every result must begin with m_htmlFolder, since GetHtmlFolders and FindHtmlFile cut off
    // exactly that many characters.
    switch (kind) {
    case kHtmlMainInfo: return m_htmlFolder + QStringLiteral("MainInfo/");
    case kHtmlControlPanel: return m_htmlFolder + QStringLiteral("ControlPanel/");
    case kHtmlScripts: return m_htmlFolder + QStringLiteral("js/");
    case kHtmlImages: return m_htmlFolder + QStringLiteral("images/");
    case kHtmlTrayWindows:
    case kHtmlTrayWindows2: return m_htmlFolder + QStringLiteral("TrayWindows/");
    case kHtmlWorldMap: return m_htmlFolder + QStringLiteral("FlashMaps/worldmap/world/");
    case kHtmlUsaMap: return m_htmlFolder + QStringLiteral("FlashMaps/usamap/us/");
    case kHtmlCanadaMap: return m_htmlFolder + QStringLiteral("FlashMaps/canadamap/canada/");
    case kHtmlTV: return m_htmlFolder + QStringLiteral("TV/");
    case kHtmlBuy: return m_htmlFolder + QStringLiteral("Buy/");
    case kHtmlNetworks: return m_htmlFolder + QStringLiteral("Networks/");
    default: return m_htmlFolder;
    }
}
