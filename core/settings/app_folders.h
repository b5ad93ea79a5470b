// Every folder and file path the program works with, computed once per settings object:
//   program data  <prefix>/share/kvstreamer, or data/ of the source tree (language files, HTML, images, lists)
//   user data     $XDG_DATA_HOME/WexlaRadio (settings, profiles, web-site list, databases, logos, favicons, and
//                 the Languages, Html and Skins folders the program writes into)
//   recordings    $XDG_MUSIC_DIR/WexlaRadio, TV recordings $XDG_VIDEOS_DIR/WexlaRadio
//   temporary     the program's private temporary folder (core/system/program_temp_folder.h)
// Folders end with "/". The program data folder is read-only: nothing is created or written there. A language
// file, HTML file or skin is looked up in the user's folder first and then in the program's copy (lang/, html/,
// skins/), so a user's own file wins over the shipped one of the same name.
#pragma once

#include <functional>
#include <map>

#include <QtCore/QString>
#include <QtCore/QStringList>

// Names of folders and files, named once.
inline constexpr char16_t kUserDataFolderName[] = u"WexlaRadio";
inline constexpr char16_t kRecordingsFolderName[] = u"WexlaRadio";
// The older product kept its settings as this file in a folder of this name under the user's data folder.
inline constexpr char16_t kOldProductFolderName[] = u"WexlaRadio";
inline constexpr char16_t kDefaultSettingsFileName[] = u"app_settings.xml";
inline constexpr char16_t kOldStationDatabaseFileName[] = u"radio_stations.mdb";
inline constexpr char16_t kStationDatabaseFileName[] = u"radio_stations2.mdb";
inline constexpr char16_t kAlbumsDatabaseFileName[] = u"albums.mdb";
inline constexpr char16_t kExternalDatabaseFileName[] = u"external.mdb";
inline constexpr char16_t kTVDatabaseFileName[] = u"tv_stations.mdb";
inline constexpr char16_t kTVProgramFileName[] = u"WexlaTV.exe";

// Database indexes of the record sets.
enum EDatabaseIndex : int {
    kDatabaseStations = 0,
    kDatabaseAlbums = 1,
    kDatabaseExternal = 2,
    kDatabaseTV = 3,
};

// Sub-folders of the HTML folder, by the kind callers pass.
enum EHtmlFolder : int {
    kHtmlMainInfo = 1,
    kHtmlControlPanel = 2,
    kHtmlScripts = 3,
    kHtmlImages = 4,
    kHtmlTrayWindows = 5,
    kHtmlTrayWindows2 = 6,
    kHtmlWorldMap = 7,
    kHtmlUsaMap = 8,
    kHtmlCanadaMap = 9,
    kHtmlTV = 10,
    kHtmlBuy = 11,
    kHtmlNetworks = 12,
};

class CAppFolders
{
public:
    // Computes every path from the system's folders. Creates the user's folders (data, Images with its Favicons
    // and Logos, recordings, TV recordings, cover art, the private temporary folder) with their parents; the ones
    // that could not be made are listed in `failed`.
    void Compute(QStringList& failed);
    bool IsComputed() const { return !m_dataFolder.isEmpty(); }

    // The database table: the four files in `databaseFolder`; the station file is the older one while
    // `database1` is set.
    void BuildDatabaseTable(const QString& databaseFolder, bool database1);
    // Empty for an index that is not in the table.
    QString GetDatabasePath(int index) const;
    QStringList GetDatabasePaths() const;

    // The Html folder, or its sub-folder of `kind` (EHtmlFolder); any other kind gives the Html folder.
    QString GetHtmlFolder(int kind) const;

    const QString& GetProgramFolder() const { return m_programFolder; }
    const QString& GetDataFolder() const { return m_dataFolder; }
    const QString& GetOldSettingsFile() const { return m_oldSettingsFile; }
    const QString& GetDefaultRecordingPath() const { return m_recordingPath; }
    const QString& GetDefaultTVRecordingPath() const { return m_tvRecordingPath; }
    const QString& GetDefaultCoverArtFolder() const { return m_coverArtFolder; }
    // The user's Languages folder, where new language files go.
    const QString& GetLanguagesFolder() const { return m_languagesFolder; }
    // The user's copy of a language file when there is one, else the program's; empty for an empty name.
    QString FindLanguageFile(const QString& fileName) const;
    // The user's file of the HTML sub-folder `kind` when there is one, else the program's copy (which may not
    // exist either).
    QString FindHtmlFile(int kind, const QString& fileName) const;
    // The user's folder of that kind, then the program's.
    QStringList GetHtmlFolders(int kind) const;
    const QString& GetHelpFolder() const { return m_helpFolder; }
    // Skins: the user's "Skins/" root and the program's; the default skin is "Default" below the user's root.
    const QString& GetSkinsRoot() const { return m_skinsRoot; }
    const QString& GetProgramSkinsRoot() const { return m_programSkinsRoot; }
    QString GetSkinFolder() const { return m_skinsRoot + QStringLiteral("Default/"); }
    const QString& GetImagesFolder() const { return m_imagesFolder; }
    // The web sites' icons.
    QString GetFaviconsFolder() const { return m_imagesFolder + QStringLiteral("Favicons/"); }
    // The shipped flag pictures and packed picture files.
    const QString& GetFlagsFolder() const { return m_flagsFolder; }
    const QString& GetDefaultDatabaseFolder() const { return m_databaseFolder; }
    // The program's private temporary folder, with "/" at the end; asked for at each call, since a folder that
    // was removed is made again under a new name.
    QString GetTempFolder() const;

private:
    QString m_programFolder;
    QString m_dataFolder;
    QString m_oldSettingsFile;
    QString m_recordingPath;
    QString m_tvRecordingPath;
    QString m_coverArtFolder;
    QString m_languagesFolder;
    QString m_helpFolder;
    QString m_programLanguagesFolder;
    QString m_htmlFolder;
    QString m_programHtmlFolder;
    QString m_skinsRoot;
    QString m_programSkinsRoot;
    QString m_imagesFolder;
    QString m_flagsFolder;
    QString m_databaseFolder;
    std::map<int, QString> m_databases;
};

// The program's read-only data folder (GetProgramDataDir), with "/" at the end.
QString GetProgramDataFolder();
// The shipped lists and the starter catalogue ("genres.txt", "countries.txt", "stations.txt"...): "lists/" below
// the program's data folder, with "/" at the end.
QString GetProgramListsFolder();
// The user's data folder, $XDG_DATA_HOME/WexlaRadio/.
QString GetUserDataFolder();

// Where the skins live is told to whoever looks skins up (the user interface) when the folders are computed:
// the user's root first, then the program's. The handler is called on the thread that computes the folders.
using CSkinsRootHandler = std::function<void(const QString& userRoot, const QString& programRoot)>;
// Answers the previous handler.
CSkinsRootHandler SetSkinsRootHandler(CSkinsRootHandler handler);
