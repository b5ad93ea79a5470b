// The radio database of StationDatabaseTest filled with the small catalogue of query_catalogue.sql, and an empty TV
// database beside it, both in the test's HOME with the services pointed at them.
#pragma once

#include <utility>

#include <QtCore/QFile>

#include <sqlite3.h>

#include "core/system/status_text.h"
#include "kv_source_paths.h"
#include "stations/base_stations.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "tests/stations/station_database_fixture.h"
#include "tests/support/qt_printers.h"

// Runs the statements of a text file of tests/data/stations on the database file at `path`.
inline void RunSqlFile(const QString& fileName, const QString& path)
{
    QFile script(QStringLiteral(KV_TEST_DATA_DIR "/stations/") + fileName);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << fileName.toStdString();
    dao::CDaoDatabase db;
    db.Open(path);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db.GetHandle(), script.readAll().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// The names of the listed stations, in list order.
inline QStringList Names(const CBaseStations<CStation>& list)
{
    QStringList names;
    for (const CStation* station : list)
        names << station->m_name;
    return names;
}

class QueryCatalogueTest : public StationDatabaseTest
{
protected:
    void SetUp() override
    {
        StationDatabaseTest::SetUp();
        m_tvPath = QDir::homePath() + QStringLiteral("/tv_stations.mdb");
        QString error;
        ASSERT_TRUE(CStationDatabaseSchema::CreateTV(m_tvPath, &error)) << error.toStdString();
        const QString radio = m_path;
        const QString tv = m_tvPath;
        stations::GetStationServices().databaseFile = [radio, tv](int index) {
            return index == 0 ? radio : index == 3 ? tv : QString();
        };
        RunSqlFile(QStringLiteral("query_catalogue.sql"), m_path);
        m_previousStatus =
            SetMainStatusTextHandler([this](const QString& text, int kind) { m_status << std::make_pair(text, kind); });
    }
    void TearDown() override
    {
        SetMainStatusTextHandler(m_previousStatus);
        StationDatabaseTest::TearDown();
    }

    QString m_tvPath;
    QList<std::pair<QString, int>> m_status;
    StatusTextHandler m_previousStatus;
};
