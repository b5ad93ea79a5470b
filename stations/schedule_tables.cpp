/*
 * Creates the schedule database by running a fixed list of statements in order on the file at the
 * given path. The first database exception ends the run, and its description goes to the caller if
 * an error text was passed.
 */
#include "stations/schedule_tables.h"

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"

namespace {

// The index must follow the table it is built on. Column names have to match those the record sets
// exchange. A column added here does not reach a table that already exists, since its CREATE is
// then skipped.
const char* const kStatements[] = {
    "CREATE TABLE IF NOT EXISTS Schedules (StationID TEXT COLLATE NOCASE, StartTime TEXT, EndTime TEXT, "
    "Action TEXT, RecurringID TEXT COLLATE NOCASE, StationName TEXT COLLATE NOCASE)",
    "CREATE INDEX IF NOT EXISTS Schedules_StationID ON Schedules (StationID)",
    "CREATE TABLE IF NOT EXISTS ScheduleLog (StationID TEXT COLLATE NOCASE, StartTime TEXT, "
    "StationName TEXT COLLATE NOCASE, Log TEXT)",
    "CREATE TABLE IF NOT EXISTS RecurringSchedules (ID TEXT COLLATE NOCASE, StationID TEXT COLLATE NOCASE, "
    "RecurringType TEXT, RecordEveryDays INTEGER, DaysOfWeek TEXT, DaysOfMonth TEXT, ExcludeWeekends INTEGER, "
    "EndNumRecordings INTEGER, EndDate TEXT)",
};

} // namespace

bool CScheduleTables::Create(const QString& path, QString* error)
{
    try {
        dao::CDaoDatabase db;
        db.Create(path);
        for (const char* statement : kStatements)
            db.Execute(QString::fromLatin1(statement));
        return true;
    } catch (const dao::CDaoException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
}
