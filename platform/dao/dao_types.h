// Constants and small value types of the database layer.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

namespace dao {

// Open types and options, with the numbers the program's code passes.
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbFailOnError = 128;

// One SQL statement with its values. The text holds "?" where a value goes; values are bound, never spliced into
// the text, so quotes, percent signs and any other characters in them mean nothing to the engine.
struct CDaoSql
{
    CDaoSql() = default;
    CDaoSql(const char* text)
        : text(QString::fromUtf8(text))
    {
    }
    CDaoSql(QString sqlText, QVariantList values = {})
        : text(std::move(sqlText))
        , params(std::move(values))
    {
    }

    bool IsEmpty() const { return text.isEmpty(); }
    void Clear()
    {
        text.clear();
        params.clear();
    }
    CDaoSql& Append(const QString& more, const QVariantList& values = {})
    {
        text += more;
        params += values;
        return *this;
    }

    QString text;
    QVariantList params;
};

// A text to be matched with LIKE ... ESCAPE '\' as a plain part: the wildcards and the escape character in it are
// escaped, so "100%" finds "100%" and not "1000".
QString EscapeLike(const QString& text);

// The LIKE pattern that finds `text` anywhere in a column.
QString ContainsPattern(const QString& text);

} // namespace dao
