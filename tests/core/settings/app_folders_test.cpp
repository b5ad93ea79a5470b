/*
 * Tests where the settings object places the user's folders, databases, lists, pages and skins,
 * and which copy of a file it picks. EnsureFolders makes the folders, and the getters then build
 * paths from the stored settings. Many lookups prefer a file of the user's and turn to the
 * program's own data if there is none. The last part tests the helpers that list and empty folders
 * and complete relative paths.
 */
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "core/system/disk_object.h"
#include "tests/core/settings/settings_test_support.h"

using namespace kvtest;

TEST(AppFolders, TheUsersFoldersAreMadeUnderTheXdgFolders)
{
    CAppSettings settings;
    settings.EnsureFolders();
    const QString home = CurrentHome();
    const CAppFolders& folders = settings.GetFolders();
    EXPECT_EQ(folders.GetDataFolder(), DataFolder());
    EXPECT_EQ(folders.GetDefaultRecordingPath(), home + "/Music/WexlaRadio");
    EXPECT_EQ(folders.GetDefaultTVRecordingPath(), home + "/Videos/WexlaRadio");
    EXPECT_EQ(settings.GetDefaultCoverArtFolder(), home + "/Music/WexlaRadio/CoverArt");
    EXPECT_EQ(folders.GetTempFolder(), home + "/runtime/WexlaRadio/") << "the runtime folder is the user's own";
    EXPECT_EQ(folders.GetOldSettingsFile(), DataFolder() + "app_settings.xml");
    // The getters above only return text; this loop checks that EnsureFolders really made each
    // folder on disk.
    for (const QString& folder :
         {folders.GetDataFolder(), folders.GetDefaultRecordingPath(), folders.GetDefaultTVRecordingPath(),
          settings.GetDefaultCoverArtFolder(), DataFolder() + "Images/Favicons", DataFolder() + "Images/Logos",
          DataFolder() + "Database", folders.GetTempFolder()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // The shipped data is read where it lies, never written.
    EXPECT_TRUE(QFileInfo(settings.GetLanguageFile(true)).isFile());
    EXPECT_EQ(settings.GetTVProgramPath(), DataFolder() + "WexlaTV.exe");
}

TEST(AppFolders, DatabaseTableFollowsTheStoredFolderAndFile)
{
    CAppSettings settings;
    settings.EnsureFolders();
    const QString folder = DataFolder() + "Database/";
    EXPECT_EQ(settings.GetDatabasePath(kDatabaseStations), folder + "radio_stations2.mdb");
    EXPECT_EQ(settings.GetDatabasePath(kDatabaseTV), folder + "tv_stations.mdb");
    // An index outside the table, above or below, gives an empty path and not a neighbouring
    // entry.
    EXPECT_EQ(settings.GetDatabasePath(4), "");
    EXPECT_EQ(settings.GetDatabasePath(-1), "");

    settings.SetRecordingPath("/my/recordings");
    // Switches the station database from radio_stations2.mdb to radio_stations.mdb; the folder
    // stays the same.
    settings.SetDatabase1(true);
    EXPECT_EQ(settings.GetDatabasePath(kDatabaseStations), folder + "radio_stations.mdb");
    EXPECT_EQ(settings.GetRecordingPath(), "/my/recordings");

    // A stored database folder moves the databases and the data files beside them together.
    settings.SetDatabase1(false);
    // Saved first so that the folder stands in the file as text, where it can be exchanged; the
    // new path then comes in through Load as a stored setting would.
    ASSERT_TRUE(settings.Save());
    QFile file(settings.GetSettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace(folder.toUtf8(), (CurrentHome() + "/elsewhere/").toUtf8());
    ASSERT_TRUE(WriteAll(settings.GetSettingsFilePath(), text));
    CAppSettings read;
    // EnsureFolders is not called on this object, so the new folder does not exist yet and the
    // list lookup below must use the shipped copy.
    read.Load();
    EXPECT_EQ(read.GetDatabasePath(kDatabaseAlbums), CurrentHome() + "/elsewhere/albums.mdb");
    EXPECT_EQ(read.GetGenresPath(), CurrentHome() + "/elsewhere/genres.txt");
    // A list is read from the program's shipped copy until the person keeps one beside the databases.
    EXPECT_EQ(read.FindListFile("genres.txt"), GetProgramListsFolder() + "genres.txt");
    ASSERT_TRUE(QDir().mkpath(CurrentHome() + "/elsewhere"));
    ASSERT_TRUE(WriteAll(CurrentHome() + "/elsewhere/genres.txt", "Own Genre\n"));
    EXPECT_EQ(read.FindListFile("genres.txt"), CurrentHome() + "/elsewhere/genres.txt");
    QStringList paths;
    read.GetDatabasePaths(paths);
    // One path for each database, which fits index 4 being the first one refused above.
    EXPECT_EQ(paths.size(), 4);
}

TEST(AppFolders, DataFilesAndHtmlFolders)
{
    CAppSettings settings;
    settings.EnsureFolders();
    settings.SetDatabasePath("/data/WexlaRadioPro/Database/");
    // This one file is looked for in the folder without Pro in its name, although the stored path
    // has it; the other station file stays in the stored folder.
    EXPECT_EQ(settings.GetDataFilePath("radio_stations.mdb"), "/data/WexlaRadio/Database/radio_stations.mdb");
    EXPECT_EQ(settings.GetDataFilePath("radio_stations2.mdb"), "/data/WexlaRadioPro/Database/radio_stations2.mdb");
    EXPECT_EQ(settings.GetDataFilePath(), "/data/WexlaRadioPro/Database/");

    // 0 gives the root of the pages. 13 gives the same root, and 5 and 6 share one sub-folder, so
    // different numbers may lead to one place.
    const QString html = settings.GetHtmlFolder(0);
    EXPECT_EQ(settings.GetHtmlFolder(13), html);
    EXPECT_EQ(settings.GetHtmlFolder(5), html + "TrayWindows/");
    EXPECT_EQ(settings.GetHtmlFolder(6), html + "TrayWindows/");
    EXPECT_EQ(settings.GetHtmlFolder(8), html + "FlashMaps/usamap/us/");
}

TEST(AppFolders, AFolderThatCannotBeMadeIsReported)
{
    // Created before EnsureFolders runs, so that it is there to catch the report.
    CReports reports;
    // A file where the music folder's sub-folder should go.
    ASSERT_TRUE(WriteAll(CurrentHome() + "/Music/WexlaRadio", "not a folder"));
    CAppSettings settings;
    settings.EnsureFolders();
    // The report is recognised by the key of its text, so the test does not depend on the
    // language.
    EXPECT_TRUE(reports.Has("L_MESS_FAILED_CREATE_FOLDER"));
}

TEST(DiskObject, ListsEmptiesAndRemovesFolders)
{
    const QString folder = CurrentHome() + "/box/";
    ASSERT_TRUE(QDir().mkpath(folder + "sub"));
    ASSERT_TRUE(WriteAll(folder + "a.txt", "a"));
    // Has no dot in its name, yet the pattern *.* must match it, as is the custom on Windows.
    ASSERT_TRUE(WriteAll(folder + "noextension", "b"));
    QString error;
    QStringList files;
    ASSERT_TRUE(CDiskObject::ListFilesInFolder(error, "*.*", folder, true, files));
    // Full paths are returned, and the sub-folder is not among the files.
    EXPECT_EQ(files, QStringList({folder + "a.txt", folder + "noextension"}));

    // The files go; the sub-folder keeps the folder itself.
    EXPECT_FALSE(CDiskObject::RemoveFolder(error, folder));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + "a.txt"));
    EXPECT_TRUE(QFileInfo(folder + "sub").isDir());

    EXPECT_FALSE(CDiskObject::ListAllFiles(error, CurrentHome() + "/missing", files));
    EXPECT_TRUE(error.contains("missing"));
    EXPECT_FALSE(CDiskObject::RemoveFolder(error, ""));
    EXPECT_EQ(error, "CDiskObject internal error");

    const QString before = QDir::currentPath();
    QString relative = "../x/y.txt";
    CDiskObject::MakeFullPath(relative);
    // The text is changed in place: with /p/q as the current folder, ../x/y.txt becomes
    // /p/x/y.txt. The file need not exist.
    EXPECT_EQ(relative, QDir::cleanPath(before + "/../x/y.txt"));
    // The path must be worked out without moving the process to another folder, since that would
    // affect every relative path in use.
    EXPECT_EQ(QDir::currentPath(), before);
}

// Language files, HTML pages and skins: the user's own copy wins; the shipped one is read where it lies; the
// program's folder is never written; whoever looks skins up hears where they are.
TEST(AppFolders, UserFilesComeFirstThenTheProgramsCopy)
{
    QString userSkins;
    QString programSkins;
    // The handler writes into two local strings by reference, so the previous one has to be put
    // back before they go out of scope; it is needed only while EnsureFolders announces the
    // folders.
    const CSkinsRootHandler previous = SetSkinsRootHandler([&](const QString& user, const QString& program) {
        userSkins = user;
        programSkins = program;
    });
    CAppSettings settings;
    settings.EnsureFolders();
    SetSkinsRootHandler(previous);
    const CAppFolders& folders = settings.GetFolders();
    EXPECT_EQ(folders.GetLanguagesFolder(), DataFolder() + "Languages/");
    EXPECT_EQ(settings.GetHtmlFolder(0), DataFolder() + "Html/");
    EXPECT_EQ(userSkins, DataFolder() + "Skins/");
    EXPECT_EQ(programSkins, GetProgramDataFolder() + "skins/");
    EXPECT_EQ(settings.GetSkinFolder(), DataFolder() + "Skins/Default/");
    for (const QString& folder : {DataFolder() + "Languages", DataFolder() + "Html", DataFolder() + "Skins"})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();

    EXPECT_EQ(settings.GetLanguageFile(true), GetProgramDataFolder() + "lang/english.lng");
    ASSERT_TRUE(WriteAll(DataFolder() + "Languages/english.lng", "L_OWN|Own\n"));
    // The same object now gives the user's file, so the choice is made at each call and not kept
    // from the first.
    EXPECT_EQ(settings.GetLanguageFile(true), DataFolder() + "Languages/english.lng");

    EXPECT_EQ(folders.FindHtmlFile(kHtmlTrayWindows, "tray.html"),
              GetProgramDataFolder() + "html/TrayWindows/tray.html");
    // EnsureFolders made the Html folder, but this sub-folder must be there before a page can be
    // written into it.
    ASSERT_TRUE(QDir().mkpath(DataFolder() + "Html/TrayWindows"));
    ASSERT_TRUE(WriteAll(DataFolder() + "Html/TrayWindows/tray.html", "<p>own</p>"));
    EXPECT_EQ(folders.FindHtmlFile(kHtmlTrayWindows, "tray.html"), DataFolder() + "Html/TrayWindows/tray.html");
}
