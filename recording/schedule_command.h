// The command words a scheduled start hands the program: built once here for the jobs and the clipboard, and read
// back here by the job list and by the running program's command receiver. Each word is one argument of its own
// ("Key=value"), so values may hold blanks and quotes; keys are read without regard to case and "ActionEnd" is
// never taken for "Action". As text (the clipboard) the words are shell-quoted, one after the other.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

inline constexpr char kWordStationID[] = "StationID";
inline constexpr char kWordDuration[] = "Duration";
inline constexpr char kWordMute[] = "Mute";
inline constexpr char kWordActionEnd[] = "ActionEnd";
inline constexpr char kWordFileName[] = "FileName";
inline constexpr char kWordRecOutput[] = "RecOutput";
inline constexpr char kWordAction[] = "Action";

// The longest recording a scheduled start may ask for: a week. The schedule dialog refuses longer ones.
inline constexpr int kMaxScheduleMinutes = 7 * 24 * 60;

// One argument as the jobs write it: a known key at its start ("Key=", any case), then the value. `key` is one of
// the kWord names above ("ActionEnd" is never taken for "Action"); a FileName's surrounding double quotes (as
// hand-made command lines write it) are dropped. False for any other argument.
bool ParseCommandWord(const QString& word, const char*& key, QString& value);

class CScheduleCommand
{
public:
    // StationID, Duration, Mute, ActionEnd, then FileName (without "%"; only when not empty), RecOutput (only when
    // not empty), then Action.
    QStringList ToWords() const;
    QString ToText() const;
    // Words that are not "Key=value" of a known key are left to other readers. True when a station ID was given.
    bool FromWords(const QStringList& words);
    bool FromText(const QString& text);

    QString m_stationID;
    int m_durationMinutes = 0;
    bool m_hasDuration = false;
    bool m_mute = false;
    QString m_actionEnd;
    QString m_fileName;
    QString m_recOutput;
    QString m_action;
};
