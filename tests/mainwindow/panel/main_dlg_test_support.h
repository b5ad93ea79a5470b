// What the main panel tests share: a panel on the engine's "no sound" device (the machine has no sound card),
// the streams' services pointed at the test's settings and logs, and prompts that keep every box and question
// and answer each question as the test says.
#pragma once

#include <functional>
#include <memory>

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
#include "tests/support/icecast_fixture.h"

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
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    QStringList m_lines;
    int m_answer = kAnswerNo;
    std::function<void()> m_onAsk;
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

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    QStringList m_log;
    std::shared_ptr<CPromptLog> m_prompts = std::make_shared<CPromptLog>();
    std::shared_ptr<IUserPrompts> m_previousPrompts;
    StatusTextHandler m_previousStatus;
    std::unique_ptr<CMainDlg> m_panel;
};

} // namespace paneltest
