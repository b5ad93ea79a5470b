// A database file of the program: opened, asked to run statements, closed. Stands where the Jet engine's database
// object stood; the files are SQLite files. Every failure raises a CDaoException with the engine's reason.
#pragma once

#include <string_view>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "platform/dao/dao_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class CDaoDatabase
{
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();

    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens an existing file. The connect text may carry ";PWD=..." for engines that lock their files; SQLite
    // files carry no password, so it is accepted and not used. Never creates a file: a missing file is an error.
    virtual void Open(const QString& fileName, bool exclusive = false, bool readOnly = false,
                      const QString& connect = {});
    // Makes a new, empty database file (or opens it when it exists) for the schema to be written into.
    void Create(const QString& fileName);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const QString& GetName() const { return m_name; }

    // Runs one statement. Every failure raises, whatever the options say: a statement that did not do its work
    // is never a silent success here.
    void Execute(const CDaoSql& sql, int options = dbFailOnError);
    // Rows changed by the last Execute.
    long GetRecordsAffected() const { return m_recordsAffected; }

    // Low-level access for the record sets of this layer: a prepared statement with every value bound.
    sqlite3_stmt* Prepare(const CDaoSql& sql);
    [[noreturn]] void ThrowLastError() const;
    sqlite3* GetHandle() const { return m_db; }

private:
    void OpenWithFlags(const QString& fileName, int flags, bool exclusive);

    sqlite3* m_db = nullptr;
    QString m_name;
    long m_recordsAffected = 0;
};

// Dates are stored as local date-time text "yyyy-MM-dd HH:mm:ss", so they sort and compare as text.
QString DateToText(const QDateTime& date);
// Reads what DateToText writes, ISO text with a "T", a date alone, or a day count since 30 December 1899.
QDateTime DateFromValue(const QVariant& value);
// The date and time a day number or a stored text names, as a wall-clock value in UTC form: made without the
// time-zone look-up a local date costs (a locked call into the system, for each date made), for a reader that only
// shows dates as they are stored. QDateTime(date.date(), date.time()) is the local date DateFromValue makes. Text
// in a form DateFromValue does not read answers an invalid date.
QDateTime WallClockFromDays(double days);
QDateTime WallClockFromText(std::string_view utf8);

} // namespace dao
