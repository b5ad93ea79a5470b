#include "stations/station_database_rescue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <sqlite3.h>

namespace {

struct CCloseDb
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct CFinalize
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, CCloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, CFinalize>;

// Steps over a damaged stretch of row ids: so many doublings of the step without a readable row, and the rest of
// the table is lost.
constexpr int kMaxSkips = 62;

QString Quoted(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

Statement Prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

QStringList Column0(sqlite3* db, const QString& sql)
{
    QStringList values;
    Statement statement = Prepare(db, sql);
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    return values;
}

QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    QStringList names;
    Statement statement = Prepare(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)));
    return names;
}

int RescueTable(sqlite3* damagedDb, sqlite3* freshDb, const QString& table)
{
    const QStringList damaged = ColumnsOf(damagedDb, table);
    QStringList shared;
    for (const QString& column : ColumnsOf(freshDb, table))
        if (damaged.contains(column, Qt::CaseInsensitive))
            shared << Quoted(column);
    if (shared.isEmpty())
        return 0;
    const QString columns = shared.join(u',');
    Statement read =
        Prepare(damagedDb, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid LIMIT 1")
                               .arg(columns, Quoted(table)));
    QStringList marks;
    for (int i = 0; i <= shared.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    Statement write = Prepare(freshDb, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)")
                                           .arg(Quoted(table), columns, marks.join(u',')));
    if (!read || !write)
        return 0;
    // Reads the first row after `after`: SQLITE_ROW, SQLITE_DONE, or an error where a damaged page lies on the way.
    const auto seek = [&read](std::int64_t after) {
        sqlite3_reset(read.get());
        sqlite3_bind_int64(read.get(), 1, after);
        return sqlite3_step(read.get());
    };
    int rows = 0;
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        int step = seek(last);
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            // A damaged stretch: steps growing from where it began find a place past it, then halving steps find
            // the first row id after it, so the rows just behind the damage are not stepped over.
            std::int64_t bad = std::max<std::int64_t>(last, -1);
            std::int64_t good = bad;
            std::int64_t skip = 1;
            int skips = 0;
            do {
                if (++skips > kMaxSkips || good > std::numeric_limits<std::int64_t>::max() - skip)
                    return rows;
                good += skip;
                skip *= 2;
                step = seek(good);
            } while (step != SQLITE_ROW && step != SQLITE_DONE);
            while (good - bad > 1) {
                const std::int64_t middle = bad + (good - bad) / 2;
                const int probe = seek(middle);
                if (probe == SQLITE_ROW || probe == SQLITE_DONE)
                    good = middle;
                else
                    bad = middle;
            }
            last = good;
            step = seek(good);
        }
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            continue;
        last = sqlite3_column_int64(read.get(), 0);
        sqlite3_reset(write.get());
        for (int i = 0; i <= shared.size(); ++i)
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
        if (sqlite3_step(write.get()) == SQLITE_DONE && sqlite3_changes(freshDb) > 0)
            ++rows;
    }
    return rows;
}

} // namespace

bool CStationDatabaseRescue::Rescue(const QString& damagedPath, const QString& freshPath,
                                    QList<CTableCount>& rescued)
{
    rescued.clear();
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(QFile::encodeName(freshPath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbHandle fresh(raw);
    if (opened != SQLITE_OK)
        return false;
    // Read-only and immutable: the damaged file is the person's evidence, and no journal of it is looked for. Its
    // own connection: a damaged page met while reading must not touch the writing transaction.
    const QByteArray uri =
        QByteArray("file:") + QUrl::toPercentEncoding(damagedPath, "/") + QByteArray("?mode=ro&immutable=1");
    raw = nullptr;
    opened = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbHandle damaged(raw);
    if (opened != SQLITE_OK)
        return true; // not even its header can be read: nothing to rescue
    // Damaged pages may hold junk that only looks like a schema: the fresh file's tables are the ones read.
    const QStringList tables = Column0(
        fresh.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    const QStringList there = Column0(damaged.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (sqlite3_exec(fresh.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    for (const QString& table : tables) {
        if (!there.contains(table, Qt::CaseInsensitive))
            continue;
        if (const int rows = RescueTable(damaged.get(), fresh.get(), table); rows > 0)
            rescued.append({table, rows});
    }
    if (sqlite3_exec(fresh.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(fresh.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        rescued.clear();
        return false;
    }
    return true;
}
