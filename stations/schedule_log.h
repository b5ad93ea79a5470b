// One line of the schedule log (table ScheduleLog).
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

class CScheduleLog
{
public:
    virtual ~CScheduleLog() = default;

    QString m_stationID;
    QDateTime m_startTime;
    QString m_stationName;
    QString m_log;
};
