// The tables of the external database that hold schedules, their recurrence rules and the schedule log. Text
// columns ignore case as the rest of the program's tables do; dates are the date text of the database layer, so
// they compare in time order. Each statement is "IF NOT EXISTS": running it on a complete file changes nothing.
#pragma once

#include <QtCore/QString>

class CScheduleTables
{
public:
    // Makes the file (when missing) and the tables it lacks; false with `error` filled when that fails.
    static bool Create(const QString& path, QString* error = nullptr);
};
