// The column list of table Stations: files written before it still read and write, each update writes exactly its
// columns, and a new file has the same table as one made before.
#include <vector>

#include <sqlite3.h>

#include "kv_source_paths.h"
#include "platform/dao/dao_database.h"
#include "stations/station_id.h"
#include "stations/stations_record_set.h"
#include "stations/stations_table.h"
#include "tests/stations/station_database_fixture.h"

namespace {

// Makes the database file at `path` from a text dump of one written by an earlier version (sqlite3 ".dump").
void LoadDump(const QString& dumpName, const QString& path)
{
    // The two string literals are joined at compile time, so KV_TEST_DATA_DIR must be a literal
    // too.
    QFile dump(QStringLiteral(KV_TEST_DATA_DIR "/stations/") + dumpName);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << dumpName.toStdString();
    // The dump creates its tables itself, so it needs an empty file; over an existing database its
    // CREATE TABLE would fail.
    QFile::remove(path);
    dao::CDaoDatabase db;
    db.Create(path);
    char* error = nullptr;
    // sqlite3_exec runs all statements of the text in turn and stops at the first error. A failed
    // ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(sqlite3_exec(db.GetHandle(), dump.readAll().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// The statement that made table Stations in the file.
QString StationsSchema(const QString& path)
{
    // SQLite keeps the text of each CREATE TABLE in sqlite_master, so comparing two of these
    // strings also notices a changed column order or type.
    return ReadFirstText(path, "SELECT sql FROM sqlite_master WHERE name='Stations'", "sql");
}

// Exceptions are not caught here, so a table that can't be opened ends the test instead of looking
// like an empty one.
std::vector<CStation> ReadAll()
{
    CStationsRecordSet set;
    std::vector<CStation> rows;
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
        rows.push_back(set.GetStation());
    return rows;
}

// The result points into `rows`, so it is valid only until that vector is changed or assigned
// again. It is null when no station has the name.
const CStation* FindByName(const std::vector<CStation>& rows, const QString& name)
{
    for (const CStation& s : rows)
        if (s.m_name == name)
            return &s;
    return nullptr;
}

// A column names its field by a member pointer of one of several types. The visit picks the right
// one, and the QVariant lets text, dates and numbers be compared in the same way.
QVariant ColumnValue(const CStationsTable::CColumn& column, const CStation& s)
{
    return std::visit([&s](auto member) { return QVariant::fromValue(s.*member); }, column.member);
}

} // namespace

using StationsTableColumns = StationDatabaseTest;

// The dumps were taken from files that the record sets wrote before their columns were listed in one place: one
// station with every column set (a log-in in its comment, a packed rating in the older form), one nearly empty.
TEST_F(StationsTableColumns, FilesWrittenBeforeStillReadAndWrite)
{
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older form" : "current form");
        // This also sets which form the record sets use, so it is needed even though the dump then
        // replaces the file it made.
        CreateDatabase(older);
        const QString madeNow = QDir::homePath() + QString::fromLatin1(older ? "/new_older.mdb" : "/new.mdb");
        ASSERT_TRUE(CStationDatabaseSchema::Create(madeNow, older));
        LoadDump(older ? QStringLiteral("stations_older_form.sql") : QStringLiteral("stations_current_form.sql"),
                 m_path);
        // The strings are converted to std::string so that a mismatch is printed as readable text.
        EXPECT_EQ(StationsSchema(madeNow).toStdString(), StationsSchema(m_path).toStdString())
            << "a new file has the same table";

        std::vector<CStation> rows = ReadAll();
        ASSERT_EQ(rows.size(), 2u);
        const CStation* full = FindByName(rows, QStringLiteral("Klassik \"Radio\" 100%"));
        ASSERT_TRUE(full);
        EXPECT_EQ(full->m_olderForm, older);
        EXPECT_EQ(full->m_url, QStringLiteral("http://klassik.example/live|http://klassik.example/backup"));
        // The ID stored in the old file must equal the one computed today. If MakeStationID
        // changed its result, stations in existing files would no longer be found by their URL.
        EXPECT_EQ(full->m_id, MakeStationID(*full));
        EXPECT_EQ(full->m_webSite, QStringLiteral("http://klassik.example"));
        EXPECT_EQ(full->m_genre, QStringLiteral("Classical"));
        EXPECT_EQ(full->m_region, QStringLiteral("Europe"));
        EXPECT_EQ(full->m_country, QStringLiteral("Österreich"));
        // The older form has no column for the state, nor for the recording limit, regex and
        // scrobble checked below, so these fields come back with their empty defaults.
        EXPECT_EQ(full->m_countryState, older ? QString() : QStringLiteral("Tirol"));
        EXPECT_EQ(full->m_network, QStringLiteral("ORF"));
        EXPECT_EQ(full->GetComment(), QStringLiteral("Fine music"));
        EXPECT_EQ(full->GetUserName(), QStringLiteral("ann"));
        EXPECT_EQ(full->GetRating(), 4);
        EXPECT_EQ(full->GetStreamType(), CStation::TypeOGG);
        EXPECT_EQ(full->m_bitrate, 192);
        EXPECT_EQ(full->m_recLimit, older ? 0 : 700);
        EXPECT_EQ(full->m_state, 0x10000);
        EXPECT_EQ(full->m_played, 17);
        EXPECT_EQ(full->m_compressorLevel, 2);
        EXPECT_EQ(full->m_favorite, 123456);
        EXPECT_EQ(full->m_scheduled, 1);
        EXPECT_EQ(full->m_regex, older ? 0 : 1);
        EXPECT_EQ(full->m_downloadAlbumCovers, 0);
        EXPECT_EQ(full->m_delaySeconds, 3);
        EXPECT_EQ(full->m_preset, 2);
        EXPECT_EQ(full->m_scrobble, older ? 0 : 1);
        EXPECT_EQ(full->m_logo, QStringLiteral("klassik.png"));
        EXPECT_EQ(full->GetEncoderName(), QStringLiteral("lame"));
        EXPECT_EQ(full->m_dspPluginEnabled, 1);
        EXPECT_EQ(full->m_dateAdded, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(full->m_dateLastPlayed, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
        const CStation* plain = FindByName(rows, QStringLiteral("Plain"));
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->m_favorite, -1);
        EXPECT_EQ(plain->m_downloadAlbumCovers, 1);
        EXPECT_FALSE(plain->m_dateLastPlayed.isValid());

        // Writing: a full update of the first, a new row beside them; the columns with their own statements keep
        // their values.
        CStationsRecordSet set;
        // This must be a copy: `full` points into `rows`, which is read again below, and the
        // expected values are still needed then.
        CStation changed(*full);
        changed.m_genre = QStringLiteral("Jazz");
        // The dump's station is OGG, and the type must still be OGG after the update. In the older
        // form rating and type share one column, so the new rating must not overwrite the type.
        changed.SetRating(2);
        // State and recording limit are set for both forms. The older one has nowhere to store
        // them, and the update must still succeed.
        changed.m_countryState = QStringLiteral("Wien");
        changed.m_recLimit = 10;
        ASSERT_TRUE(set.UpdateStation(changed, true));
        CStation added;
        // A station made by hand must be told which form it is in, so that it matches the file it
        // is added to.
        added.m_olderForm = older;
        added.m_name = QStringLiteral("Added");
        added.m_url = QStringLiteral("http://added.example/");
        added.m_id = MakeStationID(added);
        ASSERT_TRUE(set.AddStation(added, false, false));

        rows = ReadAll();
        ASSERT_EQ(rows.size(), 3u);
        // The search is repeated because assigning `rows` has made the earlier pointer invalid.
        full = FindByName(rows, changed.m_name);
        ASSERT_TRUE(full);
        EXPECT_EQ(full->m_genre, QStringLiteral("Jazz"));
        EXPECT_EQ(full->GetRating(), 2);
        EXPECT_EQ(full->GetStreamType(), CStation::TypeOGG);
        EXPECT_EQ(full->m_countryState, older ? QString() : QStringLiteral("Wien"));
        EXPECT_EQ(full->m_recLimit, older ? 0 : 10);
        // From here on the columns are ones the full update does not write, so they must still
        // hold the values of the dump.
        EXPECT_EQ(full->m_played, 17);
        EXPECT_EQ(full->m_favorite, 123456);
        EXPECT_EQ(full->m_preset, 2);
        EXPECT_EQ(full->m_scheduled, 1);
        EXPECT_EQ(full->m_dateAdded, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        EXPECT_EQ(full->m_dateLastPlayed, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
        EXPECT_TRUE(FindByName(rows, QStringLiteral("Added")));
    }
}

// Each update writes the columns named here and leaves every other column as it was.
TEST_F(StationsTableColumns, EachUpdateWritesItsColumnsAndKeepsTheRest)
{
    // These lists are the expected result, written out by hand. A column added to an update has to
    // be added here as well, or the comparison at the end fails for it.
    const QStringList basic = {"Name", "Genre", "Country", "CountryState", "Region", "Network", "URL", "WebSite"};
    const QStringList full = basic +
        QStringList{"Bitrate",
                    "Logo",
                    "DelaySeconds",
                    "RecLimit",
                    "State",
                    "CompressorLevel",
                    "DownloadAlbumCovers",
                    "DSPPlugin",
                    "DSPPluginEnabled",
                    "Rating",
                    "Comment",
                    "Regex",
                    "Scrobble",
                    "StreamType"};
    const QStringList shortForm = {"Name", "Genre",   "Country", "Region", "Network",
                                   "URL",  "WebSite", "Bitrate", "Logo"};
    enum class Update { Full, Basic, Short };
    const struct
    {
        Update update;
        // Only a reference is kept, so the lists above must live as long as `cases`.
        const QStringList& written;
    } cases[] = {{Update::Full, full}, {Update::Basic, basic}, {Update::Short, shortForm}};

    // Two versions of one station that differ in every column but the ID.
    auto version = [](int n, bool older) {
        CStation s;
        s.m_olderForm = older;
        int number = n * 100;
        for (const CStationsTable::CColumn& column : CStationsTable::Columns()) {
            // The number grows with each column, so version 1 counts from 101 and version 2 from
            // 201. Two columns swapped by mistake would therefore show up as well as one not
            // written.
            ++number;
            // Texts carry the column's name and the version, for example Genre1 and Genre2.
            const QString tag = QString::fromLatin1(column.name) + QString::number(n);
            if (auto text = std::get_if<QString CStation::*>(&column.member))
                s.*(*text) = tag;
            else if (auto date = std::get_if<QDateTime CStation::*>(&column.member))
                s.*(*date) = QDateTime(QDate(2000 + n, 1, 1), QTime(n, 0));
            else
                s.*std::get<int CStation::*>(column.member) =
                    column.kind == CStationsTable::Kind::YesNo ? n % 2 : number;
        }
        // Set after the loop, which has given the ID a different text for each version. Both need
        // the same ID, or the update would not find the row to change.
        s.m_id = QStringLiteral("ID");
        return s;
    };
    for (const bool older : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (older ? "older form, " : "current form, ") << int(c.update));
            // Each case starts from a new file, so no update sees what an earlier one wrote.
            CreateDatabase(older);
            const CStation before = version(1, older);
            const CStation after = version(2, older);
            {
                // Every column of the first version, also those no INSERT or UPDATE of the sets writes.
                dao::CDaoDatabase db;
                db.Open(m_path);
                // The table is emptied so that the row inserted below is the single one read back.
                db.Execute("DELETE FROM Stations");
                QStringList names;
                QStringList marks;
                QVariantList values;
                for (const CStationsTable::CColumn& column : CStationsTable::Columns()) {
                    // Naming a column that the older table does not have would make the whole
                    // INSERT fail.
                    if (older && !column.inOlderForm)
                        continue;
                    names << QString::fromLatin1(column.name);
                    // Names, marks and values grow together, one of each per column, so the nth
                    // mark always receives the value of the nth name.
                    marks << QStringLiteral("?");
                    values << ColumnValue(column, before);
                }
                db.Execute(dao::CDaoSql(
                    QStringLiteral("INSERT INTO Stations (%1) VALUES(%2)").arg(names.join(u','), marks.join(u',')),
                    values));
            }
            CStationsRecordSet set;
            bool updated = false;
            switch (c.update) {
            case Update::Full: updated = set.UpdateStation(after, true); break;
            case Update::Basic: updated = set.UpdateStation(after, false); break;
            case Update::Short: updated = set.UpdateStationShort(after); break;
            }
            ASSERT_TRUE(updated);
            const std::vector<CStation> rows = ReadAll();
            ASSERT_EQ(rows.size(), 1u);
            for (const CStationsTable::CColumn& column : CStationsTable::Columns()) {
                if (older && !column.inOlderForm)
                    continue;
                const QString name = QString::fromLatin1(column.name);
                // Columns the update should write are compared with the second version, the others
                // with the first. The test so catches both a column left out and one written
                // without being listed.
                const CStation& expected = c.written.contains(name) ? after : before;
                EXPECT_EQ(ColumnValue(column, rows[0]), ColumnValue(column, expected)) << name.toStdString();
            }
        }
    }
}
