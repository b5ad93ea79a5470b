#include "recording/schedule_command.h"

#include "platform/scheduler/shell_words.h"

namespace {

QString Word(const char* key, const QString& value)
{
    return QLatin1String(key) + u'=' + value;
}

bool IsKey(QStringView key, const char* name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList CScheduleCommand::ToWords() const
{
    QStringList words = {Word(kWordStationID, m_stationID), Word(kWordDuration, QString::number(m_durationMinutes)),
                         Word(kWordMute, m_mute ? QStringLiteral("true") : QStringLiteral("false")),
                         Word(kWordActionEnd, m_actionEnd)};
    QString fileName = m_fileName;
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
        const qsizetype equals = word.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = QStringView(word).left(equals);
        QString value = word.mid(equals + 1);
        if (IsKey(key, kWordStationID)) {
            m_stationID = value;
            hasStation = true;
        } else if (IsKey(key, kWordDuration)) {
            m_durationMinutes = value.trimmed().toInt();
            m_hasDuration = true;
        } else if (IsKey(key, kWordMute)) {
            m_mute = value.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (IsKey(key, kWordActionEnd)) {
            m_actionEnd = value;
        } else if (IsKey(key, kWordFileName)) {
            // Hand-made command lines quote the name as the older text form did.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            m_fileName = value;
        } else if (IsKey(key, kWordRecOutput)) {
            m_recOutput = value;
        } else if (IsKey(key, kWordAction)) {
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
