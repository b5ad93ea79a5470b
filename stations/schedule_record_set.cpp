/*
 * Finds, lists, changes and deletes stored schedules. The content of m_schedule selects the query:
 * valid start and end ask for overlaps, otherwise the station ID, if filled, narrows a listing.
 * AdvanceSchedule moves a repeating schedule by its rule and hands it to UpdateSchedule, which may
 * run FindOverlap before it writes. Rules live in their own table, so advancing and deleting open
 * a second record set on the same database path.
 */
#include "stations/schedule_record_set.h"

#include "audio/stream_services.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "stations/record_set_rows.h"
#include "stations/recurring_schedule_record_set.h"
#include "stations/station_services.h"

namespace {

// The listing's columns; each one DoFieldExchange reads has to be named here.
const QString kColumns = QStringLiteral("StationName,StationID,StartTime,EndTime,Action,RecurringID");

} // namespace

CScheduleRecordSet::CScheduleRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = kDatabaseExternal;
}

dao::CDaoSql CScheduleRecordSet::GetDefaultSQL()
{
    // Tested before the station, so the overlap query covers all stations. Both comparisons are
    // strict: for a window of 10:00 to 11:00 a row of 10:30 to 12:00 matches, but one starting at
    // 11:00 does not.
    if (m_schedule.IsUsable()) {
        // Any overlap, not only a schedule lying wholly inside the window.
        return dao::CDaoSql(QStringLiteral("SELECT * FROM Schedules WHERE StartTime < ? AND EndTime > ?"),
                            {m_schedule.m_endTime, m_schedule.m_startTime});
    }
    if (m_schedule.m_stationID.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT %1 FROM Schedules ORDER BY StartTime DESC").arg(kColumns));
    return dao::CDaoSql(QStringLiteral("SELECT %1 FROM Schedules WHERE StationID=? ORDER BY StartTime DESC").arg(kColumns),
                        {m_schedule.m_stationID});
}

void CScheduleRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("StationID"), m_schedule.m_stationID);
    dao::DFX_DateTime(fx, QStringLiteral("StartTime"), m_schedule.m_startTime);
    dao::DFX_DateTime(fx, QStringLiteral("EndTime"), m_schedule.m_endTime);
    dao::DFX_Text(fx, QStringLiteral("Action"), m_schedule.m_action);
    // Only the rule's ID is stored with a schedule; m_recurrence is not filled here, which is why
    // AdvanceSchedule may have to look the rule up.
    dao::DFX_Text(fx, QStringLiteral("RecurringID"), m_schedule.m_recurringID);
    dao::DFX_Text(fx, QStringLiteral("StationName"), m_schedule.m_stationName);
}

bool CScheduleRecordSet::FindOverlap(const CSchedule& schedule, QString* stationName, const QString& ignoreStationID,
                                     const QDateTime& ignoreStart)
{
    if (!schedule.IsUsable())
        return false;
    // Sets the window GetDefaultSQL binds. Inside the loop m_schedule is the fetched row, no
    // longer the caller's schedule.
    m_schedule = schedule;
    bool found = false;
    try {
        Open(dao::dbOpenSnapshot);
        for (; !IsEOF(); MoveNext()) {
            // Station and start must both match, so another schedule of the same station still
            // counts as an overlap. An empty ignoreStationID exempts nothing.
            const bool own = !ignoreStationID.isEmpty() && m_schedule.m_stationID == ignoreStationID &&
                m_schedule.m_startTime == ignoreStart;
            if (!own) {
                found = true;
                if (stationName)
                    *stationName = m_schedule.m_stationName;
                break;
            }
        }
        Close();
    } catch (const dao::CDaoException&) {
        // Open itself may have thrown, so there may be nothing to close.
        if (IsOpen())
            Close();
        return false;
    }
    return found;
}

bool CScheduleRecordSet::UpdateSchedule(const CSchedule& schedule, const QDateTime& oldStart, bool checkOverlap)
{
    if (!schedule.IsUsable())
        return false;
    if (checkOverlap && !streams::StreamSettings().IsAllowMultipleStreams()) {
        QString other;
        if (FindOverlap(schedule, &other, schedule.m_stationID, oldStart)) {
            stations::GetStationServices().showMessage(
                stations::StationText(QStringLiteral("L_MESS_ALREADY_SCHEDULED2")).arg(other));
            return false;
        }
    }
    // StartTime is both a new value and part of the row's key: the first value bound is the new
    // start, the last the old one. Searching by the new start would miss the row whenever the
    // start has moved.
    const dao::CDaoSql sql(
        QStringLiteral("UPDATE Schedules SET StartTime=?, EndTime=?, Action=? WHERE StationID=? AND StartTime=?"),
        {schedule.m_startTime, schedule.m_endTime, schedule.m_action, schedule.m_stationID, oldStart});
    long affected = 0;
    if (!RunStatement(sql, &affected, OnError::Report, QStringLiteral("Failed to update schedule")))
        return false;
    m_schedule = schedule;
    // The statement ran but no row of this station started at oldStart; nothing changed, so no
    // reload is announced.
    if (affected == 0)
        return false;
    stations::GetStationServices().schedulesChanged();
    return true;
}

bool CScheduleRecordSet::AdvanceSchedule(CSchedule& schedule, const QDateTime& now)
{
    if (!schedule.IsUsable())
        return false;
    CRecurringSchedule rule = schedule.m_recurrence;
    // The schedule's own rule comes first. If the stored one cannot be found, the kind stays None,
    // the move below does nothing and the unchanged start ends the method.
    if (rule.m_kind == CRecurringSchedule::None && !schedule.m_recurringID.isEmpty()) {
        CRecurringScheduleRecordSet rules;
        rules.m_databasePath = m_databasePath;
        rules.m_bShowErrors = m_bShowErrors;
        rules.GetRule(schedule.m_recurringID, rule);
    }
    // Kept before the move, which changes the schedule in place: a daily schedule moved from
    // Monday 20:00 to Tuesday 20:00 is still stored under Monday's start.
    const QDateTime oldStart = schedule.m_startTime;
    rule.MoveToNextOccurrence(schedule, now);
    if (schedule.m_startTime == oldStart)
        return false;
    schedule.m_recurrence = rule;
    return UpdateSchedule(schedule, oldStart, true);
}

bool CScheduleRecordSet::DeleteSchedule(const CSchedule& schedule)
{
    if (!schedule.IsUsable())
        return false;
    const dao::CDaoSql sql(QStringLiteral("DELETE FROM Schedules WHERE StationID=? AND StartTime=?"),
                           {schedule.m_stationID, schedule.m_startTime});
    if (!RunStatement(sql, nullptr, OnError::Report, QStringLiteral("Failed to delete schedule")))
        return false;
    // The rule goes only after the row is gone, so a failed row delete leaves the schedule with
    // its rule.
    if (!schedule.m_recurringID.isEmpty()) {
        CRecurringScheduleRecordSet rules;
        rules.m_databasePath = m_databasePath;
        rules.m_bShowErrors = m_bShowErrors;
        rules.DeleteRule(schedule.m_stationID, schedule.m_recurringID);
    }
    stations::GetStationServices().schedulesChanged();
    return true;
}

bool CScheduleRecordSet::GetSchedules(QList<CSchedule>& schedules)
{
    // The listing statement: a usable current row would turn it into the overlap query.
    m_schedule.m_startTime = QDateTime();
    m_schedule.m_endTime = QDateTime();
    return ReadRecordSetRows(*this, m_schedule, schedules, QStringLiteral("Failed to load schedules"));
}
