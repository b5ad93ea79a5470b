/*
 * Translates between stored words, type codes and title keys for actions and end actions, and
 * rounds a schedule's length to minutes. Both word tables share the same helpers: Code searches by
 * word, Entry indexes by code, and Title chains the two before asking for the translated text.
 */
#include "stations/schedule_words.h"

#include <array>

#include "stations/station_services.h"

namespace schedules {

namespace {

struct CWord
{
    const char* word;
    const char* titleKey;
};

// The position sets the code, so PlayOnly, third in the list, is code 3. Reordering entries would
// change the meaning of codes already handed out.
constexpr std::array<CWord, 5> kActions{{
    {kActionRecordSplit, "L_ACTION_RECORD_SPLIT"},
    {kActionRecordNoSplit, "L_ACTION_RECORD_NO_SPLIT"},
    {kActionPlayOnly, "L_ACTION_PLAY_ONLY"},
    {kActionRecordOnlySplit, "L_ACTION_RECORD_ONLY_SPLIT"},
    {kActionRecordOnlyNoSplit, "L_ACTION_RECORD_ONLY_NO_SPLIT"},
}};

// NoAction is a real entry with code 1, distinct from the 0 an unknown word gives.
constexpr std::array<CWord, 5> kEndActions{{
    {kEndActionNone, "L_ACTION_END_NONE"},
    {kEndActionCloseApp, "L_ACTION_END_CLOSE_APP"},
    {kEndActionShutdown, "L_ACTION_END_SHUTDOWN"},
    {kEndActionSuspend, "L_ACTION_END_SUSPEND"},
    {kEndActionHibernate, "L_ACTION_END_HIBERNATE"},
}};

// The range check keeps code - 1 within 0 to 4. Code 0 gives null, which is how an unknown word
// ends as an empty title.
const CWord* Entry(const std::array<CWord, 5>& table, int code)
{
    return code >= kFirstActionCode && code <= kLastActionCode ? &table[size_t(code - 1)] : nullptr;
}

int Code(const std::array<CWord, 5>& table, const QString& word)
{
    for (size_t i = 0; i < table.size(); ++i) {
        if (word == QLatin1String(table[i].word))
            return int(i) + 1;
    }
    return 0;
}

QString Title(const std::array<CWord, 5>& table, const QString& word)
{
    const CWord* entry = Entry(table, Code(table, word));
    return entry ? stations::StationText(QString::fromLatin1(entry->titleKey)) : QString();
}

} // namespace

QString GetActionWord(int code)
{
    const CWord* entry = Entry(kActions, code);
    return entry ? QString::fromLatin1(entry->word) : QString();
}

QString GetActionTitleKey(int code)
{
    const CWord* entry = Entry(kActions, code);
    return entry ? QString::fromLatin1(entry->titleKey) : QString();
}

QString GetEndActionWord(int code)
{
    const CWord* entry = Entry(kEndActions, code);
    return entry ? QString::fromLatin1(entry->word) : QString();
}

QString GetEndActionTitleKey(int code)
{
    const CWord* entry = Entry(kEndActions, code);
    return entry ? QString::fromLatin1(entry->titleKey) : QString();
}

int GetActionCode(const QString& word)
{
    return Code(kActions, word);
}

int GetEndActionCode(const QString& word)
{
    return Code(kEndActions, word);
}

QString GetActionTitle(const QString& word)
{
    return Title(kActions, word);
}

QString GetEndActionTitle(const QString& word)
{
    return Title(kEndActions, word);
}

int DurationMinutes(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    const qint64 spanMs = start.msecsTo(end);
    // The half second takes the sign of the span because the division cuts toward zero: -3599600
    // ms becomes -3600100 and gives -60. Rounding is to the second, not the minute, so 30 s still
    // gives 0.
    const qint64 roundedMs = spanMs >= 0 ? spanMs + 500 : spanMs - 500;
    // Truncation toward zero, as the cast of the day fraction did.
    return int(roundedMs / 60000);
}

} // namespace schedules
