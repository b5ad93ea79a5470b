#include "stations/stations_table.h"

#include "platform/dao/dao_recordset.h"
#include "stations/station.h"

#include <array>

namespace {

using CColumn = CStationsTable::CColumn;
using Kind = CStationsTable::Kind;

// Column types of a new file. Text ignores case in comparisons and order, as the catalogue's searches and lists
// expect; dates are text that sorts as it reads (dao::DateToText).
const char* const kKey = "TEXT NOT NULL PRIMARY KEY";
const char* const kText = "TEXT COLLATE NOCASE";
const char* const kNumber = "INTEGER DEFAULT 0";
const char* const kNumberOne = "INTEGER DEFAULT 1";
const char* const kDate = "TEXT";

constexpr bool kOlder = true;   // the older form has the column
constexpr bool kCurrent = false; // only the current form has it

constexpr unsigned I = CStationsTable::kInsert;
constexpr unsigned F = CStationsTable::kUpdateFull;
constexpr unsigned B = CStationsTable::kUpdateBasic;
constexpr unsigned S = CStationsTable::kUpdateShort;

// Played, Favorite, Preset, Scheduled and the two dates keep their values in an update: each has its own statement.
const std::array<CColumn, 29> kColumns = {{
    {"ID", kKey, kOlder, Kind::Text, &CStation::m_id, I},
    {"URL", kText, kOlder, Kind::Text, &CStation::m_url, I | F | B | S},
    {"WebSite", kText, kOlder, Kind::Text, &CStation::m_webSite, I | F | B | S},
    {"Genre", kText, kOlder, Kind::Text, &CStation::m_genre, I | F | B | S},
    {"Name", kText, kOlder, Kind::Text, &CStation::m_name, I | F | B | S},
    {"Region", kText, kOlder, Kind::Text, &CStation::m_region, I | F | B | S},
    {"Country", kText, kOlder, Kind::Text, &CStation::m_country, I | F | B | S},
    {"CountryState", kText, kCurrent, Kind::Text, &CStation::m_countryState, I | F | B},
    {"Network", kText, kOlder, Kind::Text, &CStation::m_network, I | F | B | S},
    {"Comment", kText, kOlder, Kind::Text, &CStation::m_comment, I | F},
    // In the older form: the stream type in the low 16 bits, the rating in the high 16 bits.
    {"Rating", kNumber, kOlder, Kind::Long, &CStation::m_rating, I | F},
    {"StreamType", kNumber, kCurrent, Kind::Long, &CStation::m_streamType, I | F},
    {"Bitrate", kNumber, kOlder, Kind::Long, &CStation::m_bitrate, I | F | S},
    {"RecLimit", kNumber, kCurrent, Kind::Long, &CStation::m_recLimit, I | F},
    {"State", kNumber, kOlder, Kind::Long, &CStation::m_state, I | F},
    {"Played", kNumber, kOlder, Kind::Long, &CStation::m_played, I},
    {"CompressorLevel", kNumber, kOlder, Kind::Long, &CStation::m_compressorLevel, I | F},
    {"Favorite", kNumber, kOlder, Kind::Long, &CStation::m_favorite, I},
    {"Scheduled", kNumber, kOlder, Kind::YesNo, &CStation::m_scheduled, 0},
    {"Regex", kNumber, kCurrent, Kind::YesNo, &CStation::m_regex, I | F},
    {"DownloadAlbumCovers", kNumberOne, kOlder, Kind::Long, &CStation::m_downloadAlbumCovers, I | F},
    {"DelaySeconds", kNumber, kOlder, Kind::Long, &CStation::m_delaySeconds, F},
    {"Preset", kNumber, kOlder, Kind::Long, &CStation::m_preset, 0},
    {"Scrobble", kNumber, kCurrent, Kind::YesNo, &CStation::m_scrobble, I | F},
    {"Logo", kText, kOlder, Kind::Text, &CStation::m_logo, F | S},
    {"DSPPlugin", kText, kOlder, Kind::Text, &CStation::m_dspPlugin, I | F},
    {"DSPPluginEnabled", kNumber, kOlder, Kind::YesNo, &CStation::m_dspPluginEnabled, I | F},
    {"DateAdded", kDate, kOlder, Kind::DateTime, &CStation::m_dateAdded, I},
    {"DateLastPlayed", kDate, kOlder, Kind::DateTime, &CStation::m_dateLastPlayed, 0},
}};

bool InForm(const CColumn& column, bool olderForm)
{
    return column.inOlderForm || !olderForm;
}

QVariant StoredValue(const CColumn& column, const CStation& station)
{
    // The stored comment keeps a log-in's user but never its password, which lives in the secret store.
    if (column.member == decltype(column.member)(&CStation::m_comment))
        return station.GetStorableComment();
    return std::visit([&station](auto member) { return QVariant::fromValue(station.*member); }, column.member);
}

} // namespace

std::span<const CColumn> CStationsTable::Columns()
{
    return kColumns;
}

QString CStationsTable::CreateStatement(bool olderForm)
{
    QStringList columns;
    for (const CColumn& column : kColumns) {
        if (InForm(column, olderForm))
            columns << QString::fromLatin1(column.name) + u' ' + QString::fromLatin1(column.sqlType);
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS Stations (") + columns.join(QStringLiteral(", ")) + u')';
}

void CStationsTable::Exchange(dao::CDaoFieldExchange& fx, CStation& station, bool olderForm)
{
    for (const CColumn& column : kColumns) {
        if (!InForm(column, olderForm))
            continue;
        const QString name = QString::fromLatin1(column.name);
        switch (column.kind) {
        case Kind::Text:
            dao::DFX_Text(fx, name, station.*std::get<QString CStation::*>(column.member));
            break;
        case Kind::Long:
            dao::DFX_Long(fx, name, station.*std::get<int CStation::*>(column.member));
            break;
        case Kind::YesNo:
            dao::DFX_Bool(fx, name, station.*std::get<int CStation::*>(column.member));
            break;
        case Kind::DateTime:
            dao::DFX_DateTime(fx, name, station.*std::get<QDateTime CStation::*>(column.member));
            break;
        }
    }
}

dao::CDaoSql CStationsTable::InsertStatement(const CStation& station, bool olderForm)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const CColumn& column : kColumns) {
        if (InForm(column, olderForm) && (column.writes & kInsert)) {
            names << QString::fromLatin1(column.name);
            marks << QStringLiteral("?");
            values << StoredValue(column, station);
        }
    }
    return dao::CDaoSql(QStringLiteral("INSERT INTO Stations (") + names.join(u',') + QStringLiteral(") VALUES(") +
                            marks.join(u',') + u')',
                        values);
}

dao::CDaoSql CStationsTable::UpdateStatement(Write write, const CStation& station, bool olderForm)
{
    QStringList assignments;
    QVariantList values;
    for (const CColumn& column : kColumns) {
        if (InForm(column, olderForm) && (column.writes & write)) {
            assignments << QString::fromLatin1(column.name) + QStringLiteral("=?");
            values << StoredValue(column, station);
        }
    }
    values << station.m_id;
    return dao::CDaoSql(QStringLiteral("UPDATE Stations SET ") + assignments.join(u',') + QStringLiteral(" WHERE ID=?"),
                        values);
}
