// The words a schedule stores for what it does and what happens when it ends, their type codes (1 to 5, the
// dialogs' item data) and language keys, and the one rule that turns a schedule's span into whole minutes. Words
// compare exactly (case matters); a code or word outside the tables gives an empty text or 0.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace schedules {

constexpr int kFirstActionCode = 1;
constexpr int kLastActionCode = 5;

inline constexpr char kActionRecordSplit[] = "PlayAndRecordSplit";
inline constexpr char kActionRecordNoSplit[] = "PlayAndRecordNoSplit";
inline constexpr char kActionPlayOnly[] = "PlayOnly";
inline constexpr char kActionRecordOnlySplit[] = "RecordOnlySplit";
inline constexpr char kActionRecordOnlyNoSplit[] = "RecordOnlyNoSplit";

inline constexpr char kEndActionNone[] = "NoAction";
inline constexpr char kEndActionCloseApp[] = "CloseApp";
inline constexpr char kEndActionShutdown[] = "Shutdown";
inline constexpr char kEndActionSuspend[] = "Suspend";
inline constexpr char kEndActionHibernate[] = "Hibernate";

// Type codes 1 to 5 of the tables; anything else gives an empty text.
QString GetActionWord(int code);
QString GetActionTitleKey(int code);
QString GetEndActionWord(int code);
QString GetEndActionTitleKey(int code);
// 0 for a word that is none of the five.
int GetActionCode(const QString& word);
int GetEndActionCode(const QString& word);
// The titles in the language of the program (empty for an unknown word).
QString GetActionTitle(const QString& word);
QString GetEndActionTitle(const QString& word);

// The span end - start in whole minutes: half a second is added (subtracted for a negative span) before the
// fraction is cut off, so 59 min 59.6 s counts as 60 and 59 min 59.4 s as 59. Null dates give 0.
int DurationMinutes(const QDateTime& start, const QDateTime& end);

} // namespace schedules
