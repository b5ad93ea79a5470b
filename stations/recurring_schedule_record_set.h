// Table RecurringSchedules of the external database: recurrence rules read by station or by ID, and deleted. A rule
// read from the table gets the kind its RecurringType text names, so a stored rule advances its schedule.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"
#include "stations/recurring_schedule.h"

class CRecurringScheduleRecordSet : public CBaseRecordSet
{
public:
    explicit CRecurringScheduleRecordSet(dao::CDaoDatabase* database = nullptr);

    bool DeleteRule(const QString& stationID, const QString& ruleID);
    // The rule with that ID; false when there is none (or the table cannot be read).
    bool GetRule(const QString& ruleID, CRecurringSchedule& rule);
    // Every rule of the current-row rule's station (or with its ID, or all).
    bool GetRules(QList<CRecurringSchedule>& rules);

    CRecurringSchedule m_rule;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
