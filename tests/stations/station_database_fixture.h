// A station database of its own for each test, in the test's temporary HOME, with the services pointed at it.
#pragma once

#include <QtCore/QDir>
#include <QtCore/QMap>

#include <gtest/gtest.h>

#include "platform/dao/dao_database.h"
#include "platform/dao/dao_recordset.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"

class StationDatabaseTest : public testing::Test
{
protected:
    void CreateDatabase(bool olderForm)
    {
        stations::ResetStationServices();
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
