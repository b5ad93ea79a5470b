/*
 * Builds one of four queries from the row buffer and reads the single column it returns.
 * GetDefaultSQL notes in `m_countQuery` whether it chose the count, and DoFieldExchange relies on
 * that note to bind the matching column, so the query has to be built before fields are exchanged.
 */
#include "stations/country_record_set.h"

#include "platform/dao/dao_exception.h"

namespace {
const QString kCountColumn = QStringLiteral("[Expr1000]");
} // namespace

CCountryRecordSet::CCountryRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nCount = -1;
}

dao::CDaoSql CCountryRecordSet::GetDefaultSQL()
{
    const CStation& s = m_station;
    m_countQuery = false;
    // The order of the tests is the precedence: a region wins over the country and over count
    // mode, and count mode takes effect only with a country given.
    if (!s.m_region.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT DISTINCT Country FROM Stations WHERE Region=? ORDER BY Country"),
                            {s.m_region});
    if (s.m_country.isEmpty()) {
        m_nDefaultType = dao::dbOpenSnapshot;
        return dao::CDaoSql("SELECT DISTINCT Country FROM Stations ORDER BY Country");
    }
    if (m_countMode) {
        m_countQuery = true;
        return dao::CDaoSql(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE Country=?"), {s.m_country});
    }
    return dao::CDaoSql(QStringLiteral("SELECT DISTINCT Country FROM Stations WHERE Country=?"), {s.m_country});
}

void CCountryRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    if (m_countQuery)
        dao::DFX_Long(fx, kCountColumn, m_nCount);
    else
        dao::DFX_Text(fx, QStringLiteral("Country"), m_station.m_country);
}

int CCountryRecordSet::GetCount(bool)
{
    return m_nCount;
}

bool CCountryRecordSet::OpenForRegion(const QString* region)
{
    try {
        if (IsOpen())
            Close();
        // Without a region argument the one already in the row buffer stays in force.
        if (region)
            m_station.m_region = *region;
        Open();
        return true;
    } catch (const dao::CDaoException& error) {
        return ReportError(error, QStringLiteral("Failed to get countries"));
    }
}
