#include "stations/tv_stations_table.h"

#include <array>

#include "platform/dao/dao_recordset.h"
#include "stations/table_statements.h"
#include "stations/tv_station.h"

namespace {

using CColumn = CTVStationsTable::CColumn;
using Kind = CTVStationsTable::Kind;

using stations::kSqlDate;
using stations::kSqlKey;
using stations::kSqlNumber;
using stations::kSqlText;
// The scrambled URL is kept as the exact UTF-16 units it was made of (the TV file stores its text as UTF-16, so no
// conversion can merge or drop the lone surrogates a shift may produce), and compared as stored.
const char* const kSqlURL = "TEXT";

constexpr unsigned I = CTVStationsTable::kInsert;
constexpr unsigned U = CTVStationsTable::kUpdate;

const std::array<CColumn, 20> kColumns = {{
    {"ID", kSqlKey, Kind::Text, &CTVStation::m_id, I},
    {"Name", kSqlText, Kind::Text, &CTVStation::m_name, I | U},
    {"Icon", kSqlText, Kind::Text, &CTVStation::m_icon, I | U},
    {"URL", kSqlURL, Kind::StoredURL, &CTVStation::m_url, I | U},
    {"Network", kSqlText, Kind::Text, &CTVStation::m_network, I | U},
    {"Genre", kSqlText, Kind::Text, &CTVStation::m_genre, I | U},
    {"Logo", kSqlText, Kind::Text, &CTVStation::m_logo, I | U},
    {"Comment", kSqlText, Kind::Text, &CTVStation::m_comment, I | U},
    {"Website", kSqlText, Kind::Text, &CTVStation::m_webSite, I | U},
    {"Country", kSqlText, Kind::Text, &CTVStation::m_country, I | U},
    // The TV table's State is the country's state, the radio table's CountryState.
    {"State", kSqlText, Kind::Text, &CTVStation::m_countryState, I | U},
    {"City", kSqlText, Kind::Text, &CTVStation::m_city, I | U},
    {"DateAdded", kSqlDate, Kind::DateTime, &CTVStation::m_dateAdded, I | U},
    {"Scheduled", kSqlNumber, Kind::YesNo, &CTVStation::m_scheduled, I | U},
    {"Rating", kSqlNumber, Kind::Long, &CTVStation::m_rating, I | U},
    {"Bitrate", kSqlNumber, Kind::Long, &CTVStation::m_bitrate, I | U},
    {"Favorite", kSqlNumber, Kind::Long, &CTVStation::m_favorite, I | U},
    {"Played", kSqlNumber, Kind::Long, &CTVStation::m_played, I | U},
    {"MediaType", kSqlNumber, Kind::Long, &CTVStation::m_mediaType, I | U},
    {"ExternalWebsite", kSqlNumber, Kind::YesNo, &CTVStation::m_externalWebsite, I},
}};

QVariant StoredValue(const CColumn& column, const CTVStation& station)
{
    switch (column.kind) {
    case Kind::StoredURL: return CTVStationsTable::StoredURL(station);
    case Kind::YesNo: return station.*std::get<int CTVStation::*>(column.member) != 0;
    case Kind::DateTime: {
        // A missing date is stored as no date at all, never as an empty text.
        const QDateTime& date = station.*std::get<QDateTime CTVStation::*>(column.member);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    default: return std::visit([&station](auto member) { return QVariant::fromValue(station.*member); }, column.member);
    }
}

} // namespace

std::span<const CColumn> CTVStationsTable::Columns()
{
    return kColumns;
}

QString CTVStationsTable::StoredURL(const CTVStation& station)
{
    return CStation::ScrambleURL(station.m_url, station.m_id);
}

QString CTVStationsTable::CreateStatement()
{
    return stations::CreateTableStatement(kColumns, [](const CColumn&) { return true; });
}

void CTVStationsTable::Exchange(dao::CDaoFieldExchange& fx, CTVStation& station)
{
    for (const CColumn& column : kColumns) {
        const QString name = QString::fromLatin1(column.name);
        switch (column.kind) {
        case Kind::Text:
        case Kind::StoredURL: dao::DFX_Text(fx, name, station.*std::get<QString CTVStation::*>(column.member)); break;
        case Kind::Long: dao::DFX_Long(fx, name, station.*std::get<int CTVStation::*>(column.member)); break;
        case Kind::YesNo: dao::DFX_Bool(fx, name, station.*std::get<int CTVStation::*>(column.member)); break;
        case Kind::DateTime:
            dao::DFX_DateTime(fx, name, station.*std::get<QDateTime CTVStation::*>(column.member));
            break;
        }
    }
    // The ID is read before the URL is needed: the stored form is undone with the row's own ID.
    station.m_url = CStation::UnscrambleURL(station.m_url, station.m_id);
}

dao::CDaoSql CTVStationsTable::InsertStatement(const CTVStation& station)
{
    return stations::InsertStatement(
        kColumns, [](const CColumn& c) { return (c.writes & kInsert) != 0; },
        [&station](const CColumn& c) { return StoredValue(c, station); });
}

dao::CDaoSql CTVStationsTable::UpdateStatement(const CTVStation& station)
{
    return stations::UpdateStatement(
        kColumns, [](const CColumn& c) { return (c.writes & kUpdate) != 0; },
        [&station](const CColumn& c) { return StoredValue(c, station); }, station.m_id);
}
