// Table Schedules of the external database: the stored schedules, read newest first, looked up by overlap,
// updated and deleted one row at a time. A row is the schedule's station ID with its start: an update or delete
// touches that row alone, never the station's other schedules. Every value is bound; dates are typed. After an
// update or delete that ran, the application is told to reload its upcoming schedules.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"
#include "stations/schedule.h"

class CScheduleRecordSet : public CBaseRecordSet
{
public:
    explicit CScheduleRecordSet(dao::CDaoDatabase* database = nullptr);

    // A stored schedule whose time overlaps the given one's (any overlap: it starts before the given end and ends
    // after the given start); `stationName` receives that row's station name. A row keyed by `ignoreStationID`
    // and `ignoreStart` (the schedule's own row before an update) does not count.
    bool FindOverlap(const CSchedule& schedule, QString* stationName, const QString& ignoreStationID = {},
                     const QDateTime& ignoreStart = {});
    // Stores the schedule's start, end and action in the row of its station that started at `oldStart`. With
    // `checkOverlap` and without "AllowMultipleStreams", an overlapping schedule is shown and nothing changes.
    bool UpdateSchedule(const CSchedule& schedule, const QDateTime& oldStart, bool checkOverlap);
    // A carried-out repeating schedule: moves it to its rule's next occurrence after `now` (its own rule, else the
    // stored rule its recurrence ID names) and stores the new times in its row. False when it does not repeat.
    bool AdvanceSchedule(CSchedule& schedule, const QDateTime& now = QDateTime::currentDateTime());
    // Removes the schedule's row and its recurrence rule.
    bool DeleteSchedule(const CSchedule& schedule);
    // Every row (of the current-row record's station when it names one), newest start first.
    bool GetSchedules(QList<CSchedule>& schedules);

    CSchedule m_schedule;

protected:
    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;
};
