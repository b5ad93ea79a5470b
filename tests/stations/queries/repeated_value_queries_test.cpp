// A part of a genre, region, country, network or name searched through the column's index: each search gives
// exactly the rows a LIKE over every row gives, in the same order, with and without a row limit and a bit-rate
// limit, read in full, in the shown columns and counted past the limit. The catalogue's values are chosen to catch a walk over
// the index that loses a value: values equal but for case (ASCII, where the index and LIKE both ignore case, and
// beyond, where neither does), the wildcards and the escape character inside values, quotes, spaces at the ends,
// empty and missing values.
#include <QtCore/QStringList>

#include <sqlite3.h>

#include "stations/db_stations.h"
#include "stations/stations_record_set1.h"
#include "tests/stations/queries/query_fixture.h"

namespace {

using CList = CBaseStations<CStation>;

const QStringList kTrickyValues = {
    "Jazz",
    "jazz",
    "JAZZ",
    "Acid Jazz",
    "Jazz/Funk",
    "Smooth Jazz ",
    " Jazz",
    "JazzJazz",
    "Jaz",
    "Ja%zz",
    "Ja_zz",
    "50% Jazz",
    "C:\\Jazz",
    "Música",
    "MÚSICA",
    "música",
    "Ünïcode Jazz",
    "Rock",
    "Rock & Roll",
    "rock'n'roll",
    "ROCK",
    "",
    "%",
    "_",
    "\\",
};
// Searched texts: plain parts, other cases, the wildcards and the escape character as text, quotes, non-ASCII
// letters of either case, a space and a text no value holds.
const QStringList kSearches = {"Jazz",   "jazz",   "azz",    "Ja%zz", "Ja_zz", "%", "_",           "\\",   "C:\\",
                               "Música", "música", "MÚSICA", "ú",     "'",     " ", "Rock & Roll", "ROCK", "Nothing"};

class RepeatedValueQueries : public StationDatabaseTest
{
protected:
    void SetUp() override
    {
        StationDatabaseTest::SetUp();
        Fill(false);
    }

    // The catalogue in a database of the current or the older form.
    void Fill(bool olderForm)
    {
        if (olderForm)
            CreateDatabase(true);
        dao::CDaoDatabase db;
        db.Open(m_path);
        db.Execute(dao::CDaoSql("BEGIN"));
        // Each value on several stations, its copies spread over the table, the bit rates varied, the names made
        // of the same values; one station in seven has no value at all (NULL) in each column but the name.
        int n = 0;
        for (int copy = 0; copy < 3; ++copy) {
            for (int i = 0; i < kTrickyValues.size(); ++i, ++n) {
                CStation s;
                s.m_id = QStringLiteral("S%1").arg(n);
                // Unique names, even ignoring case: the order by name is one order.
                s.m_name = kTrickyValues[(i + 5) % kTrickyValues.size()] +
                    QStringLiteral(" %1").arg((n * 37) % 1000, 3, 10, QLatin1Char('0'));
                s.SetURL(QStringLiteral("http://127.0.0.1:1/%1").arg(n));
                s.m_genre = kTrickyValues[i];
                s.m_region = kTrickyValues[(i + 3) % kTrickyValues.size()];
                s.m_country = kTrickyValues[(i + 7) % kTrickyValues.size()];
                s.m_network = kTrickyValues[(i + 11) % kTrickyValues.size()];
                s.m_bitrate = 32 * (1 + n % 8);
                db.Execute(CStationsTable::InsertStatement(s, olderForm));
            }
        }
        for (const char* column : {"Genre", "Region", "Country", "Network"})
            db.Execute(dao::CDaoSql(QStringLiteral("UPDATE Stations SET %1=NULL WHERE rowid % 7 = 3").arg(column)));
        db.Execute(dao::CDaoSql("COMMIT"));
    }

    // The names a LIKE over every row finds, by name, at most `limit` (0: all), at or below the bit rate (0: any).
    QStringList LikeOverEveryRow(const char* column, const QString& text, int limit, int bitrateLimit) const
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        const QString sql = QStringLiteral("SELECT Name FROM Stations WHERE %1 LIKE ? ESCAPE '\\' AND (?=0 OR "
                                           "Bitrate <= ?) ORDER BY Name LIMIT ?")
                                .arg(QLatin1String(column));
        sqlite3_stmt* stmt = db.Prepare(
            dao::CDaoSql(sql, {dao::ContainsPattern(text), bitrateLimit, bitrateLimit, limit > 0 ? limit : -1}));
        QStringList names;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return names;
    }

    void ExpectTheRowsOfALikeOverEveryRow();

    int CountOverEveryRow(const char* column, const QString& text) const
    {
        return int(LikeOverEveryRow(column, text, 0, 0).size());
    }
};

struct ColumnCase
{
    const char* column;
    std::function<bool(CDBStations&, CList&, const QString&, int limit, int bitrateLimit)> run;
};

const ColumnCase kColumns[] = {
    {"Genre",
     [](CDBStations& db, CList& l, const QString& t, int limit, int rate) {
         return db.GetStationsByGenre(l, t, limit, rate);
     }},
    {"Region",
     [](CDBStations& db, CList& l, const QString& t, int limit, int rate) {
         return db.GetStationsByRegion(l, CDBStations::kRadioDatabase, t, limit, rate);
     }},
    {"Country",
     [](CDBStations& db, CList& l, const QString& t, int limit, int rate) {
         return db.GetStationsByCountry(l, false, CDBStations::kRadioDatabase, t, limit, rate);
     }},
    {"Network",
     [](CDBStations& db, CList& l, const QString& t, int limit, int rate) {
         return db.GetStationsByNetwork(l, false, CDBStations::kRadioDatabase, t, limit, rate);
     }},
    {"Name",
     [](CDBStations& db, CList& l, const QString& t, int limit, int rate) {
         return db.GetStationsByName(l, CDBStations::kRadioDatabase, t, limit, rate);
     }},
};

} // namespace

TEST_F(RepeatedValueQueries, GiveTheRowsOfALikeOverEveryRowInFullAndInTheShownColumns)
{
    ExpectTheRowsOfALikeOverEveryRow();
}

TEST_F(RepeatedValueQueries, GiveTheRowsOfALikeOverEveryRowInTheOlderForm)
{
    Fill(true);
    ExpectTheRowsOfALikeOverEveryRow();
}

void RepeatedValueQueries::ExpectTheRowsOfALikeOverEveryRow()
{
    struct Limits
    {
        int rows;
        int bitrate;
    };
    const Limits limits[] = {{0, 0}, {5, 0}, {0, 128}, {4, 160}};
    for (const ColumnCase& column : kColumns) {
        for (const QString& text : kSearches) {
            for (const Limits& limit : limits) {
                for (bool shownColumns : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 \"%2\" limit %3 rate %4%5")
                                     .arg(QLatin1String(column.column), text)
                                     .arg(limit.rows)
                                     .arg(limit.bitrate)
                                     .arg(shownColumns ? " shown columns" : "")
                                     .toStdString());
                    CDBStations db;
                    db.SetShownColumnsOnly(shownColumns);
                    CList list;
                    ASSERT_TRUE(column.run(db, list, text, limit.rows, limit.bitrate));
                    EXPECT_EQ(Names(list), LikeOverEveryRow(column.column, text, limit.rows, limit.bitrate));
                }
            }
        }
    }
}

TEST_F(RepeatedValueQueries, CountEveryMatchingRowPastTheLimitAndTakeTheFirstByName)
{
    for (const ColumnCase& column : kColumns) {
        for (const QString& text : {QStringLiteral("Jazz"), QStringLiteral("_"), QStringLiteral("música")}) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QLatin1String(column.column), text).toStdString());
            const int all = CountOverEveryRow(column.column, text);
            ASSERT_GT(all, 2);
            CDBStations db;
            db.SetShownColumnsOnly(true);
            db.SetAnyOrder(true);
            CList list;
            stations::CFoundCounter counter;
            ASSERT_TRUE(column.run(db, list, text, 2, 0));
            EXPECT_EQ(Names(list), LikeOverEveryRow(column.column, text, 2, 0));
            EXPECT_EQ(counter.GetFound(), all);
        }
    }
}

TEST_F(RepeatedValueQueries, AnyOrderReadOfEveryRowGivesEachMatchingRowOnce)
{
    for (const ColumnCase& column : kColumns) {
        SCOPED_TRACE(column.column);
        CDBStations db;
        db.SetShownColumnsOnly(true);
        db.SetAnyOrder(true);
        CList list;
        ASSERT_TRUE(column.run(db, list, QStringLiteral("jazz"), 0, 0));
        QStringList names = Names(list);
        QStringList expected = LikeOverEveryRow(column.column, QStringLiteral("jazz"), 0, 0);
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }
}
