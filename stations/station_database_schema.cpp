#include "stations/station_database_schema.h"

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/stations_table.h"

namespace {

const char* const kFavFoldersTable =
    "CREATE TABLE IF NOT EXISTS FavFolders (FavID INTEGER NOT NULL PRIMARY KEY, FavFolder TEXT COLLATE NOCASE)";

} // namespace

bool CStationDatabaseSchema::Create(const QString& path, bool olderForm, QString* error)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        db.Execute(CStationsTable::CreateStatement(olderForm));
        db.Execute(kFavFoldersTable);
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}
