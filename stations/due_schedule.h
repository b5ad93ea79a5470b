// What is written once a stored schedule came due and its station was started (or not): one schedule-log line
// ("Started for action <action>", or "Failed to connnect: <reason> for action <action>", spelled as the log
// always was), then the schedule moves on to its rule's next occurrence after `now`, or, without a rule, its row
// is deleted. The rule is the schedule's own, else the stored rule its recurrence ID names. The application
// hears of the changed schedules through the station services.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "stations/schedule.h"

namespace schedules {

inline constexpr char kLogStarted[] = "Started for action %1";
inline constexpr char kLogFailed[] = "Failed to connnect: %1 for action %2";

// False when the log line or the schedule's row could not be written (reported by the record sets).
bool FinishDueSchedule(CSchedule& schedule, bool started, const QString& failure,
                       const QDateTime& now = QDateTime::currentDateTime());

} // namespace schedules
