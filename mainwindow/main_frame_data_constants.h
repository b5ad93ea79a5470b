// The frame's commands on dialogs, lists and data, its Help pages and the menus its tool-bar arrows open, named
// once: command ids, menu resources, the views they show and the language keys of their messages.
#pragma once

#include "platform/win/win_types.h"

namespace frame {

constexpr int ID_EDIT_SEARCH = 33004;
constexpr int ID_FILE_SAVE_PLAYLIST = 33102;
constexpr int ID_SPLIT_FILE = 33114;
constexpr int ID_CLEAR_HISTORY_SONGS = 32914;
constexpr int ID_CLEAR_HISTORY_STATIONS = 32913;
constexpr int ID_EDIT_CLEAR_SESSION = 33079;
constexpr int ID_REBUILD_TREE = 32996;
constexpr int ID_REBUILD_TREE_KEY = 32866;
constexpr int ID_SCHEDULE = 32802;
constexpr int ID_STATION_PLAYLIST = 32867;
constexpr int ID_VIEW_PLAYLIST = 33096;
constexpr int ID_CURRENTLY_PLAYING = 32830;
constexpr int ID_HELP_SUPPORT_FORUM = 32872;
constexpr int ID_CHECK_UPDATES = 32863;
constexpr int ID_HELP_WEBSITE = 32836;
constexpr int ID_HELP_ONLINE_DATABASE = 33054;
constexpr int ID_HELP_ONLINE = 33093;
constexpr int ID_SCROBBLE_START = 33110;
constexpr int ID_SHOW_PEAK_METER = 33071;
constexpr int ID_EXPORT_CURRENT_LIST = 32887;
// The menu item that follows the last favourite or folder station a menu has room for.
constexpr int ID_FAVORITES_MORE = 32782;

// Views the panel shows (UM_SHOW_VIEW codes).
constexpr int kViewPlaylist = 23;
constexpr int kViewCurrentlyPlaying = 64;
constexpr int kOldestBrowserWithPlayingView = 7;

// The scrobbling pane's menu, and the menus the main tool bar's arrows open.
constexpr int kScrobbleMenuId = 339;
constexpr int kRecordDropDownMenu = 171;
constexpr int kRandomDropDownMenu = 175;
constexpr int kHelpDropDownMenu = 219;
constexpr int kBoostDropDownMenu = 227;
constexpr int kAddStationDropDownMenu = 237;
constexpr int kFavoritesDropDownMenu = 243;
constexpr int kHistoryDropDownMenu = 244;
constexpr int kBrowserDropDownMenu = 336;

// Message-box button ids the program's boxes ask the texts of, and those texts' keys.
constexpr int kButtonCancel = 2;
constexpr int kButtonYes = 6;
constexpr int kButtonNo = 7;

constexpr char kPlaylistSaveFilter[] = "Playlist Files(*.m3u,*.wpl) (*.m3u *.wpl)";
constexpr char kM3uExtension[] = ".m3u";
constexpr char kWplExtension[] = ".wpl";

constexpr char L_MESS_PLAYLIST_EMPTY[] = "L_MESS_PLAYLIST_EMPTY";
constexpr char L_MESS_PLAYLIST_OVERWRITE[] = "L_MESS_PLAYLIST_OVERWRITE";
constexpr char L_MESS_CLEAR_HISTORY[] = "L_MESS_CLEAR_HISTORY";
constexpr char L_MESS_SESSION_CLEARED[] = "L_MESS_SESSION_CLEARED";
constexpr char L_MESS_SCHEDULE_STATION[] = "L_MESS_SCHEDULE_STATION";
constexpr char L_MESS_IE_VERSION[] = "L_MESS_IE_VERSION";
constexpr char L_MESS_HELP_SCROBBLE[] = "L_MESS_HELP_SCROBBLE";
constexpr char L_MESS_NO_ACTIVE_STREAMS[] = "L_MESS_NO_ACTIVE_STREAMS";
constexpr char L_HELP_WEBSITE[] = "L_HELP_WEBSITE";
constexpr char L_MENU_MORE[] = "L_MENU_MORE";
constexpr char L_ID_CLEARHISTORY_STATIONS[] = "ID_CLEARHISTORY_STATIONS";

} // namespace frame
