// The station lists' command ids, menus, icons, messages and profile names, named once.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"

namespace stationlist {

using win::UINT;

// Messages the lists send to the main frame or their parent (the main panel's own are in main_dlg_messages.h).
constexpr UINT UM_FAVORITES_CHANGED = 0x802D; // to the frame, posted
constexpr UINT UM_PRESETS_CHANGED = 0x802E;   // to the frame, posted
// To the list: value a QStringList of the folder name and the station ID; wParam 18: the favourites without a
// folder (the name is not read).
constexpr UINT UM_FOLDER_DROP = 0x8032;
constexpr UINT UM_TAG_FORMAT_CHANGED = 0x802F; // to the main panel, posted: value the playing station
constexpr UINT UM_OPEN_ADDRESS = 0x8041;      // to the frame, sent: value the address, lParam 1 = outside browser
constexpr UINT UM_SELECT_STREAM_OF = 0x804D;  // to the main panel: value the station
constexpr UINT UM_FAVORITE_REMOVED = 0x8052;  // to the parent, posted
// wParam of UM_FOLDER_DROP that stands for "favourites, no folder".
constexpr int kDropOnFavorites = 18;

// Menus.
constexpr int kStationMenu = 133;
constexpr int kStopPlayingMenu = 172;
constexpr int kTVMenu = 239;
constexpr int kDeviceMenu = 335;

// Commands.
constexpr int ID_ADD_TO_FAVS = 32771;
constexpr int ID_DELETE_FROM_FAVS = 32772;
constexpr int ID_STOP_PLAYING = 32776;
constexpr int ID_STATION_PROPERTIES = 32778;
constexpr int ID_STATION_PLAY = 32779;
constexpr int ID_DELETE_STATION = 32793;
constexpr int ID_SCHEDULE_STATION = 32802;
constexpr int ID_STATION_EDIT_SCHEDULE = 32814;
constexpr int ID_STATION_GO_WEBSITE = 32815;
constexpr int ID_STATION_REMOVE_SCHEDULE = 32816;
constexpr int ID_STATION_ADD_LOGO = 32817;
constexpr int ID_ADD_PRESET = 32846;
constexpr int ID_DELETE_PRESET = 1167;
constexpr int ID_VISTA_FEATURE = 32870;
constexpr int ID_S_ADDCUSTOMTAGFORMAT = 32889;
constexpr int ID_S_WATCHEXTERNALLY = 32994;
constexpr int ID_STATION_LOGIN = 33048;
constexpr int ID_STATION_DEFAULT_LOGO = 33061;
constexpr int ID_STATION_CHECK_ONLINE = 33067;
constexpr int ID_STATION_STORE_FAV_ONLINE = 33068;
constexpr int ID_DEVICE_RECORD = 33088;
constexpr int ID_DEVICE_SCHEDULE = 33089;
constexpr int ID_STATION_AUTHENTICATE = 33091;
constexpr int ID_STATION_INFORMATION = 33092;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_HEADER_AUTO_SIZE = 42839;
// Favourites folder items of the favourites pop-up: the first id plus the folder's position in the pop-up.
constexpr int kFolderCommandFirst = 2000;
constexpr int kFolderCommandLast = 2100;

// Icons.
constexpr int kIconStation = 207;
constexpr int kIconOpen = 136;
constexpr int kIconRecording = 140;
constexpr int kIconOffline = 175;
constexpr int kIconTV = 269;
constexpr int kIconDevice = 288;
constexpr int kIconLocalSong = 144;
constexpr int kIconWebBrowser = 12283;
constexpr int kIconMetadata = 327;
constexpr int kIconLogin = 328;
constexpr int kIconWMA = 272;
constexpr int kIconAAC = 273;
constexpr int kIconMP3 = 274;
constexpr int kIconReal = 281;
constexpr int kIconOGG = 298;

// List modes.
constexpr int kModePlain = 0;
constexpr int kModeFavorites = 1;
constexpr int kModePresets = 2;
constexpr int kModeCurrentlyPlaying = 3;

// The favourites folder marker a row may carry instead of a station.
constexpr std::uintptr_t kFolderMarker = 1;

// Profile names of the lists.
constexpr char kStationsListName[] = "StationsListCtrl";
constexpr char kCurrentlyPlayingListName[] = "CCurrentlyPlayingListCtrl";

// Row colours (COLORREF).
constexpr win::DWORD kUnsavedColor = 0x000000FF;  // red
constexpr win::DWORD kDirectoryColor = 0x00FF0000; // blue
constexpr win::DWORD kAlternateColor = 0x00FFF8F8; // RGB(248, 248, 255)
constexpr win::DWORD kWhite = 0x00FFFFFF;

// Where Go to Website searches for a station without a web site.
constexpr char kWebSearchBase[] = "https://www.google.com/search?hl=en&q=";

// The online station directory's recent updates the list shows: those of the last seven days.
constexpr int kDirectoryUpdatedDays = 7;

// Star pictures of the rating column: one per rating 1 to 5 (higher ratings show five).
constexpr int kRatingStars = 5;

} // namespace stationlist
