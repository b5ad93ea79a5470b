// The panel with Last.fm served by the fake service on loopback: the user "me" logged in with the test password,
// and a station picker that answers "Two Words". The service's session and picker are put back after each test.
#pragma once

#include <memory>

#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/fake_lastfm_radio.h"

namespace paneltest {

class MainPanelWithLastFm : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_settings.SetLastFMRadioHost(m_fake.m_server.Url(""));
        m_settings.SetLastFMScrobbleHost(m_fake.m_server.Url("/"));
        m_settings.SetLastFMUserName(QStringLiteral("me"));
        m_settings.SetLastFMPassword(kvtest::kLastFmPasswordMd5);
        m_session = std::make_shared<CLastFm>(m_settings);
        m_previousSession = SetLastFmSession(m_session);
        m_previousPicker = SetLastFmStationPicker(m_picker);
        m_picker->m_answer = QStringLiteral("Two Words");
    }

    void TearDown() override
    {
        MainPanel::TearDown();
        SetLastFmStationPicker(m_previousPicker);
        SetLastFmSession(m_previousSession);
    }

    kvtest::CFakeLastFm m_fake;
    kvtest::CFakeLastFmRadio m_radio{m_fake.m_server};
    std::shared_ptr<CLastFm> m_session;
    std::shared_ptr<ILastFmSession> m_previousSession;
    std::shared_ptr<kvtest::CScriptedStationPicker> m_picker = std::make_shared<kvtest::CScriptedStationPicker>();
    std::shared_ptr<ILastFmStationPicker> m_previousPicker;
};

} // namespace paneltest
