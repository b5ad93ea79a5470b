// Every service the headless layers ask the program for is the program's own once it has started: a service left
// at its headless default answers "nothing listed, nothing excluded, nobody there" in the running program, and a
// feature that depends on it is dead while its own tests pass.
#include <typeinfo>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/panel/main_dlg_seams.h"
#include "mainwindow/panel/main_dlg_seams_setup.h"
#include "mainwindow/tray/tray_icon.h"
#include "media/album_cover_worker.h"
#include "media/check_updates_thread.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"
#include "tests/support/qt_printers.h"
#include "uiframework/widget_prompts.h"

namespace {

template <class Services>
struct CSeam
{
    const char* name;
    // The type of the callable the member holds now (void when empty).
    const std::type_info& (*held)(const Services& services);
};

#define KV_SEAM(Services, member) \
    CSeam<Services> \
    { \
#member, [](const Services& s) -> const std::type_info& { return s.member.target_type(); } \
    }

// Every function member of the streams' services; `settings` is a pointer and is checked on its own.
const CSeam<streams::CStreamServices> kStreamSeams[] = {
    KV_SEAM(streams::CStreamServices, logInfo),         KV_SEAM(streams::CStreamServices, addConnectLog),
    KV_SEAM(streams::CStreamServices, isSongExcluded),  KV_SEAM(streams::CStreamServices, isRecordWish),
    KV_SEAM(streams::CStreamServices, isActivateWish),  KV_SEAM(streams::CStreamServices, stationTagFormat),
    KV_SEAM(streams::CStreamServices, stationNameById), KV_SEAM(streams::CStreamServices, appDataFolder),
    KV_SEAM(streams::CStreamServices, isCtrlHeld),      KV_SEAM(streams::CStreamServices, chooseRecordDevice),
};

const CSeam<stations::CStationServices> kStationSeams[] = {
    KV_SEAM(stations::CStationServices, languageText),
    KV_SEAM(stations::CStationServices, countryName),
    KV_SEAM(stations::CStationServices, databaseFile),
    KV_SEAM(stations::CStationServices, olderDatabase),
    KV_SEAM(stations::CStationServices, showAllFavsRootFolder),
    KV_SEAM(stations::CStationServices, onlineSearch),
    KV_SEAM(stations::CStationServices, openStreamStations),
    KV_SEAM(stations::CStationServices, databasePassword),
    KV_SEAM(stations::CStationServices, findEncoder),
    KV_SEAM(stations::CStationServices, postToMainWindow),
    KV_SEAM(stations::CStationServices, logInfo),
    KV_SEAM(stations::CStationServices, showMessage),
    KV_SEAM(stations::CStationServices, showInformation),
    KV_SEAM(stations::CStationServices, askYesNoCancel),
    KV_SEAM(stations::CStationServices, postDirectoryForm),
    KV_SEAM(stations::CStationServices, tempFolder),
    KV_SEAM(stations::CStationServices, readSecret),
    KV_SEAM(stations::CStationServices, writeSecret),
    KV_SEAM(stations::CStationServices, findFlagIcon),
    KV_SEAM(stations::CStationServices, wishListChanged),
    KV_SEAM(stations::CStationServices, excludeListChanged),
    KV_SEAM(stations::CStationServices, schedulesChanged),
};

#undef KV_SEAM

// The names of the members that hold the same callable as the headless defaults do.
template <class Services, size_t N>
QStringList LeftAtDefault(Services& live, void (*reset)(), const CSeam<Services> (&seams)[N])
{
    const Services installed = live;
    reset();
    const Services defaults = live;
    live = installed;
    QStringList names;
    for (const CSeam<Services>& seam : seams) {
        if (seam.held(installed) == seam.held(defaults))
            names << QString::fromLatin1(seam.name);
    }
    return names;
}

// A process-wide handler, read by swapping it out and back.
template <class Handler>
bool IsSet(Handler (*swap)(Handler))
{
    Handler current = swap(Handler());
    const bool set = bool(current);
    swap(std::move(current));
    return set;
}

} // namespace

TEST(KvStreamerAppSeams, NoServiceOfTheHeadlessLayersIsLeftAtItsDefaultAfterStartUp)
{
    auto prompts = std::make_shared<kvtest::CPromptLog>();
    SetUserPrompts(prompts);
    CKvStreamerApp app;
    ASSERT_TRUE(app.InitInstance());

    EXPECT_EQ(LeftAtDefault(streams::GetStreamServices(), streams::ResetStreamServices, kStreamSeams), QStringList());
    EXPECT_EQ(streams::GetStreamServices().settings, &app.m_settings);
    EXPECT_EQ(LeftAtDefault(stations::GetStationServices(), stations::ResetStationServices, kStationSeams),
              QStringList());

    // The stations database opens with the password the settings hold.
    EXPECT_EQ(stations::GetStationServices().databasePassword(), "tolbex");
    app.m_settings.SetDatabasePassword("changed");
    EXPECT_EQ(stations::GetStationServices().databasePassword(), "changed");
    app.m_settings.SetDatabasePassword("tolbex");

    // The person is asked through windows.
    const std::shared_ptr<IUserPrompts> installed = SetUserPrompts(prompts);
    EXPECT_NE(dynamic_cast<CWidgetPrompts*>(installed.get()), nullptr);
    SetUserPrompts(installed);

    // The process-wide handlers the program's windows answer.
    EXPECT_TRUE(IsSet(SetMainStatusTextHandler));
    EXPECT_TRUE(IsSet(SetAlbumCoverWorkerFactory));
    EXPECT_TRUE(IsSet(CCheckUpdatesThread::SetInteractiveCheck));

    // The main panel's neighbours: every one is installed.
    CMainDlg* panel = app.GetMainDlg();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->HasSongNotifier());
    CMainDlgSeams& seams = panel->Seams();
    const std::pair<const char*, bool> panelSeams[] = {
        {"newStationDialog", bool(seams.newStationDialog)},
        {"newStationUrlDialog", bool(seams.newStationUrlDialog)},
        {"newStationLogoDialog", bool(seams.newStationLogoDialog)},
        {"addToUrlHistory", bool(seams.addToUrlHistory)},
        {"setTrayToolTip", bool(seams.setTrayToolTip)},
        {"metadataDialog", bool(seams.metadataDialog)},
        {"browserDialog", bool(seams.browserDialog)},
        {"showFrameBrowser", bool(seams.showFrameBrowser)},
        {"directoryReporter", bool(panel->GetDirectoryReporter())},
    };
    QStringList unset;
    for (const auto& [name, set] : panelSeams)
        if (!set)
            unset << QString::fromLatin1(name);
    EXPECT_EQ(unset, QStringList());

    SetUserPrompts(prompts);
    ASSERT_TRUE(app.GetMainFrame()->close());
    EXPECT_EQ(app.ExitInstance(), 0);
    // Shut down, the headless defaults are back for whatever runs after the program.
    EXPECT_EQ(LeftAtDefault(streams::GetStreamServices(), streams::ResetStreamServices, kStreamSeams).size(),
              qsizetype(std::size(kStreamSeams)));
}

// A recording whose folder cannot be written asks for another one; the program's prompts show a folder chooser
// that starts at the nearest folder that exists, and the answer is the folder the person chose.
TEST(KvStreamerAppSeams, TheProgramsPromptsAskForAFolderWithAChooser)
{
    const QString chosen = QDir::homePath() + "/Chosen";
    ASSERT_TRUE(QDir().mkpath(chosen));
    CWidgetPrompts prompts;

    QString seenAt;
    QTimer::singleShot(0, [&] {
        kvtest::RunEventsUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, 10000);
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        seenAt = chooser->directory().absolutePath();
        chooser->selectFile(chosen);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    QString folder = QDir::homePath() + "/Missing/Deeper";
    ASSERT_TRUE(prompts.AskFolder(QString(), "Choose another folder", folder));
    EXPECT_EQ(seenAt, QDir::homePath());
    EXPECT_EQ(folder, chosen);

    // Cancel keeps the folder as it was and answers no.
    QTimer::singleShot(0, [] {
        kvtest::RunEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }, 10000);
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    EXPECT_FALSE(prompts.AskFolder("Recording", "Choose another folder", folder));
    EXPECT_EQ(folder, chosen);
}
