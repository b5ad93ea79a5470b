/*
 * Counts TV stations by the filters set in m_tvStation: the query built from them returns one
 * number, which the field exchange puts into m_nCount and RequeryCount hands back.
 */
#include "stations/tv_station_count_record_set.h"

CTVStationCountRecordSet::CTVStationCountRecordSet(dao::CDaoDatabase* database)
    : CTVStationsRecordSet(database)
{
    m_nSearchMode = kSearchCount;
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nCount = -1;
}

dao::CDaoSql CTVStationCountRecordSet::GetDefaultSQL()
{
    const CTVStation& s = m_tvStation;
    // The first filled field decides alone: with an ID and a country both set, only the ID is
    // tested.
    if (!s.m_id.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE ID=?"), {s.m_id});
    if (!s.m_country.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE Country=?"), {s.m_country});
    if (!s.m_countryState.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE State=?"), {s.m_countryState});
    return CTVStationsRecordSet::GetDefaultSQL();
}

void CTVStationCountRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Long(fx, QStringLiteral("[Expr1000]"), m_nCount);
}

int CTVStationCountRecordSet::GetCount(bool)
{
    return RequeryCount();
}
