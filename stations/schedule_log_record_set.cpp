/*
 * Writes, lists and clears the schedule log. Listing is steered by m_log: its station ID, when
 * filled, narrows the query, and fetched fields land in the same object. Adding and clearing use
 * statements of their own.
 */
#include "stations/schedule_log_record_set.h"

#include "core/settings/app_folders.h"
#include "stations/record_set_rows.h"

CScheduleLogRecordSet::CScheduleLogRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = kDatabaseExternal;
}

dao::CDaoSql CScheduleLogRecordSet::GetDefaultSQL()
{
    if (!m_log.m_stationID.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT * FROM ScheduleLog WHERE StationID=?"), {m_log.m_stationID});
    // Neither statement has an ORDER BY, so callers cannot count on the lines coming in time
    // order.
    return dao::CDaoSql("SELECT * FROM ScheduleLog");
}

void CScheduleLogRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("StationID"), m_log.m_stationID);
    dao::DFX_DateTime(fx, QStringLiteral("StartTime"), m_log.m_startTime);
    dao::DFX_Text(fx, QStringLiteral("StationName"), m_log.m_stationName);
    dao::DFX_Text(fx, QStringLiteral("Log"), m_log.m_log);
}

bool CScheduleLogRecordSet::AddLogEntry(const CScheduleLog& log)
{
    // A refused line returns before any statement runs and leaves m_log as it was.
    if (log.m_stationID.isEmpty() || !log.m_startTime.isValid())
        return false;
    const dao::CDaoSql sql(QStringLiteral("INSERT INTO ScheduleLog (StationID,StartTime,StationName,Log) VALUES(?,?,?,?)"),
                           {log.m_stationID, log.m_startTime, log.m_stationName, log.m_log});
    if (!RunStatement(sql, nullptr, OnError::Report, QStringLiteral("Failed to add new schedule log")))
        return false;
    // The buffer takes over the line only once it is stored. Its station ID is then the filter for
    // the next query built from this object.
    m_log = log;
    return true;
}

bool CScheduleLogRecordSet::DeleteAllLogs()
{
    return RunStatement(dao::CDaoSql("DELETE FROM ScheduleLog"), nullptr, OnError::Report,
                        QStringLiteral("Failed to delete all schedule logs"));
}

bool CScheduleLogRecordSet::GetLogs(QList<CScheduleLog>& logs)
{
    return ReadRecordSetRows(*this, m_log, logs, QStringLiteral("Failed to load the schedule log"));
}
