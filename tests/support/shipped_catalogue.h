#pragma once
// Points the station services at the three catalogue databases of the test's home (the places a first start makes
// them) and fills them from the shipped station lists, as a first start does. Messages the set-up shows go to
// `show`. Window tests that need a real, full catalogue call it from their SetUp inside ASSERT_NO_FATAL_FAILURE.

#include <functional>

#include <QtCore/QDir>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include "core/settings/app_folders.h"
#include "stations/station_database_setup.h"
#include "stations/station_services.h"

namespace kvtest {

inline void PrepareShippedCatalogue(std::function<void(const QString&)> show)
{
    stations::ResetStationServices();
    const QString folder = QDir::homePath() + QStringLiteral("/.local/share/WexlaRadio/Database/");
    auto& services = stations::GetStationServices();
    services.databaseFile = [folder](int index) {
        return index == 0   ? folder + "radio_stations2.mdb"
               : index == 2 ? folder + "external.mdb"
               : index == 3 ? folder + "tv_stations.mdb"
                            : QString();
    };
    services.showMessage = std::move(show);
    services.logInfo = [](const QString&) {};
    CStationDatabaseSetup::CReport report;
    ASSERT_TRUE(CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report))
        << report.errors.join('\n').toStdString();
}

} // namespace kvtest
