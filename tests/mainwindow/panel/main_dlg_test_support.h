// What the main panel tests share: a panel on the engine's "no sound" device (the machine has no sound card),
// the streams' services pointed at the test's settings and logs, and prompts that keep every box and question
// and answer each question as the test says.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "stations/station.h"
#include "stations/station_database_schema.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"

namespace paneltest {

using kvtest::CIcecastFixture;

inline constexpr int kPlayWaitMs = 20000;
inline const char* const kMount = "/panel.mp3";

// Boxes and questions, in order, with one answer for every question.
class CPromptLog : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon) override
    {
        m_lines << QStringLiteral("box: ") + text;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        m_lines << QStringLiteral("ask: ") + text;
        if (m_onAsk)
            m_onAsk();
        return m_answer;
    }
    int AskTimed(const QString& caption, const QString& text, EQuestionButtons buttons, int seconds,
                 int defaultAnswer) override
    {
        m_timeouts << seconds;
        m_defaults << defaultAnswer;
        return Ask(caption, text, buttons);
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QStringList m_lines;
    int m_answer = kAnswerNo;
    std::function<void()> m_onAsk;
    // The time-out and the answer it gives of each timed question.
    QList<int> m_timeouts;
    QList<int> m_defaults;
};

class MainPanel : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    void SetUp() override
    {
        auto& services = streams::GetStreamServices();
        services.settings = &m_settings;
        services.logInfo = [this](const QString& line) { m_log << line; };
        services.addConnectLog = [this](const QString& line) { m_log << line; };
        m_previousStatus = SetMainStatusTextHandler([this](const QString& text, int) { m_log << text; });
        m_previousPrompts = SetUserPrompts(m_prompts);
        m_settings.SetRecordingPath(m_dir.filePath(QStringLiteral("rec")));
        m_settings.SetNetTimeout(5);
    }

    void TearDown() override
    {
        m_panel.reset();
        if (auto* server = CIcecastFixture::Shared())
            server->StopSource();
        SetUserPrompts(m_previousPrompts);
        SetMainStatusTextHandler(m_previousStatus);
        streams::ResetStreamServices();
        stations::ResetStationServices();
    }

    CMainDlg& Panel()
    {
        if (!m_panel) {
            m_panel = std::make_unique<CMainDlg>();
            m_panel->OnInitDialog();
            // A machine without a sound card is told so at start; the tests look at what comes after.
            m_prompts->m_lines.clear();
        }
        return *m_panel;
    }

    // A station of the tone server; stations with their own IDs are different stations on the same mount.
    static CStation Station(const QString& id, const QString& url)
    {
        CStation station;
        station.m_id = id;
        station.m_name = QStringLiteral("Station ") + id;
        station.SetURL(url);
        return station;
    }

    QString MountUrl() const { return QString::fromStdString(CIcecastFixture::Shared()->Url(kMount)); }

    static bool StartServer()
    {
        auto* server = CIcecastFixture::Shared();
        return server && server->StartToneStation(kMount, "MP3", {{440, "Tone", "One"}, {660, "Tone", "Two"}}, 60);
    }

    CStream* Start(const QString& id)
    {
        const CStation station = Station(id, MountUrl());
        return Panel().StartStation(&station, true, false);
    }

    void PostStart(const CStation& station)
    {
        win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_START_STATION, 0, 0,
                         std::make_shared<const CStation>(station));
    }

    static win::WPARAM W(CStream* stream) { return reinterpret_cast<win::WPARAM>(stream); }

    // A station database of the test's own, in its temporary folder, with the station services pointed at it;
    // `station` is added to it (and gets its ID).
    QString CreateStationDatabase(CStation& station)
    {
        stations::ResetStationServices();
        const QString path = m_dir.filePath(QStringLiteral("radio_stations2.mdb"));
        QString error;
        EXPECT_TRUE(CStationDatabaseSchema::Create(path, false, &error)) << error.toStdString();
        auto& services = stations::GetStationServices();
        services.databaseFile = [path](int index) { return index == 0 ? path : QString(); };
        services.olderDatabase = [] { return false; };
        services.showMessage = [this](const QString& text) { m_log << text; };
        services.logInfo = [](const QString&) {};
        services.readSecret = [](const QString&) { return QString(); };
        services.writeSecret = [](const QString&, const QString&) { return true; };
        station.m_id = MakeStationID(station);
        CStationsRecordSet set;
        EXPECT_TRUE(set.AddStation(station, false, false));
        return path;
    }

    // A live stream from the local web server: an MP3 tone sent slowly (no length, as a station sends it) with
    // the server's ICY headers.
    QString StartHeaderStation(const kvtest::CHttpHeaderList& headers)
    {
        const QString mp3 = CIcecastFixture::Shared()->MakeMp3(QStringLiteral("headers.mp3"), 30, 440, 128,
                                                               QStringLiteral("A"), QStringLiteral("T"));
        QFile file(mp3);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        kvtest::CHttpReply reply = kvtest::CHttpReply::Text(file.readAll(), "audio/mpeg");
        reply.headers = headers;
        reply.sendContentLength = false;
        for (qsizetype at = 16384; at < reply.body.size(); at += 16384)
            reply.splitAt << at;
        reply.pieceDelayMs = 100;
        m_http.Route("/headers.mp3", reply);
        return m_http.Url(QStringLiteral("/headers.mp3"));
    }

    kvtest::CLocalHttpServer m_http;

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    QStringList m_log;
    std::shared_ptr<CPromptLog> m_prompts = std::make_shared<CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    StatusTextHandler m_previousStatus;
    std::unique_ptr<CMainDlg> m_panel;
};

} // namespace paneltest
