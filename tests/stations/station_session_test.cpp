// Saved sessions on a real catalogue and registry store: files and registry sessions listed together, items kept
// whole, and a save that never loses the session it replaces.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "core/registry/registry.h"
#include "stations/station_session.h"
#include "stations/stations_record_set.h"
#include "tests/stations/station_database_fixture.h"

namespace {

const QString kKey = QStringLiteral("Software\\WexlaSoft\\Test\\OpenStreams");

class StationSessions : public StationDatabaseTest
{
protected:
    void SetUp() override
    {
        CreateDatabase(false);
        m_folder = QDir::home().filePath(QStringLiteral("Sessions"));
        m_known.m_name = QStringLiteral("Known");
        m_known.m_url = QStringLiteral("http://known.example/");
        m_known.m_id = QStringLiteral("K1");
        ASSERT_TRUE(CStationsRecordSet().AddStation(m_known, false, false));
    }

    void WriteRegistrySession(const QString& name, const QStringList& values)
    {
        CRegistry key;
        ASSERT_TRUE(key.Create(kKey + u'\\' + name));
        for (int i = 0; i < values.size(); ++i)
            ASSERT_TRUE(key.SetStringValue(QStringLiteral("Stream%1").arg(i + 1), values[i]));
    }

    QString m_folder;
    CStation m_known;
};

} // namespace

TEST_F(StationSessions, ItemsReadWholeFromFilesAndTheRegistry)
{
    QDir().mkpath(m_folder);
    QFile file(QDir(m_folder).filePath("Evening.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("http://known.example/|K1\n\nhttp://gone.example/|GONE\nhttp://plain.example/\n");
    file.close();
    WriteRegistrySession(QStringLiteral("Morning"), {"http://known.example/|K1", "", "http://other.example/"});

    CStationSessions sessions;
    sessions.Load(kKey, m_folder);
    ASSERT_EQ(sessions.Sessions().size(), 2u);
    EXPECT_TRUE(sessions.Sessions()[0]->m_isRegistry);
    EXPECT_EQ(sessions.Sessions()[0]->m_name, "Morning");
    EXPECT_EQ(sessions.Sessions()[1]->m_name, "Evening");

    CStationSession& evening = *sessions.Sessions()[1];
    ASSERT_TRUE(evening.LoadItems(kKey, m_folder));
    ASSERT_EQ(evening.m_items.size(), 3u);
    ASSERT_EQ(evening.m_stations.GetSize(), 3);
    EXPECT_EQ(evening.m_stations[0]->m_name, "Known");
    // A station the catalogue no longer has, and an address alone, are listed by their address.
    EXPECT_EQ(evening.m_stations[1]->m_url, "http://gone.example/");
    EXPECT_EQ(evening.m_items[2].url, "http://plain.example/");
    EXPECT_TRUE(evening.m_items[2].id.isEmpty());

    CStationSession& morning = *sessions.Sessions()[0];
    ASSERT_TRUE(morning.LoadItems(kKey, m_folder));
    EXPECT_EQ(morning.m_items.size(), 2u);
}

// Saving under a registry session's name writes the file first, then drops the registry copy; a file that cannot
// be written keeps the registry session. A station without ID is kept by its address.
TEST_F(StationSessions, SavingMovesARegistrySessionIntoItsFileOnlyOnceWritten)
{
    WriteRegistrySession(QStringLiteral("Both"), {"http://known.example/|K1"});
    CStationSession session;
    session.m_name = QStringLiteral("Both");
    session.m_stations.Add(new CStation(m_known));
    auto* unsaved = new CStation;
    unsaved->m_url = QStringLiteral("http://unsaved.example/a|http://unsaved.example/b");
    session.m_stations.Add(unsaved);

    // The folder is a file: nothing can be written, and the registry session stays.
    QFile blocker(m_folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(session.Save(kKey, m_folder));
    CStationSessions listed;
    listed.Load(kKey, m_folder);
    ASSERT_EQ(listed.Sessions().size(), 1u);
    EXPECT_TRUE(listed.Sessions()[0]->m_isRegistry);

    ASSERT_TRUE(QFile::remove(m_folder));
    ASSERT_TRUE(session.Save(kKey, m_folder));
    listed.Load(kKey, m_folder);
    ASSERT_EQ(listed.Sessions().size(), 1u);
    EXPECT_FALSE(listed.Sessions()[0]->m_isRegistry);
    ASSERT_TRUE(listed.Sessions()[0]->LoadItems(kKey, m_folder));
    ASSERT_EQ(listed.Sessions()[0]->m_items.size(), 2u);
    EXPECT_EQ(listed.Sessions()[0]->m_items[1].url, "http://unsaved.example/a");

    // A name that is no file name stays inside the folder.
    CStationSession hostile;
    hostile.m_name = QStringLiteral("../../escape");
    hostile.m_stations.Add(new CStation(m_known));
    ASSERT_TRUE(hostile.Save(kKey, m_folder));
    EXPECT_TRUE(hostile.FilePath(m_folder).startsWith(m_folder + u'/'));
    EXPECT_FALSE(QFile::exists(QDir::home().filePath("../escape.txt")));
}
