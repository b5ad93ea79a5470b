#include "stations/network_record_set.h"

CNetworkRecordSet::CNetworkRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
}

dao::CDaoSql CNetworkRecordSet::GetDefaultSQL()
{
    if (!m_station.m_network.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT DISTINCT Network FROM Networks WHERE Network=?"),
                            {m_station.m_network});
    // The list comes sorted, as the engine the program was made for gave its distinct lists.
    return dao::CDaoSql("SELECT DISTINCT Network FROM Stations ORDER BY Network");
}

void CNetworkRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("Network"), m_station.m_network);
}
