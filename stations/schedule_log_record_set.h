// Table ScheduleLog of the external database: one line per schedule that was carried out, written, read and
// cleared. Every value is bound; the time is a typed date whatever the user's locale.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"
#include "stations/schedule_log.h"

class CScheduleLogRecordSet : public CBaseRecordSet
{
public:
    explicit CScheduleLogRecordSet(dao::CDaoDatabase* database = nullptr);

    // A line without station ID or a valid time is not written.
    bool AddLogEntry(const CScheduleLog& log);
    bool DeleteAllLogs();
    // The lines of the current-row record's station, or all when it names none.
    bool GetLogs(QList<CScheduleLog>& logs);

    CScheduleLog m_log;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
