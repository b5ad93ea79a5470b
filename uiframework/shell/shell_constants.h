// Message numbers, command ids, profile names and language keys of the shell views, named once.
#pragma once

#include "platform/win/win_types.h"

namespace shellui {

// From a shell view to its owner and parents.
constexpr win::UINT UM_SELECTION_CHANGED = 0x9F41;   // wParam: the view; only while forwarding is on
constexpr win::UINT UM_DEFAULT_COMMAND = 0x9F43;     // wParam: the view (or row); non-zero answer: owner handled it
constexpr win::UINT UM_LIST_OPERATIONS = 0x9F44;     // posted to the view after a navigation
constexpr win::UINT UM_FOLDER_CHANGED = 0x9F48;      // wParam 0, data: the display path (QString)
constexpr win::UINT UM_VIEW_FOLDER_CHANGED = 0x83EF; // to the parent: data: the display path (QString)

// Posted to a view by its keys and by its owner.
constexpr win::UINT UM_BROWSE_PATH = 0x83ED;  // data: the path text (QString)
constexpr win::UINT UM_BROWSE_ITEM = 0x83F0;  // data: an absolute item list (CItemIdList), none: Computer
constexpr win::UINT UM_ANSWER_ONE_A = 0x844C; // answered 1
constexpr win::UINT UM_GO_UP = 0x844D;        // Backspace
constexpr win::UINT UM_RENAME = 0x844E;       // F2; wParam non-zero: the last item; data: a path to select
constexpr win::UINT UM_REFRESH = 0x844F;      // F5
constexpr win::UINT UM_DELETE = 0x8450;       // Delete (Shift: for good)
constexpr win::UINT UM_PROPERTIES = 0x8451;   // Alt+Enter
constexpr win::UINT UM_ANSWER_ONE_B = 0x8452; // answered 1

// The pending list operations after a navigation.
constexpr unsigned kOpItemCount = 0x80;
constexpr unsigned kOpLabelEdit = 0x200;
constexpr unsigned kOpSelectLabelName = 0x400;
constexpr unsigned kOpFirstSelected = 0x01;
constexpr unsigned kOpSelectFirst = 0x02;
constexpr unsigned kOpExtendedStyles = 0x08;
constexpr unsigned kOpFont = 0x04;
constexpr unsigned kOpFocus = 0x800;
constexpr unsigned kOpEditSelected = 0x10;
constexpr unsigned kOpEditLast = 0x20;
constexpr unsigned kOpSelectNamed = 0x40;
constexpr unsigned kDefaultListOperations = 0x8E;

// View modes of a folder (FOLDERSETTINGS.ViewMode).
constexpr unsigned FVM_ICON = 1;
constexpr unsigned FVM_SMALLICON = 2;
constexpr unsigned FVM_LIST = 3;
constexpr unsigned FVM_DETAILS = 4;
constexpr unsigned FVM_THUMBNAIL = 5;
constexpr unsigned FVM_TILE = 6;
constexpr unsigned kDefaultFolderFlags = 4;

// SelectItem flags of a shell view.
constexpr unsigned SVSI_SELECT = 0x1;
constexpr unsigned SVSI_EDIT = 0x3;
constexpr unsigned SVSI_DESELECTOTHERS = 0x4;
constexpr unsigned SVSI_ENSUREVISIBLE = 0x8;
constexpr unsigned SVSI_FOCUSED = 0x10;

// The list menu (12254) and its View submenu.
constexpr int ID_NEW_FOLDER = 42850;
constexpr int ID_NEW_FILE = 42851;
constexpr int ID_PASTE = 42852;
constexpr int ID_VIEW_LARGE_ICONS = 42771;
constexpr int ID_VIEW_SMALL_ICONS = 42772;
constexpr int ID_VIEW_DETAILS = 42773;
constexpr int ID_VIEW_LIST = 42774;
constexpr int ID_VIEW_REPORT = 42775;
constexpr int ID_VIEW_THUMBNAILS_96 = 42826;
constexpr int kColumnCommandBase = 42000;

// The item menu's own verbs: a chosen id n is verb n - 1.
constexpr int kVerbOpen = 0;
constexpr int kVerbOpenFolder = 1;
constexpr int kVerbRename = 2;
constexpr int kVerbDelete = 3;
constexpr int kVerbProperties = 4;
constexpr int kVerbCount = 5;
constexpr int kFirstVerbId = 1;
constexpr int kLastVerbId = 0x7FFF;

// Profile sections of the per-folder view settings (below the program's own registry key).
constexpr char kStreamsSection[] = "ExplorerStreams";
constexpr char kStreamsUsersSection[] = "ExplorerStreams\\Users";
constexpr char kDefaultSettingsEntry[] = "settings";
constexpr char kFolderSettingsEntry[] = "%1_fs";
constexpr char kViewStateEntry[] = "%1";
constexpr char kControlName[] = "ShellExplorerListView";

// Settings keys of the shell's own view settings (no window edits them).
constexpr char kShowHiddenFilesKey[] = "ShellShowHiddenFiles";
constexpr char kShowExtensionsKey[] = "ShellShowExtensions";

// Language keys.
constexpr char L_SHELL_DESKTOP[] = "L_SHELL_DESKTOP";
constexpr char L_SHELL_COMPUTER[] = "L_SHELL_COMPUTER";
constexpr char L_SHELL_INTERNET[] = "L_SHELL_INTERNET";
constexpr char L_SHELL_COL_NAME[] = "L_SHELL_COL_NAME";
constexpr char L_SHELL_COL_SIZE[] = "L_SHELL_COL_SIZE";
constexpr char L_SHELL_COL_TYPE[] = "L_SHELL_COL_TYPE";
constexpr char L_SHELL_COL_MODIFIED[] = "L_SHELL_COL_MODIFIED";
constexpr char L_SHELL_COL_TOTAL[] = "L_SHELL_COL_TOTAL";
constexpr char L_SHELL_COL_FREE[] = "L_SHELL_COL_FREE";
constexpr char L_SHELL_SYSTEM_FOLDER[] = "L_SHELL_SYSTEM_FOLDER";
constexpr char L_SHELL_VERB_OPEN[] = "L_SHELL_VERB_OPEN";
constexpr char L_SHELL_VERB_OPEN_FOLDER[] = "L_SHELL_VERB_OPEN_FOLDER";
constexpr char L_SHELL_VERB_RENAME[] = "L_SHELL_VERB_RENAME";
constexpr char L_SHELL_VERB_DELETE[] = "L_SHELL_VERB_DELETE";
constexpr char L_SHELL_VERB_PROPERTIES[] = "L_SHELL_VERB_PROPERTIES";
constexpr char L_SHELL_VIEW_LARGE_ICONS[] = "L_SHELL_VIEW_LARGE_ICONS";
constexpr char L_SHELL_VIEW_SMALL_ICONS[] = "L_SHELL_VIEW_SMALL_ICONS";
constexpr char L_SHELL_VIEW_LIST[] = "L_SHELL_VIEW_LIST";
constexpr char L_SHELL_VIEW_DETAILS[] = "L_SHELL_VIEW_DETAILS";
constexpr char L_SHELL_VIEW_THUMBNAILS[] = "L_SHELL_VIEW_THUMBNAILS";
constexpr char L_SHELL_PROPERTIES_TITLE[] = "L_SHELL_PROPERTIES_TITLE";
constexpr char L_SHELL_PROP_NAME[] = "L_SHELL_PROP_NAME";
constexpr char L_SHELL_PROP_TYPE[] = "L_SHELL_PROP_TYPE";
constexpr char L_SHELL_PROP_LOCATION[] = "L_SHELL_PROP_LOCATION";
constexpr char L_SHELL_PROP_SIZE[] = "L_SHELL_PROP_SIZE";
constexpr char L_SHELL_PROP_MODIFIED[] = "L_SHELL_PROP_MODIFIED";
constexpr char L_SHELL_PROP_LINK[] = "L_SHELL_PROP_LINK";
constexpr char L_SHELL_PROP_BYTES[] = "L_SHELL_PROP_BYTES";
constexpr char L_MESS_SHELL_NAME_TAKEN[] = "L_MESS_SHELL_NAME_TAKEN";
constexpr char L_MESS_SHELL_BAD_NAME[] = "L_MESS_SHELL_BAD_NAME";
constexpr char L_MESS_SHELL_RENAME_FAILED[] = "L_MESS_SHELL_RENAME_FAILED";
constexpr char L_MESS_SHELL_FILE_RECORDING[] = "L_MESS_SHELL_FILE_RECORDING";
constexpr char L_MESS_SHELL_DELETE_FOR_GOOD[] = "L_MESS_SHELL_DELETE_FOR_GOOD";
constexpr char L_MESS_SHELL_DELETE_FAILED[] = "L_MESS_SHELL_DELETE_FAILED";
constexpr char L_MESS_SHELL_OPEN_REFUSED[] = "L_MESS_SHELL_OPEN_REFUSED";
constexpr char L_MESS_SHELL_OPEN_FAILED[] = "L_MESS_SHELL_OPEN_FAILED";
constexpr char L_MESS_SHELL_SETTINGS_KEY[] = "L_MESS_SHELL_SETTINGS_KEY";
constexpr char L_MESS_SHELL_COPY_FAILED[] = "L_MESS_SHELL_COPY_FAILED";
constexpr char L_MESS_SHELL_NEW_FILE_FAILED[] = "L_MESS_SHELL_NEW_FILE_FAILED";
constexpr char L_MESS_SHELL_NEW_FOLDER_FAILED[] = "L_MESS_SHELL_NEW_FOLDER_FAILED";
constexpr char L_MESS_SHELL_NEW_FILE_CREATED[] = "L_MESS_SHELL_NEW_FILE_CREATED";
constexpr char L_MESS_SHELL_NEW_FOLDER_CREATED[] = "L_MESS_SHELL_NEW_FOLDER_CREATED";
constexpr char L_SHELL_NEW_FILE_NAME_KEY[] = "L_SHELL_NEW_FILE_NAME";
constexpr char L_SHELL_NEW_FOLDER_NAME_KEY[] = "L_SHELL_NEW_FOLDER_NAME";
constexpr char L_SHELL_PARENT_FOLDER_TIP[] = "L_SHELL_PARENT_FOLDER_TIP";
constexpr char L_SHELL_FILTER_TITLE[] = "L_SHELL_FILTER_TITLE";
constexpr char L_SHELL_FILTER_LABEL[] = "L_SHELL_FILTER_LABEL";
constexpr char L_SHELL_TITLE_LABEL[] = "L_SHELL_TITLE_LABEL";
constexpr char L_SHELL_PASTE[] = "L_SHELL_PASTE";

// The favourites pane and tree.
constexpr char L_FAV_TITLE[] = "L_FAV_TITLE";
constexpr char L_FAV_CLOSE[] = "L_FAV_CLOSE";
constexpr char L_FAV_KEEP_OPEN[] = "L_FAV_KEEP_OPEN";
constexpr char L_FAV_STOP_UPDATING_ICONS[] = "L_FAV_STOP_UPDATING_ICONS";
constexpr char L_MESS_FAV_STILL_STOPPING[] = "L_MESS_FAV_STILL_STOPPING";
constexpr char L_MESS_FAV_NOT_OPENABLE[] = "L_MESS_FAV_NOT_OPENABLE";

// The progress window of copies and moves.
constexpr char L_SHELL_COPYING_TITLE[] = "L_SHELL_COPYING_TITLE";
constexpr char L_SHELL_MOVING_TITLE[] = "L_SHELL_MOVING_TITLE";

} // namespace shellui
