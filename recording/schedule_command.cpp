/*
 * Turns a scheduled start into "Key=value" words and back. ToWords builds the words and ToText
 * quotes them into one line; FromText splits such a line and hands the words to FromWords, which
 * lets ParseCommandWord recognise each key. A recognised key is answered as a pointer to one of
 * the shared kWord arrays, so callers compare addresses, not text.
 */
#include "recording/schedule_command.h"

#include "platform/scheduler/shell_words.h"

namespace {

QString Word(const char* key, const QString& value)
{
    return QLatin1String(key) + u'=' + value;
}

// A key must be listed here to be recognised at all; a new one also needs its branch in FromWords.
constexpr const char* kKeys[] = {kWordStationID, kWordDuration,  kWordMute,  kWordActionEnd,
                                 kWordFileName,  kWordRecOutput, kWordAction};

} // namespace

bool ParseCommandWord(const QString& word, const char*& key, QString& value)
{
    const qsizetype equals = word.indexOf(u'=');
    if (equals <= 0)
        return false;
    // Only the first '=' separates, so "FileName=a=b" gives the value "a=b".
    const QStringView name = QStringView(word).left(equals);
    for (const char* known : kKeys) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) != 0)
            continue;
        key = known;
        value = word.mid(equals + 1);
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (key == kWordFileName && value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return true;
    }
    return false;
}

QStringList CScheduleCommand::ToWords() const
{
    QStringList words = {Word(kWordStationID, m_stationID), Word(kWordDuration, QString::number(m_durationMinutes)),
                         Word(kWordMute, m_mute ? QStringLiteral("true") : QStringLiteral("false")),
                         Word(kWordActionEnd, m_actionEnd)};
    QString fileName = m_fileName;
    // Removed before the emptiness test, so a name of nothing but '%' yields no FileName word.
    fileName.remove(u'%');
    if (!fileName.isEmpty())
        words << Word(kWordFileName, fileName);
    if (!m_recOutput.isEmpty())
        words << Word(kWordRecOutput, m_recOutput);
    words << Word(kWordAction, m_action);
    return words;
}

QString CScheduleCommand::ToText() const
{
    return scheduler::ShellQuoteWords(ToWords());
}

bool CScheduleCommand::FromWords(const QStringList& words)
{
    bool hasStation = false;
    for (const QString& word : words) {
        const char* key = nullptr;
        QString value;
        if (!ParseCommandWord(word, key, value))
            continue;
        if (key == kWordStationID) {
            m_stationID = value;
            hasStation = true;
        } else if (key == kWordDuration) {
            // toInt() gives 0 for text that is no number; m_hasDuration tells only that the word
            // was there.
            m_durationMinutes = value.trimmed().toInt();
            m_hasDuration = true;
        } else if (key == kWordMute) {
            m_mute = value.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (key == kWordActionEnd) {
            m_actionEnd = value;
        } else if (key == kWordFileName) {
            m_fileName = value;
        } else if (key == kWordRecOutput) {
            m_recOutput = value;
        } else if (key == kWordAction) {
            m_action = value;
        }
    }
    return hasStation;
}

bool CScheduleCommand::FromText(const QString& text)
{
    QStringList words;
    return scheduler::SplitShellWords(text, words) && FromWords(words);
}
