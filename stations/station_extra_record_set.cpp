/*
 * Reads and writes StationExtra rows through one record, m_extra, whose ID filters a query and
 * whose fields take each row read. Insert, update and delete bind their values and share one path,
 * Run, which makes the table if needed, runs the statement and then reloads the application's
 * list. That reload comes back here through GetExtras, which reads without going through Run, so
 * the two classes do not call each other endlessly.
 */
#include "stations/station_extra_record_set.h"

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "stations/record_set_rows.h"
#include "stations/station_extras.h"

namespace {

// StationID carries no unique key, so inserting one ID twice leaves two rows. NOCASE lets a
// look-up for "ab1" find "AB1".
const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS StationExtra (StationID TEXT COLLATE NOCASE, "
                                 "StationName TEXT COLLATE NOCASE, TagFormat TEXT)";

} // namespace

CStationExtraRecordSet::CStationExtraRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = kDatabaseExternal;
}

bool CStationExtraRecordSet::CreateTable(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No external database file is set.");
        return false;
    }
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        db.Execute(QString::fromLatin1(kCreateTable));
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}

// Files made before the formats were kept lack the table: it is added rather than failing every look-up.
bool CStationExtraRecordSet::EnsureTable()
{
    // No error text is asked for and the callers ignore the result: when the table cannot be made,
    // the statement or query that follows is what fails.
    return CreateTable(GetDefaultDBName());
}

dao::CDaoSql CStationExtraRecordSet::GetDefaultSQL()
{
    // An ID left in m_extra narrows the next query to that station; an empty one selects the whole
    // table.
    if (!m_extra.m_stationID.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT * FROM StationExtra WHERE StationID=?"), {m_extra.m_stationID});
    return dao::CDaoSql("SELECT * FROM StationExtra");
}

void CStationExtraRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("StationID"), m_extra.m_stationID);
    dao::DFX_Text(fx, QStringLiteral("StationName"), m_extra.m_stationName);
    dao::DFX_Text(fx, QStringLiteral("TagFormat"), m_extra.m_tagFormat);
}

bool CStationExtraRecordSet::Run(const CStationExtra& extra, const dao::CDaoSql& sql, const QString& context)
{
    if (extra.m_stationID.isEmpty())
        return false;
    EnsureTable();
    const bool ran = RunStatement(sql, nullptr, OnError::Report, context);
    // Load takes the list's mutex, which is not recursive, so no caller may hold it here.
    CStationExtras::App().Load();
    return ran;
}

bool CStationExtraRecordSet::DeleteExtra(const CStationExtra& extra)
{
    return Run(extra, dao::CDaoSql(QStringLiteral("DELETE FROM StationExtra WHERE StationID=?"), {extra.m_stationID}),
               QStringLiteral("Failed to delete station extra"));
}

bool CStationExtraRecordSet::UpdateExtra(const CStationExtra& extra)
{
    // Changes the format in every row with this ID; the stored name stays as it was inserted.
    return Run(extra,
               dao::CDaoSql(QStringLiteral("UPDATE StationExtra SET TagFormat=? WHERE StationID=?"),
                            {extra.m_tagFormat, extra.m_stationID}),
               QStringLiteral("Failed to update station extra"));
}

bool CStationExtraRecordSet::InsertExtra(const CStationExtra& extra)
{
    const bool ran = Run(extra,
                         dao::CDaoSql(QStringLiteral("INSERT INTO StationExtra (StationID,StationName,TagFormat) "
                                                     "VALUES(?,?,?)"),
                                      {extra.m_stationID, extra.m_stationName, extra.m_tagFormat}),
                         QStringLiteral("Failed to add new station extra"));
    if (ran)
        m_extra = extra;
    return ran;
}

bool CStationExtraRecordSet::GetExtras(const QString& stationID, QList<CStationExtra>& extras)
{
    EnsureTable();
    // The ID must be set before the read, because GetDefaultSQL builds its filter from it.
    m_extra = CStationExtra();
    m_extra.m_stationID = stationID;
    return ReadRecordSetRows(*this, m_extra, extras, QStringLiteral("Failed to load the station extras"));
}
