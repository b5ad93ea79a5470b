#pragma once
// An empty radio-station catalogue of the test's own: the schema is created at `path` and the station services
// are pointed at it (no other database); the station library's messages, log lines and posts to the main window
// go nowhere. Call it from SetUp inside ASSERT_NO_FATAL_FAILURE.

#include <QtCore/QString>

#include <gtest/gtest.h>

#include "stations/station_database_schema.h"
#include "stations/station_services.h"

namespace kvtest {

inline void UseEmptyRadioDatabase(const QString& path)
{
    stations::ResetStationServices();
    QString error;
    ASSERT_TRUE(CStationDatabaseSchema::Create(path, false, &error)) << error.toStdString();
    auto& services = stations::GetStationServices();
    services.databaseFile = [path](int index) { return index == 0 ? path : QString(); };
    services.olderDatabase = [] { return false; };
    services.showMessage = [](const QString&) {};
    services.logInfo = [](const QString&) {};
    services.postToMainWindow = [](unsigned) {};
}

} // namespace kvtest
