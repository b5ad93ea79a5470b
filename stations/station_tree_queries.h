// The statements of the navigation tree's commands on table Stations: renaming a region, network or country in
// every station that carries it, and clearing the station history. The column is chosen from a fixed list, never
// from text; every value is bound. Errors are reported through the record set's error report with the caller's
// context and answered false.
#pragma once

#include <QtCore/QString>

class CStationTreeQueries
{
public:
    enum class EColumn { Region, Network, Country };

    // Sets the column to `newText` in every station whose value is exactly `oldText`; `affected` receives the rows
    // changed.
    static bool RenameColumn(EColumn column, const QString& oldText, const QString& newText, const QString& context,
                             long* affected = nullptr);
    // Forgets when each station was last played.
    static bool ClearHistory();
};
