// A station database of its own for each test, in the test's temporary HOME, with the services pointed at it.
#pragma once

#include "stations/station_database_schema.h"
#include "stations/station_services.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QMap>

class StationDatabaseTest : public testing::Test
{
protected:
    void CreateDatabase(bool olderForm)
    {
        stations::ResetStationServices();
        m_path = QDir::homePath() + (olderForm ? QStringLiteral("/radio_stations.mdb")
                                               : QStringLiteral("/radio_stations2.mdb"));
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
