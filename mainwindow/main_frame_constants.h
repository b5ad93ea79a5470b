// The main frame's own numbers and names, named once: its title, resources, status panes in their order, the
// messages it takes, the command ids it routes and the language keys of its panes and message-box captions.
// The command ids of the main panel are in main_dlg_messages.h, those of the tool bars in tool_bar_constants.h.
#pragma once

#include <vector>

#include "mainwindow/app_constants.h"
#include "platform/win/win_types.h"

namespace frame {

constexpr char kTitle[] = "DulvoRadio";

// Resources of the frame: its menu, accelerator table and tool bar share one id; the tray menu has its own.
constexpr int kFrameResourceId = 128;
constexpr int kTrayMenuId = 231;
constexpr int kDefaultStatusIcon = 283;
constexpr int kTrayIconNormal = 128;
constexpr int kTrayIconRecording = 140;

// The status panes after the message pane, in the order the bar shows them, with their texts' keys.
struct CPaneText
{
    int paneId;
    const char* key;
};
constexpr CPaneText kPanes[] = {
    {app::kPaneRecording, "L_MESS_SB_REC"},       {app::kPaneEqualizer, "L_MESS_SB_EQUALIZER"},
    {app::kPaneScrobble, "L_MESS_SB_SCROBBLING"}, {app::kPaneSleepTimer, "L_MESS_SB_SHUTDOWN"},
    {app::kPaneSchedule, "L_MESS_SB_SCHEDULE"},   {app::kPaneStreamType, "L_MESS_SB_DYNAMIC_BOOST"},
    {app::kPanePlugin, "L_MESS_SB_DSP"},          {app::kPaneDiskSpace, "L_MESS_SB_DISK_SPACE"},
    {app::kPaneClock, "L_MESS_SB_CLOCK"},
};

// Message-box caption kinds and their keys.
struct CCaptionKey
{
    int kind;
    const char* key;
};
constexpr CCaptionKey kCaptionKeys[] = {
    {1, "L_MESS_DEF_CAPTION_MESSAGE"},
    {4, "L_MESS_DEF_CAPTION_QUESTION"},
    {2, "L_MESS_DEF_CAPTION_WARNING"},
    {3, "L_MESS_DEF_CAPTION_ERROR"},
};
constexpr char L_LOCK_TOOLBARS[] = "IDS_LOCKTOOLBARS";

// The main tool bar's buttons (0 a separator), as the frame keeps them after trimming tool bar 128.
inline const std::vector<int> kMainToolBarButtons = {33000, 32782, 32783, 32786, 0,     32869, 32830, 0,
                                                     32849, 32790, 32835, 0,     33008, 32791, 57670};

// The main tool bar's drop-down menus: command, menu, whether the whole button opens it (else a split arrow).
struct CDropDown
{
    int commandId;
    int menuId;
    bool wholeButton;
};
constexpr CDropDown kToolBarDropDowns[] = {
    {32849, 175, true}, {57670, 219, true}, {32808, 227, false}, {32782, 243, true},
    {32783, 244, true}, {1053, 171, true},  {32790, 237, true},  {33008, 336, false},
};
// Preset buttons of the tool bars; 2210 is the place of an eleventh preset.
constexpr int ID_LAST_PRESET_BUTTON = 2210;

// Messages the frame takes.
constexpr win::UINT UM_CLEAR_FAVORITE_FOLDERS = 0x803B; // answers 1
constexpr win::UINT UM_SAVE_SETTINGS = 0x8031;          // the panel's layout changed; answers 1
constexpr win::UINT UM_RUN_COMMAND_LINE = 0x804B;       // wParam: index into the waiting commands
constexpr win::UINT UM_SET_TRAY_TIP = 0x800C;           // data: the text (none or empty: not playing); answers 1
// Sent by the panels: wParam kShowWebBrowser shows the web-browser panel on the address (data: the text), any
// other wParam the main panel again (with the top panel while TopPanel is on); answers 0.
constexpr win::UINT UM_SHOW_PANEL = 0x8040;
constexpr win::WPARAM kShowWebBrowser = 2;
// Open a web address (data: the text; lParam non-zero: the outside browser asked for, Ctrl turns the choice
// round); answers 0. The file, folder or playlist of the data goes to the panel's playlist.
constexpr win::UINT UM_OPEN_WEB_ADDRESS = 0x8041;
constexpr win::UINT UM_ADD_TO_PLAYLIST = 0x804E;

// The frame's commands on addresses, the stream being played and the top panel.
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_OPEN_URL = 33005;
constexpr int ID_FILE_IMPORT_STATIONS = 32875;
// File > Import...: a station file of the person's choosing (lists, XML lists, favourites backups, older databases).
constexpr int ID_FILE_IMPORT_STATION_FILE = 33118;
constexpr char kStationFileFilter[] =
    "Station Files (*.txt *.xml *.mdb);;Text Files (*.txt);;XML Files (*.xml);;All Files (*)";
constexpr int ID_VIEW_TOP_PANEL = 33042;
constexpr int ID_VOLUME_INCREASE = 33035;
constexpr int ID_VOLUME_DECREASE = 33036;
constexpr int kVolumeMenuStep = 5;
constexpr int ID_SHOW_METADATA_SUMMARY = 33092;
constexpr int kMetadataSummaryMode = 3;
constexpr char kPlaylistFilter[] = "Playlist Files(*.m3u,*.wpl) (*.m3u *.wpl)";
constexpr char L_MESS_NOT_WEB_ADDRESS[] = "L_MESS_NOT_WEB_ADDRESS";
constexpr char L_MESS_STOP_DSP_PLUGIN[] = "L_MESS_STOP_DSP_PLUGIN";
constexpr char L_MESS_STOP_VIS_PLUGIN[] = "L_MESS_STOP_VIS_PLUGIN";
// The dynamic boost levels a pane click walks: past the last custom preset it is off again.
constexpr int kFirstCustomBoost = 4;
constexpr int kBoostLevelEnd = 7;

// The tray: its notification popup and the texts of the icon and the first-minimise hint.
constexpr int kTrayPopupInfo = 1;
constexpr int kTrayPopupCoverArt = 2;
constexpr int kTrayPopupNotification = 3;
constexpr int kNotificationWidth = 300;
constexpr int kNotificationHeight = 80;
constexpr int kNotificationAnimation = 2;
constexpr int kNotificationAnimationMs = 800;
constexpr int kNotificationDisplayMs = 5000;
constexpr char kNotificationPicture[] = "app.png";
// A notification's picture file up to this size goes into its page; a larger one is named by its address.
constexpr long long kNotificationPictureMaxBytes = 512 * 1024;
// What the notification's page navigates to when it is clicked.
constexpr char kNotificationClickLink[] = "body_click";
constexpr char L_NOT_CURRENTLY_PLAYING[] = "L_MESS_NOT_CURRENTLY_PLAYING";
constexpr char L_TT_RIGHT_CLICK[] = "L_TT_RIGHT_CLICK";
constexpr char L_TT_MINIMIZE[] = "L_TT_MINIMIZE";

// Hot keys the frame answers without a configured entry, and the volume tip's offset from the cursor.
constexpr int kHotKeyVolumeUpOne = 13;
constexpr int kHotKeyVolumeDownOne = 14;
constexpr int kHotKeyTrayMenu = 20;
constexpr int kVolumeTipOffset = 32;
constexpr int kVolumeTipMs = 2000;
constexpr char kHotKeyFailedFormat[] = "Command: %1\nKey: %2\n";
constexpr char L_LABEL_VOLUME[] = "IDC_LABEL_VOLUME_APP";
constexpr int ID_SHOW_CURRENTLY_PLAYING = 32862;
constexpr int ID_EDIT_SHUTDOWN_TIMER = 33078;
constexpr int ID_EDIT_EQUALIZER = 33045;
constexpr int ID_EDIT_DB_CONFIGURE = 33080;
constexpr int ID_EDIT_SPECTRUM_BARS = 33074;
constexpr char L_MESS_HELP_EQUALIZER[] = "L_MESS_HELP_EQUALIZER";

// The track-information (popup kind 1) and cover-art (kind 2) windows beside the tray.
constexpr int ID_COVER_ART_WINDOW = 32873;
constexpr win::UINT UM_UPDATE_COVER_WINDOWS = 0x800E; // wParam: the stream
constexpr char kInfoPage[] = "radio_compact.html";
constexpr char kInfoPlacementKey[] = "InfoWindow";
constexpr int kInfoWidth = 240;
constexpr int kInfoHeight = 90;
constexpr int kCoverSize = 96;
constexpr int kTrayWindowAnimation = 2;
constexpr int kInfoExpandPixels = 45;
constexpr int kCoverExpandPixels = 25;
// Placing the cover-art window: its width and distance from the screen's right edge, each stream's row around its
// picture (less without the labels row), and what the page adds below the rows (more with the meter).
constexpr int kCoverWindowWidth = 130;
constexpr int kCoverRowExtra = 45;
constexpr int kCoverNoLabelsRow = 35;
constexpr int kCoverPageExtra = 50;
constexpr int kCoverPageExtraWithMeter = 70;
constexpr int kFavoriteStationsMenuId = 232;
constexpr char L_NO_TRACK_INFO[] = "L_STATUS_NO_TRACK_INFO";
constexpr char L_TITLE_STOP_RECORDING[] = "L_TITLE_STOP_RECORDING";
constexpr char L_TITLE_RECORD_SONG[] = "L_TITLE_RECORD_SONG";

// The links of the tray windows' pages that are commands, never fetched: each is found anywhere in an address,
// case-blind, in this order; none contains another. The preset link is followed by the preset's number and a dot.
enum class ETrayLink { None, StartRecording, MuteSound, StopPlaying, Expand, CoverExpand, FavoriteStations, Preset };
struct CTrayLinkWord
{
    ETrayLink action;
    const char* address;
};
constexpr CTrayLinkWord kTrayLinks[] = {
    {ETrayLink::StartRecording, "wexla:tray_startrecording"},
    {ETrayLink::MuteSound, "wexla:tray_mutesound"},
    {ETrayLink::StopPlaying, "wexla:tray_stopplaying"},
    {ETrayLink::Expand, "wexla:tray_expand"},
    {ETrayLink::CoverExpand, "wexla:tray_caw_expand"},
    {ETrayLink::FavoriteStations, "wexla:tray_favoritestations"},
    {ETrayLink::Preset, "wexla:tray_preset"},
};

// The menus built as they open (each recognised by its first item's command): the open streams (first item 2101),
// the tray menu (231, first item 2501), the favourite stations (232, first item 2250), the favourite folders (first
// item 32970), whose folders' sub-menus list their stations, and the album-cover menu (first item 32856).
constexpr int ID_FIRST_OPEN_STREAM = 2101;
constexpr int ID_LAST_OPEN_STREAM = 2121;
constexpr int ID_FIRST_TRAY_STREAM = 2501;
constexpr int ID_LAST_TRAY_STREAM = 2601;
constexpr int ID_FIRST_FAVORITE = 2250;
constexpr int ID_LAST_FAVORITE = 2500;
constexpr int ID_FIRST_FOLDER_STATION = 3000;
constexpr int ID_LAST_FOLDER_STATION = 4000;
constexpr int ID_FAVORITE_FOLDERS = 32970;
constexpr int ID_NO_FAV_FOLDERS = 32972;
constexpr int ID_ADD_TO_FAVS = 32771;
constexpr int ID_MANAGE_FAVS = 33001;
constexpr int ID_EDIT_PRESETS = 32847;
constexpr int ID_SHOW_ALL_ALBUMS = 32856;
constexpr int ID_REFRESH_PICTURE = 32788;
constexpr int ID_SAVE_PICTURE_AS = 32789;
constexpr int ID_STOP_ALBUM_DOWNLOAD = 33082;
// The favourite-folders menu shows at most this many folders, the root and the presets among them.
constexpr int kMaxFavoriteMenuFolders = 20;
// Folder entries that are no folder of the database.
constexpr int kRootFolderEntry = -1;
constexpr int kPresetsFolderEntry = 2;
// Icons of the menu entries.
constexpr int kIconStop = 299;
constexpr int kIconRecord = 140;
constexpr int kIconMute = 171;
constexpr int kIconFavoriteFolder = 238;
constexpr int kIconTVStation = 269;
constexpr int kIconRadioStation = 207;
constexpr int kIconShowMainWindow = 128;
constexpr char L_TITLE_LOCAL_SONG[] = "L_TITLE_LOCAL_SONG";
constexpr char L_TITLE_NOTHING_PLAYING[] = "L_TITLE_NOTHING_PLAYING";
constexpr char L_TITLE_NO_FAVS_FOUND[] = "L_TITLE_NO_FAVS_FOUND";
constexpr char L_TITLE_NO_FAV_FOLDERS[] = "L_TITLE_NO_FAV_FOLDERS";
constexpr char L_TITLE_ROOT_FOLDER[] = "L_TITLE_ROOT_FOLDER";
constexpr char L_TITLE_PRESETS[] = "L_TITLE_PRESETS";
constexpr char L_MENU_FAV_STATIONS[] = "L_MENU_FAV_STATIONS";
constexpr char L_MENU_NOTHING_FOUND[] = "L_MENU_NOTHING_FOUND";
constexpr char L_MENU_SHOW_MAIN_WINDOW[] = "L_MENU_SHOW_MAIN_WINDOW";
constexpr char L_MESS_MUTE_SOUND[] = "L_MESS_MUTE_SOUND";
constexpr char L_MESS_RESTORE_SOUND[] = "L_MESS_RESTORE_SOUND";
// The track-information window's two buttons the panel keeps in step: their element ids and pictures.
constexpr char kInfoRecordButton[] = "idRecord";
constexpr char kInfoMuteButton[] = "idMute";
constexpr char kRecordPicture[] = "record.png";
constexpr char kStopRecordPicture[] = "stop_record.png";
constexpr char kSoundPicture[] = "sound_none.png";
constexpr char kMutedPicture[] = "sound_mute.png";

// Further menus built as they open, each known by its first item: the history (32971), the profiles (4050), the
// web sites (2700), the layouts of the information panel (32918), the stations list's group-by columns (4001), the
// dynamic boost levels (32812), the wish list with the plug-ins' sub-menus (32799), the record modes (32883), the
// tools with auto rotate (32891), the edit menu (57637) and the tray's fixed menu (32842).
constexpr int ID_HISTORY_MENU = 32971;
constexpr int ID_VIEW_TOP_TEN = 32993;
constexpr int ID_VIEW_SONG_HISTORY = 32997;
constexpr int kViewSongHistory = 37;
constexpr int kViewTopTen = 41;
constexpr int ID_FIRST_PROFILE = 4050;
constexpr int ID_LAST_PROFILE = 4060;
constexpr int kMaxProfileEntries = 10;
constexpr int ID_FIRST_GROUP_BY = 4001;
constexpr int ID_LAST_GROUP_BY_ENTRY = 4048; // the menu's last entry
constexpr int ID_LAST_GROUP_BY = 4049;       // the commands' range
constexpr int ID_FIRST_NETWORK = 2700;
constexpr int ID_LAST_NETWORK = 2800;
constexpr int ID_ADD_WEBSITE = 33095;
constexpr int ID_EDIT_WEBSITES = 33094;
constexpr int ID_FIRST_LAYOUT = 32918;
constexpr int ID_LAYOUT_END = 32968; // first id past the entries
constexpr int ID_HTML_CONFIGURE = 33081;
constexpr int kDspPluginSubMenu = 5;
constexpr int kVisPluginSubMenu = 6;
constexpr int ID_AUTO_ROTATE = 32891;
constexpr int ID_PASTE = 57637;
constexpr int ID_ALBUM_PAGE = 32787;
constexpr int kAlbumPictureMenuId = 169;
constexpr int kIconWebsite = 12283;
// The layout page made for the old browser engine: offered alone with it, never with a later one.
constexpr char kOldBrowserLayout[] = "main_info_ie6.html";
constexpr int kOldBrowserVersion = 6;
constexpr char kLayoutFilePattern[] = "*.html";
constexpr char kLayoutFileProperty[] = "kvLayoutFile";
constexpr char L_MESS_NO_TIME_INTERVAL[] = "L_MESS_NO_TIME_INTERVAL";
constexpr char L_MESS_FAILED_OPEN_PROFILE[] = "L_MESS_FAILED_OPEN_PROFILE";
constexpr char L_MESS_NOTHING_FOUND[] = "L_MESS_NOTHING_FOUND";

// WM_COPYDATA kinds the frame reads.
constexpr win::DWORD kCopyDataArgument = 1;
constexpr win::DWORD kCopyDataOpenStreamURL = 32893;
constexpr win::DWORD kCopyDataRecordSong = 32894;

// Commands the frame answers itself (8.106 table and the transport commands).
constexpr int ID_START_RECORDING = 32773;
constexpr int ID_STOP_RECORDING = 32774;
constexpr int ID_REFRESH_TAGS = 32775;
constexpr int ID_STOP_PLAYING = 32776;
constexpr int ID_START_PLAYING = 32777;
constexpr int ID_PLAY_MENU = 32792;
constexpr int ID_RECORD_THIS_SONG = 32801;
constexpr int ID_BOOST_OFF = 32812;
constexpr int ID_BOOST_LOW = 32809;
constexpr int ID_BOOST_MEDIUM = 32810;
constexpr int ID_BOOST_HIGH = 32811;
constexpr int ID_FIRST_CUSTOM_BOOST = 4101;
constexpr int ID_LAST_CUSTOM_BOOST = 4110;
constexpr int ID_VIEW_FAVORITES = 32782;
constexpr int ID_VIEW_HISTORY = 32783;
constexpr int ID_VIEW_STATION_INFO = 32784;
constexpr int ID_VIEW_SONG_INFO = 32785;
constexpr int ID_VIEW_RECORDINGS = 32786;
constexpr int ID_VIEW_RADIO_STATIONS = 32781;
constexpr int ID_VIEW_STATIONS = 33000;
constexpr int ID_VIEW_ACTIVE_STATIONS = 32869;
constexpr int ID_STREAM_TAGS = 32803;
constexpr int ID_STREAM_METADATA = 32804;
constexpr int ID_INFO_PAGE_REFRESH = 33023;
constexpr int ID_RANDOM_STATION = 32849;
constexpr int ID_RANDOM_AFRICA = 32850;
constexpr int ID_RANDOM_OCEANIA = 32854;
constexpr int ID_RANDOM_FAVORITE = 32855;
constexpr int ID_DEACTIVATE_CURRENT = 32826;
constexpr int ID_REFRESH_CURRENT = 32825;
constexpr int ID_CLOSE_ALL_STREAMS = 32835;
constexpr int ID_HELP = 57670;
constexpr int ID_COPY = 57634;
constexpr int ID_CUT = 57635;
constexpr int ID_UNDO = 57643;
constexpr int ID_SHOW_MAIN_WINDOW = 32842;
constexpr int ID_FIRST_PRESET = 2200;
constexpr int ID_LAST_PRESET = 2209;
constexpr int ID_MUTE_TOGGLE = 32899;
constexpr int ID_NEXT_STREAM = 32857;
constexpr int ID_PREV_STREAM = 32858;

// The languages popup: its placeholder and entries (2603 + the place of a language file), the entry without
// files, and the developer's translation tool offered while Ctrl is held.
constexpr int ID_LANGUAGE_FIRST = 2603;
constexpr int ID_LANGUAGE_END = 2699; // first id past the entries
constexpr int ID_NO_LANGUAGE_FILES = 2604;
constexpr int ID_CREATE_LANGUAGE_FILE = 32893;
constexpr char kNoLanguageFilesText[] = "No Language Files Found";
constexpr char kCreateLanguageFileText[] = "Create Language File...";

// Commands whose menu and tool-bar items are always enabled.
constexpr int kAlwaysEnabledCommands[] = {1064, 32802, 32857, 32858, 33008, 33045, 33069, 57637, 57680, 57681, 42589};

// The views the panel's UM_SHOW_VIEW names.
constexpr int kViewStationInfo = 1;
constexpr int kViewSongInfo = 2;
constexpr int kViewRecordings = 9;
constexpr int kViewRadioStations = 12;
constexpr int kViewActiveStations = 15;
constexpr int kViewFavorites = 35;
constexpr int kViewHistory = 36;

// Random-station kinds and the continents of commands 32850 to 32854, in command order.
constexpr int kRandomAny = 1;
constexpr int kRandomFavorite = 2;
constexpr int kRandomContinent = 4;
constexpr const char* kContinents[] = {"Africa", "Asia", "Europe", "America", "Oceania"};

} // namespace frame
