// The database layer over SQLite: bound values, errors with the engine's reason, rows read by column name.
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QVariant>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"
#include "tests/support/qt_printers.h"
#include "tests/support/time_zone.h"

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

// The LIKE result in the first column of the current row: 1 or 0, -1 for NULL.
int LikeColumn(sqlite3_stmt* stmt)
{
    return sqlite3_column_type(stmt, 0) == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, 0);
}

// One step of a statement that selects a LIKE result: as LikeColumn, or -2 for an error.
int StepLike(sqlite3_stmt* stmt)
{
    return sqlite3_step(stmt) == SQLITE_ROW ? LikeColumn(stmt) : -2;
}

// Runs `sql` with its values bound and answers the first row's LIKE result as StepLike does.
int QueryLike(CDaoDatabase& db, const CDaoSql& sql)
{
    sqlite3_stmt* stmt = db.Prepare(sql);
    const int result = StepLike(stmt);
    sqlite3_finalize(stmt);
    return result;
}

QVariant TextOrNull(const char16_t* text)
{
    return text ? QVariant(QString::fromUtf16(text)) : QVariant();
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

// A stored day number names a wall-clock date and time (older files store dates so), whatever the zone's offset
// was in 1899 or is in summer: read in a zone with both, each reads as the date and time it names. The wall-clock
// form (no time-zone look-up) of a day number or a text names what the local read names.
TEST(DaoDatabase, DatesReadAsTheDateAndTimeTheyName)
{
    const CTimeZoneForTest zone("Europe/Amsterdam");
    const struct
    {
        QVariant stored;
        QDateTime read;
    } cases[] = {
        {41640.0, QDateTime(QDate(2014, 1, 1), QTime(0, 0))},
        {qlonglong(41640), QDateTime(QDate(2014, 1, 1), QTime(0, 0))},
        {41640.5, QDateTime(QDate(2014, 1, 1), QTime(12, 0))},
        {41820.25, QDateTime(QDate(2014, 6, 30), QTime(6, 0))}, // summer time
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 28), QTime(18, 0))}, // before the epoch: a span back from its midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(DateFromValue(c.stored), c.read);
        // The wall-clock form names the same date and time, in UTC form.
        const QDateTime wallClock = WallClockFromDays(c.stored.toDouble());
        EXPECT_EQ(wallClock.timeSpec(), Qt::UTC);
        EXPECT_EQ(wallClock.date(), c.read.date());
        EXPECT_EQ(wallClock.time(), c.read.time());
    }
    // Texts: the stored form read by position, the other forms through the general reader; what neither reads
    // stays invalid in both.
    for (const char* text : {"2014-06-30 06:00:00", "2014-01-01 00:00:00", "2014-06-30T06:00:00", "2014-06-30",
                             " 2014-06-30 06:00:00 ", "2014-02-30 06:00:00", "2014-06-30 06:00:6x", "soon", ""}) {
        SCOPED_TRACE(text);
        const QDateTime local = DateFromValue(QVariant(QString::fromLatin1(text)));
        const QDateTime wallClock = WallClockFromText(text);
        ASSERT_EQ(wallClock.isValid(), local.isValid());
        if (!local.isValid())
            continue;
        EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(wallClock.timeSpec(), Qt::UTC);
        EXPECT_EQ(wallClock.date(), local.date());
        EXPECT_EQ(wallClock.time(), local.time());
    }
    EXPECT_EQ(WallClockFromText("2014-06-30 06:00:00"), QDateTime(QDate(2014, 6, 30), QTime(6, 0), Qt::UTC));
}

// The program's own LIKE, as the searches use it: case ignored for every script, '_' is one UTF-16 unit, the escape
// character is optional. Each case is asked twice: with the pattern bound once for the statement, and with text,
// pattern and escape read per row from a table, so a pattern kept for one row must never answer for another.
TEST(DaoDatabase, LikeFoldsEveryScriptAndKeepsWildcardsAndEscapes)
{
    const struct
    {
        QVariant text;           // as stored: text, number, blob or NULL
        const char16_t* pattern; // nullptr: NULL
        const char16_t* escape;  // nullptr: no ESCAPE clause
        int expected;            // 1, 0, or -1 for NULL
    } cases[] = {
        {QStringLiteral("Station 4242"), u"%station 42%", nullptr, 1},
        {QStringLiteral("Station 4343"), u"%station 42%", nullptr, 0},
        {QStringLiteral("Station 4242"), u"%STATION 4242", u"\\", 1},
        {QStringLiteral("ÄRGER"), u"ärger", nullptr, 1},
        {QStringLiteral("ärger"), u"ÄRGER", nullptr, 1},
        {QStringLiteral("Αθήνα 9.84"), u"%ΑΘΉΝΑ%", nullptr, 1},
        {QStringLiteral("РАДИО Ёлка"), u"радио ё%", nullptr, 1},
        // Pattern letters outside ASCII that fold to ASCII ones (Kelvin sign, long s) still find ASCII text.
        {QStringLiteral("KISS fm"), u"\u212Aiss%", nullptr, 1},
        {QStringLiteral("station"), u"\u017FTATION", nullptr, 1},
        {QStringLiteral("Köln"), u"\u212A_ln", nullptr, 1},
        // '_' is one UTF-16 unit: one for 'ä' (two bytes stored), two for a character outside the BMP.
        {QStringLiteral("abc"), u"a_c", nullptr, 1},
        {QStringLiteral("ac"), u"a_c", nullptr, 0},
        {QStringLiteral("aäc"), u"a_c", nullptr, 1},
        {QStringLiteral("aäc"), u"a__c", nullptr, 0},
        {QStringLiteral("a😀c"), u"a_c", nullptr, 0},
        {QStringLiteral("a😀c"), u"a__c", nullptr, 1},
        // Backtracking after '%'.
        {QStringLiteral("xabyabab"), u"%ab%ab", nullptr, 1},
        {QStringLiteral("aaab"), u"%aab", nullptr, 1},
        {QStringLiteral("aaba"), u"%aab", nullptr, 0},
        {QStringLiteral("Jazz Ä"), u"%z_%", nullptr, 1},
        // Escaped wildcards are literal; an escape as the last character stands for itself.
        {QStringLiteral("100%"), u"100\\%", u"\\", 1},
        {QStringLiteral("1000"), u"100\\%", u"\\", 0},
        {QStringLiteral("1_0"), u"1\\_0", u"\\", 1},
        {QStringLiteral("1x0"), u"1\\_0", u"\\", 0},
        {QStringLiteral("a\\b"), u"a\\\\b", u"\\", 1},
        {QStringLiteral("ab\\"), u"ab\\", u"\\", 1},
        {QStringLiteral("ab"), u"ab\\", u"\\", 0},
        {QStringLiteral("a%b"), u"a!%b", u"!", 1},
        {QStringLiteral("a!b"), u"a!%b", u"!", 0},
        {QStringLiteral("a!xb"), u"a!%b", u"\\", 1},
        {QStringLiteral("äé%"), u"Äéé%", u"é", 1},
        {QStringLiteral("a%"), u"aé%", u"é", 1},
        // With '%' as the escape, "%%" is a literal '%', yet trailing '%'s still match nothing.
        {QStringLiteral("a%b"), u"a%%b", u"%", 1},
        {QStringLiteral("axb"), u"a%%b", u"%", 0},
        {QStringLiteral("a"), u"a%%", u"%", 1},
        // Empty pattern and text.
        {QStringLiteral(""), u"", nullptr, 1},
        {QStringLiteral("a"), u"", nullptr, 0},
        {QStringLiteral(""), u"%", nullptr, 1},
        {QStringLiteral(""), u"_", nullptr, 0},
        // Numbers and blobs match as their text.
        {4242, u"42%", nullptr, 1},
        {2.5, u"2_5", nullptr, 1},
        {QByteArray("ABC"), u"abc", nullptr, 1},
        {QByteArray("\xC3\x84rger"), u"ärger", nullptr, 1},
        {QByteArray::fromHex("61ff62"), u"a_b", nullptr, 1}, // not UTF-8: one unit as SQLite converts it
        // NULL in, NULL out.
        {QVariant(), u"x", nullptr, -1},
        {QStringLiteral("x"), nullptr, nullptr, -1},
        {QVariant(), u"x", u"\\", -1},
    };
    CDaoDatabase db;
    db.Open(TempDatabase());
    db.Execute("CREATE TABLE L (V, P, E)");
    qlonglong row = 0;
    for (const auto& c : cases)
        db.Execute(CDaoSql(QStringLiteral("INSERT INTO L (rowid,V,P,E) VALUES(?,?,?,?)"),
                           {++row, c.text, TextOrNull(c.pattern), TextOrNull(c.escape)}));

    row = 0;
    for (const auto& c : cases) {
        ++row;
        SCOPED_TRACE(QStringLiteral("row %1: %2")
                         .arg(row)
                         .arg(c.pattern ? QString::fromUtf16(c.pattern) : "NULL")
                         .toStdString());
        const QString like = c.escape ? QStringLiteral("V LIKE ? ESCAPE ?") : QStringLiteral("V LIKE ?");
        QVariantList params = {TextOrNull(c.pattern)};
        if (c.escape)
            params << TextOrNull(c.escape);
        params << row;
        EXPECT_EQ(QueryLike(db, CDaoSql(QStringLiteral("SELECT %1 FROM L WHERE rowid=?").arg(like), params)),
                  c.expected);
    }

    for (const bool withEscape : {false, true}) {
        sqlite3_stmt* stmt = db.Prepare(CDaoSql(withEscape ? "SELECT V LIKE P ESCAPE E, rowid FROM L WHERE E NOT NULL"
                                                           : "SELECT V LIKE P, rowid FROM L WHERE E IS NULL"));
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const qlonglong at = sqlite3_column_int64(stmt, 1);
            SCOPED_TRACE(QStringLiteral("row %1 read per row").arg(at).toStdString());
            EXPECT_EQ(LikeColumn(stmt), cases[at - 1].expected);
        }
        EXPECT_EQ(rc, SQLITE_DONE);
        sqlite3_finalize(stmt);
    }
}

TEST(DaoDatabase, LikeEscapeMustBeOneCharacterAndPatternsFollowTheirBinding)
{
    CDaoDatabase db;
    db.Open(TempDatabase());
    for (const char16_t* escape : {u"", u"ab", u"😀"}) {
        SCOPED_TRACE(QString::fromUtf16(escape).toStdString());
        sqlite3_stmt* stmt =
            db.Prepare(CDaoSql(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE ?"), {QString::fromUtf16(escape)}));
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR);
        EXPECT_STREQ(sqlite3_errmsg(db.GetHandle()), "ESCAPE expression must be a single character");
        sqlite3_finalize(stmt);
    }
    EXPECT_EQ(QueryLike(db, CDaoSql(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE ?"), {QVariant()})), -2);

    // One statement run again with another pattern, then another escape: each run answers for its own values.
    db.Execute("CREATE TABLE L (V)");
    for (const char* name : {"Rock 100%", "Rock 1000", "Rock FM", "Jazz"})
        db.Execute(CDaoSql(QStringLiteral("INSERT INTO L (V) VALUES(?)"), {QString::fromLatin1(name)}));
    sqlite3_stmt* stmt = db.Prepare(CDaoSql(QStringLiteral("SELECT count(*) FROM L WHERE V LIKE ?1 ESCAPE ?2"),
                                            {QStringLiteral("%100!%"), QStringLiteral("!")}));
    auto count = [&](const char16_t* pattern, const char16_t* escape) {
        sqlite3_reset(stmt);
        sqlite3_bind_text16(stmt, 1, pattern, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text16(stmt, 2, escape, -1, SQLITE_TRANSIENT);
        return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    };
    EXPECT_EQ(count(u"%100!%", u"!"), 1);
    EXPECT_EQ(count(u"rock%", u"!"), 3);
    EXPECT_EQ(count(u"%100!%", u"\\"), 0);
    EXPECT_EQ(count(u"%100!%", u"!"), 1);
    sqlite3_finalize(stmt);

    // One pattern for the whole statement, the escape read per row.
    db.Execute("CREATE TABLE E (V, E)");
    for (const char* row : {"('a%','!')", "('a!x','\\')", "('a!x','!')", "('a%','\\')"})
        db.Execute(CDaoSql(QStringLiteral("INSERT INTO E VALUES %1").arg(QString::fromLatin1(row))));
    stmt = db.Prepare(CDaoSql("SELECT V LIKE 'a!%' ESCAPE E FROM E ORDER BY rowid"));
    QList<int> results;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        results << LikeColumn(stmt);
    sqlite3_finalize(stmt);
    EXPECT_EQ(results, (QList<int>{1, 1, 0, 0}));
}
