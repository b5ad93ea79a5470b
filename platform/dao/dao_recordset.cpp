/*
 * Runs a query, copies its rows into memory and hands them one at a time to a derived class. Open
 * prepares the statement on the database, reads the rows and finalizes it; MoveFirst and MoveNext
 * then only move an index and call Exchange, which passes the current row to DoFieldExchange.
 * There the DFX functions fetch columns by name through CDaoFieldExchange::Value. The column
 * positions found on one row are kept in m_lookups for the next.
 */
#include "platform/dao/dao_recordset.h"

#include <sqlite3.h>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"

namespace dao {

namespace {

// The name Jet gives an unnamed expression column such as COUNT(*); SQLite names it after its text.
const QString kFirstExpressionColumn = QStringLiteral("Expr1000");

// Jet's bracket form is accepted for column names: "[Name]" becomes "Name". The size test keeps a
// lone "[" from being cut.
QString StripBrackets(const QString& name)
{
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']')
        return name.mid(1, name.size() - 2);
    return name;
}

// Copies the value out, since SQLite's own pointers last only until the next step or finalize.
QVariant ColumnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        // The text call must precede the byte count: it converts the value to UTF-16, and the
        // count is then of that form. 10 bytes are 5 code units.
        const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(stmt, column));
        return QVariant(QString::fromUtf16(data, sqlite3_column_bytes16(stmt, column) / 2));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default: return QVariant();
    }
}

} // namespace

CDaoFieldExchange::CDaoFieldExchange(const QStringList& columns, const std::vector<QVariant>& row,
                                     std::vector<qsizetype>* lookups)
    : m_columns(columns)
    , m_row(row)
    , m_lookups(lookups)
{
}

// The n-th call on a row tries the column that the n-th call on the previous row found. The
// remembered position is only a hint: its name is compared again, so a derived class that asks in
// another order still gets the right column, after a search.
const QVariant& CDaoFieldExchange::Value(const QString& column) const
{
    const QString name = StripBrackets(column);
    const size_t call = m_call++;
    qsizetype index = -1;
    if (m_lookups && call < m_lookups->size()) {
        const qsizetype known = (*m_lookups)[call];
        if (known >= 0 && known < m_columns.size() && m_columns[known] == name)
            index = known;
    }
    if (index < 0) {
        index = Find(name);
        if (m_lookups) {
            if (call >= m_lookups->size())
                m_lookups->resize(call + 1, -1);
            (*m_lookups)[call] = index;
        }
    }
    if (index < 0 || size_t(index) >= m_row.size())
        throw CDaoException(SQLITE_ERROR, QStringLiteral("Item not found in this collection: %1.").arg(name));
    return m_row[size_t(index)];
}

// An exact match wins over one that differs in case, and the first of several equal names is
// taken. The Jet expression name falls back to column 0 only when no column bears it.
qsizetype CDaoFieldExchange::Find(const QString& name) const
{
    qsizetype index = m_columns.indexOf(name, 0);
    if (index < 0) {
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
    }
    if (index < 0 && name == kFirstExpressionColumn && !m_columns.isEmpty())
        index = 0;
    return index;
}

void DFX_Text(CDaoFieldExchange& fx, const QString& column, QString& value)
{
    const QVariant& v = fx.Value(column);
    value = v.isNull() ? QString() : v.toString();
}

void DFX_Long(CDaoFieldExchange& fx, const QString& column, int& value)
{
    // 32-bit columns: a wider stored number keeps its low 32 bits, as the engine's long would.
    value = int(qint32(fx.Value(column).toLongLong()));
}

// The same low 32 bits read as unsigned: a stored -1 gives 4294967295.
void DFX_Long(CDaoFieldExchange& fx, const QString& column, quint32& value)
{
    value = quint32(fx.Value(column).toLongLong());
}

// Jet stores true as -1, so the test is for nonzero and the member gets exactly 1 or 0.
void DFX_Bool(CDaoFieldExchange& fx, const QString& column, int& value)
{
    value = fx.Value(column).toLongLong() != 0 ? 1 : 0;
}

void DFX_DateTime(CDaoFieldExchange& fx, const QString& column, QDateTime& value)
{
    value = DateFromValue(fx.Value(column));
}

CDaoRecordset::CDaoRecordset(CDaoDatabase* database)
    : m_pDatabase(database)
{
}

// In a destructor this runs the base class's Close, not an override: the derived part is already
// gone.
CDaoRecordset::~CDaoRecordset()
{
    Close();
}

void CDaoRecordset::SetImplicitDatabase(std::unique_ptr<CDaoDatabase> database)
{
    m_implicitDatabase = std::move(database);
    m_pDatabase = m_implicitDatabase.get();
}

void CDaoRecordset::Open(int openType, const CDaoSql* sql, int /*options*/)
{
    // Reopening keeps the database: only Close lets go of one the set made for itself.
    m_open = false;
    m_rows.clear();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDaoException(SQLITE_MISUSE, QStringLiteral("The record set has no open database."));
    m_openType = openType == AFX_DAO_USE_DEFAULT_TYPE ? m_nDefaultType : openType;
    const CDaoSql query = sql ? *sql : GetDefaultSQL();

    sqlite3_stmt* stmt = m_pDatabase->Prepare(query);
    const int columnCount = sqlite3_column_count(stmt);
    QStringList columns;
    for (int i = 0; i < columnCount; ++i)
        columns << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(stmt, i)));
    std::vector<std::vector<QVariant>> rows;
    int rc = SQLITE_DONE;
    // When the row limit ends the loop, rc is still SQLITE_ROW; with a limit of 2 and five rows,
    // the third test stops it. That is why SQLITE_ROW does not count as a failure below.
    while (m_maxRows <= 0 || long(rows.size()) < m_maxRows) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW)
            break;
        std::vector<QVariant> row;
        row.reserve(size_t(columnCount));
        for (int i = 0; i < columnCount; ++i)
            row.push_back(ColumnValue(stmt, i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The error is copied before the finalize, which may replace the connection's last error.
        const CDaoException error(sqlite3_extended_errcode(m_pDatabase->GetHandle()),
                                  QString::fromUtf8(sqlite3_errmsg(m_pDatabase->GetHandle())));
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);

    m_columns = std::move(columns);
    // Another query may order its columns differently, so positions remembered from the last one
    // are dropped.
    m_lookups.clear();
    m_rows = std::move(rows);
    m_position = 0;
    m_open = true;
    if (!m_rows.empty())
        Exchange();
}

// A database handed in by the caller stays attached, so the set can be opened again. One the set
// owned is destroyed and its pointer cleared, and Open then raises until another is set.
void CDaoRecordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_columns.clear();
    m_position = 0;
    if (m_implicitDatabase) {
        m_implicitDatabase.reset();
        m_pDatabase = nullptr;
    }
}

bool CDaoRecordset::IsBOF() const
{
    return m_rows.empty() || m_position < 0;
}

bool CDaoRecordset::IsEOF() const
{
    return m_rows.empty() || m_position >= long(m_rows.size());
}

void CDaoRecordset::MoveFirst()
{
    if (!m_open || m_rows.empty())
        throw CDaoException(SQLITE_NOTFOUND, QStringLiteral("No current record."));
    m_position = 0;
    Exchange();
}

// Stepping off the last row is allowed once: with 3 rows the position goes from 2 to 3, IsEOF
// turns true and the members keep the last row's values. The next call raises.
void CDaoRecordset::MoveNext()
{
    if (!m_open || IsEOF())
        throw CDaoException(SQLITE_NOTFOUND, QStringLiteral("No current record."));
    ++m_position;
    if (!IsEOF())
        Exchange();
}

// Needs a position inside m_rows. A new exchange object for each row restarts the call count at 0,
// which lines the calls up with m_lookups.
void CDaoRecordset::Exchange()
{
    CDaoFieldExchange fx(m_columns, m_rows[size_t(m_position)], &m_lookups);
    DoFieldExchange(fx);
}

} // namespace dao
