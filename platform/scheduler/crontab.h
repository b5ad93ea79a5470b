// The job scheduler the program uses to start itself at a schedule's time: jobs (name, trigger, program,
// arguments, comment) kept as lines of the user's crontab. Created, listed and deleted by name; nothing else.
//
// A job is two lines: a tag comment ("# KvStreamer job ...": the name, the comment and the trigger, percent-encoded)
// and the cron line right below it. Every other line of the crontab belongs to someone else: it is written back byte
// for byte and never listed or deleted. The crontab is read with `crontab -l` (no crontab yet: empty) and replaced
// whole with `crontab -`; tests point the layer at a file instead (SetCrontabFile).
//
// Triggers have cron's minute resolution. The cron line's command is for /bin/sh: guards of fixed text and numbers
// (the begin date, the year of a one-time job, every N days counted from the begin date, the user's runtime folder),
// then the creating session's display and bus variables, then the program with one single-quoted argument per word.
// "%" (cron's line break) and line breaks in any word are refused, so no word ever reaches a shell unquoted. A job
// of the user's runtime folder does not start while the user is logged out (the folder is gone). A one-time job
// whose minute has passed is removed at the next list or create, as a job with no more runs.
#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace scheduler {

enum class ETriggerKind { Once = 0, Daily = 1, Weekly = 2, MonthlyDate = 3 };

// Weekday flags: 0x01 Sunday, 0x02 Monday ... 0x40 Saturday. Month days: bit d-1 for day d (1 to 31).
// Weekday flags: bit 0 Sunday to bit 6 Saturday.
constexpr quint16 kMondayToFriday = 0x3e;

struct CTrigger
{
    ETriggerKind kind = ETriggerKind::Once;
    // The first day and the time of day of every run (seconds are ignored).
    QDateTime begin;
    int daysInterval = 0;
    // Weekly: the days it runs on. Daily: when not 0, the only days it runs on (Monday to Friday for a schedule
    // that skips weekends).
    quint16 weekdayFlags = 0;
    quint32 monthDays = 0;
};

struct CJob
{
    QString name;
    QString program;
    QStringList arguments;
    QString comment;
    CTrigger trigger;
};

// The variables of the creating session a job carries, so it reaches the running program or opens a window.
inline const char* const kSessionVariables[] = {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                "DBUS_SESSION_BUS_ADDRESS"};

// Where the layer reads and writes: empty for the user's crontab (the default), else a file (tests).
void SetCrontabFile(const QString& path);
QString GetCrontabFile();

class CCrontab
{
public:
    CCrontab();

    // Every job of the crontab, in crontab order.
    bool ListJobs(QList<CJob>& jobs);
    // Refuses a name that a job already has (case-blind) and a job that cannot be written safely. True only once the
    // crontab read back holds the job.
    bool CreateJob(const CJob& job);
    // False when no job has that name; other lines are kept.
    bool DeleteJob(const QString& name);

    const QString& GetErrorText() const { return m_errorText; }
    // The last create was refused because a job has that name.
    bool IsNameInUse() const { return m_nameInUse; }

    // The cron line of a job (five time fields and the command), or empty with `error` filled. `environment` is
    // the session's variables by name; empty values are left out.
    static QString FormatCronLine(const CJob& job, const QList<QPair<QString, QString>>& environment,
                                  QString* error);
    // The command part of a cron line as /bin/sh receives it from cron (cron turns "\%" into "%").
    static QString CommandForShell(const QString& cronLine);

private:
    struct CEntry
    {
        QByteArray line;
        bool isJob = false;
        CJob job;
        QByteArray cronLine;
    };

    bool Read(QList<CEntry>& entries);
    bool Write(const QList<CEntry>& entries);
    // Drops the one-time jobs whose minute has passed; true when any was dropped.
    static bool DropSpentJobs(QList<CEntry>& entries, const QDateTime& now);

    QString m_file;
    QString m_errorText;
    bool m_nameInUse = false;
};

} // namespace scheduler
