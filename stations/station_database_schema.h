// The tables of the station database, for making an empty database file where none was shipped. Text columns
// ignore case in comparisons and order, as the catalogue's searches and lists expect.
#pragma once

#include <QtCore/QString>

namespace dao {
class CDaoDatabase;
}

class CStationDatabaseSchema
{
public:
    // Makes the file (when missing) and the tables it lacks: Stations in the current 29-column form, or in the
    // older 24-column form, and FavFolders. Answers false with `error` filled when that fails.
    static bool Create(const QString& path, bool olderForm, QString* error = nullptr);
};
