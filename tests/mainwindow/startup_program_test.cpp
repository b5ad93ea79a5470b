// The program's start-up as it runs: the services that start once the main window stands come in their order,
// each only when its setting asks for it, and the profile's recent-file list is read.
#include <gtest/gtest.h>

#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "tests/support/running_program.h"
#include "uiframework/ui_profile.h"

namespace {

TEST(StartupProgram, TheLastStepsComeInTheirOrderAndOnlyWhenAsked)
{
    const struct
    {
        const char* what;
        bool updates;
        bool winamp;
        QStringList steps;
    } cases[] = {
        {"all asked for",
         true,
         true,
         {"plug-ins", "start-up message", "update check", "clickable panes", "online directory", "FTP settings",
          "Winamp emulation"}},
        {"none asked for",
         false,
         false,
         {"plug-ins", "start-up message", "clickable panes", "online directory", "FTP settings"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start([&](CAppSettings& settings) {
            settings.SetCheckForUpdates(c.updates);
            settings.SetWinampEmulation(c.winamp);
        }));
        EXPECT_EQ(program.App().GetStartupSteps(), c.steps);
    }
}

TEST(StartupProgram, TheRecentFileListOfTheProfileIsRead)
{
    CUIProfile::SetRegistryProfile(QString::fromLatin1(app::kRegistryKey), QString::fromLatin1(app::kProfileName));
    const QString section = QStringLiteral("Recent File List");
    ASSERT_TRUE(CUIProfile::WriteProfileString(section, QStringLiteral("File1"), QStringLiteral("/music/a.m3u")));
    ASSERT_TRUE(CUIProfile::WriteProfileString(section, QStringLiteral("File3"), QStringLiteral("/music/c.pls")));
    // Past the four entries the program keeps.
    ASSERT_TRUE(CUIProfile::WriteProfileString(section, QStringLiteral("File5"), QStringLiteral("/music/e.m3u")));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.App().GetRecentFileList(), (QStringList{"/music/a.m3u", "/music/c.pls"}));
}

} // namespace
