// The tables and indexes of the station databases, for making a database file where none was shipped and for
// adding what an older file of ours lacks. Text columns ignore case in comparisons and order, as the catalogue's
// searches and lists expect. Each statement is "IF NOT EXISTS": running it on a complete file changes nothing.
#pragma once

#include <QtCore/QString>

namespace dao {
class CDaoDatabase;
}

class CStationDatabaseSchema
{
public:
    // Makes the file (when missing) and the tables and indexes it lacks: Stations in the current 29-column form, or
    // in the older 24-column form, FavFolders and Networks. Answers false with `error` filled when that fails.
    static bool Create(const QString& path, bool olderForm, QString* error = nullptr);
    // The same for the TV database: its Stations table and indexes. A new TV file keeps its text as UTF-16, so the
    // scrambled URLs are stored unit for unit.
    static bool CreateTV(const QString& path, QString* error = nullptr);
};
