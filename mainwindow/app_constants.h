// The application's message numbers, command ids, status panes and icons, profile names and language keys,
// named once. The messages other programs share with this one by name are in registered_messages.h.
#pragma once

#include "platform/win/win_types.h"
#include "stations/schedule_words.h"

namespace app {

// Messages the application sends to its windows.
constexpr win::UINT UM_SETTINGS_CHANGED = 0x8025; // wParam 1: a settings profile was loaded
constexpr win::UINT UM_STARTUP_FINISHED = 0x8042; // posted to the navigation tree, then to the main panel

// Commands.
constexpr int ID_APP_ABOUT = 0xE140;
constexpr int ID_APP_EXIT = 0xE141;
constexpr int ID_NEXT_PANE = 0xE150;
constexpr int ID_PREV_PANE = 0xE151;
constexpr int ID_NEXT_STREAM = 32857;
constexpr int ID_PREV_STREAM = 32858;
constexpr int ID_EXIT = 32861;
constexpr int ID_INFO_WINDOW = 32865;
constexpr int ID_EXPORT_SHOWN_STATIONS = 32887;
constexpr int ID_OPEN_PROFILE = 33072;
constexpr int ID_SAVE_PROFILE = 33073;
// Preset n (1 to 10) is command kPresetCommandBase + n.
constexpr int kPresetCommandBase = 2199;
constexpr int kMaxPresets = 10;

// Status panes of the main frame.
constexpr int kPaneText = 0;
constexpr int kPaneRecording = 59141;
constexpr int kPaneDiskSpace = 59142;
constexpr int kPaneStreamType = 59143;
constexpr int kPaneClock = 59144;
constexpr int kPanePlugin = 59145;
constexpr int kPaneSchedule = 59146;
constexpr int kPaneScrobble = 59147;
constexpr int kPaneEqualizer = 59149;
constexpr int kPaneSleepTimer = 59150;

// Icons of the panes.
constexpr int kIconStatusKind2 = 234;
constexpr int kIconStatusKind3 = 175;
constexpr int kIconStatusOther = 283;
constexpr int kIconRecording = 140;
constexpr int kIconStreamType1 = 308;
constexpr int kIconStreamType2 = 310;
constexpr int kIconStreamType3 = 309;
constexpr int kIconStreamType4To6 = 363;
constexpr int kIconPlugin = 274;
constexpr int kIconSchedule = 183;
constexpr int kIconScrobble = 303;
constexpr int kIconEqualizer = 321;
constexpr int kIconSleepTimer = 276;

// Dialog templates and control ids of the main window.
constexpr int kMainPanelTemplate = 131;
constexpr int kTopPanelTemplate = 319;
constexpr int kWebBrowserId = 1038;

// Windows of other programs, found by title.
constexpr char kHotKeyModuleTitle[] = "KvTrelkin";
constexpr char kTvProgramTitle[] = "WexlaTV";
// How long the exit waits for the hot-key module to take its close.
constexpr int kHotKeyModuleCloseWaitMs = 3000;
// Its window is looked for this many times, this far apart, after it was started (a minute: on a busy machine the
// module's window comes many seconds after its start); an order waits this long at most.
constexpr int kHotKeyModuleLooks = 240;
constexpr int kHotKeyModuleLookMs = 250;
constexpr int kHotKeyModuleSendWaitMs = 3000;
constexpr char kHotKeyModuleProgram[] = "Trelkin";

// The registry: the class library's key and profile name, and the profile sections the application reads.
constexpr char kRegistryKey[] = "WexlaSoft";
constexpr char kProfileName[] = "WexlaRadioPro";
constexpr char kWindowClassName[] = "KvStreamer_Class";
constexpr char kMiscSection[] = "Misc";
constexpr char kIdentitySection[] = "Identity";
constexpr char kClientAddressEntry[] = "ClientAddress";

// The document template: title, document name, new-file name, filter, extension, file type id, type name.
constexpr char kDocTemplateString[] = "DulvoRadio\n\nDV\n\n\nDulvoRadio.Document\nDV Document";
constexpr char kHelpFileName[] = "DulvoRadio.chm";
constexpr char kUninstallArgument[] = "/Uninstall";
// The program's temporary files, deleted once per run.
constexpr char kTempFilesMask[] = "kv_*.*";

// End actions of the sleep timer and of schedules, compared exactly: the schedules' own words.
using schedules::kEndActionCloseApp;
using schedules::kEndActionHibernate;
using schedules::kEndActionShutdown;
using schedules::kEndActionSuspend;
// How long the shutdown question waits before it answers Yes by itself.
constexpr int kShutdownQuestionSeconds = 10;

// Log lines.
constexpr char kLogStarted[] = "Application Started";
constexpr char kLogEnded[] = "Application Ended";

} // namespace app

// Language keys of the application object and the main window's document and view.
namespace lk {
inline constexpr char L_MESS_UNINSTALL_APPDATA[] = "L_MESS_UNINSTALL_APPDATA";
inline constexpr char L_STATUS_SONG_FINISHED[] = "L_STATUS_SONG_FINISHED";
inline constexpr char L_MESS_IMPORT_OLD_DB[] = "L_MESS_IMPORT_OLD_DB";
inline constexpr char L_TITLE_IDLE[] = "L_TITLE_IDLE";
inline constexpr char L_MESS_EXIT_RECORDING[] = "L_MESS_EXIT_RECORDING";
inline constexpr char L_MESS_APP_BUSY[] = "L_MESS_APP_BUSY";
inline constexpr char L_ACTION_END_SHUTDOWN[] = "L_ACTION_END_SHUTDOWN";
inline constexpr char L_TITLE_PROFILE[] = "L_TITLE_PROFILE";
inline constexpr char ID_OPEN_PROFILE[] = "ID_OPEN_PROFILE";
inline constexpr char ID_SAVE_PROFILE[] = "ID_SAVE_PROFILE";
} // namespace lk
