// What the running program does with its settings after the fact: Edit > Settings... closed with OK shows the
// information page afresh, and the stored volume comes back at the panel's 10-second step after a station started.
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include "audio/global_stream_volume.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/settings/settings_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"

namespace {

constexpr int kPageWaitMs = 30000;
// Two of the panel's 10-second steps.
constexpr int kStepWaitMs = 25000;

TEST(SettingsAppliedProgram, SettingsClosedWithOkShowTheInformationPageAgain)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CHtmlInfoCtrl* info = program.Panel()->GetInfoPanel();
    ASSERT_NE(info, nullptr);
    const auto showsInfoPage = [&] {
        return info->GetLocationUrl() == QUrl::fromLocalFile(CHtmlInfoCtrl::InfoPagePath()).toString();
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(showsInfoPage, kPageWaitMs)) << info->GetLocationUrl().toStdString();
    // Something else in its place, as a link in the page would leave it.
    info->Navigate2(QStringLiteral("about:blank"));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return info->GetLocationUrl() == QLatin1String("about:blank"); }, kPageWaitMs));

    bool shown = false;
    kvtest::CRunningProgram::OnNextModal([&shown](QWidget* modal) {
        shown = qobject_cast<CSettingsDlg*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->accept();
    });
    ASSERT_TRUE(program.Choose(toolbars::ID_SETTINGS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return shown; }));
    EXPECT_TRUE(kvtest::RunEventsUntil(showsInfoPage, kPageWaitMs)) << info->GetLocationUrl().toStdString();
}

TEST(SettingsAppliedProgram, TheStoredVolumeIsAppliedAgainAfterAStationStarted)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetVolume(60); }));
    ASSERT_TRUE(program.StartStation());
    // Something beside the panel (a fade, a plug-in) left the engine at another volume; starting a station does
    // not set it.
    SetGlobalStreamVolume(15);
    ASSERT_NE(program.Play(), nullptr);
    EXPECT_TRUE(kvtest::RunEventsUntil([] { return GetGlobalStreamVolume() == 60; }, kStepWaitMs))
        << GetGlobalStreamVolume();
}

} // namespace
