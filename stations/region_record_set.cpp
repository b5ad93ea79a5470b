/*
 * Lists region names by replacing the base class's query and field exchange; m_station.m_region is
 * the filter when the query is built and the target when a row is read.
 */
#include "stations/region_record_set.h"

CRegionRecordSet::CRegionRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
}

dao::CDaoSql CRegionRecordSet::GetDefaultSQL()
{
    if (!m_station.m_region.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT DISTINCT Region FROM Stations WHERE Region=?"),
                            {m_station.m_region});
    return dao::CDaoSql("SELECT DISTINCT Region FROM Stations ORDER BY Region");
}

void CRegionRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("Region"), m_station.m_region);
}
