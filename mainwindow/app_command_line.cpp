/*
 * Turns command-line arguments, taken one at a time, into opened addresses or queued station
 * commands. OnArgument gathers the values of the key words in m_pending until the action word
 * arrives, which turns them into an entry of m_commands and passes its index to the queueCommand
 * hook. The action must therefore come last: values after it belong to the next command.
 * PrepareCommand takes such an index, finds the station or device, sets it up for playing or
 * recording and leaves a line in the schedule log.
 */
#include "mainwindow/app_command_line.h"

#include "recording/schedule_command.h"
#include "stations/device_station.h"
#include "stations/due_schedule.h"
#include "stations/schedule_log_record_set.h"
#include "stations/station.h"

namespace {

constexpr char kDevicePrefix[] = "dev:";

constexpr const char* kPlaylistExtensions[] = {".m3u", ".asx", ".wpl", ".pls"};
constexpr const char* kSearchOrder[] = {kWordStationID, kWordDuration,  kWordMute,  kWordRecOutput,
                                        kWordFileName,  kWordActionEnd, kWordAction};

enum class EAction { PlayOnly, PlayAndRecordSplit, PlayAndRecordNoSplit, RecordOnlySplit, RecordOnlyNoSplit };

struct CActionWord
{
    const char* word;
    EAction action;
};
constexpr CActionWord kActions[] = {
    {"PlayOnly", EAction::PlayOnly},
    {"PlayAndRecordSplit", EAction::PlayAndRecordSplit},
    {"PlayAndRecordNoSplit", EAction::PlayAndRecordNoSplit},
    {"RecordOnlySplit", EAction::RecordOnlySplit},
    {"RecordOnlyNoSplit", EAction::RecordOnlyNoSplit},
};

// Only the end is trimmed; spaces at the start of a value are kept.
QString TrimRight(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

// The text after the first occurrence of `key` followed by "=", any case; false when the word is not in it.
bool FindWord(const QString& argument, const char* key, QString& value)
{
    const QString word = QLatin1String(key) + u'=';
    const qsizetype at = argument.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    value = argument.mid(at + word.size());
    return true;
}

// Takes whole numbers from 0 to kMaxScheduleMinutes. The test for a plus sign is needed because
// toInt reads "+5" as 5.
bool IsMinutes(const QString& text)
{
    bool ok = false;
    const int minutes = text.toInt(&ok, 10);
    return ok && minutes >= 0 && minutes <= kMaxScheduleMinutes && !text.startsWith(u'+');
}

} // namespace

// Assigning a fresh object resets every member, so one added later needs no line here.
void CAppCommandLine::Empty()
{
    *this = CAppCommandLine();
}

CAppCommandLineReceiver::CAppCommandLineReceiver(CHooks hooks)
    : m_hooks(std::move(hooks))
{
}

bool CAppCommandLineReceiver::IsPlaylistFile(const QString& text)
{
    // The extension may stand anywhere in the text, so "list.m3u?x=1" counts as well.
    for (const char* extension : kPlaylistExtensions)
        if (text.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

int CAppCommandLineReceiver::DeviceNumberOf(const QString& stationID)
{
    if (!stationID.startsWith(QLatin1String(kDevicePrefix), Qt::CaseInsensitive))
        return -1;
    // sizeof counts the closing zero: "dev:" takes 5 bytes, less 1 is 4, so "dev:12" leaves "12"
    // and gives device 12. Anything but a plain number that is not negative gives -1.
    const QString digits = stationID.mid(int(sizeof kDevicePrefix) - 1);
    bool ok = false;
    const int number = digits.toInt(&ok, 10);
    return ok && number >= 0 && !digits.startsWith(u'+') ? number : -1;
}

void CAppCommandLineReceiver::Log(const QString& line) const
{
    if (m_hooks.log)
        m_hooks.log(line);
}

// Commands come from the scheduled jobs: each leaves its line in the schedule log, as a stored schedule that came
// due does. The station starts after this, so "Started" says that it was handed to the main panel.
void CAppCommandLineReceiver::LogScheduleRun(const CAppCommandLine& command, const QString& stationName,
                                             const QString& failure) const
{
    // An empty failure text means the command started; any other text is logged as the reason it
    // did not.
    CScheduleLog line;
    line.m_stationID = command.m_stationID;
    line.m_stationName = stationName;
    line.m_startTime = QDateTime::currentDateTime();
    line.m_log = failure.isEmpty() ? QString::fromLatin1(schedules::kLogStarted).arg(command.m_action)
                                   : QString::fromLatin1(schedules::kLogFailed).arg(failure, command.m_action);
    // No box: the person may be away while the job runs, and the start must not wait for an answer.
    CScheduleLogRecordSet set;
    set.m_bShowErrors = false;
    if (!set.AddLogEntry(line))
        Log(QStringLiteral("Schedule log not written: %1").arg(line.m_log));
}

void CAppCommandLineReceiver::OnArgument(const QString& argument)
{
    Log(argument);
    if (IsPlaylistFile(argument) || argument.contains(QLatin1String("://"))) {
        if (m_hooks.openUrl)
            m_hooks.openUrl(argument);
        return;
    }
    // The words the jobs write start with their key, so a value that holds another key word ("FileName=Duration=2")
    // keeps it; other arguments are searched for the first key word they hold, in the order of kSearchOrder.
    const char* key = nullptr;
    QString value;
    if (!ParseCommandWord(argument, key, value)) {
        for (const char* word : kSearchOrder) {
            if (FindWord(argument, word, value)) {
                key = word;
                break;
            }
        }
    }
    // An argument without a known key word has been logged above and has no other effect.
    if (!key)
        return;
    // The keys are compared by address, not by their letters, so key must point at the very kWord
    // constants used here.
    if (key == kWordStationID) {
        m_pending.m_stationID = TrimRight(value);
    } else if (key == kWordDuration) {
        value = TrimRight(value);
        // A duration that is no number of minutes would become a recording of 0 minutes, that is without end.
        if (IsMinutes(value))
            m_pending.m_duration = value;
        else
            Log(QStringLiteral("Duration ignored: %1").arg(value));
    } else if (key == kWordMute) {
        m_pending.m_mute = TrimRight(value);
        // Muting happens as soon as the argument is read, without waiting for the action word, and
        // only for "true" in lower case.
        if (m_pending.m_mute == QLatin1String("true") && m_hooks.toggleMute)
            m_hooks.toggleMute();
    } else if (key == kWordRecOutput) {
        m_pending.m_recOutput = TrimRight(value);
    } else if (key == kWordFileName) {
        m_pending.m_fileName = TrimRight(value);
    } else if (key == kWordActionEnd) {
        // A leading quote is removed and the rest is cut at the next one, so "Stop" in quotes
        // followed by more text gives just Stop.
        if (value.startsWith(u'"'))
            value.remove(0, 1);
        const qsizetype quote = value.indexOf(u'"');
        if (quote >= 0)
            value.truncate(quote);
        m_pending.m_actionEnd = TrimRight(value);
    } else if (key == kWordAction) {
        auto command = std::make_unique<CAppCommandLine>(m_pending);
        command->m_action = TrimRight(value);
        // Emptied before the station check, so a command dropped for lack of a station leaves no
        // values behind for the next one.
        m_pending.Empty();
        if (command->m_stationID.isEmpty())
            return;
        m_commands.push_back(std::move(command));
        // The hook gets the position of the command just added: with three in the list that is 2.
        if (m_hooks.queueCommand)
            m_hooks.queueCommand(int(m_commands.size()) - 1);
    }
}

// Null means there is nothing to start. Each call adds to the command's m_stations, so a second
// call for the same index would add the station again and log another line.
std::shared_ptr<CStation> CAppCommandLineReceiver::PrepareCommand(int index, const CLookups& lookups)
{
    if (index < 0 || index >= int(m_commands.size()) || !m_commands[size_t(index)])
        return nullptr;
    CAppCommandLine& command = *m_commands[size_t(index)];
    if (command.m_stationID.isEmpty())
        return nullptr;

    // A device needs no stored station: one is made here from the ID, with an empty name when
    // there is no lookup for it.
    const int device = DeviceNumberOf(command.m_stationID);
    if (device >= 0) {
        auto station = std::make_shared<CDeviceStation>();
        station->m_id = command.m_stationID;
        station->m_name = lookups.deviceName ? lookups.deviceName(device) : QString();
        command.m_stations.push_back(std::move(station));
    } else if (lookups.stationsByID) {
        for (std::shared_ptr<CStation>& station : lookups.stationsByID(command.m_stationID))
            command.m_stations.push_back(std::move(station));
    }
    if (command.m_stations.empty()) {
        Log(QStringLiteral("No station %1").arg(command.m_stationID));
        LogScheduleRun(command, {}, QStringLiteral("No station %1").arg(command.m_stationID));
        return nullptr;
    }

    // When an ID finds several stations, only the last is set up and returned; the others stay in
    // m_stations as they came.
    CStation& station = *command.m_stations.back();
    station.m_scheduled = 1;
    station.m_actionEnd = command.m_actionEnd;
    if (!command.m_recOutput.isEmpty())
        station.SetEncoder(lookups.encoder ? lookups.encoder(command.m_recOutput) : nullptr);
    // OnArgument stores only durations that passed IsMinutes. Without one the station keeps its
    // own.
    if (!command.m_duration.isEmpty())
        station.m_duration = command.m_duration.toInt();

    const CActionWord* known = nullptr;
    // Unlike the key words searched for by FindWord, actions must match in upper and lower case
    // too: "playonly" is unknown and is logged as a failure.
    for (const CActionWord& entry : kActions)
        if (command.m_action == QLatin1String(entry.word))
            known = &entry;
    if (!known) {
        Log(QStringLiteral("Unknown action %1").arg(command.m_action));
        LogScheduleRun(command, station.m_name, QStringLiteral("Unknown action"));
        return nullptr;
    }
    // RecordOnlyNoSplit, for example, sets recording at the start, m_noSplit and m_recordOnly,
    // while PlayAndRecordSplit sets only the first. PlayOnly sets none of them and ignores the
    // file name.
    if (known->action != EAction::PlayOnly) {
        station.SetRecordAtStart(true);
        station.m_fileName = command.m_fileName;
        if (known->action == EAction::PlayAndRecordNoSplit || known->action == EAction::RecordOnlyNoSplit)
            station.m_noSplit = 1;
        if (known->action == EAction::RecordOnlySplit || known->action == EAction::RecordOnlyNoSplit)
            station.m_recordOnly = 1;
    }
    LogScheduleRun(command, station.m_name, {});
    return command.m_stations.back();
}
