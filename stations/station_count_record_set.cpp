#include "stations/station_count_record_set.h"

#include "stations/station_constants.h"

namespace {

dao::CDaoSql Where(const QString& condition, const QVariant& value = QVariant())
{
    dao::CDaoSql sql(QStringLiteral(" WHERE ") + condition);
    if (value.isValid())
        sql.params << value;
    return sql;
}

} // namespace

CStationCountRecordSet::CStationCountRecordSet(dao::CDaoDatabase* database)
    : CStationsRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nCount = -1;
}

dao::CDaoSql CStationCountRecordSet::Condition() const
{
    const CStation& s = m_station;
    if (!s.m_genre.isEmpty())
        return Where(QStringLiteral("Genre = ?"), s.m_genre);
    if (!s.m_url.isEmpty())
        return Where(QStringLiteral("URL LIKE ? ESCAPE '\\'"), dao::ContainsPattern(s.m_url));
    if (!s.m_network.isEmpty())
        return Where(QStringLiteral("Network = ?"), s.m_network);
    if (!s.m_region.isEmpty())
        return Where(QStringLiteral("Region = ?"), s.m_region);
    if (!s.m_country.isEmpty())
        return Where(QStringLiteral("Country = ?"), s.m_country);
    if (!s.m_countryState.isEmpty())
        return Where(QStringLiteral("CountryState = ?"), s.m_countryState);
    if (s.m_favorite == 0)
        return {};
    // -1 counts every favourite. Other negative values are folders: a folder's ID is a hash of its name and
    // takes either sign.
    if (s.m_favorite == stations::kRootFavoriteValue)
        return Where(stations::kNonZeroFavorite);
    // Folder 1 is the root, whose stations carry -1: counted as the station lists list it, not as a folder 1
    // that no station is ever in.
    if (s.m_favorite == stations::kRootFavFolder) {
        if (stations::RootFolderListsAllFavorites())
            return Where(stations::kNonZeroFavorite);
        return Where(QStringLiteral("Favorite = ?"), stations::kRootFavoriteValue);
    }
    return Where(QStringLiteral("Favorite = ?"), s.m_favorite);
}

dao::CDaoSql CStationCountRecordSet::GetDefaultSQL()
{
    dao::CDaoSql sql("SELECT COUNT(*) FROM Stations");
    const dao::CDaoSql where = Condition();
    return sql.Append(where.text, where.params);
}

void CStationCountRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Long(fx, QStringLiteral("[Expr1000]"), m_nCount);
}

int CStationCountRecordSet::GetCount(bool requery)
{
    return requery ? RequeryCount() : m_nCount;
}
