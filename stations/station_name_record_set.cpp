/*
 * Fills only the station's name from a query whose SQL is the statement text, opened by default as
 * a dynaset.
 */
#include "stations/station_name_record_set.h"

CStationNameRecordSet::CStationNameRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenDynaset;
}

dao::CDaoSql CStationNameRecordSet::GetDefaultSQL()
{
    return m_statement;
}

void CStationNameRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("Name"), m_station.m_name);
}
