#include "stations/station_database_schema.h"

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"

namespace {

const char* const kStationsTable =
    "CREATE TABLE IF NOT EXISTS Stations ("
    "ID TEXT NOT NULL PRIMARY KEY, URL TEXT COLLATE NOCASE, WebSite TEXT COLLATE NOCASE, Genre TEXT COLLATE NOCASE,"
    " Name TEXT COLLATE NOCASE, Region TEXT COLLATE NOCASE, Country TEXT COLLATE NOCASE,"
    " CountryState TEXT COLLATE NOCASE, Network TEXT COLLATE NOCASE, Comment TEXT COLLATE NOCASE,"
    " Rating INTEGER DEFAULT 0, StreamType INTEGER DEFAULT 0, Bitrate INTEGER DEFAULT 0, RecLimit INTEGER DEFAULT 0,"
    " State INTEGER DEFAULT 0, Played INTEGER DEFAULT 0, CompressorLevel INTEGER DEFAULT 0,"
    " Favorite INTEGER DEFAULT 0, Scheduled INTEGER DEFAULT 0, Regex INTEGER DEFAULT 0,"
    " DownloadAlbumCovers INTEGER DEFAULT 1, DelaySeconds INTEGER DEFAULT 0, Preset INTEGER DEFAULT 0,"
    " Scrobble INTEGER DEFAULT 0, Logo TEXT COLLATE NOCASE, DSPPlugin TEXT COLLATE NOCASE,"
    " DSPPluginEnabled INTEGER DEFAULT 0, DateAdded TEXT, DateLastPlayed TEXT)";

const char* const kOlderStationsTable =
    "CREATE TABLE IF NOT EXISTS Stations ("
    "ID TEXT NOT NULL PRIMARY KEY, URL TEXT COLLATE NOCASE, WebSite TEXT COLLATE NOCASE, Genre TEXT COLLATE NOCASE,"
    " Name TEXT COLLATE NOCASE, Region TEXT COLLATE NOCASE, Country TEXT COLLATE NOCASE,"
    " Network TEXT COLLATE NOCASE, Comment TEXT COLLATE NOCASE, Rating INTEGER DEFAULT 0,"
    " Bitrate INTEGER DEFAULT 0, State INTEGER DEFAULT 0, Played INTEGER DEFAULT 0,"
    " CompressorLevel INTEGER DEFAULT 0, Favorite INTEGER DEFAULT 0, Scheduled INTEGER DEFAULT 0,"
    " DownloadAlbumCovers INTEGER DEFAULT 1, DelaySeconds INTEGER DEFAULT 0, Preset INTEGER DEFAULT 0,"
    " Logo TEXT COLLATE NOCASE, DSPPlugin TEXT COLLATE NOCASE, DSPPluginEnabled INTEGER DEFAULT 0,"
    " DateAdded TEXT, DateLastPlayed TEXT)";

const char* const kFavFoldersTable =
    "CREATE TABLE IF NOT EXISTS FavFolders (FavID INTEGER NOT NULL PRIMARY KEY, FavFolder TEXT COLLATE NOCASE)";

} // namespace

bool CStationDatabaseSchema::Create(const QString& path, bool olderForm, QString* error)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        db.Execute(olderForm ? kOlderStationsTable : kStationsTable);
        db.Execute(kFavFoldersTable);
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}
