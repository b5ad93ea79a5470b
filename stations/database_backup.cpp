/*
 * Copies, checks and restores SQLite files over connections that live for one call and close
 * themselves on every return path. Backup does the page copying for both CopyDatabase and
 * RestoreDatabase; the first deletes its target beforehand, the second writes over the live file.
 * Failures travel up as false, with the file's path and the reason in `error` when the caller gave
 * one.
 */
#include "stations/database_backup.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

namespace dbbackup {

namespace {

struct CConnection
{
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, and it must be closed as well;
    // closing a null handle does nothing.
    ~CConnection() { sqlite3_close_v2(db); }
};

bool OpenDatabase(CConnection& connection, const QString& path, bool write, QString* error)
{
    const int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(connection.db, 5000);
        return true;
    }
    if (error)
        *error = path + u'\n' + QString::fromUtf8(connection.db ? sqlite3_errmsg(connection.db) : "out of memory");
    return false;
}

bool Backup(const QString& source, const QString& target, QString* error)
{
    CConnection from;
    CConnection to;
    // The source is opened first: if that fails, the target, which its own opening would create,
    // is not touched.
    if (!OpenDatabase(from, source, false, error) || !OpenDatabase(to, target, true, error))
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
        if (error)
            *error = target + u'\n' + QString::fromUtf8(sqlite3_errmsg(to.db));
        return false;
    }
    // A database another connection keeps locked is given a few seconds, then the copy fails.
    int result = SQLITE_OK;
    // The hundredth busy answer ends the loop, after about 100 x 50 ms = 5 seconds of sleeping,
    // besides the waits the busy timeout adds.
    int waits = 0;
    do {
        result = sqlite3_backup_step(backup, -1);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (result == SQLITE_OK || ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && ++waits < 100));
    // Ends the copy before the connections close, and rolls the target back if the copy did not
    // complete.
    sqlite3_backup_finish(backup);
    if (result != SQLITE_DONE) {
        if (error)
            *error = target + u'\n' + QString::fromUtf8(sqlite3_errstr(result));
        return false;
    }
    return true;
}

} // namespace

bool CopyDatabase(const QString& source, const QString& target, QString* error)
{
    // Checked before the target is removed, so a wrong source path does not cost the existing
    // target.
    if (!QFileInfo(source).isFile()) {
        if (error)
            *error = source + QStringLiteral("\nThe database does not exist");
        return false;
    }
    QFile::remove(target);
    return Backup(source, target, error);
}

bool CheckDatabase(const QString& path, QString* error)
{
    CConnection connection;
    if (!OpenDatabase(connection, path, false, error))
        return false;
    sqlite3_stmt* statement = nullptr;
    QString answer;
    // Opening does not yet read the file, so one that is no database fails only here or at the
    // first step. A sound database answers the single row "ok"; otherwise the rows describe the
    // problems.
    int result = sqlite3_prepare_v2(connection.db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            answer += QString::fromUtf8(text ? text : "") + u'\n';
        }
    }
    sqlite3_finalize(statement);
    if (result == SQLITE_DONE && answer.trimmed() == QLatin1String("ok"))
        return true;
    if (error)
        *error = path + u'\n' +
            (answer.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(connection.db)) : answer.trimmed().left(500));
    return false;
}

QString DatedCopyPath(const QString& path, const QDateTime& when)
{
    return path + u'.' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".old");
}

bool RestoreDatabase(const QString& incoming, const QString& live, const QString& datedCopy, QString* error)
{
    if (!CheckDatabase(incoming, error))
        return false;
    if (QFileInfo::exists(live)) {
        if (!CopyDatabase(live, datedCopy, error))
            return false;
    } else {
        // Journals of a file that is gone belong to no database: the new one must not pick them up.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(live + QLatin1String(suffix));
    }
    // Not CopyDatabase, which would delete the live file from under connections that hold it open.
    return Backup(incoming, live, error);
}

} // namespace dbbackup
