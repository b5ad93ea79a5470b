// What the station list tests share: a catalogue of the test's own (a real SQLite file in the test's HOME) with the
// station services pointed at it, the settings the lists read, a stand-in main panel that keeps every message it
// gets, and prompts that note every box.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "platform/win/message_target.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "tests/support/prompt_log.h"

namespace stationlisttest {

// A message as the stand-in panel got it, with the station copy it carried.
struct CGotMessage
{
    win::UINT message = 0;
    win::LPARAM lParam = 0;
    std::shared_ptr<const CStation> station;
};

class StationListTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    void SetUp() override
    {
        stations::ResetStationServices();
        m_path = QDir::homePath() + QStringLiteral("/radio_stations2.mdb");
        QString error;
        ASSERT_TRUE(CStationDatabaseSchema::Create(m_path, false, &error)) << error.toStdString();
        auto& services = stations::GetStationServices();
        const QString path = m_path;
        services.databaseFile = [path](int index) { return index == 0 ? path : QString(); };
        services.olderDatabase = [] { return false; };
        services.showMessage = [this](const QString& text) { m_prompts->m_texts << text; };
        services.logInfo = [](const QString&) {};
        services.readSecret = [this](const QString& key) { return m_secrets.value(key); };
        services.writeSecret = [this](const QString& key, const QString& value) {
            m_secrets[key] = value;
            return true;
        };
        // Folders in this test's home: settings no program set up name folders relative to the working directory,
        // which the test processes running side by side share.
        m_settings.EnsureFolders();
        streams::GetStreamServices().settings = &m_settings;
        m_previousPrompts = SetUserPrompts(m_prompts);
        m_previousStatus = SetMainStatusTextHandler([this](const QString& text, int) { m_status << text; });
    }

    void TearDown() override
    {
        SetMainStatusTextHandler(m_previousStatus);
        SetUserPrompts(m_previousPrompts);
        streams::ResetStreamServices();
        stations::ResetStationServices();
    }

    // A station stored in the catalogue (it gets an ID of its own).
    CStation AddStation(const QString& name, const QString& genre = QStringLiteral("Jazz"), int bitrate = 128,
                        const QString& country = QStringLiteral("Germany"))
    {
        CStation station;
        station.m_id = QStringLiteral("ID%1").arg(++m_lastId);
        station.m_name = name;
        station.m_genre = genre;
        station.m_bitrate = bitrate;
        station.m_country = country;
        station.SetURL(QStringLiteral("http://127.0.0.1:1/%1").arg(m_lastId));
        CStationsRecordSet set;
        EXPECT_TRUE(set.AddStation(station, false, false));
        return station;
    }

    quint32 AddFolder(const QString& name)
    {
        CFavFoldersRecordSet set;
        EXPECT_TRUE(set.AddFolder(name));
        return set.GetFolderID(name, true);
    }

    // The station as the catalogue holds it now.
    CStation Stored(const QString& id)
    {
        CBaseStations<CStation> list;
        CDBStations().GetStationsByID(list, id);
        return list.IsEmpty() ? CStation() : CStation(*list.GetAt(0));
    }

    QString m_path;
    QMap<QString, QString> m_secrets;
    int m_lastId = 0;
    CAppSettings m_settings;
    QStringList m_status;
    std::shared_ptr<kvtest::CPromptLog> m_prompts = std::make_shared<kvtest::CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    StatusTextHandler m_previousStatus;
    std::vector<CGotMessage> m_got;
    win::CFunctionTarget m_panel{[this](const win::Message& msg) -> win::LRESULT {
        const auto* station = std::any_cast<std::shared_ptr<const CStation>>(&msg.data);
        m_got.push_back({msg.message, msg.lParam, station ? *station : nullptr});
        return 0;
    }};
};

} // namespace stationlisttest
