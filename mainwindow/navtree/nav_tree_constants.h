// The numbers of the navigation tree: node kinds (the lParam of UM_SHOW_VIEW, which the main panel's view switch
// reads, so they never change), the messages it sends and answers, its command and menu ids, its icons and the
// language keys of its labels. Named once here and used by name everywhere else.
#pragma once

#include "mainwindow/app_constants.h"
#include "mainwindow/main_dlg_messages.h"
#include "platform/win/win_types.h"

namespace navtree {

// ---- Node kinds ----
constexpr int kKindRegions = 3;
constexpr int kKindRegion = 4;
constexpr int kKindNetworks = 5;
constexpr int kKindGenres = 6;
constexpr int kKindPopularGenres = 7;
constexpr int kKindGenre = 8;
constexpr int kKindRecordingsByFolder = 9;
constexpr int kKindRadioStations = 12;
// A visualisation plug-in's node: its kind is the main panel's view code that selects a visualisation by name.
constexpr int kKindVisPlugin = 13;
constexpr int kKindDspPlugin = 14;
constexpr int kKindPlayingList = 15;
constexpr int kKindWinampPlugins = 17;
constexpr int kKindFavorites = 18;
constexpr int kKindWebSites = 19;
constexpr int kKindCountryWithStates = 20;
constexpr int kKindRecordings = 21;
constexpr int kKindSubGenre = 30;
constexpr int kKindNetwork = 31;
constexpr int kKindCountry = 33;
constexpr int kKindState = 34;
constexpr int kKindFavFolder = 35;
constexpr int kKindHistory = 36;
constexpr int kKindSongHistory = 37;
constexpr int kKindRecordingFolder = 38;
constexpr int kKindTopTen = 41;
constexpr int kKindPresets = 42;
constexpr int kKindSavedSearch = 43;
constexpr int kKindWinampDsp = 45;
constexpr int kKindWinampVis = 46;
constexpr int kKindTV = 53;
constexpr int kKindTVCountry = 54;
constexpr int kKindTVGenreCountry = 55;
constexpr int kKindTVGenre = 56;
constexpr int kKindTVRegion = 57;
constexpr int kKindTVGenres = 58;
constexpr int kKindTVCountryWithStates = 59;
constexpr int kKindTVState = 60;
constexpr int kKindTVRegions = 61;
constexpr int kKindKeywords = 62;
constexpr int kKindCurrentlyPlaying = 64;
// A web-site node's kind is the site's menu id.
constexpr int kKindWebSiteFirst = 2700;
constexpr int kKindWebSiteLast = 2800;

inline bool IsWebSiteKind(int kind)
{
    return kind >= kKindWebSiteFirst && kind <= kKindWebSiteLast;
}

// ---- Messages ----
// To the main panel: UM_RANDOM_STATION (wParam the category, value the node's label or key) and UM_SHOW_VIEW
// (value the node's text, lParam its kind).
using PanelMsg::UM_RANDOM_STATION;
using PanelMsg::UM_SHOW_VIEW;
constexpr win::UINT UM_ADD_TO_PLAYLIST = 0x801D; // to the main panel: value the song's file path
// The look changed: the tree takes its fonts again.
using app::UM_SETTINGS_CHANGED;
constexpr win::UINT UM_ADD_FAVORITE = 0x8032;   // to the stations list: value {folder name, station ID}
constexpr win::UINT UM_REFRESH_NODE = 0x8039;   // wParam 53: TV again; 19: the web sites again
// The start-up message: select Favorites (lParam 1: the main panel keeps a playlist opened at start in view).
using app::UM_STARTUP_FINISHED;
// The folder value of UM_ADD_FAVORITE for a drop on Favorites itself (no folder).
constexpr win::WPARAM kNoFolder = 18;

// Categories of UM_RANDOM_STATION.
constexpr int kRandomAll = 1;
constexpr int kRandomFavorites = 2;
constexpr int kRandomCountry = 3;
constexpr int kRandomRegion = 4;
constexpr int kRandomNetwork = 5;
constexpr int kRandomGenre = 6;

// ---- Commands ----
constexpr int ID_ADD_TO_PLAYLIST = 32805;
constexpr int ID_PLUGIN_OPEN = 32827;
constexpr int ID_PLUGIN_CLOSE = 32828;
constexpr int ID_PLUGIN_CONFIGURE = 32829;
constexpr int ID_FAVS_NEW_FOLDER = 32838;
constexpr int ID_FAVS_RENAME_FOLDER = 32839;
constexpr int ID_RENAME_TREE_ITEM = 32848;
constexpr int ID_PLAY_RANDOM = 32849;
constexpr int ID_REFRESH = 32859;
constexpr int ID_STATIONS_PROPERTIES = 32878;
constexpr int ID_TVSTATION_ADDNEW = 32904;
constexpr int ID_DELETE_FAV_FOLDER = 32908;
constexpr int ID_HISTORY_CLEAR = 32912;
constexpr int ID_REBUILD_TREE = 32996;
constexpr int ID_NEW_WEBSITE = 33019;
constexpr int ID_KEYWORDS_REFRESH = 33022;
constexpr int ID_EDIT_WEBSITE = 33025;

// ---- Menus (resource ids of the tree's context menus) ----
constexpr int kMenuRegion = 226;
constexpr int kMenuNetwork = 229;
constexpr int kMenuCountry = 225;
constexpr int kMenuGenre = 228;
constexpr int kMenuRefresh = 230;
constexpr int kMenuDspPlugin = 216;
constexpr int kMenuFavorites = 221;
constexpr int kMenuFavFolder = 222;
constexpr int kMenuHistory = 241;
constexpr int kMenuRecordingFolder = 174;
constexpr int kMenuWebSites = 247;
constexpr int kMenuTV = 237;
constexpr int kMenuTVStations = 238;
constexpr int kMenuKeywords = 248;
constexpr int kMenuProperties = 233;

// ---- Icons (resource ids) ----
constexpr int kIconStations = 207;
constexpr int kIconNetwork = 174;
constexpr int kIconRegion = 12337;
constexpr int kIconFavorites = 238;
constexpr int kIconHistory = 165;
constexpr int kIconRecordings = 177;
constexpr int kIconPlaying = 289;
constexpr int kIconPlayingList = 286;
constexpr int kIconDsp = 138;
constexpr int kIconPlugins = 217;
constexpr int kIconPresets = 253;
constexpr int kIconTV = 269;
constexpr int kIconSongHistory = 370;
constexpr int kIconSearch = 311;
constexpr int kIconWebSite = 12283;

// ---- Texts ----
constexpr const char* kDspNodeText = "WinAmp DSP"; // shown as it is, in every language
constexpr const char* kVisNodeText = "WinAmp Visualization"; // the same
inline constexpr const char* kKeyRadioStations = "L_TITLE_RADIO_STATIONS";
inline constexpr const char* kKeyStations = "L_TITLE_STATIONS";
inline constexpr const char* kKeyGenres = "L_TITLE_GENRES";
inline constexpr const char* kKeyPopular = "COL_POPULAR";
inline constexpr const char* kKeyNetwork = "L_TITLE_NETWORK";
inline constexpr const char* kKeyRegion = "L_TITLE_REGION";
inline constexpr const char* kKeyPresets = "L_TITLE_PRESETS";
inline constexpr const char* kKeyTV = "L_TITLE_TV";
inline constexpr const char* kKeyFavorites = "L_TITLE_FAVORITES";
inline constexpr const char* kKeyHistory = "L_TITLE_HISTORY";
inline constexpr const char* kKeyTopTen = "L_TITLE_TOPTEN";
inline constexpr const char* kKeySongHistory = "L_TITLE_SONG_HISTORY";
inline constexpr const char* kKeyCurrentlyPlayingFirst = "ID_CURRENTLY_PLAYING";
inline constexpr const char* kKeyCurrentlyPlaying = "L_TITLE_CURRENTLY_PLAYING";
inline constexpr const char* kKeyPlayingList = "ID_CURRENTLY_PLAYING_LIST";
inline constexpr const char* kKeyRecordings = "L_TITLE_RECORDINGS";
inline constexpr const char* kKeyRecsByFolder = "L_TITLE_RECS_BY_FOLDER";
inline constexpr const char* kKeyWebSites = "L_TITLE_NETWORK_WEBSITES";
inline constexpr const char* kKeyWinampPlugins = "L_TITLE_WINAMP_PLUGINS";
inline constexpr const char* kKeyKeywords = "L_TITLE_KEYWORDS";
inline constexpr const char* kKeyOther = "L_TITLE_OTHER";
inline constexpr const char* kKeyDeleteItem = "L_MESS_DELETE_ITEM";
inline constexpr const char* kKeyFolderExists = "L_MESS_FAVORITE_FOLDER_EXIST";
inline constexpr const char* kKeyClearHistory = "L_MESS_CLEAR_HISTORY";
inline constexpr const char* kKeyNewFolder = "L_TITLE_NEW_FOLDER";
inline constexpr const char* kKeyRename = "L_TITLE_RENAME";
inline constexpr const char* kKeyChangeDatabaseLocation = "L_MESS_CHANGE_DB_LOC";
inline constexpr const char* kKeyRestartRequired = "L_MESS_RESTART_REQUIRED";
inline constexpr const char* kKeyFolderNotUsable = "L_MESS_DB_FOLDER_NOT_USABLE";

// Database error contexts of the rename commands.
inline constexpr const char* kRenameRegionFailed = "Failed to rename Region";
inline constexpr const char* kRenameNetworkFailed = "Failed to rename Network";
inline constexpr const char* kRenameCountryFailed = "Failed to rename Country";

} // namespace navtree
