/*
 * Keeps the play history in the Stations table itself: a row belongs to it while DateLastPlayed is
 * not null. Stamping thus adds a station, and clearing empties the column without deleting rows.
 */
#include "stations/station_history_record_set.h"

CStationHistoryRecordSet::CStationHistoryRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenDynaset;
}

dao::CDaoSql CStationHistoryRecordSet::GetDefaultSQL()
{
    return dao::CDaoSql("SELECT * FROM Stations WHERE DateLastPlayed IS NOT NULL ORDER BY DateLastPlayed DESC");
}

bool CStationHistoryRecordSet::SetLastPlayed(const CStation& station)
{
    if (station.m_id.isEmpty() || station.m_name.isEmpty() || station.m_url.isEmpty())
        return false;
    // The row buffer keeps its own table form flag, which the copy would otherwise replace with
    // the caller's.
    const bool olderForm = m_station.m_olderForm;
    m_station = station;
    m_station.m_olderForm = olderForm;
    m_station.SetDateLastPlayedNow();
    // The date is bound as a date: it is stored the same way whatever the user's locale writes.
    return RunStatement(dao::CDaoSql(QStringLiteral("UPDATE Stations SET DateLastPlayed=? WHERE ID=?"),
                                     {m_station.m_dateLastPlayed, m_station.m_id}));
}

bool CStationHistoryRecordSet::ClearHistory()
{
    return RunStatement(dao::CDaoSql("UPDATE Stations SET DateLastPlayed = NULL WHERE DateLastPlayed IS NOT NULL"));
}
