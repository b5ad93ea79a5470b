/*
 * Turns jobs into pairs of crontab lines and back, and edits the crontab around them. Listing,
 * creating and deleting each read the whole text into entries; a change to that list is written
 * back as a whole text, and nothing is cached between calls. FormatTag and FormatCronLine make a
 * job's two lines. ParseJob rebuilds the job from them: the trigger comes from the tag, the
 * program and its arguments from the end of the cron line. A CCrontab copies the path set with
 * SetCrontabFile when it is constructed, so a later change does not reach it.
 */
#include "platform/scheduler/crontab.h"

#include <mutex>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>

#include "platform/scheduler/shell_words.h"

namespace scheduler {

namespace {

// The pattern in ParseJob spells this text out again, so both have to change together or existing
// jobs turn into foreign lines.
const QByteArray kTagStart = QByteArrayLiteral("# KvStreamer job ");
// Twelve digits without seconds, as ParseJob expects; a job read back therefore begins at the full
// minute.
const QString kBeginFormat = QStringLiteral("yyyyMMddHHmm");
constexpr int kProcessWaitMs = 30000;
constexpr quint16 kAllWeekdays = 0x7f;
constexpr quint32 kAllMonthDays = 0x7fffffff;

std::mutex g_fileLock;
QString g_file;

// A blank becomes %20 and a line break %0A, so a name or comment stays one blank-free field of the
// tag.
QByteArray Encode(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QString Decode(const QByteArray& text)
{
    return QUrl::fromPercentEncoding(text);
}

// A weekly job on Monday to Friday from 1 March 2024, 09:30, with two arguments gives
// "trigger=2;202403010930;0;62;0 words=3". The word count includes the program.
QByteArray FormatTag(const CJob& job)
{
    const CTrigger& t = job.trigger;
    return kTagStart + "name=" + Encode(job.name) + " comment=" + Encode(job.comment) + " trigger=" +
        QByteArray::number(int(t.kind)) + ';' + t.begin.toString(kBeginFormat).toLatin1() + ';' +
        QByteArray::number(t.daysInterval) + ';' + QByteArray::number(t.weekdayFlags) + ';' +
        QByteArray::number(t.monthDays) + " words=" + QByteArray::number(job.arguments.size() + 1);
}

// The job a tag line and the cron line below it describe; false when the tag is not one of ours.
bool ParseJob(const QByteArray& tag, const QByteArray& cronLine, CJob& job)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^# KvStreamer job name=(\\S+) comment=(\\S*) trigger=(\\d);(\\d{12});(\\d+);(\\d+);(\\d+) words=(\\d+)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(tag));
    // A tag whose cron line is blank or commented out is no job: Read then keeps both as foreign
    // lines.
    if (!m.hasMatch() || cronLine.trimmed().isEmpty() || cronLine.trimmed().startsWith('#'))
        return false;
    const int kind = m.captured(3).toInt();
    if (kind > int(ETriggerKind::MonthlyDate))
        return false;
    QStringList words;
    if (!SplitShellWords(CCrontab::CommandForShell(QString::fromUtf8(cronLine)), words))
        return false;
    const int count = m.captured(8).toInt();
    if (count < 1 || count > words.size())
        return false;
    job.name = Decode(m.captured(1).toLatin1());
    job.comment = Decode(m.captured(2).toLatin1());
    job.trigger.kind = ETriggerKind(kind);
    job.trigger.begin = QDateTime::fromString(m.captured(4), kBeginFormat);
    job.trigger.daysInterval = m.captured(5).toInt();
    job.trigger.weekdayFlags = quint16(m.captured(6).toUInt());
    job.trigger.monthDays = m.captured(7).toUInt();
    // Guards and exports come first on the cron line, so the job's words are counted from its end:
    // with 40 words and words=3, mid(37) leaves the program and two arguments.
    words = words.mid(words.size() - count);
    job.program = words.takeFirst();
    job.arguments = words;
    return job.trigger.begin.isValid() && !job.name.isEmpty();
}

// Bits 0x22 give "1,5" as weekdays (firstNumber 0); bits 0x4001 give "1,15" as month days
// (firstNumber 1). Without a bit the text is empty, which would leave a cron field out, so callers
// test the flags first.
QString BitList(quint32 bits, int count, int firstNumber)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        if (bits & (1u << i))
            numbers.append(QString::number(i + firstNumber));
    }
    return numbers.join(u',');
}

// A word that cron or the shell could read differently from what it is.
bool IsUnsafeWord(const QString& word)
{
    return word.contains(u'%') || word.contains(u'\n') || word.contains(u'\r') || word.contains(QChar(0));
}

} // namespace

void SetCrontabFile(const QString& path)
{
    std::lock_guard lock(g_fileLock);
    g_file = path;
}

QString GetCrontabFile()
{
    std::lock_guard lock(g_fileLock);
    return g_file;
}

CCrontab::CCrontab()
    : m_file(GetCrontabFile())
{
}

// An empty result means the job was refused. Otherwise guards, exports, display lookup and program
// are joined with "&&" in that order, so the first guard that fails ends the line without starting
// the program.
QString CCrontab::FormatCronLine(const CJob& job, const QList<QPair<QString, QString>>& environment, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QString();
    };
    const CTrigger& t = job.trigger;
    if (job.program.isEmpty())
        return fail(QStringLiteral("The job has no program."));
    if (!t.begin.isValid())
        return fail(QStringLiteral("The job has no start time."));
    if (IsUnsafeWord(job.program))
        return fail(QStringLiteral("The program path holds \"%\" or a line break."));
    for (const QString& word : job.arguments) {
        if (IsUnsafeWord(word))
            return fail(QStringLiteral("An argument holds \"%\" or a line break: %1").arg(word.simplified()));
    }

    const QDate begin = t.begin.date();
    const QString minuteHour = QStringLiteral("%1 %2 ").arg(t.begin.time().minute()).arg(t.begin.time().hour());
    // Compares dates as numbers, such as 20240305 -ge 20240301.
    const QString beginGuard = QStringLiteral("[ \"$(date +\\%Y\\%m\\%d)\" -ge %1 ]").arg(begin.toString(u"yyyyMMdd"));
    QString fields;
    QStringList guards;
    switch (t.kind) {
    case ETriggerKind::Once:
        fields = minuteHour + QStringLiteral("%1 %2 *").arg(begin.day()).arg(begin.month());
        // cron has no year field, so without this test the job would run again on the same date in
        // later years.
        guards << QStringLiteral("[ \"$(date +\\%Y)\" = %1 ]").arg(begin.year());
        break;
    case ETriggerKind::Daily:
        if (t.daysInterval < 1)
            return fail(QStringLiteral("A daily job needs an interval of one day or more."));
        fields = minuteHour + QStringLiteral("* * ") +
            (t.weekdayFlags == kMondayToFriday          ? QStringLiteral("1-5")
                 : (t.weekdayFlags & kAllWeekdays) != 0 ? BitList(t.weekdayFlags, 7, 0)
                                                        : QStringLiteral("*"));
        guards << beginGuard;
        if (t.daysInterval > 1) {
            // Whole days since 1970 of the local date, counted from the begin date.
            const QString day =
                QStringLiteral("($(date -u -d $(date +\\%F) +\\%s) / 86400 - %1)").arg(QDate(1970, 1, 1).daysTo(begin));
            // For a begin of 1 January 2024 the count subtracts 19723: it is 0 that day and 3 on 4
            // January, a day to run with an interval of 3. Reading the local date as UTC midnight
            // makes the division exact and keeps clock changes out of it.
            const QString n = QString::number(t.daysInterval);
            // With a begin on Thursday and an interval of 3, day 3 is a Sunday, which the "1-5"
            // field skips. On Monday, day 4, (4 - 1) % 3 is 0, so the job runs then.
            if (t.weekdayFlags == kMondayToFriday) {
                // A day of the count that falls on Saturday or Sunday is kept for the Monday after it.
                guards << QStringLiteral("[ $(( %1 \\% %2 == 0 || ($(date +\\%u) == 1 && ((%1 - 1) \\% %2 == 0 || "
                                         "(%1 - 2) \\% %2 == 0)) )) -eq 1 ]")
                              .arg(day, n);
            } else {
                guards << QStringLiteral("[ $(( %1 \\% %2 )) -eq 0 ]").arg(day, n);
            }
        }
        break;
    case ETriggerKind::Weekly:
        if (!(t.weekdayFlags & kAllWeekdays))
            return fail(QStringLiteral("A weekly job needs at least one weekday."));
        fields = minuteHour + QStringLiteral("* * ") + BitList(t.weekdayFlags, 7, 0);
        guards << beginGuard;
        break;
    case ETriggerKind::MonthlyDate:
        if (!(t.monthDays & kAllMonthDays))
            return fail(QStringLiteral("A monthly job needs at least one day of the month."));
        // The weekday stays "*" because cron, given both a month day and a weekday, runs when
        // either matches.
        fields = minuteHour + BitList(t.monthDays, 31, 1) + QStringLiteral(" * *");
        guards << beginGuard;
        break;
    }

    QStringList exports;
    for (const auto& [name, value] : environment) {
        if (value.isEmpty())
            continue;
        if (IsUnsafeWord(value))
            return fail(QStringLiteral("The session variable %1 holds \"%\" or a line break.").arg(name));
        // Put first, so a missing folder ends the line before any other guard runs.
        if (name == u"XDG_RUNTIME_DIR")
            guards.prepend(QStringLiteral("[ -d %1 ]").arg(ShellQuote(value)));
        exports << name + u'=' + ShellQuote(value);
    }
    QStringList parts = guards;
    if (!exports.isEmpty())
        parts << QStringLiteral("export ") + exports.join(u' ');
    // The display of the log-in the job fires in, which need not be the one that made the job: the user's
    // service manager holds the variables of the graphical session running now; the ones written above stay
    // where it names no display.
    parts << QStringLiteral("{ s=$(systemctl --user show-environment 2>/dev/null); if echo \"$s\" | grep -q "
                            "-e ^DISPLAY= -e ^WAYLAND_DISPLAY=; then unset %1; "
                            "for v in %1; do x=$(echo \"$s\" | sed -n \"s/^$v=//p\"); [ -z \"$x\" ] || "
                            "export \"$v=$x\"; done; fi; }")
                 .arg(QStringLiteral("DISPLAY WAYLAND_DISPLAY XAUTHORITY"));
    // The program has to stay last, since ParseJob counts its words from the end. The display
    // lookup before it ends with status 0 even when no display is named, so it does not break the
    // "&&" chain.
    parts << QStringLiteral("exec ") + ShellQuoteWords(QStringList{job.program} + job.arguments);
    return fields + u' ' + parts.join(QStringLiteral(" && "));
}

QString CCrontab::CommandForShell(const QString& cronLine)
{
    // A line without five time fields gives an empty command, in which ParseJob finds too few
    // words.
    static const QRegularExpression fields(QStringLiteral("^\\s*(\\S+\\s+){5}"));
    const QRegularExpressionMatch m = fields.match(cronLine);
    QString command = m.hasMatch() ? cronLine.mid(m.capturedLength()) : QString();
    command.replace(QStringLiteral("\\%"), QStringLiteral("%"));
    return command;
}

// Appends one entry per foreign line and one per job. Text that ends in a line break splits into a
// last empty entry, which the join in Write turns back into that line break.
bool CCrontab::Read(QList<CEntry>& entries)
{
    QByteArray content;
    if (!m_file.isEmpty()) {
        QFile file(m_file);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                m_errorText = QStringLiteral("Cannot read %1: %2").arg(m_file, file.errorString());
                return false;
            }
            content = file.readAll();
        }
    } else {
        QProcess process;
        process.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
        // Covers a command that cannot start, crashes or runs past the wait; its exit code is
        // judged below.
        if (!process.waitForFinished(kProcessWaitMs) || process.exitStatus() != QProcess::NormalExit) {
            m_errorText = QStringLiteral("The crontab cannot be read: %1").arg(process.errorString());
            return false;
        }
        const QByteArray errors = process.readAllStandardError();
        if (process.exitCode() != 0) {
            // A user without a crontab yet has no jobs.
            if (!errors.contains("no crontab for")) {
                m_errorText = QStringLiteral("The crontab cannot be read: %1").arg(QString::fromLocal8Bit(errors).trimmed());
                return false;
            }
        } else {
            content = process.readAllStandardOutput();
        }
    }

    const QByteArrayList lines = content.isEmpty() ? QByteArrayList() : content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        CEntry entry;
        entry.line = lines[i];
        if (lines[i].startsWith(kTagStart) && i + 1 < lines.size() && ParseJob(lines[i], lines[i + 1], entry.job)) {
            entry.isJob = true;
            // Takes the cron line along, so the loop does not add it again as a foreign line.
            entry.cronLine = lines[++i];
        }
        entries.append(entry);
    }
    return true;
}

// Jobs go back as the bytes held in their entries, not formatted anew, so untouched jobs keep
// their lines.
bool CCrontab::Write(const QList<CEntry>& entries)
{
    QByteArrayList lines;
    for (const CEntry& entry : entries) {
        lines.append(entry.line);
        if (entry.isJob)
            lines.append(entry.cronLine);
    }
    QByteArray content = lines.join('\n');
    // cron ignores a last line without its line break.
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += '\n';

    if (!m_file.isEmpty()) {
        // The old file stays until commit replaces it, so a failed write does not leave half a
        // crontab.
        QSaveFile file(m_file);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            m_errorText = QStringLiteral("Cannot write %1: %2").arg(m_file, file.errorString());
            return false;
        }
        return true;
    }
    QProcess process;
    process.start(QStringLiteral("crontab"), {QStringLiteral("-")});
    if (!process.waitForStarted(kProcessWaitMs)) {
        m_errorText = QStringLiteral("The crontab cannot be written: %1").arg(process.errorString());
        return false;
    }
    process.write(content);
    // The command reads its input to the end and would not finish while this channel stays open.
    process.closeWriteChannel();
    if (!process.waitForFinished(kProcessWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_errorText = QStringLiteral("The crontab cannot be written: %1")
                          .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Changes the list only; the caller has to write it.
bool CCrontab::DropSpentJobs(QList<CEntry>& entries, const QDateTime& now)
{
    const auto spent = [&now](const CEntry& e) {
        return e.isJob && e.job.trigger.kind == ETriggerKind::Once && e.job.trigger.begin < now;
    };
    return entries.removeIf(spent) > 0;
}

bool CCrontab::ListJobs(QList<CJob>& jobs)
{
    m_errorText.clear();
    QList<CEntry> entries;
    if (!Read(entries))
        return false;
    // A failed write does not fail the listing: the spent jobs are already out of `entries`, and
    // the next call looks for them again.
    if (DropSpentJobs(entries, QDateTime::currentDateTime()))
        Write(entries);
    for (const CEntry& entry : entries) {
        if (entry.isJob)
            jobs.append(entry.job);
    }
    return true;
}

bool CCrontab::CreateJob(const CJob& job)
{
    m_errorText.clear();
    m_nameInUse = false;
    QList<QPair<QString, QString>> environment;
    for (const char* name : kSessionVariables)
        environment.append({QString::fromLatin1(name), qEnvironmentVariable(name)});
    const QString cronLine = FormatCronLine(job, environment, &m_errorText);
    if (cronLine.isEmpty())
        return false;

    QList<CEntry> entries;
    if (!Read(entries))
        return false;
    // Done before the name check, so the name of a spent one-time job is free again.
    DropSpentJobs(entries, QDateTime::currentDateTime());
    for (const CEntry& entry : entries) {
        if (entry.isJob && entry.job.name.compare(job.name, Qt::CaseInsensitive) == 0) {
            m_errorText = QStringLiteral("A job named %1 exists already.").arg(job.name);
            m_nameInUse = true;
            return false;
        }
    }
    CEntry entry;
    entry.isJob = true;
    entry.job = job;
    entry.line = FormatTag(job);
    entry.cronLine = cronLine.toUtf8();
    // Keep the text's last line break last.
    if (!entries.isEmpty() && entries.last().line.isEmpty() && !entries.last().isJob)
        entries.insert(entries.size() - 1, entry);
    else
        entries.append(entry);
    if (!Write(entries))
        return false;

    // ListJobs reads the crontab anew and drops spent jobs, so a one-time job whose start has
    // already passed is written, removed again and reported as not held.
    QList<CJob> written;
    if (!ListJobs(written))
        return false;
    for (const CJob& j : written) {
        if (j.name == job.name)
            return true;
    }
    m_errorText = QStringLiteral("The crontab read back does not hold the job %1.").arg(job.name);
    return false;
}

bool CCrontab::DeleteJob(const QString& name)
{
    m_errorText.clear();
    QList<CEntry> entries;
    if (!Read(entries))
        return false;
    // Matches the exact case, unlike the check in CreateJob. Counting before spent jobs are
    // dropped lets the deletion of a spent job succeed too.
    const qsizetype removed = entries.removeIf([&name](const CEntry& e) { return e.isJob && e.job.name == name; });
    DropSpentJobs(entries, QDateTime::currentDateTime());
    if (removed == 0) {
        m_errorText = QStringLiteral("No job is named %1.").arg(name);
        return false;
    }
    return Write(entries);
}

} // namespace scheduler
