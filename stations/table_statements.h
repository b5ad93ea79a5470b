// The statements made from a table's column list (the radio table's and the TV table's): CREATE TABLE, INSERT and
// the UPDATE of one row by its ID, each value bound. A column list is a sequence of records with a `name` and a
// `sqlType`; which columns a statement takes, and the value each one binds, are the caller's.
#pragma once

#include <QtCore/QStringList>

#include "platform/dao/dao_types.h"

namespace stations {

// Column types of a new file. Text ignores case in comparisons and order, as the catalogue's searches and lists
// expect; dates are text that sorts as it reads (dao::DateToText).
inline const char* const kSqlKey = "TEXT NOT NULL PRIMARY KEY";
inline const char* const kSqlText = "TEXT COLLATE NOCASE";
inline const char* const kSqlNumber = "INTEGER DEFAULT 0";
inline const char* const kSqlNumberOne = "INTEGER DEFAULT 1";
inline const char* const kSqlDate = "TEXT";

template <class Columns, class Takes>
QString CreateTableStatement(const Columns& columns, Takes takes)
{
    QStringList defined;
    for (const auto& column : columns) {
        if (takes(column))
            defined << QString::fromLatin1(column.name) + u' ' + QString::fromLatin1(column.sqlType);
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS Stations (") + defined.join(QStringLiteral(", ")) + u')';
}

template <class Columns, class Takes, class Value>
dao::CDaoSql InsertStatement(const Columns& columns, Takes takes, Value value)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& column : columns) {
        if (takes(column)) {
            names << QString::fromLatin1(column.name);
            marks << QStringLiteral("?");
            values << value(column);
        }
    }
    return dao::CDaoSql(QStringLiteral("INSERT INTO Stations (") + names.join(u',') + QStringLiteral(") VALUES(") +
                            marks.join(u',') + u')',
                        values);
}

template <class Columns, class Takes, class Value>
dao::CDaoSql UpdateStatement(const Columns& columns, Takes takes, Value value, const QString& id)
{
    QStringList assignments;
    QVariantList values;
    for (const auto& column : columns) {
        if (takes(column)) {
            assignments << QString::fromLatin1(column.name) + QStringLiteral("=?");
            values << value(column);
        }
    }
    values << id;
    return dao::CDaoSql(QStringLiteral("UPDATE Stations SET ") + assignments.join(u',') + QStringLiteral(" WHERE ID=?"),
                        values);
}

} // namespace stations
