#include "stations/station_database_schema.h"

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/stations_table.h"
#include "stations/tv_stations_table.h"

namespace {

const char* const kFavFoldersTable =
    "CREATE TABLE IF NOT EXISTS FavFolders (FavID INTEGER NOT NULL PRIMARY KEY, FavFolder TEXT COLLATE NOCASE)";
// The networks the catalogue knows by name.
const char* const kNetworksTable = "CREATE TABLE IF NOT EXISTS Networks (Network TEXT NOT NULL PRIMARY KEY "
                                   "COLLATE NOCASE)";

// The columns a click filters, counts or orders by; a search for a part of a text (LIKE) reads every row anyway.
const char* const kRadioIndexed[] = {"Name",    "Genre",    "Country", "CountryState", "Region",
                                     "Network", "Favorite", "Played",  "Preset",       "State",
                                     "Bitrate", "URL",      "WebSite", "DateAdded",    "DateLastPlayed"};
const char* const kTVIndexed[] = {"Name", "Genre", "Country", "State", "Favorite"};
// The columns whose values repeat and whose parts a click searches: with the name and the bit rate beside each
// value, the first rows by name of a long result are picked from the index alone, and only they are read.
const char* const kRadioPickedByName[] = {"Genre", "Region", "Country", "Network"};

// An index only speeds queries up: a file of ours from before whose table lacks the column keeps working without.
void CreateIndex(dao::CDaoDatabase& db, const QString& column)
{
    try {
        db.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS Stations_%1 ON Stations (%1)").arg(column));
    } catch (const dao::CDaoException&) {
    }
}

void CreateNameIndex(dao::CDaoDatabase& db, const QString& column)
{
    try {
        db.Execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS Stations_%1Name ON Stations (%1, Name, Bitrate)").arg(column));
    } catch (const dao::CDaoException&) {
    }
}

bool InOlderForm(const QString& column)
{
    for (const CStationsTable::CColumn& c : CStationsTable::Columns()) {
        if (column == QLatin1String(c.name))
            return c.inOlderForm;
    }
    return false;
}

template <class Steps>
bool Run(const QString& path, QString* error, Steps steps)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        steps(db);
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}

} // namespace

bool CStationDatabaseSchema::Create(const QString& path, bool olderForm, QString* error)
{
    return Run(path, error, [olderForm](dao::CDaoDatabase& db) {
        db.Execute(CStationsTable::CreateStatement(olderForm));
        db.Execute(kFavFoldersTable);
        db.Execute(kNetworksTable);
        for (const char* column : kRadioIndexed) {
            const QString name = QString::fromLatin1(column);
            if (!olderForm || InOlderForm(name))
                CreateIndex(db, name);
        }
        for (const char* column : kRadioPickedByName)
            CreateNameIndex(db, QString::fromLatin1(column));
    });
}

bool CStationDatabaseSchema::CreateTV(const QString& path, QString* error)
{
    return Run(path, error, [](dao::CDaoDatabase& db) {
        // Takes effect only while the file holds nothing yet; an existing file keeps its encoding.
        db.Execute(dao::CDaoSql("PRAGMA encoding = 'UTF-16le'"));
        db.Execute(CTVStationsTable::CreateStatement());
        for (const char* column : kTVIndexed)
            CreateIndex(db, QString::fromLatin1(column));
    });
}
