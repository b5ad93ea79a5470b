#include "stations/stations_record_set1.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>

#include <sqlite3.h>

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "stations/base_database.h"
#include "stations/fav_folders.h"
#include "stations/fav_folders_record_set.h"
#include "stations/import_progress.h"
#include "stations/station_constants.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/stations_table.h"

using dao::CDaoSql;

namespace {

const QString kLikeContains = QStringLiteral(" LIKE ? ESCAPE '\\'");

using CStationsQuery = CStationsRecordSet1::CQuery;

void TextFilter(CStationsQuery& q, const char* column, const QString& value, bool exact)
{
    q.where = QString::fromLatin1(column) + (exact ? QStringLiteral("=?") : kLikeContains);
    q.values = {exact ? value : dao::ContainsPattern(value)};
}

// A part of a text in a column of the radio table whose values repeat (genre, region, country, network): the
// column's distinct values are walked through its index, one seek each, and the rows of the values holding the text
// are found through the same index, instead of testing the text on every row. The rows are exactly those of a
// LIKE over every row: the index orders without case (ASCII) as LIKE compares, so the values the walk steps over,
// equal to the one it keeps but for case, hold the text exactly when that one does, and IN finds them all again.
// A column of mostly different values makes the walk as long as the table: keep it to columns of repeating values.
void RepeatedValueFilter(CStationsQuery& q, const char* column, const QString& value)
{
    q.where =
        QStringLiteral("%1 IN (WITH RECURSIVE Walk(Value) AS (SELECT min(%1) FROM Stations UNION ALL "
                       "SELECT (SELECT min(%1) FROM Stations WHERE %1 > Value) FROM Walk WHERE Value IS NOT NULL) "
                       "SELECT Value FROM Walk WHERE Value")
            .arg(QLatin1String(column)) +
        kLikeContains + u')';
    q.values = {dao::ContainsPattern(value)};
    q.pickedFromIndex = true;
}

QString FillFormat(QString format, const QStringList& args)
{
    for (const QString& arg : args) {
        const qsizetype at = format.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        format.replace(at, 2, arg);
    }
    return format;
}

} // namespace

QString StationPasswordKey(const QString& stationID)
{
    return QStringLiteral("station-password/") + stationID;
}

namespace stations {

namespace {
std::atomic<bool> g_allFavorites{false};
} // namespace

bool GetAllFavoritesSwitch()
{
    return g_allFavorites.load();
}

void SetAllFavoritesSwitch(bool on)
{
    g_allFavorites.store(on);
}

bool RootFolderListsAllFavorites()
{
    return GetAllFavoritesSwitch() || GetStationServices().showAllFavsRootFolder();
}

namespace {
thread_local CFoundCounter* t_foundCounter = nullptr;
} // namespace

CFoundCounter::CFoundCounter()
{
    t_foundCounter = this;
}

CFoundCounter::~CFoundCounter()
{
    if (t_foundCounter == this)
        t_foundCounter = nullptr;
}

bool CFoundCounter::IsActive()
{
    return t_foundCounter != nullptr;
}

void CFoundCounter::Note(int read, int counted)
{
    CFoundCounter* counter = t_foundCounter;
    if (!counter)
        return;
    const int found = counted > read ? counted : read;
    counter->m_found = (counter->m_found < 0 ? 0 : counter->m_found) + found;
}

EListAction ListActionOf(const QString& action)
{
    if (action.isEmpty() || action.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0)
        return EListAction::Insert;
    if (action.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
        return EListAction::Delete;
    if (action.compare(QLatin1String("modify"), Qt::CaseInsensitive) == 0)
        return EListAction::Modify;
    return EListAction::Other;
}

} // namespace stations

CStationsRecordSet1::CStationsRecordSet1(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nExactMatch = 0;
    m_nDatabaseIndex = kDatabaseStations;
    m_station.m_olderForm = true;
}

QString CStationsRecordSet1::GetDefaultOrder() const
{
    // "+Name" sorts by the name as "Name" does, but keeps the engine from walking the name index to avoid the sort:
    // that walk looks every row of a large catalogue up one by one, where the index of the filter finds the few
    // rows wanted and a sort of those is cheap.
    return QStringLiteral(" ORDER BY +Name");
}

int CStationsRecordSet1::GetCount(bool)
{
    return 0;
}

int CStationsRecordSet1::RequeryCount()
{
    if (IsOpen())
        Close();
    Open();
    if (!IsEmpty())
        MoveFirst();
    Close();
    return m_nCount;
}

CDaoSql CStationsRecordSet1::GetDefaultSQL()
{
    return OlderFormSQL(m_station);
}

CDaoSql CStationsRecordSet1::OlderFormSQL(CStation& rowBuffer)
{
    if (!m_statement.IsEmpty()) {
        CDaoSql statement = m_statement;
        m_statement.Clear();
        return statement;
    }
    const CStation& s = rowBuffer;
    const bool exact = m_nExactMatch != 0;
    // The radio table has an index on each column whose values repeat (the TV table has other columns).
    const bool walkValues = m_nDatabaseIndex == kDatabaseStations;
    CStationsQuery q;
    const auto valueFilter = [&](const char* column, const QString& value) {
        if (walkValues && !exact)
            RepeatedValueFilter(q, column, value);
        else
            TextFilter(q, column, value, exact);
    };
    if (!s.m_id.isEmpty()) {
        q.where = QStringLiteral("ID=?");
        q.values = {s.m_id};
    } else if (s.m_rating != 0) {
        q.where = QStringLiteral("Rating=?");
        q.values = {s.m_rating};
    } else if (!s.m_url.isEmpty()) {
        TextFilter(q, "URL", s.m_url, exact);
    } else if (!s.m_webSite.isEmpty()) {
        TextFilter(q, "WebSite", s.m_webSite, exact);
    } else if (!s.m_genre.isEmpty()) {
        valueFilter("Genre", s.m_genre);
    } else if (!s.m_name.isEmpty() && s.m_network.isEmpty()) {
        TextFilter(q, "Name", s.m_name, exact);
        // A part of a name is tested on every name, but on the name's index, not on every whole row; only the
        // first rows by name are read. A bit-rate limit needs the rows themselves.
        q.pickedFromIndex = walkValues && !exact && s.m_bitrate == 0;
    } else if (!s.m_network.isEmpty()) {
        if (exact && !s.m_name.isEmpty()) {
            q.where = QStringLiteral("(Name") + kLikeContains +
                QStringLiteral(" AND (Network='' OR Network IS NULL)) OR Network=?");
            q.values = {dao::ContainsPattern(s.m_name), s.m_network};
        } else {
            valueFilter("Network", s.m_network);
        }
    } else if (!s.m_region.isEmpty()) {
        valueFilter("Region", s.m_region);
    } else if (!s.m_country.isEmpty()) {
        valueFilter("Country", s.m_country);
        q.limit = 1000;
    } else if (!s.m_countryState.isEmpty()) {
        TextFilter(q, "CountryState", s.m_countryState, exact);
    } else if (!s.m_comment.isEmpty()) {
        TextFilter(q, "Comment", s.m_comment, false);
    } else if (s.m_played >= 1) {
        q.where = QStringLiteral("Played >= ?");
        q.values = {s.m_played};
    } else if (s.m_state >= 1) {
        q.where = QStringLiteral("State=?");
        q.values = {s.m_state};
    } else if (s.m_favorite == stations::kRootFavFolder) {
        if (stations::RootFolderListsAllFavorites()) {
            q.where = stations::kNonZeroFavorite;
        } else {
            q.where = QStringLiteral("Favorite=?");
            q.values = {stations::kRootFavoriteValue};
        }
    } else if (s.m_favorite != 0) {
        q.where = QStringLiteral("Favorite=?");
        q.values = {s.m_favorite};
    } else if (s.m_preset == 1) {
        // "Preset <> 0", written as two ranges the index of the column can serve.
        q.where = QStringLiteral("Preset < 0 OR Preset > 0");
    } else if (s.m_preset != 0) {
        q.where = QStringLiteral("Preset=?");
        q.values = {s.m_preset};
    } else if (m_nTop10 != 0) {
        q.where = QStringLiteral("Played > 0");
        q.order = QStringLiteral(" ORDER BY Played DESC");
        q.limit = 10;
    } else if (s.IsDateAddedSet()) {
        q.where = QStringLiteral("DateAdded >= ?");
        q.values = {s.m_dateAdded};
    } else if (s.m_bitrate != 0) {
        q.where = QStringLiteral("Bitrate=?");
        q.values = {s.m_bitrate};
        // The bit-rate filter alone is an exact rate, not the upper limit below.
        rowBuffer.m_bitrate = 0;
    }

    return BuildSQL(q, rowBuffer);
}

// The parts are joined here so that a limit always follows the order, as the engine wants it. The row limit goes
// into the statement: cut only while reading, the engine would still sort every matching row first.
CDaoSql CStationsRecordSet1::BuildSQL(const CQuery& q, CStation& rowBuffer)
{
    int limit = q.limit;
    if (m_nRowLimit > 0 && (limit <= 0 || m_nRowLimit < limit))
        limit = m_nRowLimit;
    CDaoSql where;
    if (!q.where.isEmpty())
        where.Append(QStringLiteral(" WHERE (") + q.where + u')', q.values);
    if (q.takesBitrateLimit && rowBuffer.m_bitrate != 0 && !q.where.isEmpty())
        where.Append(QStringLiteral(" AND Bitrate <= ?"), {quint32(rowBuffer.m_bitrate)});
    if (m_countOnly) {
        m_countBuilt = true;
        // A fixed limit (the first thousand of a country) caps the count as it caps the rows.
        if (q.limit > 0)
            return CDaoSql(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Stations"))
                .Append(where.text, where.params)
                .Append(QStringLiteral(" LIMIT ?)"), {q.limit});
        return CDaoSql(QStringLiteral("SELECT COUNT(*) FROM Stations")).Append(where.text, where.params);
    }
    if (q.pickedFromIndex && limit > 0 && q.order.isEmpty() && q.defaultOrder) {
        // The same rows as the plain form below: the first by name, in name order. The sort of every matching row
        // reads only the index; the rows themselves are read for the few it keeps.
        return CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE rowid IN (SELECT rowid FROM Stations"))
            .Append(where.text, where.params)
            .Append(GetDefaultOrder())
            .Append(QStringLiteral(" LIMIT ?)"), {limit})
            .Append(GetDefaultOrder());
    }
    CDaoSql sql(QStringLiteral("SELECT * FROM Stations"));
    sql.Append(where.text, where.params);
    if (!q.order.isEmpty())
        sql.Append(q.order);
    else if (q.defaultOrder && !(m_anyOrder && limit <= 0))
        sql.Append(GetDefaultOrder());
    else if (q.defaultOrder)
        m_orderLeftOut = true;
    if (limit > 0)
        sql.Append(QStringLiteral(" LIMIT ?"), {limit});
    return sql;
}

bool CStationsRecordSet1::CountStatement(CDaoSql& sql)
{
    if (!m_statement.IsEmpty())
        return false;
    CStation& buffer = GetStation();
    const CStation filters(buffer);
    m_countOnly = true;
    m_countBuilt = false;
    sql = GetDefaultSQL();
    m_countOnly = false;
    // Building a query may clear a filter it has used up (the bit rate); the real query builds it again.
    buffer = filters;
    return m_countBuilt;
}

int CStationsRecordSet1::RunCount(const CDaoSql& sql)
{
    try {
        EnsureDatabase();
        sqlite3_stmt* stmt = m_pDatabase->Prepare(sql);
        const int rc = sqlite3_step(stmt);
        const int count = rc == SQLITE_ROW ? int(sqlite3_column_int64(stmt, 0)) : -1;
        sqlite3_finalize(stmt);
        return count;
    } catch (const dao::CDaoException&) {
        return -1;
    }
}

int CStationsRecordSet1::ReadShownColumns(CBaseStations<CStation>& list, int maxCount)
{
    return ReadShownColumns(SinkReader([&list](const CStation& row) { list.Add(new CStation(row)); }), maxCount);
}

CStationsRecordSet1::CRowReader CStationsRecordSet1::SinkReader(std::function<void(const CStation& row)> sink)
{
    return [sink = std::move(sink)](std::span<const CRowNext> parts, bool) {
        CStation row;
        int taken = 0;
        for (const CRowNext& next : parts) {
            while (next(row)) {
                sink(row);
                ++taken;
            }
        }
        return taken;
    };
}

int CStationsRecordSet1::ReadShownColumns(const CRowReader& reader, int maxCount)
{
    static const QString kSelectAll = QStringLiteral("SELECT * FROM Stations");
    if (!m_statement.IsEmpty())
        return -1;
    const CStation filters(GetStation());
    m_orderLeftOut = false;
    CDaoSql sql = GetDefaultSQL();
    if (!sql.text.startsWith(kSelectAll)) {
        // Left as it was for the full read.
        GetStation() = filters;
        return -1;
    }
    const bool olderForm = UsesOlderForm();
    sql.text = QStringLiteral("SELECT ") + CStationsTable::ShownColumnList(olderForm) + sql.text.mid(8);
    EnsureDatabase();
    std::vector<std::unique_ptr<dao::CDaoDatabase>> connections;
    const std::vector<CDaoSql> partSql = ReadParts(sql, maxCount, connections);
    // Stepped row by row: no copy of the whole result is made first, and no column the list does not show is read.
    // The reader may step each part on a thread of its own (unless the engine was built without thread support);
    // the part's connection is then used by that thread alone until the read ends.
    struct CPart
    {
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt{nullptr, sqlite3_finalize};
        sqlite3* handle = nullptr;
        CStationsTable::CReadCache cache;
        int read = 0;
    };
    std::vector<CPart> parts(partSql.size());
    CStationsTable::CSharedDates dates;
    const auto prepare = [&](size_t i, const CDaoSql& statement) {
        dao::CDaoDatabase& database = i == 0 ? *m_pDatabase : *connections[i - 1];
        parts[i].stmt.reset(database.Prepare(statement));
        parts[i].handle = database.GetHandle();
    };
    try {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts.size() > 1)
                parts[i].cache.shared = &dates;
            prepare(i, partSql[i]);
        }
    } catch (const dao::CDaoException&) {
        if (parts.size() == 1)
            throw;
        // The statement of a part that could not be prepared: the read runs whole on this connection.
        parts.clear();
        parts.resize(1);
        prepare(0, sql);
    }
    for (CPart& part : parts)
        part.cache.wallClockDates = m_wallClockDates;
    std::vector<CRowNext> nexts;
    for (CPart& part : parts) {
        nexts.push_back([&part, maxCount, olderForm](CStation& row) {
            if (maxCount > 0 && part.read >= maxCount)
                return false;
            const int rc = sqlite3_step(part.stmt.get());
            if (rc == SQLITE_DONE)
                return false;
            if (rc != SQLITE_ROW)
                throw dao::CDaoException(sqlite3_extended_errcode(part.handle),
                                         QString::fromUtf8(sqlite3_errmsg(part.handle)));
            // Every shown column is written for each row; the log-in is all that the row's last use could leave.
            CStationsTable::ReadShownColumns(part.stmt.get(), row, olderForm, part.cache);
            row.m_olderForm = olderForm;
            row.m_shownColumnsOnly = true;
            row.m_userName.clear();
            row.m_password.clear();
            // The log-in's user is in the comment (the row's log-in icon); its password waits for the full read.
            row.ParseComment();
            ++part.read;
            return true;
        });
    }
    return reader(nexts, sqlite3_threadsafe() != 0);
}

std::vector<CDaoSql> CStationsRecordSet1::ReadParts(const CDaoSql& sql, int maxCount,
                                                    std::vector<std::unique_ptr<dao::CDaoDatabase>>& connections)
{
    sqlite3* const handle = m_pDatabase->GetHandle();
    // Only a read in any order of a whole result splits, and only where a second connection sees what this one
    // sees: a file (not a memory database) with no transaction of this connection open.
    const char* file = sqlite3_db_filename(handle, "main");
    if (!m_orderLeftOut || maxCount > 0 || sqlite3_threadsafe() == 0 || !sqlite3_get_autocommit(handle) || !file ||
        !*file)
        return {sql};
    try {
        // Each end on its own: the engine finds a lone min() or max() of the row numbers at once, where the two
        // together make it scan the table.
        sqlite3_stmt* range = m_pDatabase->Prepare(
            CDaoSql(QStringLiteral("SELECT (SELECT min(rowid) FROM Stations), (SELECT max(rowid) FROM Stations)")));
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(range, sqlite3_finalize);
        if (sqlite3_step(range) != SQLITE_ROW || sqlite3_column_type(range, 0) == SQLITE_NULL)
            return {sql};
        const qint64 first = sqlite3_column_int64(range, 0);
        const qint64 last = sqlite3_column_int64(range, 1);
        // A part a core, the list's own thread left one (two at least, eight at most), each of at least
        // kMinRowsPerPart row numbers.
        const int cores = int(std::thread::hardware_concurrency());
        const int partCount =
            int(std::min<qint64>(std::clamp(cores - 1, 2, kMaxParts), (last - first + 1) / kMinRowsPerPart));
        if (partCount < 2)
            return {sql};
        // The parts cover equal spans of the row numbers; the first reaches down to the lowest, the last up to the
        // highest, so that every row (one added meanwhile too) falls in one part only.
        const QString joint =
            sql.text.contains(QLatin1String(" WHERE (")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        const qint64 span = (last - first + 1) / partCount;
        std::vector<CDaoSql> parts;
        for (int i = 0; i < partCount; ++i) {
            const qint64 from = i == 0 ? std::numeric_limits<qint64>::min() : first + span * i;
            const qint64 to = i == partCount - 1 ? std::numeric_limits<qint64>::max() : first + span * (i + 1) - 1;
            CDaoSql part(sql);
            part.Append(joint + QStringLiteral("rowid BETWEEN ? AND ?"), {from, to});
            parts.push_back(part);
        }
        for (int i = 1; i < partCount; ++i) {
            auto connection = std::make_unique<CBaseDatabase>();
            connection->Open(m_pDatabase->GetName(), false, true);
            connections.push_back(std::move(connection));
        }
        return parts;
    } catch (const dao::CDaoException&) {
        // A connection that cannot open (a locked file): the read runs whole on this one.
        connections.clear();
        return {sql};
    }
}

void CStationsRecordSet1::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    CStation& s = m_station;
    CStationsTable::Exchange(fx, s, UsesOlderForm());

    // The stored comment keeps the log-in's user; its password lives in the secret store.
    s.m_userName.clear();
    s.m_password.clear();
    s.ParseComment();
    if (!s.GetUserName().isEmpty() && s.GetPassword().isEmpty() && !s.m_id.isEmpty())
        s.SetPasswordFromStore(stations::GetStationServices().readSecret(StationPasswordKey(s.m_id)));
}

void CStationsRecordSet1::StoreLogin(const CStation& station)
{
    if (station.m_id.isEmpty())
        return;
    CStation parsed(station);
    parsed.ParseComment();
    // A log-in whose password was cleared removes the stored one (an empty secret is a removal), else it would
    // come back on the next read. A station without a log-in costs the secret store nothing.
    if (!parsed.HasNoLogin())
        stations::GetStationServices().writeSecret(StationPasswordKey(station.m_id), parsed.GetPassword());
}

bool CStationsRecordSet1::RunRowStatement(const QString& sql, const QVariantList& values, OnError onError,
                                          const QString& context, long* affected, dao::CDaoDatabase* database)
{
    return RunStatement(CDaoSql(sql, values), affected, onError, context, database);
}

bool CStationsRecordSet1::FindByURL(const QString& url, CStation* station, bool partMatch)
{
    if (url.isEmpty())
        return false;
    m_statement = partMatch
        ? CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE URL") + kLikeContains, {dao::ContainsPattern(url)})
        : CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE URL=?"), {url});
    try {
        Open();
        const bool found = !IsEmpty();
        if (found && station)
            *station = m_station;
        Close();
        return found;
    } catch (const dao::CDaoException&) {
        Close();
        return false;
    }
}

bool CStationsRecordSet1::StationExists(const CStation& station, bool ask)
{
    m_statement =
        CDaoSql(QStringLiteral("SELECT * FROM Stations WHERE URL=? OR Name=?"), {station.m_url, station.m_name});
    try {
        Open();
        bool exists = !IsEmpty();
        if (exists && ask) {
            const QString question =
                FillFormat(stations::StationText(stations::L_MESS_STATION_ALREADY_IN_DATABASE),
                           {FillFormat(QStringLiteral("\nName: %s\nCountry: %s\nURL: %s\n"),
                                       {m_station.m_name, m_station.m_country, m_station.GetFirstURL()})});
            if (stations::GetStationServices().askYesNoCancel(question) == stations::IDYES)
                exists = false;
        }
        Close();
        return exists;
    } catch (const dao::CDaoException& error) {
        Close();
        return ReportError(error, QStringLiteral("Failed to check if station exists"));
    }
}

CDaoSql CStationsRecordSet1::InsertStation(const CStation& s)
{
    return CStationsTable::InsertStatement(s, UsesOlderForm());
}

bool CStationsRecordSet1::AddStation(CStation& station, bool addToFavorites, bool announce)
{
    if (station.m_id.isEmpty() || station.m_name.isEmpty() || station.m_url.isEmpty())
        return false;
    if (announce && StationExists(station, true))
        return false;
    m_bShowErrors = announce;
    station.SetDateAddedNow();
    if (!RunStatement(InsertStation(station), nullptr, OnError::Report, QStringLiteral("Failed to add new station")))
        return false;
    StoreLogin(station);
    stations::GetStationServices().logInfo(QStringLiteral("New Station Added"));
    if (addToFavorites)
        AddToFavorites(station, false);
    if (announce)
        stations::GetStationServices().showInformation(
            FillFormat(stations::StationText(stations::L_MESS_STATION_ADDED), {station.m_name}));
    return true;
}

long CStationsRecordSet1::AddToFavorites(CStation& station, bool /*askOnline*/)
{
    if (station.m_favorite == 0)
        station.m_favorite = stations::kRootFavoriteValue;
    long affected = 0;
    if (!RunRowStatement(QStringLiteral("UPDATE Stations SET Favorite=? WHERE ID=?"),
                         {station.m_favorite, station.m_id}, OnError::Report,
                         QStringLiteral("Failed to add station to favorites"), &affected))
        return 0;
    if (affected > 0)
        stations::GetStationServices().postToMainWindow(stations::UM_FAV_FOLDERS_CHANGED);
    return affected;
}

bool CStationsRecordSet1::RemoveFromFavorites(const CStation& station)
{
    long affected = 0;
    if (!RunRowStatement(QStringLiteral("UPDATE Stations SET Favorite=0 WHERE ID=?"), {station.m_id}, OnError::Report,
                         QStringLiteral("Failed to delete station from favorites"), &affected))
        return false;
    if (affected > 0)
        stations::GetStationServices().postToMainWindow(stations::UM_FAV_FOLDERS_CHANGED);
    return affected > 0;
}

bool CStationsRecordSet1::SetBitrate(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Bitrate=? WHERE ID=?"), {s.m_bitrate, s.m_id});
}

bool CStationsRecordSet1::SetPlayed(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Played=? WHERE ID=?"), {quint32(s.m_played), s.m_id});
}

bool CStationsRecordSet1::SetCompressorLevel(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET CompressorLevel=? WHERE ID=?"),
                           {quint32(s.m_compressorLevel), s.m_id});
}

bool CStationsRecordSet1::SetState(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET State=? WHERE ID=?"), {s.m_state, s.m_id});
}

bool CStationsRecordSet1::SetWebSite(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET WebSite=? WHERE ID=?"), {s.m_webSite, s.m_id});
}

bool CStationsRecordSet1::SetComment(const CStation& s)
{
    if (!RunRowStatement(QStringLiteral("UPDATE Stations SET Comment=? WHERE ID=?"), {s.GetStorableComment(), s.m_id}))
        return false;
    StoreLogin(s);
    return true;
}

bool CStationsRecordSet1::SetScheduled(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Scheduled=? WHERE ID=?"), {s.m_scheduled, s.m_id});
}

bool CStationsRecordSet1::UpdateStationShort(const CStation& s, dao::CDaoDatabase* database)
{
    long affected = 0;
    return RunStatement(CStationsTable::UpdateStatement(CStationsTable::kUpdateShort, s, UsesOlderForm()), &affected,
                        OnError::Report, QString(), database) &&
        affected > 0;
}

bool CStationsRecordSet1::UpdateStation(const CStation& s, bool full)
{
    return RunUpdate(s, full, QString());
}

bool CStationsRecordSet1::RunUpdate(const CStation& s, bool full, const QString& context)
{
    long affected = 0;
    const auto columns = full ? CStationsTable::kUpdateFull : CStationsTable::kUpdateBasic;
    if (!RunStatement(CStationsTable::UpdateStatement(columns, s, UsesOlderForm()), &affected, OnError::Report,
                      context))
        return false;
    if (full)
        StoreLogin(s);
    return affected > 0;
}

bool CStationsRecordSet1::UpdateLogo(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Logo=? WHERE ID=?"), {s.m_logo, s.m_id}, OnError::Report,
                           QStringLiteral("Failed to add station logo"));
}

bool CStationsRecordSet1::SetURL(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET URL=? WHERE ID=?"), {s.m_url, s.m_id});
}

bool CStationsRecordSet1::SetDSPPlugin(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET DSPPlugin=? WHERE ID=?"), {s.m_dspPlugin, s.m_id});
}

bool CStationsRecordSet1::SetAndEnableDSPPlugin(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET DSPPlugin=?, DSPPluginEnabled=1 WHERE ID=?"),
                           {s.m_dspPlugin, s.m_id});
}

bool CStationsRecordSet1::EnableDSPPlugin(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET DSPPluginEnabled=? WHERE ID=?"),
                           {s.m_dspPluginEnabled != 0 ? 1 : 0, s.m_id});
}

bool CStationsRecordSet1::SetStateText(const CStation& s)
{
    // The state is a number column: it is written as a number, and a failure is answered as one.
    return RunRowStatement(QStringLiteral("UPDATE Stations SET State=? WHERE ID=?"), {quint32(s.m_state), s.m_id});
}

bool CStationsRecordSet1::DeleteStation(const CStation& s, dao::CDaoDatabase* database)
{
    long affected = 0;
    if (!RunRowStatement(QStringLiteral("DELETE FROM Stations WHERE ID=?"), {s.m_id}, OnError::Report,
                         QStringLiteral("Failed to delete Station"), &affected, database) ||
        affected == 0)
        return false;
    // A deleted station's stream password does not outlive it in the secret store.
    CStation parsed(s);
    parsed.ParseComment();
    if (!parsed.HasNoLogin())
        stations::GetStationServices().writeSecret(StationPasswordKey(s.m_id), QString());
    return true;
}

bool CStationsRecordSet1::ClearState(const CStation& station)
{
    CStation copy(station);
    copy.m_state = 0;
    return SetState(copy);
}

bool CStationsRecordSet1::SetPreset(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Preset=? WHERE ID=?"), {s.m_preset, s.m_id},
                           OnError::Report, QStringLiteral("Failed to add preset"));
}

bool CStationsRecordSet1::ClearPreset(const CStation& s)
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Preset=0 WHERE ID=?"), {s.m_id}, OnError::Report,
                           QStringLiteral("Failed to delete preset"));
}

bool CStationsRecordSet1::ResetPlayed()
{
    return RunRowStatement(QStringLiteral("UPDATE Stations SET Played=0 WHERE Played<>0"), {});
}

bool CStationsRecordSet1::Rename(const char* column, const QString& oldName, const QString& newName,
                                 const QString& context)
{
    const QString c = QString::fromLatin1(column);
    return RunRowStatement(QStringLiteral("UPDATE Stations SET %1=? WHERE %1=?").arg(c), {newName, oldName},
                           OnError::Report, context);
}

bool CStationsRecordSet1::RenameRegion(const QString& oldName, const QString& newName)
{
    return Rename("Region", oldName, newName, QStringLiteral("Failed to rename Region"));
}

bool CStationsRecordSet1::RenameCountry(const QString& oldName, const QString& newName)
{
    return Rename("Country", oldName, newName, QStringLiteral("Failed to rename Country"));
}

bool CStationsRecordSet1::RenameNetwork(const QString& oldName, const QString& newName)
{
    return Rename("Network", oldName, newName, QStringLiteral("Failed to rename Network"));
}

int CStationsRecordSet1::ImportStations(CBaseStations<CStation>& list, IImportProgress* progress)
{
    m_importFailures = 0;
    m_importError.clear();
    CBaseDatabase db;
    try {
        db.Open(GetDefaultDBName(), false, false);
        // One transaction for the whole list: thousands of rows are written at once, not synced one by one.
        db.Execute(CDaoSql("BEGIN"));
    } catch (const dao::CDaoException& error) {
        ReportError(error, QStringLiteral("Failed to add new station"));
        m_importFailures = list.GetSize();
        return 0;
    }
    if (progress) {
        progress->SetProgressRange(1, list.GetSize());
        progress->SetStatusText(QStringLiteral("Importing..."));
    }
    int added = 0;
    int updated = 0;
    int deleted = 0;
    int done = 0;
    auto insert = [&](CStation& station) {
        station.SetDateAddedNow();
        try {
            db.Execute(InsertStation(station), dao::dbFailOnError);
            StoreLogin(station);
            ++added;
        } catch (const dao::CDaoException& error) {
            ++m_importFailures;
            ReportDaoException(error, QStringLiteral("Failed to add new station"), &m_importError, false);
        }
    };
    for (CStation* station : list) {
        if (progress && progress->TakeCancelRequest())
            break;
        if (station->IsNew())
            station->m_id = MakeStationID(*station);
        switch (stations::ListActionOf(station->m_actionText)) {
        case stations::EListAction::Insert: insert(*station); break;
        case stations::EListAction::Delete:
            if (DeleteStation(*station, &db))
                ++deleted;
            break;
        case stations::EListAction::Modify:
            if (UpdateStationShort(*station, &db))
                ++updated;
            else
                insert(*station);
            break;
        case stations::EListAction::Other: break;
        }
        ++done;
        if (progress) {
            progress->SetStatusText(QStringLiteral("Station %1 of %2").arg(done).arg(list.GetSize()));
            progress->SetProgressPos(done);
        }
    }
    try {
        db.Execute(CDaoSql("COMMIT"));
    } catch (const dao::CDaoException& error) {
        ReportError(error, QStringLiteral("Failed to add new station"));
        m_importFailures += added + updated + deleted;
        return 0;
    }
    return added + updated + deleted;
}

int CStationsRecordSet1::ImportIntoFavFolders(CBaseStations<CStation>& list, const CFavFolders& sourceFolders,
                                              IImportProgress* progress)
{
    if (progress) {
        progress->SetProgressRange(1, list.GetSize());
        progress->SetStatusText(QStringLiteral("Importing..."));
    }
    CFavFolders localFolders(true);
    CFavFoldersRecordSet folderSet;
    folderSet.LoadFolders(localFolders, false);

    int stored = 0;
    int done = 0;
    for (CStation* station : list) {
        if (progress && progress->TakeCancelRequest())
            break;
        ++done;
        // The ID is made again from the first URL whatever the source said, so that a station from another
        // database finds the row made here from the same URL instead of becoming a second row of it.
        station->m_id = MakeStationID(*station);
        if (progress)
            progress->SetStatusText(QStringLiteral("Adding Station %1 of %2").arg(done).arg(list.GetSize()));
        if (station->m_favorite != 0) {
            const CFavFolder* source = sourceFolders.FindByID(quint32(station->m_favorite));
            const CFavFolder* local = source ? localFolders.FindByName(source->m_name) : nullptr;
            if (local)
                station->m_favorite = int(local->m_favID);
        }
        // A station outside any folder goes to the root folder, which its stations mark with -1.
        if (station->m_favorite == 0)
            station->m_favorite = stations::kRootFavoriteValue;
        if (AddToFavorites(*station, false) > 0 || AddStation(*station, false, false))
            ++stored;
        if (progress)
            progress->SetProgressPos(done);
    }
    return stored;
}
