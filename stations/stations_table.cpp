#include "stations/stations_table.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "stations/station.h"
#include "stations/table_statements.h"

namespace {

using CColumn = CStationsTable::CColumn;
using Kind = CStationsTable::Kind;

using stations::kSqlDate;
using stations::kSqlKey;
using stations::kSqlNumber;
using stations::kSqlNumberOne;
using stations::kSqlText;

constexpr bool kOlder = true;    // the older form has the column
constexpr bool kCurrent = false; // only the current form has it

constexpr unsigned I = CStationsTable::kInsert;
constexpr unsigned F = CStationsTable::kUpdateFull;
constexpr unsigned B = CStationsTable::kUpdateBasic;
constexpr unsigned S = CStationsTable::kUpdateShort;

// Played, Favorite, Preset, Scheduled and the two dates keep their values in an update: each has its own statement.
const std::array<CColumn, 29> kColumns = {{
    {"ID", kSqlKey, kOlder, Kind::Text, &CStation::m_id, I},
    {"URL", kSqlText, kOlder, Kind::Text, &CStation::m_url, I | F | B | S},
    {"WebSite", kSqlText, kOlder, Kind::Text, &CStation::m_webSite, I | F | B | S},
    {"Genre", kSqlText, kOlder, Kind::Text, &CStation::m_genre, I | F | B | S},
    {"Name", kSqlText, kOlder, Kind::Text, &CStation::m_name, I | F | B | S},
    {"Region", kSqlText, kOlder, Kind::Text, &CStation::m_region, I | F | B | S},
    {"Country", kSqlText, kOlder, Kind::Text, &CStation::m_country, I | F | B | S},
    {"CountryState", kSqlText, kCurrent, Kind::Text, &CStation::m_countryState, I | F | B},
    {"Network", kSqlText, kOlder, Kind::Text, &CStation::m_network, I | F | B | S},
    {"Comment", kSqlText, kOlder, Kind::Text, &CStation::m_comment, I | F},
    // In the older form: the stream type in the low 16 bits, the rating in the high 16 bits.
    {"Rating", kSqlNumber, kOlder, Kind::Long, &CStation::m_rating, I | F},
    {"StreamType", kSqlNumber, kCurrent, Kind::Long, &CStation::m_streamType, I | F},
    {"Bitrate", kSqlNumber, kOlder, Kind::Long, &CStation::m_bitrate, I | F | S},
    {"RecLimit", kSqlNumber, kCurrent, Kind::Long, &CStation::m_recLimit, I | F},
    {"State", kSqlNumber, kOlder, Kind::Long, &CStation::m_state, I | F},
    {"Played", kSqlNumber, kOlder, Kind::Long, &CStation::m_played, I},
    {"CompressorLevel", kSqlNumber, kOlder, Kind::Long, &CStation::m_compressorLevel, I | F},
    {"Favorite", kSqlNumber, kOlder, Kind::Long, &CStation::m_favorite, I},
    {"Scheduled", kSqlNumber, kOlder, Kind::YesNo, &CStation::m_scheduled, 0},
    {"Regex", kSqlNumber, kCurrent, Kind::YesNo, &CStation::m_regex, I | F},
    {"DownloadAlbumCovers", kSqlNumberOne, kOlder, Kind::Long, &CStation::m_downloadAlbumCovers, I | F},
    {"DelaySeconds", kSqlNumber, kOlder, Kind::Long, &CStation::m_delaySeconds, F},
    {"Preset", kSqlNumber, kOlder, Kind::Long, &CStation::m_preset, 0},
    {"Scrobble", kSqlNumber, kCurrent, Kind::YesNo, &CStation::m_scrobble, I | F},
    {"Logo", kSqlText, kOlder, Kind::Text, &CStation::m_logo, F | S},
    {"DSPPlugin", kSqlText, kOlder, Kind::Text, &CStation::m_dspPlugin, I | F},
    {"DSPPluginEnabled", kSqlNumber, kOlder, Kind::YesNo, &CStation::m_dspPluginEnabled, I | F},
    {"DateAdded", kSqlDate, kOlder, Kind::DateTime, &CStation::m_dateAdded, I},
    {"DateLastPlayed", kSqlDate, kOlder, Kind::DateTime, &CStation::m_dateLastPlayed, 0},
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

// What a list row shows and what its icons, colours and filters read: every other column waits for the full read.
constexpr const char* kShownColumns[] = {"ID",     "URL",        "Genre",    "Name",     "Country",   "Network",
                                         "Comment", "Rating",    "StreamType", "Bitrate", "State",     "Played",
                                         "Scrobble", "DSPPlugin", "DateAdded", "DateLastPlayed"};

// The indexes into kColumns of the shown columns of a form, in the order of its SELECT list.
const std::vector<size_t>& ShownColumns(bool olderForm)
{
    static const auto make = [](bool older) {
        std::vector<size_t> shown;
        for (size_t i = 0; i < kColumns.size(); ++i) {
            if (!InForm(kColumns[i], older))
                continue;
            for (const char* name : kShownColumns) {
                if (qstrcmp(name, kColumns[i].name) == 0)
                    shown.push_back(i);
            }
        }
        return shown;
    };
    static const std::vector<size_t> older = make(true);
    static const std::vector<size_t> current = make(false);
    return olderForm ? older : current;
}

// The file's own UTF-8, converted once (the UTF-16 form would be converted by the engine and then copied).
QString ColumnText(sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt, column));
}

// The most values a column shares: past it the column's values hardly repeat, and the rest are made one by one.
constexpr size_t kSharedTextsPerColumn = 4096;

// A text of a column whose values repeat: the one text made for that value.
QString SharedColumnText(sqlite3_stmt* stmt, int column, CStationsTable::CReadCache& cache)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const std::string_view bytes(data, size_t(sqlite3_column_bytes(stmt, column)));
    if (bytes.empty())
        return QString::fromUtf8(data, 0);
    if (cache.texts.size() <= size_t(column))
        cache.texts.resize(size_t(column) + 1);
    auto& texts = cache.texts[size_t(column)];
    const auto known = texts.find(bytes);
    if (known != texts.end())
        return known->second;
    QString text = QString::fromUtf8(data, qsizetype(bytes.size()));
    if (texts.size() < kSharedTextsPerColumn)
        texts.emplace(std::string(bytes), text);
    return text;
}

// The date of `key` from the read's shared dates, made there by `make` when no part made it before; made here
// when the read is not shared.
template <typename Dates, typename Key, typename Make>
QDateTime MadeOnce(CStationsTable::CSharedDates* shared, Dates CStationsTable::CSharedDates::*dates, const Key& key,
                   const Make& make)
{
    if (!shared)
        return make();
    const std::lock_guard lock(shared->mutex);
    Dates& made = shared->*dates;
    const auto known = made.find(key);
    if (known != made.end()) {
        if constexpr (std::is_same_v<Dates, QHash<double, QDateTime>>)
            return known.value();
        else
            return known->second;
    }
    const QDateTime date = make();
    if constexpr (std::is_same_v<Dates, QHash<double, QDateTime>>)
        made.insert(key, date);
    else
        made.emplace(std::string(key), date);
    return date;
}

// A date column as the field exchange reads it: a day number or a stored text.
QDateTime ColumnDate(sqlite3_stmt* stmt, int column, CStationsTable::CReadCache& cache)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const bool integer = sqlite3_column_type(stmt, column) == SQLITE_INTEGER;
        const double days = integer ? double(sqlite3_column_int64(stmt, column)) : sqlite3_column_double(stmt, column);
        if (cache.wallClockDates)
            return dao::WallClockFromDays(days);
        const auto known = cache.numberDates.constFind(days);
        if (known != cache.numberDates.constEnd())
            return known.value();
        const auto make = [&] {
            return integer ? dao::DateFromValue(QVariant(qlonglong(sqlite3_column_int64(stmt, column))))
                           : dao::DateFromValue(QVariant(days));
        };
        const QDateTime date = MadeOnce(cache.shared, &CStationsTable::CSharedDates::numberDates, days, make);
        cache.numberDates.insert(days, date);
        return date;
    }
    case SQLITE_TEXT: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const std::string_view bytes(data, size_t(sqlite3_column_bytes(stmt, column)));
        if (cache.wallClockDates)
            return dao::WallClockFromText(bytes);
        const auto known = cache.textDates.find(bytes);
        if (known != cache.textDates.end())
            return known->second;
        const auto make = [&] {
            return dao::DateFromValue(QVariant(QString::fromUtf8(data, qsizetype(bytes.size()))));
        };
        const QDateTime date = MadeOnce(cache.shared, &CStationsTable::CSharedDates::textDates, bytes, make);
        cache.textDates.emplace(std::string(bytes), date);
        return date;
    }
    default: return {};
    }
}

// The shown columns whose values repeat from row to row.
bool SharesValues(const CColumn& column)
{
    for (const char* name : {"Genre", "Country", "Network", "Comment", "DSPPlugin"}) {
        if (qstrcmp(name, column.name) == 0)
            return true;
    }
    return false;
}

} // namespace

QString CStationsTable::ShownColumnList(bool olderForm)
{
    QString list;
    for (const size_t i : ShownColumns(olderForm)) {
        if (!list.isEmpty())
            list += u',';
        list += QLatin1String(kColumns[i].name);
    }
    return list;
}

void CStationsTable::ReadShownColumns(sqlite3_stmt* stmt, CStation& station, bool olderForm, CReadCache& cache)
{
    static const auto sharing = [](bool older) {
        std::vector<bool> shares;
        for (const size_t i : ShownColumns(older))
            shares.push_back(SharesValues(kColumns[i]));
        return shares;
    };
    static const std::vector<bool> olderShares = sharing(true);
    static const std::vector<bool> currentShares = sharing(false);
    const std::vector<bool>& shares = olderForm ? olderShares : currentShares;
    int column = 0;
    for (const size_t i : ShownColumns(olderForm)) {
        const CColumn& c = kColumns[i];
        switch (c.kind) {
        case Kind::Text:
            station.*std::get<QString CStation::*>(c.member) =
                shares[size_t(column)] ? SharedColumnText(stmt, column, cache) : ColumnText(stmt, column);
            break;
        // 32-bit columns: a wider stored number keeps its low 32 bits, as the field exchange reads it.
        case Kind::Long:
            station.*std::get<int CStation::*>(c.member) = int(qint32(sqlite3_column_int64(stmt, column)));
            break;
        case Kind::YesNo:
            station.*std::get<int CStation::*>(c.member) = sqlite3_column_int64(stmt, column) != 0 ? 1 : 0;
            break;
        case Kind::DateTime:
            station.*std::get<QDateTime CStation::*>(c.member) = ColumnDate(stmt, column, cache);
            break;
        }
        ++column;
    }
}

std::span<const CColumn> CStationsTable::Columns()
{
    return kColumns;
}

QString CStationsTable::CreateStatement(bool olderForm)
{
    return stations::CreateTableStatement(kColumns, [olderForm](const CColumn& c) { return InForm(c, olderForm); });
}

void CStationsTable::Exchange(dao::CDaoFieldExchange& fx, CStation& station, bool olderForm)
{
    // Every row of a fill asks for the same names: make their texts once.
    static const std::array<QString, kColumns.size()> names = [] {
        std::array<QString, kColumns.size()> texts;
        for (size_t i = 0; i < kColumns.size(); ++i)
            texts[i] = QString::fromLatin1(kColumns[i].name);
        return texts;
    }();
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const CColumn& column = kColumns[i];
        if (!InForm(column, olderForm))
            continue;
        const QString& name = names[i];
        switch (column.kind) {
        case Kind::Text: dao::DFX_Text(fx, name, station.*std::get<QString CStation::*>(column.member)); break;
        case Kind::Long: dao::DFX_Long(fx, name, station.*std::get<int CStation::*>(column.member)); break;
        case Kind::YesNo: dao::DFX_Bool(fx, name, station.*std::get<int CStation::*>(column.member)); break;
        case Kind::DateTime:
            dao::DFX_DateTime(fx, name, station.*std::get<QDateTime CStation::*>(column.member));
            break;
        }
    }
}

dao::CDaoSql CStationsTable::InsertStatement(const CStation& station, bool olderForm)
{
    return stations::InsertStatement(
        kColumns, [olderForm](const CColumn& c) { return InForm(c, olderForm) && (c.writes & kInsert); },
        [&station](const CColumn& c) { return StoredValue(c, station); });
}

dao::CDaoSql CStationsTable::UpdateStatement(Write write, const CStation& station, bool olderForm)
{
    return stations::UpdateStatement(
        kColumns, [olderForm, write](const CColumn& c) { return InForm(c, olderForm) && (c.writes & write); },
        [&station](const CColumn& c) { return StoredValue(c, station); }, station.m_id);
}
