/*
 * Reads and deletes recurrence rules. The row buffer m_rule plays two parts: its content when a
 * query is built picks the rows, and fetched fields are written into it. GetRule prepares it for a
 * lookup by ID and goes on through GetRules, while DeleteRule binds its own arguments and leaves
 * it alone.
 */
#include "stations/recurring_schedule_record_set.h"

#include "core/settings/app_folders.h"
#include "stations/record_set_rows.h"

CRecurringScheduleRecordSet::CRecurringScheduleRecordSet(dao::CDaoDatabase* database)
    : CBaseRecordSet(database)
{
    m_nDefaultType = dao::dbOpenSnapshot;
    m_nDatabaseIndex = kDatabaseExternal;
}

dao::CDaoSql CRecurringScheduleRecordSet::GetDefaultSQL()
{
    // The station wins: with both texts filled the ID is ignored, so a lookup by ID needs an empty
    // station.
    if (!m_rule.m_stationID.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT * FROM RecurringSchedules WHERE StationID=?"), {m_rule.m_stationID});
    if (!m_rule.m_id.isEmpty())
        return dao::CDaoSql(QStringLiteral("SELECT * FROM RecurringSchedules WHERE ID=?"), {m_rule.m_id});
    return dao::CDaoSql("SELECT * FROM RecurringSchedules");
}

void CRecurringScheduleRecordSet::DoFieldExchange(dao::CDaoFieldExchange& fx)
{
    dao::DFX_Text(fx, QStringLiteral("ID"), m_rule.m_id);
    dao::DFX_Text(fx, QStringLiteral("StationID"), m_rule.m_stationID);
    dao::DFX_Text(fx, QStringLiteral("RecurringType"), m_rule.m_recurringType);
    dao::DFX_Long(fx, QStringLiteral("RecordEveryDays"), m_rule.m_recordEveryDays);
    dao::DFX_Text(fx, QStringLiteral("DaysOfWeek"), m_rule.m_daysOfWeek);
    dao::DFX_Text(fx, QStringLiteral("DaysOfMonth"), m_rule.m_daysOfMonth);
    dao::DFX_Bool(fx, QStringLiteral("ExcludeWeekends"), m_rule.m_excludeWeekends);
    dao::DFX_Long(fx, QStringLiteral("EndNumRecordings"), m_rule.m_endNumRecordings);
    dao::DFX_DateTime(fx, QStringLiteral("EndDate"), m_rule.m_endDate);
    // The kind is no column; it is derived after the text has been exchanged, so "2" and "weekly"
    // both become Weekly (2).
    m_rule.m_kind = CRecurringSchedule::KindFromText(m_rule.m_recurringType);
}

bool CRecurringScheduleRecordSet::DeleteRule(const QString& stationID, const QString& ruleID)
{
    return RunStatement(dao::CDaoSql(QStringLiteral("DELETE FROM RecurringSchedules WHERE StationID=? AND ID=?"),
                                     {stationID, ruleID}),
                        nullptr, OnError::Report, QStringLiteral("Failed to delete recurring schedule"));
}

bool CRecurringScheduleRecordSet::GetRules(QList<CRecurringSchedule>& rules)
{
    return ReadRecordSetRows(*this, m_rule, rules, QStringLiteral("Failed to load recurring schedules"));
}

bool CRecurringScheduleRecordSet::GetRule(const QString& ruleID, CRecurringSchedule& rule)
{
    // The station must be cleared too, or GetDefaultSQL would select by it and never reach the ID.
    m_rule.Reset(true);
    m_rule.m_id = ruleID;
    QList<CRecurringSchedule> rules;
    // With an empty ID the query would have no WHERE and could return some unrelated rule. On
    // false, rule keeps its old content.
    if (ruleID.isEmpty() || !GetRules(rules) || rules.isEmpty())
        return false;
    rule = rules.first();
    return true;
}
