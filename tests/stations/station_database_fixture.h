// A station database of its own for each test, in the test's temporary HOME, with the services pointed at it.
#pragma once

#include <QtCore/QDir>
#include <QtCore/QMap>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/stations_record_set1.h"
#include "stations/stations_table.h"

class StationDatabaseTest : public testing::Test
{
protected:
    void CreateDatabase(bool olderForm)
    {
        stations::ResetStationServices();
        // Folders in this test's home: settings no program set up name folders relative to the working directory,
        // which the test processes running side by side share.
        streams::StreamSettings().EnsureFolders();
        m_path = QDir::homePath() +
            (olderForm ? QStringLiteral("/radio_stations.mdb") : QStringLiteral("/radio_stations2.mdb"));
        QString error;
        ASSERT_TRUE(CStationDatabaseSchema::Create(m_path, olderForm, &error)) << error.toStdString();
        auto& services = stations::GetStationServices();
        const QString path = m_path;
        services.databaseFile = [path](int index) { return index == 0 ? path : QString(); };
        services.olderDatabase = [olderForm] { return olderForm; };
        services.showMessage = [this](const QString& text) { m_shown << text; };
        services.postToMainWindow = [this](unsigned message) { m_posted << message; };
        services.logInfo = [](const QString&) {};
        services.readSecret = [this](const QString& key) { return m_secrets.value(key); };
        services.writeSecret = [this](const QString& key, const QString& value) {
            if (value.isEmpty())
                m_secrets.remove(key);
            else
                m_secrets[key] = value;
            return true;
        };
    }
    void SetUp() override { CreateDatabase(false); }
    void TearDown() override { stations::ResetStationServices(); }

    QString m_path;
    QStringList m_shown;
    QList<unsigned> m_posted;
    QMap<QString, QString> m_secrets;
};

// The text in `column` of the first row that `query` gives, read straight from the file at `path`.
inline QString ReadFirstText(const QString& path, const char* query, const char* column)
{
    dao::CDaoDatabase db;
    db.Open(path);
    struct Peek : dao::CDaoRecordset
    {
        Peek(dao::CDaoDatabase* db, const char* query, const char* column)
            : CDaoRecordset(db)
            , m_query(query)
            , m_column(column)
        {
        }
        dao::CDaoSql GetDefaultSQL() override { return m_query; }
        void DoFieldExchange(dao::CDaoFieldExchange& fx) override { dao::DFX_Text(fx, m_column, m_text); }
        const char* m_query;
        QString m_column;
        QString m_text;
    } peek(&db, query, column);
    peek.Open();
    return peek.m_text;
}

// A large node for the reads that hand rows over in reused batches: `count` stations of genre `name` stored in one
// transaction, in the reverse of their name order. Station i has the ID "<name><i>" and the name "<name> NNNN" with
// NNNN = count - i; the first `early` have a comment "note <i>" with the log-in user "user<i>", the network "Net"
// and a date added, the rest none of them.
constexpr int kEarlyStations = 300;

inline QString ManyStationName(const QString& name, int count, int i)
{
    return name + QStringLiteral(" %1").arg(count - i, 4, 10, QLatin1Char('0'));
}

inline void StoreManyStations(const QString& path, const QString& name, int count)
{
    dao::CDaoDatabase db;
    db.Open(path);
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < count; ++i) {
        CStation s;
        s.m_id = name + QString::number(i);
        s.m_name = ManyStationName(name, count, i);
        s.m_genre = name;
        s.SetURL(QStringLiteral("http://127.0.0.1:1/%1/%2").arg(name).arg(i));
        if (i < kEarlyStations) {
            s.m_comment = QStringLiteral("note %1").arg(i);
            s.SetCredentials(QStringLiteral("user%1").arg(i), QString());
            s.m_network = QStringLiteral("Net");
            s.m_dateAdded = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
        }
        db.Execute(CStationsTable::InsertStatement(s, false));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
}

// Moves every other station of genre `name` far up the row numbers, so that the table spans more of them than a
// read in one part covers: a whole read of the genre in any order then comes in parts, the first and the last
// with about half of it each.
inline void SpreadRowNumbers(const QString& path, const QString& name)
{
    dao::CDaoDatabase db;
    db.Open(path);
    db.Execute(dao::CDaoSql(QStringLiteral("UPDATE Stations SET rowid = rowid + ? WHERE Genre = ? AND rowid % 2 = 0"),
                            {4 * CStationsRecordSet1::kMinRowsPerPart, name}));
}
