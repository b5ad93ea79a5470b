// The database layer over SQLite: bound values, errors with the engine's reason, rows read by column name.
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"

using namespace dao;

namespace {

QString TempDatabase()
{
    const QString path = QDir::homePath() + QStringLiteral("/test.db");
    CDaoDatabase db;
    db.Create(path);
    db.Execute("CREATE TABLE T (ID TEXT PRIMARY KEY, Name TEXT COLLATE NOCASE, N INTEGER, Flag INTEGER, D TEXT)");
    return path;
}

class CNamesSet : public CDaoRecordset
{
public:
    using CDaoRecordset::CDaoRecordset;
    CDaoSql m_sql = CDaoSql("SELECT * FROM T ORDER BY Name");
    QString m_name;
    int m_n = 0;
    int m_flag = 0;
    QDateTime m_date;

protected:
    CDaoSql GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CDaoFieldExchange& fx) override
    {
        DFX_Text(fx, QStringLiteral("[Name]"), m_name);
        DFX_Long(fx, QStringLiteral("N"), m_n);
        DFX_Bool(fx, QStringLiteral("Flag"), m_flag);
        DFX_DateTime(fx, QStringLiteral("D"), m_date);
    }
};

QStringList ReadNames(CDaoDatabase& db, const CDaoSql& sql)
{
    CNamesSet set(&db);
    set.m_sql = sql;
    set.Open();
    QStringList names;
    while (!set.IsEOF()) {
        names << set.m_name;
        set.MoveNext();
    }
    return names;
}

} // namespace

TEST(DaoDatabase, BoundValuesSurviveQuotesPercentAndNonLatinLetters)
{
    CDaoDatabase db;
    db.Open(TempDatabase());
    const QStringList names = {QStringLiteral("Rock \"FM\" 100%"), QStringLiteral("O'Brien; DROP TABLE T;--"),
                               QStringLiteral("Радио Ёлка"), QStringLiteral("東京 FM")};
    int i = 0;
    for (const QString& name : names)
        db.Execute(CDaoSql(QStringLiteral("INSERT INTO T (ID,Name,N) VALUES(?,?,?)"), {QString::number(++i), name, i}));
    EXPECT_EQ(db.GetRecordsAffected(), 1);

    QStringList read = ReadNames(db, CDaoSql("SELECT * FROM T ORDER BY N"));
    EXPECT_EQ(read, names);

    // LIKE with escaped wildcards finds the literal text only; case is ignored for every script.
    EXPECT_EQ(ReadNames(db,
                        CDaoSql(QStringLiteral("SELECT * FROM T WHERE Name LIKE ? ESCAPE '\\'"),
                                {ContainsPattern(QStringLiteral("100%"))})),
              QStringList{names[0]});
    EXPECT_TRUE(ReadNames(db,
                          CDaoSql(QStringLiteral("SELECT * FROM T WHERE Name LIKE ? ESCAPE '\\'"),
                                  {ContainsPattern(QStringLiteral("1_0"))}))
                    .isEmpty());
    EXPECT_EQ(ReadNames(db,
                        CDaoSql(QStringLiteral("SELECT * FROM T WHERE Name LIKE ? ESCAPE '\\'"),
                                {ContainsPattern(QStringLiteral("радио ё"))})),
              QStringList{names[2]});
}

TEST(DaoDatabase, FailuresRaiseWithTheEnginesReason)
{
    CDaoDatabase db;
    try {
        db.Open(QDir::homePath() + QStringLiteral("/missing.mdb"));
        FAIL() << "a missing file must not be created";
    } catch (const CDaoException& e) {
        EXPECT_TRUE(e.HasErrorInfo());
        EXPECT_FALSE(QFile::exists(QDir::homePath() + QStringLiteral("/missing.mdb")));
    }
    EXPECT_THROW(db.Open(QString()), CDaoException);

    db.Open(TempDatabase());
    db.Execute(
        CDaoSql(QStringLiteral("INSERT INTO T (ID,Name) VALUES(?,?)"), {QStringLiteral("1"), QStringLiteral("a")}));
    try {
        db.Execute(
            CDaoSql(QStringLiteral("INSERT INTO T (ID,Name) VALUES(?,?)"), {QStringLiteral("1"), QStringLiteral("b")}));
        FAIL() << "a duplicate key must fail";
    } catch (const CDaoException& e) {
        EXPECT_TRUE(e.GetDescription().contains(QStringLiteral("UNIQUE")));
    }
    EXPECT_THROW(db.Execute("UPDATE Nowhere SET X=1"), CDaoException);
    // A statement whose values do not match its placeholders is refused, never run half-bound.
    EXPECT_THROW(db.Execute(CDaoSql(QStringLiteral("DELETE FROM T WHERE ID=?"))), CDaoException);

    db.Execute(CDaoSql(QStringLiteral("UPDATE T SET N=5 WHERE ID=?"), {QStringLiteral("nope")}));
    EXPECT_EQ(db.GetRecordsAffected(), 0);
}

TEST(DaoRecordset, ReadsColumnsByNameWithNullsAndDates)
{
    CDaoDatabase db;
    db.Open(TempDatabase());
    const QDateTime when(QDate(2007, 1, 15), QTime(15, 45, 10));
    db.Execute(CDaoSql(QStringLiteral("INSERT INTO T (ID,Name,N,Flag,D) VALUES(?,?,?,?,?)"),
                       {QStringLiteral("1"), QStringLiteral("b"), -7, true, when}));
    db.Execute(CDaoSql(QStringLiteral("INSERT INTO T (ID) VALUES(?)"), {QStringLiteral("2")}));

    CNamesSet set(&db);
    set.Open(dbOpenSnapshot);
    EXPECT_EQ(set.GetOpenType(), dbOpenSnapshot);
    ASSERT_FALSE(set.IsEOF());
    // The NULL row sorts first: every field reads as its empty value.
    EXPECT_EQ(set.m_name, QString());
    EXPECT_EQ(set.m_n, 0);
    EXPECT_FALSE(set.m_date.isValid());
    set.MoveNext();
    EXPECT_EQ(set.m_name, QStringLiteral("b"));
    EXPECT_EQ(set.m_n, -7);
    EXPECT_EQ(set.m_flag, 1);
    EXPECT_EQ(set.m_date, when);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_THROW(set.MoveNext(), CDaoException);

    // A column the query does not return is an error, as a missing column of an older table is.
    set.m_sql = CDaoSql("SELECT ID FROM T");
    EXPECT_THROW(set.Open(), CDaoException);

    // An empty result stands at the beginning and the end at once.
    set.m_sql = CDaoSql("SELECT * FROM T WHERE 0");
    set.Open();
    EXPECT_TRUE(set.IsBOF() && set.IsEOF());
}

TEST(DaoRecordset, RowLimitAndEveryStoredDateForm)
{
    CDaoDatabase db;
    db.Open(TempDatabase());
    const struct
    {
        const char* name;
        const char* stored;
        QDateTime read;
    } rows[] = {
        {"a", "2021-03-04 05:06:07", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))},
        {"b", "2021-03-04T05:06:07", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))},
        {"c", "2021-03-04", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
        {"d", "2021-02-30 10:00:00", QDateTime()}, // no such day
        {"f", "2021-0x-04 05:06:07", QDateTime()},
    };
    for (const auto& row : rows)
        db.Execute(
            CDaoSql(QStringLiteral("INSERT INTO T (ID,Name,D) VALUES(?,?,?)"),
                    {QString::fromLatin1(row.name), QString::fromLatin1(row.name), QString::fromLatin1(row.stored)}));
    CNamesSet set(&db);
    set.Open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        ASSERT_FALSE(set.IsEOF());
        EXPECT_EQ(set.m_date, row.read);
        set.MoveNext();
    }

    // A limit reads the first rows only; without one every row comes again.
    set.SetMaxRows(2);
    set.Open();
    EXPECT_EQ(set.GetRecordCount(), 2);
    set.SetMaxRows(0);
    set.Open();
    EXPECT_EQ(set.GetRecordCount(), 5);
}
