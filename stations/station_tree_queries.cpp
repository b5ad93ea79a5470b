/*
 * Runs bulk UPDATE statements over table Stations, each through a record set made for that one
 * call; a column name cannot be a bound value, so it is spliced in from the enumeration.
 */
#include "stations/station_tree_queries.h"

#include "stations/stations_record_set.h"

namespace {

QString ColumnName(CStationTreeQueries::EColumn column)
{
    switch (column) {
    case CStationTreeQueries::EColumn::Region: return QStringLiteral("Region");
    case CStationTreeQueries::EColumn::Network: return QStringLiteral("Network");
    case CStationTreeQueries::EColumn::Country: return QStringLiteral("Country");
    }
    return {};
}

} // namespace

bool CStationTreeQueries::RenameColumn(EColumn column, const QString& oldText, const QString& newText,
                                       const QString& context, long* affected)
{
    const QString name = ColumnName(column);
    CStationsRecordSet set;
    // arg() fills both marks: for Region the text is UPDATE Stations SET Region=? WHERE Region=?,
    // with the new value bound first and the old one second.
    return set.RunStatement(
        dao::CDaoSql(QStringLiteral("UPDATE Stations SET %1=? WHERE %1=?").arg(name), {newText, oldText}), affected,
        CBaseRecordSet::OnError::Report, context);
}

bool CStationTreeQueries::ClearHistory()
{
    CStationsRecordSet set;
    return set.RunStatement(
        dao::CDaoSql(QStringLiteral("UPDATE Stations SET DateLastPlayed = NULL WHERE DateLastPlayed IS NOT NULL")),
        nullptr, CBaseRecordSet::OnError::Report, QStringLiteral("Failed to clear the history"));
}
