// The rows of one query, read through a derived class's field exchange. Stands where the engine's record set
// stood: open (snapshot or dynaset), tell beginning and end, move first and next, bind columns by name, close.
//
// Both open types read the query's rows when the set opens (no more than the set's row limit, when it has one)
// and release the file's read lock at once, so a statement run while a set is open is never blocked by it. The
// sets of the program only read; every write is a statement of its own.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/dao/dao_types.h"

namespace dao {

class CDaoDatabase;

// Hands the current row's columns, looked up by name, to the members of a record set.
class CDaoFieldExchange
{
public:
    // `lookups`, when given, remembers which column each call of the last row asked for: record sets ask for
    // their columns in the same order on every row, so the next row finds each one without a search.
    CDaoFieldExchange(const QStringList& columns, const std::vector<QVariant>& row,
                      std::vector<qsizetype>* lookups = nullptr);

    // The value of a column; a name the query does not return raises a CDaoException.
    const QVariant& Value(const QString& column) const;

private:
    qsizetype Find(const QString& name) const;

    const QStringList& m_columns;
    const std::vector<QVariant>& m_row;
    std::vector<qsizetype>* m_lookups;
    mutable size_t m_call = 0;
};

// Field exchange by column name. NULL reads as an empty text, 0, false or a null date.
void DFX_Text(CDaoFieldExchange& fx, const QString& column, QString& value);
void DFX_Long(CDaoFieldExchange& fx, const QString& column, int& value);
void DFX_Long(CDaoFieldExchange& fx, const QString& column, quint32& value);
void DFX_Bool(CDaoFieldExchange& fx, const QString& column, int& value);
void DFX_DateTime(CDaoFieldExchange& fx, const QString& column, QDateTime& value);

class CDaoRecordset
{
public:
    explicit CDaoRecordset(CDaoDatabase* database = nullptr);
    virtual ~CDaoRecordset();

    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // Runs `sql`, or GetDefaultSQL() when none is given, and stands on the first row.
    virtual void Open(int openType = AFX_DAO_USE_DEFAULT_TYPE, const CDaoSql* sql = nullptr, int options = 0);
    virtual void Close();
    bool IsOpen() const { return m_open; }
    bool IsBOF() const;
    bool IsEOF() const;
    void MoveFirst();
    void MoveNext();
    long GetRecordCount() const { return long(m_rows.size()); }
    int GetOpenType() const { return m_openType; }
    // The most rows the next opens read (0: all). A list that shows the first rows of a long result asks for no
    // more than it shows.
    void SetMaxRows(long maxRows) { m_maxRows = maxRows; }

protected:
    virtual CDaoSql GetDefaultSQL() = 0;
    virtual void DoFieldExchange(CDaoFieldExchange& fx) = 0;

    // A database the set made for itself and closes with itself.
    void SetImplicitDatabase(std::unique_ptr<CDaoDatabase> database);

    CDaoDatabase* m_pDatabase = nullptr;
    int m_nDefaultType = dbOpenDynaset;

private:
    void Exchange();

    std::unique_ptr<CDaoDatabase> m_implicitDatabase;
    QStringList m_columns;
    std::vector<qsizetype> m_lookups;
    std::vector<std::vector<QVariant>> m_rows;
    long m_position = 0;
    long m_maxRows = 0;
    int m_openType = dbOpenDynaset;
    bool m_open = false;
};

} // namespace dao
