// A fresh install: both databases made, the catalogue filled from the shipped files once and only once, a damaged
// file set aside with its bytes intact.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "stations/db_stations.h"
#include "stations/station_count_record_set.h"
#include "stations/station_database_setup.h"
#include "stations/station_services.h"
#include "stations/tv_station.h"
#include "stations/tv_stations_record_set.h"

namespace {

int CountStations()
{
    CStationCountRecordSet count;
    return count.GetCount(true);
}

// Junk over four pages in the middle of the file, its size kept; its time of change kept too when asked.
void DamageMiddlePages(const QString& path, bool keepTime)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    const int pageSize = quint8(header[16]) << 8 | quint8(header[17]);
    ASSERT_GE(pageSize, 512);
    const qint64 pages = file.size() / pageSize;
    ASSERT_GT(pages, 20);
    for (qint64 page = pages / 2; page < pages / 2 + 4; ++page) {
        ASSERT_TRUE(file.seek(page * pageSize));
        file.write(QByteArray(pageSize, char(0xA5)));
    }
    ASSERT_TRUE(file.flush());
    if (keepTime) {
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
}

// The first value `sql` answers in the database file at `path`; -1 when it answers nothing.
qint64 Scalar(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return value;
}

} // namespace

class StationDatabaseSetup : public testing::Test
{
protected:
    void SetUp() override
    {
        stations::ResetStationServices();
        m_folder = QDir::homePath() + "/.local/share/WexlaRadio/Database/";
        auto& services = stations::GetStationServices();
        const QString folder = m_folder;
        services.databaseFile = [folder](int index) {
            return index == 0   ? folder + "radio_stations2.mdb"
                   : index == 2 ? folder + "external.mdb"
                   : index == 3 ? folder + "tv_stations.mdb"
                                : QString();
        };
        services.showMessage = [this](const QString& text) { m_shown << text; };
        services.logInfo = [](const QString&) {};
    }
    void TearDown() override { stations::ResetStationServices(); }

    QString m_folder;
    QStringList m_shown;
};

TEST_F(StationDatabaseSetup, FreshHomeGetsBothDatabasesFilledOnce)
{
    CStationDatabaseSetup::CReport report;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report))
        << report.errors.join('\n').toStdString();
    EXPECT_EQ(report.created, QStringList({m_folder + "radio_stations2.mdb", m_folder + "tv_stations.mdb",
                                           m_folder + "external.mdb"}));
    EXPECT_TRUE(report.filled);
    EXPECT_EQ(report.failed, 0) << "the shipped files hold no station twice";
    EXPECT_GE(report.imported, 300);
    EXPECT_EQ(CountStations(), report.imported);
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join('\n').toStdString();

    // The shipped catalogue answers the queries a person clicks.
    CDBStations db;
    CBaseStations<CStation> list;
    ASSERT_TRUE(db.GetStationsByCountry(list, true, 1, "Germany", 0, 0));
    EXPECT_GE(list.GetSize(), 10);
    ASSERT_TRUE(db.GetStationsByGenre(list, "Jazz", 0, 0));
    EXPECT_GE(list.GetSize(), 5);
    ASSERT_TRUE(db.GetStationsByNetwork(list, true, 1, "BBC", 0, 0));
    EXPECT_GE(list.GetSize(), 5);
    // The TV catalogue starts with the shipped TV list, each a web-site entry the TV queries find.
    CBaseStations<CStation> tv;
    EXPECT_TRUE(db.GetTVStations(tv, true)) << "the TV table exists";
    EXPECT_GE(tv.GetSize(), 5);
    ASSERT_TRUE(db.GetTVStationsByGenre(tv, "News"));
    ASSERT_GE(tv.GetSize(), 1);
    const auto* news = dynamic_cast<const CTVStation*>(tv.GetAt(0));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->m_externalWebsite, 1);
    EXPECT_TRUE(news->GetFirstURL().startsWith("https://"));
    // The lists a person keeps start empty, not with a database error.
    CBaseWishList<CRecordingWish> wishes;
    CBaseWishList<CExcludeTags> excluded;
    QList<CSchedule> schedules;
    EXPECT_TRUE(db.GetRecordingWishes(wishes));
    EXPECT_TRUE(db.GetExcludeTags(excluded));
    EXPECT_TRUE(db.GetFutureSchedules(schedules));
    EXPECT_TRUE(wishes.empty() && excluded.empty() && schedules.isEmpty());
    EXPECT_TRUE(m_shown.isEmpty()) << m_shown.join('\n').toStdString();

    // Once only: a second start adds nothing, and a catalogue the person emptied stays empty.
    CStationDatabaseSetup::CReport again;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &again));
    EXPECT_TRUE(again.created.isEmpty());
    EXPECT_FALSE(again.filled);
    EXPECT_EQ(CountStations(), report.imported);
    {
        dao::CDaoDatabase file;
        file.Open(m_folder + "radio_stations2.mdb");
        file.Execute(dao::CDaoSql("DELETE FROM Stations"));
    }
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &again));
    EXPECT_FALSE(again.filled);
    EXPECT_EQ(CountStations(), 0);
    // The same for the TV catalogue.
    {
        dao::CDaoDatabase file;
        file.Open(m_folder + "tv_stations.mdb");
        file.Execute(dao::CDaoSql("DELETE FROM Stations"));
    }
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &again));
    CBaseStations<CStation> emptied;
    ASSERT_TRUE(db.GetTVStations(emptied, true));
    EXPECT_EQ(emptied.GetSize(), 0);

    // A removed TV file alone is made again; the radio file is left as it is.
    ASSERT_TRUE(QFile::remove(m_folder + "tv_stations.mdb"));
    CStationDatabaseSetup::CReport tvOnly;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &tvOnly));
    EXPECT_EQ(tvOnly.created, QStringList({m_folder + "tv_stations.mdb"}));
    EXPECT_EQ(CountStations(), 0);
}

TEST_F(StationDatabaseSetup, DamagedFileIsSetAsideNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    const QByteArray garbage("This is not a database, but somebody's bytes.\n");
    {
        QFile radio(m_folder + "radio_stations2.mdb");
        ASSERT_TRUE(radio.open(QIODevice::WriteOnly));
        radio.write(garbage.repeated(200));
    }
    CStationDatabaseSetup::CReport report;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report));
    ASSERT_EQ(report.setAside.size(), 1);
    QFile aside(report.setAside[0]);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage.repeated(200));
    EXPECT_TRUE(report.setAside[0].startsWith(m_folder + "radio_stations2.mdb.damaged-"));
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].contains(report.setAside[0]));
    EXPECT_TRUE(report.filled) << "the new file in its place gets the catalogue";
    EXPECT_GT(CountStations(), 0);
}

TEST_F(StationDatabaseSetup, FileThatCannotBeOpenedIsLeftAlone)
{
    // A folder where the TV file should be: not a damaged database, so nothing is moved.
    ASSERT_TRUE(QDir().mkpath(m_folder + "tv_stations.mdb"));
    CStationDatabaseSetup::CReport report;
    EXPECT_FALSE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report));
    EXPECT_TRUE(report.setAside.isEmpty());
    EXPECT_TRUE(QFileInfo(m_folder + "tv_stations.mdb").isDir());
    ASSERT_EQ(report.errors.size(), 1);
    EXPECT_TRUE(report.errors[0].contains("tv_stations.mdb"));
}

// A start reads every page of a file unless the last run closed it and nothing changed it since; a mark is used up,
// so a run that ends without closing (a crash) leaves the next start to read every page again.
TEST_F(StationDatabaseSetup, EveryPageIsReadUnlessTheFileIsAsTheProgramClosedIt)
{
    const QString radio = m_folder + "radio_stations2.mdb";
    struct
    {
        const char* name;
        bool closed;   // the last run ended by closing the files
        bool keepTime; // the damage left the file's time of change as it was
        bool found;
    } cases[] = {
        {"closed and unchanged", true, true, false},
        {"closed, then changed", true, false, true},
        {"never closed", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder()));
        if (c.closed)
            CStationDatabaseSetup::MarkClosed();
        EXPECT_EQ(QFileInfo::exists(radio + ".closed"), c.closed);
        DamageMiddlePages(radio, c.keepTime);
        CStationDatabaseSetup::CReport report;
        ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report));
        EXPECT_EQ(report.setAside.size(), c.found ? 1 : 0);
        EXPECT_FALSE(QFileInfo::exists(radio + ".closed")) << "the mark is used up";
    }
    // The mark of the unchanged file was used: the start after it, without a new mark, finds the damage.
    CStationDatabaseSetup::MarkClosed();
    DamageMiddlePages(radio, true);
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder()));
    CStationDatabaseSetup::CReport next;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &next));
    EXPECT_EQ(next.setAside.size(), 1);
}

// The header says how to read every page behind it: junk there costs nothing of the pages, and every row of the
// file is read again, under a header made anew with the page size the pages show.
TEST_F(StationDatabaseSetup, DamagedHeaderKeepsEveryRow)
{
    const QString radio = m_folder + "radio_stations2.mdb";
    struct
    {
        const char* name;
        int pageSize; // the file's own, made so before the damage (0: as the program makes it)
        int from;     // the damaged bytes
        QByteArray junk;
    } cases[] = {
        {"junk over the whole header", 0, 0, QByteArray(100, char(0xA5))},
        {"zeros over the whole header", 0, 0, QByteArray(100, '\0')},
        {"a page size that is none", 0, 16, QByteArray("\x12\x34", 2)},
        {"smaller pages than the program makes", 1024, 0, QByteArray(100, char(0x5A))},
        {"the largest pages", 65536, 0, QByteArray(100, char(0x5A))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        m_shown.clear();
        ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder()));
        {
            dao::CDaoDatabase file;
            file.Open(radio);
            // The person's own station, which the shipped files cannot give back.
            file.Execute(dao::CDaoSql("UPDATE Stations SET Name = 'Kept Station' WHERE rowid = "
                                      "(SELECT MAX(rowid) FROM Stations)"));
            if (c.pageSize) {
                file.Execute(dao::CDaoSql(QStringLiteral("PRAGMA page_size = %1").arg(c.pageSize)));
                file.Execute(dao::CDaoSql("VACUUM"));
            }
        }
        if (c.pageSize) {
            ASSERT_EQ(Scalar(radio, "PRAGMA page_size"), c.pageSize);
        }
        const int stations = CountStations();
        {
            QFile file(radio);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(c.from));
            ASSERT_EQ(file.write(c.junk), c.junk.size());
        }
        CStationDatabaseSetup::CReport report;
        ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report))
            << report.errors.join('\n').toStdString();
        ASSERT_EQ(report.setAside.size(), 1);
        EXPECT_FALSE(report.filled) << "the rows came back; the shipped files are not read again";
        EXPECT_EQ(CountStations(), stations);
        EXPECT_EQ(Scalar(radio, "SELECT COUNT(*) FROM Stations WHERE Name = 'Kept Station'"), 1);
        ASSERT_EQ(m_shown.size(), 1);
        EXPECT_TRUE(m_shown[0].contains(QStringLiteral("%1 rows of Stations").arg(stations)))
            << m_shown[0].toStdString();
        // The damaged file stays as it was found.
        QFile aside(report.setAside[0]);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        ASSERT_TRUE(aside.seek(c.from));
        EXPECT_EQ(aside.read(c.junk.size()), c.junk);
    }
}
