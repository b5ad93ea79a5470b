#include "stations/station_database_rescue.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include <QtCore/QByteArray>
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

// The names of the tables `db` holds; false when its schema cannot be read (a damaged header or first page).
bool TablesOf(sqlite3* db, QStringList& tables)
{
    tables.clear();
    Statement statement = Prepare(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!statement)
        return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    return step == SQLITE_DONE;
}

QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    QStringList names;
    Statement statement = Prepare(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)));
    return names;
}

// ---- A damaged header mended in memory. ----
//
// The first 100 bytes of the file say how to read the rest: chiefly the page size. When they are junk the pages
// behind them are usually intact, so a header is made anew for a copy in memory, with the page size the pages
// themselves show, and the copy is read as any other file.

constexpr int kHeaderSize = 100;
constexpr int kMinPageSize = 512;
constexpr int kMaxPageSize = 65536;
// A file larger than this is not read into memory (a station database is far smaller).
constexpr qint64 kMaxMendedSize = qint64(1) << 31;

unsigned Big16(const QByteArray& bytes, qint64 at)
{
    return unsigned(quint8(bytes[at])) << 8 | quint8(bytes[at + 1]);
}

void PutBig32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(quint8(value >> (8 * (3 - i))));
}

// Whether the page at `page` (its b-tree header at `header`, past the file header on page 1) reads as a b-tree
// page of `pageSize` bytes: a known kind, its cell pointers inside the page and behind the header's end.
bool LooksLikeBtreePage(const QByteArray& file, qint64 page, qint64 header, int pageSize)
{
    const int kind = quint8(file[header]);
    if (kind != 2 && kind != 5 && kind != 10 && kind != 13)
        return false;
    const int headerSize = (kind == 2 || kind == 5) ? 12 : 8;
    const qint64 cells = Big16(file, header + 3);
    const qint64 contentStart = Big16(file, header + 5) == 0 ? 65536 : Big16(file, header + 5);
    const qint64 pointersEnd = header - page + headerSize + 2 * cells;
    if (contentStart > pageSize || pointersEnd > contentStart || (cells == 0 && kind != 13))
        return false;
    for (qint64 cell = 0; cell < cells; ++cell) {
        const qint64 pointer = Big16(file, header + headerSize + 2 * cell);
        if (pointer < contentStart || pointer >= pageSize)
            return false;
    }
    return true;
}

// The page size under which most pages of `file` read as b-tree pages; 0 when none does. A smaller size than the
// real one puts cell pointers past the page's end, a larger one finds only every second page.
int GuessPageSize(const QByteArray& file)
{
    int best = 0;
    qint64 bestPages = 0;
    for (int size = kMinPageSize; size <= kMaxPageSize; size *= 2) {
        if (file.size() < size || file.size() % size != 0)
            continue;
        qint64 pages = LooksLikeBtreePage(file, 0, kHeaderSize, size) ? 1 : 0;
        for (qint64 page = size; page + size <= file.size(); page += size)
            pages += LooksLikeBtreePage(file, page, page, size) ? 1 : 0;
        if (pages > bestPages) {
            best = size;
            bestPages = pages;
        }
    }
    return best;
}

// A header for pages of `pageSize` bytes: no free list (its pages are left unread), no reserved bytes, the text
// encoding kept where the old header still names one.
void MendHeader(QByteArray& file, int pageSize)
{
    const int encoding = quint8(file[56]) << 24 | quint8(file[57]) << 16 | quint8(file[58]) << 8 | quint8(file[59]);
    QByteArray header(kHeaderSize, '\0');
    header.replace(0, 16, QByteArray("SQLite format 3", 16));
    header[16] = char(pageSize == kMaxPageSize ? 0 : pageSize >> 8);
    header[17] = char(pageSize == kMaxPageSize ? 1 : pageSize & 0xFF);
    header[18] = 1; // read and written with a rollback journal
    header[19] = 1;
    header[21] = 64; // the payload fractions every file has
    header[22] = 32;
    header[23] = 32;
    PutBig32(header, 24, 1);                               // change counter
    PutBig32(header, 28, quint32(file.size() / pageSize)); // pages
    PutBig32(header, 40, 1);                               // schema cookie
    PutBig32(header, 44, 4);                               // schema format
    PutBig32(header, 56, encoding >= 1 && encoding <= 3 ? quint32(encoding) : 1);
    PutBig32(header, 92, 1); // the page count is valid for change 1
    PutBig32(header, 96, SQLITE_VERSION_NUMBER);
    file.replace(0, kHeaderSize, header);
}

// A read-only database in memory of `path` with its header made anew; null when the pages show no page size.
// `bytes` holds the copy and must outlive the connection.
DbHandle OpenMended(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMendedSize || file.size() < kMinPageSize)
        return nullptr;
    bytes = file.readAll();
    const int pageSize = bytes.size() == file.size() ? GuessPageSize(bytes) : 0;
    if (pageSize == 0)
        return nullptr;
    MendHeader(bytes, pageSize);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    DbHandle db(raw);
    if (opened != SQLITE_OK)
        return nullptr;
    if (sqlite3_deserialize(db.get(), "main", reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                            bytes.size(), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return nullptr;
    return db;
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
    QByteArray mended; // outlives `damaged` when that reads it
    DbHandle damaged(raw);
    QStringList there;
    if (opened != SQLITE_OK || !TablesOf(damaged.get(), there)) {
        // Its header is damaged: read the pages behind it under a header made anew.
        damaged = OpenMended(damagedPath, mended);
        if (!damaged || !TablesOf(damaged.get(), there))
            return true; // nothing to rescue
    }
    // Damaged pages may hold junk that only looks like a schema: the fresh file's tables are the ones read.
    const QStringList tables =
        Column0(fresh.get(),
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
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
