/*
 * Describes the frame's menus, shortcuts, menu icons and translation keys as tables and trees
 * keyed by command id. RegisterFrameMenus builds four item trees and registers each under a menu
 * id, from which LoadMenuResource can later make real menus. RegisterFrameLanguageKeys hands two
 * key tables to the language manager, one for popup captions and one for command texts. The
 * shortcut and icon tables are plain constants for other code to read. The first command of a
 * popup doubles as its identity: its caption key and the builder that PrepareMenu picks both hang
 * on it, so the order inside a popup matters.
 */
#include "mainwindow/main_frame_resources.h"

#include "core/lang/lang_manager.h"
#include "mainwindow/main_frame_constants.h"
#include "uiframework/menus/menu_resources.h"

namespace frame {

namespace {

using Item = CMenuResourceItem;

// One row of the two tables below, pairing a command id with a language key. Both tables share the
// type, but they go to different setters, so a row's meaning depends on the table it stands in:
// 32880 is in both, once as the caption of the Backup popup and once as the text of its first
// entry.
struct CKey
{
    // In kPopupKeys this is the id of the popup's first item, not of the popup, which has id 0 in
    // the trees. It is cast to an unsigned type on registration, so a negative id would turn into
    // a huge one.
    int commandId;
    // Points at a string literal, so it needs no owner and stays valid for the whole run. The text
    // is the lookup key itself: a spelling such as CONTINOUSLY is part of the key and cannot be
    // tidied here alone. Keep it to Latin-1 characters, since it is converted with fromLatin1.
    const char* key;
};

// A popup whose first item has this command takes its caption from the language file's popup entry of this key.
constexpr CKey kPopupKeys[] = {
    {32887, "ID_EXPORT_EXPORTCURRENTLIST"},
    {2603, "ID_DUMMY_LANG_FILES_START"},
    {32880, "ID_FILE_BACKUP_FAVORITES"},
    {32812, "ID_SETTINGS_COMPRESSOR_OFF"},
    {32849, "ID_PLAY_RANDOM_STATION"},
    {32790, "ID_ADD_STATION"},
    {32799, "ID_REC_WISH_LIST"},
    {32865, "ID_VIEW_INFO_WINDOW"},
    {57637, "ID_EDIT_PASTE"},
    {32891, "ID_EDIT_AUTOROTATESTREAMS"},
    {2101, "ID_DUMMY_CURRENTLY_PLAYING"},
    {32971, "ID_DUMMY_HISTORY"},
    {32970, "ID_DUMMY_FAVORITES"},
    {32914, "ID_CLEARHISTORY_SONGS"},
    {32861, "ID_APP_TRAY_EXIT"},
    {4001, "ID_GROUPBY_DUMMY"},
    {33035, "ID_VOLUME_INCREASE"},
    {32883, "ID_RECORD_CONTINOUSLY_SPLIT"},
    {33052, "ID_EXPORTSTATIONS_SAVEFAVORITESONLINE"},
    {4050, "ID_PROFILES_DUMMY_START"},
    {32918, "ID_DUMMY_INFOPANEL_TEMPLATES"},
    {57670, "ID_HELP"},
    {ID_SHOW_ALL_ALBUMS, "ID_PICTURE_SHOW_ALL_ALBUMS"},
};

// Texts of single commands, whatever menu they stand in. The list is wider than the menu bar:
// 33017 and 32842, for example, have no entry in FrameMenu. Where a command is in both places the
// key is written twice, as with 33062 and ID_FILE_BACKUP, so a renamed key has to be changed in
// the tree as well as here.
constexpr CKey kCommandKeys[] = {
    {33017, "ID_FILE_OPEN_DATABASE"},
    {32835, "ID_CLOSE_ALL_STREAMS"},
    {32875, "ID_FILE_IMPORTSTATIONS"},
    {33015, "ID_EXPORT_FAVORITES"},
    {32880, "ID_FILE_BACKUP_FAVORITES"},
    {32887, "ID_EXPORT_EXPORTCURRENTLIST"},
    {57665, "ID_APP_EXIT"},
    {32799, "ID_REC_WISH_LIST"},
    {57637, "ID_EDIT_PASTE"},
    {32886, "ID_EDIT_EXCLUDEDTAGSLIST"},
    {32888, "ID_EDIT_CUSTOMTAGSLIST"},
    {32800, "ID_SCHEDULE_STATIONS"},
    {32891, "ID_EDIT_AUTOROTATESTREAMS"},
    {32812, "ID_SETTINGS_COMPRESSOR_OFF"},
    {32809, "ID_SETTINGS_COMPRESSOR_SOFT"},
    {32810, "ID_SETTINGS_COMPRESSOR_MEDIUM"},
    {32811, "ID_SETTINGS_COMPRESSOR_HARD"},
    {32849, "ID_PLAY_RANDOM_STATION"},
    {32850, "ID_PLAY_RANDOM_REGION_AFRICA"},
    {32851, "ID_PLAY_RANDOM_REGION_ASIA"},
    {32853, "ID_PLAY_RANDOM_REGION_AMERICA"},
    {32852, "ID_PLAY_RANDOM_REGION_EUROPE"},
    {32854, "ID_PLAY_RANDOM_REGION_OCEANIA"},
    {32855, "ID_PLAY_RANDOM_FAVORITE"},
    {32865, "ID_VIEW_INFO_WINDOW"},
    {32873, "ID_VIEW_SHOWCOVERARTWINDOW"},
    {57670, "ID_HELP"},
    {32872, "ID_HELP_SUPPORTFORUM"},
    {32836, "ID_HELP_WEBSITE"},
    {32863, "ID_CHECK_UPDATES"},
    {32874, "ID_HELP_CHECKFORNEWSTATIONS"},
    {57664, "ID_APP_ABOUT"},
    {32869, "ID_CURRENTLY_PLAYING_LIST"},
    {32790, "ID_ADD_STATION"},
    {32830, "ID_CURRENTLY_PLAYING"},
    {32782, "ID_FAVORITES"},
    {32783, "ID_HISTORY"},
    {32786, "ID_RECORDINGS"},
    {32791, "ID_SETTINGS"},
    {33000, "ID_STATIONS"},
    {32808, "ID_SETTINGS_COMPRESSOR"},
    {32914, "ID_CLEARHISTORY_SONGS"},
    {32913, "ID_CLEARHISTORY_STATIONS"},
    {33008, "ID_VIEW_BROWSER"},
    {33042, "ID_VIEW_TOPPANEL"},
    {33045, "ID_EDIT_EQUALIZER"},
    {33052, "ID_EXPORTSTATIONS_SAVEFAVORITESONLINE"},
    {32881, "ID_FILE_IMPORTFAVORITES"},
    {33055, "ID_VIEW_STATIONSUPDATEDONLINE"},
    {33056, "ID_VIEW_POPULARSTATIONSONLINE"},
    {33057, "ID_VIEW_NEWSTATIONS"},
    {33086, "ID_VIEW_PLAYER"},
    {32842, "ID_SHOW_MAIN_WINDOW"},
    {32861, "ID_APP_TRAY_EXIT"},
    {32899, "ID_VOLUME_MUTE"},
    {1064, "IDC_BUTT_STOP"},
    {1063, "IDC_BUTT_PLAY"},
    {1053, "IDC_BUTT_RECORD"},
    {33005, "ID_FILE_OPEN_URL"},
    {32915, "ID_NEW_TOOLBAR"},
    {33038, "ID_DELETE_TOOLBAR"},
    {33004, "ID_EDIT_SEARCH"},
    {33028, "ID_UPDATE_MAP_DATA"},
    {33031, "ID_VIEW_CONNECT_LOG"},
    {33033, "ID_CLOSE_WEB_BROWSER"},
    {33035, "ID_VOLUME_INCREASE"},
    {33036, "ID_VOLUME_DECREASE"},
    {33048, "ID_EDIT_AUTHENTICATION"},
    {33054, "ID_HELP_ONLINEDATABASE"},
    {33062, "ID_FILE_BACKUP"},
    {33063, "ID_FILE_RESTORE"},
    {57601, "ID_FILE_OPEN"},
    {33070, "ID_FILE_OPEN_SESSION"},
    {33069, "ID_FILE_SAVE_SESSION"},
    {33071, "ID_SHOW_PEAK_METER"},
    {33072, "ID_OPEN_PROFILE"},
    {33073, "ID_SAVE_PROFILE"},
    {33074, "ID_EDIT_SPECTRUM_BARS"},
    {33078, "ID_EDIT_SHUTDOWN_TIMER"},
    {33079, "ID_EDIT_CLEAR_SESSION"},
    {33080, "ID_EDIT_DB_CONFIGURE"},
    {32904, "ID_TVSTATION_ADDNEW"},
    {33093, "ID_HELP_ONLINE"},
    {33094, "ID_EDIT_WEBSITES"},
    {33095, "ID_ADD_WEBSITE"},
    {33096, "ID_VIEW_PLAYLIST"},
    {33039, "ID_PROPERTIES"},
    {33102, "ID_FILE_SAVE_PLAYLIST"},
    {33110, "ID_SCROBBLE_START"},
    {33111, "ID_SCROBBLE_SHOW_LOG"},
    {33112, "ID_HELP_GETTING_STARTED"},
    {33114, "ID_SPLIT_FILE"},
    {ID_FILE_IMPORT_STATION_FILE, "ID_FILE_IMPORT_STATION_FILE"},
};

// A command item whose text comes from its command key.
Item Cmd(int id, const char* text, const char* key)
{
    // Passes its arguments on unchanged; the name only marks a leaf that runs a command. Popups
    // call Item directly with id 0, an empty key and a list of children, and get their caption key
    // through kPopupKeys instead. Two ids may share a key, as 32821 and 32824 do with
    // ID_PLUGIN_CONFIGURE.
    return Item(id, text, key);
}

// Builds the menu bar's tree, one outer item per top-level menu and nested lists for the
// sub-menus. Putting a new entry at the head of a popup changes more than its looks. Volume, for
// instance, starts with 33035 and so takes the caption of ID_VOLUME_INCREASE; with Mute first it
// would be looked up under 32899, which kPopupKeys does not hold. Album Cover likewise has to
// start with ID_SHOW_ALL_ALBUMS for PrepareMenu to reach BuildAlbumCoverMenu.
std::vector<Item> FrameMenu()
{
    return {
        Item(0, "&File", "",
             {Cmd(32790, "&Add Station...", "ID_ADD_STATION"), Cmd(57601, "&Open...", "ID_FILE_OPEN"),
              Cmd(33005, "Open &URL...", "ID_FILE_OPEN_URL"), Cmd(33070, "Open Session...", "ID_FILE_OPEN_SESSION"),
              Cmd(33069, "Save Session...", "ID_FILE_SAVE_SESSION"),
              Cmd(33102, "Save Playlist...", "ID_FILE_SAVE_PLAYLIST"), Item(),
              Cmd(ID_FILE_IMPORT_STATION_FILE, "&Import...", "ID_FILE_IMPORT_STATION_FILE"),
              Item(0, "&Export", "",
                   {Cmd(32887, "Export Current List...", "ID_EXPORT_EXPORTCURRENTLIST"),
                    Cmd(33015, "Export Favorites...", "ID_EXPORT_FAVORITES"),
                    Cmd(32875, "Import Stations...", "ID_FILE_IMPORTSTATIONS"),
                    Cmd(32881, "Import Favorites...", "ID_FILE_IMPORTFAVORITES")}),
              Item(0, "&Backup", "",
                   {Cmd(32880, "Backup Favorites...", "ID_FILE_BACKUP_FAVORITES"),
                    Cmd(33062, "Backup...", "ID_FILE_BACKUP"), Cmd(33063, "Restore...", "ID_FILE_RESTORE")}),
              Item(), Cmd(33072, "Open Profile...", "ID_OPEN_PROFILE"),
              // Filled with the settings' profiles when it opens.
              Item(0, "Open P&rofile", "", {Item(ID_FIRST_PROFILE, "Profiles", "ID_PROFILES_DUMMY_START")}),
              Cmd(33073, "Save Profile...", "ID_SAVE_PROFILE"), Item(), Cmd(57665, "E&xit", "ID_APP_EXIT")}),
        Item(0, "&Edit", "",
             {Cmd(57637, "&Paste", "ID_EDIT_PASTE"), Cmd(33004, "&Search...", "ID_EDIT_SEARCH"), Item(),
              // The plug-ins' switches are named after the plug-ins when it opens; they sit at places 5 and 6.
              Item(0, "&Recording Lists", "",
                   {Cmd(32799, "Recording Watch List...", "ID_REC_WISH_LIST"),
                    Cmd(32886, "Excluded Tags List...", "ID_EDIT_EXCLUDEDTAGSLIST"),
                    Cmd(32888, "Custom Tags List...", "ID_EDIT_CUSTOMTAGSLIST"),
                    Cmd(32800, "Schedule Stations...", "ID_SCHEDULE_STATIONS"), Item(),
                    Item(0, "&DSP Plug-in", "",
                         {Cmd(32821, "Configure...", "ID_PLUGIN_CONFIGURE"), Item(32822, "Turn Off", "")}),
                    Item(0, "&Visualization", "",
                         {Cmd(32824, "Configure...", "ID_PLUGIN_CONFIGURE"), Item(32823, "Turn Off", "")})}),
              Cmd(33078, "Sleep Timer...", "ID_EDIT_SHUTDOWN_TIMER"), Cmd(33045, "Equalizer...", "ID_EDIT_EQUALIZER"),
              Cmd(33074, "Spectrum Bars...", "ID_EDIT_SPECTRUM_BARS"), Cmd(33094, "Web Sites...", "ID_EDIT_WEBSITES"),
              Item(),
              Item(0, "Clear &History", "",
                   {Cmd(32914, "Songs", "ID_CLEARHISTORY_SONGS"),
                    Cmd(32913, "Stations", "ID_CLEARHISTORY_STATIONS")}),
              Cmd(33079, "Clear Session", "ID_EDIT_CLEAR_SESSION"), Item(),
              Cmd(32791, "Se&ttings...", "ID_SETTINGS")}),
        Item(0, "&View", "",
             {Cmd(32865, "Track Information Window", "ID_VIEW_INFO_WINDOW"),
              Cmd(32873, "Cover Art Window", "ID_VIEW_SHOWCOVERARTWINDOW"),
              Cmd(33042, "Top Panel", "ID_VIEW_TOPPANEL"), Cmd(33096, "Playlist", "ID_VIEW_PLAYLIST"),
              Cmd(33008, "Web Browser", "ID_VIEW_BROWSER"), Cmd(33071, "Peak Meter", "ID_SHOW_PEAK_METER"),
              Cmd(33031, "Connect Log", "ID_VIEW_CONNECT_LOG"),
              // Filled with the language files when it opens.
              Item(0, "&Language", "", {Cmd(2603, "Language Files", "ID_DUMMY_LANG_FILES_START")}),
              // Each filled when it opens.
              Item(0, "La&youts", "", {Item(ID_FIRST_LAYOUT, "Layouts", "ID_DUMMY_INFOPANEL_TEMPLATES")}),
              Item(0, "&Group By", "", {Item(ID_FIRST_GROUP_BY, "Group By", "ID_GROUPBY_DUMMY")}),
              Item(0, "&Web Sites", "", {Item(ID_FIRST_NETWORK, "Web Sites", "")}), Item(),
              Cmd(33000, "Radio Stations", "ID_STATIONS"),
              Cmd(32782, "Favorites", "ID_FAVORITES"), Item(0, "&History", "", {Item(ID_HISTORY_MENU, "History", "ID_DUMMY_HISTORY")}),
              Cmd(32786, "Recordings", "ID_RECORDINGS"),
              Cmd(32869, "Active Stations", "ID_CURRENTLY_PLAYING_LIST"),
              Cmd(33055, "Stations Updated Online", "ID_VIEW_STATIONSUPDATEDONLINE"),
              Cmd(33056, "Popular Stations Online", "ID_VIEW_POPULARSTATIONSONLINE"),
              Cmd(33057, "New Stations", "ID_VIEW_NEWSTATIONS"), Item(),
              Cmd(32915, "New Toolbar...", "ID_NEW_TOOLBAR"), Cmd(33038, "Delete Toolbar...", "ID_DELETE_TOOLBAR")}),
        // Filled with the favourite folders when it opens.
        Item(0, "F&avorites", "", {Item(ID_FAVORITE_FOLDERS, "Nothing found", L_MENU_NOTHING_FOUND)}),
        Item(0, "&Play", "",
             {Item(0, "&Random Station", "",
                   {Cmd(32849, "Play Random Station", "ID_PLAY_RANDOM_STATION"),
                    Cmd(32850, "Africa", "ID_PLAY_RANDOM_REGION_AFRICA"),
                    Cmd(32851, "Asia", "ID_PLAY_RANDOM_REGION_ASIA"),
                    Cmd(32852, "Europe", "ID_PLAY_RANDOM_REGION_EUROPE"),
                    Cmd(32853, "America", "ID_PLAY_RANDOM_REGION_AMERICA"),
                    Cmd(32854, "Oceania", "ID_PLAY_RANDOM_REGION_OCEANIA"),
                    Cmd(32855, "From Favorites", "ID_PLAY_RANDOM_FAVORITE")}),
              // Filled with the open streams when it opens.
              Item(0, "Currently &Playing", "", {Item(ID_FIRST_OPEN_STREAM, "Nothing playing", L_TITLE_NOTHING_PLAYING)}),
              Item(), Cmd(1063, "&Play", "IDC_BUTT_PLAY"), Cmd(1064, "&Stop", "IDC_BUTT_STOP"),
              Cmd(32835, "Close All Streams", "ID_CLOSE_ALL_STREAMS"), Item(),
              Item(0, "&Volume", "",
                   {Cmd(33035, "Increase", "ID_VOLUME_INCREASE"), Cmd(33036, "Decrease", "ID_VOLUME_DECREASE"),
                    Cmd(32899, "Mute", "ID_VOLUME_MUTE")}),
              Item(0, "&Dynamic Boost", "",
                   {Cmd(32812, "Off", "ID_SETTINGS_COMPRESSOR_OFF"), Cmd(32809, "Low", "ID_SETTINGS_COMPRESSOR_SOFT"),
                    Cmd(32810, "Medium", "ID_SETTINGS_COMPRESSOR_MEDIUM"),
                    Cmd(32811, "High", "ID_SETTINGS_COMPRESSOR_HARD"), Item(),
                    // The boost's own presets are configured here, where its levels are chosen.
                    Cmd(33080, "Configure...", "ID_EDIT_DB_CONFIGURE")}),
              Item(0, "Album &Cover", "",
                   {Cmd(ID_SHOW_ALL_ALBUMS, "Show All Albums...", "ID_PICTURE_SHOW_ALL_ALBUMS"),
                    Cmd(ID_SAVE_PICTURE_AS, "Save Album Cover As...", "ID_SAVE_PICTURE_AS"),
                    Cmd(ID_REFRESH_PICTURE, "Refresh Album Cover...", "ID_REFRESH_PICTURE"),
                    Cmd(ID_STOP_ALBUM_DOWNLOAD, "Stop Download", "ID_STOP_ALBUM_DOWNLOAD")})}),
        Item(0, "&Record", "",
             {Cmd(32883, "Record Continuously and Split", "ID_RECORD_CONTINOUSLY_SPLIT"),
              Cmd(1053, "Record", "IDC_BUTT_RECORD"), Cmd(33114, "Split File...", "ID_SPLIT_FILE")}),
        Item(0, "&Tools", "",
             {Cmd(32891, "Auto Rotate Streams", "ID_EDIT_AUTOROTATESTREAMS"),
              Cmd(33110, "Start Scrobbling", "ID_SCROBBLE_START"),
              Cmd(33111, "Scrobble Log", "ID_SCROBBLE_SHOW_LOG"), Cmd(33048, "Log In...", "ID_EDIT_AUTHENTICATION"),
              Cmd(33052, "Save Favorites Online", "ID_EXPORTSTATIONS_SAVEFAVORITESONLINE"),
              Cmd(33028, "Update Map Data", "ID_UPDATE_MAP_DATA"),
              Cmd(32904, "Add TV Station...", "ID_TVSTATION_ADDNEW"),
              Cmd(33095, "Add Web Site...", "ID_ADD_WEBSITE")}),
        Item(0, "&Help", "",
             {Cmd(57670, "&Help Index", "ID_HELP"), Cmd(33093, "Online Help", "ID_HELP_ONLINE"),
              Cmd(33112, "Getting Started", "ID_HELP_GETTING_STARTED"),
              Cmd(33054, "Online Database", "ID_HELP_ONLINEDATABASE"),
              Cmd(32872, "Support Forum", "ID_HELP_SUPPORTFORUM"), Cmd(32836, "Web Site", "ID_HELP_WEBSITE"),
              Cmd(32874, "Check for New Stations", "ID_HELP_CHECKFORNEWSTATIONS"),
              Cmd(32863, "Check for Updates", "ID_CHECK_UPDATES"), Item(),
              Cmd(57664, "&About DulvoRadio...", "ID_APP_ABOUT")}),
    };
}

// Both popups carry only the placeholder their builder recognises them by; their entries are made as they open.
std::vector<Item> TrayMenu()
{
    // The outer item is the popup and the inner one its only entry. MakeTrayMenu adds an entry
    // with the same id and text key by hand, and in both cases ID_FIRST_TRAY_STREAM is what leads
    // PrepareMenu to BuildTrayMenu.
    return {Item(0, "Tray", "", {Item(ID_FIRST_TRAY_STREAM, "Nothing playing", L_TITLE_NOTHING_PLAYING)})};
}

// MakeFavoritesMenu loads this tree into a temporary bar, takes sub-menu 0 and copies the text and
// id of its items into the menu it returns. Without the outer popup there would be no sub-menu 0
// to take.
std::vector<Item> FavoriteStationsMenu()
{
    // Exactly one entry is part of the contract. BuildFavoritesMenu keeps a menu as it is when
    // stations are already cached and the menu does not hold exactly one item. With two entries
    // here, a menu made after the stations were read would go on showing these instead of the
    // stations.
    return {Item(0, "Favorites", "", {Item(ID_FIRST_FAVORITE, "No favorites found", L_TITLE_NO_FAVS_FOUND)})};
}

// The information panel's picture menu: the album commands of the stream under the mouse, sent to the frame.
std::vector<Item> AlbumPictureMenu()
{
    // Starts with the same command as the Album Cover popup of the menu bar, so PrepareMenu would
    // treat both alike: BuildAlbumCoverMenu finds ID_STOP_ALBUM_DOWNLOAD by its id, not its place,
    // and enables it only while the current stream is busy with a cover. The last entry has the id
    // ID_ALBUM_PAGE but takes its text from the key ID_COPY_PICTURE_CLIPBOARD, so searching for
    // one name will not find the other.
    return {Item(0, "Picture", "",
                 {Cmd(ID_SHOW_ALL_ALBUMS, "Show All Albums...", "ID_PICTURE_SHOW_ALL_ALBUMS"),
                  Cmd(ID_SAVE_PICTURE_AS, "Save Album Cover As...", "ID_SAVE_PICTURE_AS"),
                  Cmd(ID_REFRESH_PICTURE, "Refresh Album Cover...", "ID_REFRESH_PICTURE"),
                  Cmd(ID_STOP_ALBUM_DOWNLOAD, "Stop Download", "ID_STOP_ALBUM_DOWNLOAD"),
                  Cmd(ID_ALBUM_PAGE, "Album Web Page", "ID_COPY_PICTURE_CLIPBOARD")})};
}

} // namespace

// Each row is modifiers, key and command id. No combination occurs twice, and a new row should
// keep it so; one command may have several, as 57634 has Ctrl+C and Ctrl+Insert. Modifiers have to
// be matched exactly, since Ctrl+P gives 32791 and Ctrl+Shift+P gives 32867. Alt+0 to Alt+3 follow
// the Dynamic Boost menu from Off to High, whose ids do not run in that order: 32812, 32809,
// 32810, 32811. Some familiar editing keys have other uses here: Ctrl+A is the cover art window
// and Ctrl+Y the playlist.
const std::vector<CAccelerator> kAccelerators = {
    {Qt::ControlModifier, Qt::Key_N, 32790},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q, 33009},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_X, 32835},
    {Qt::ControlModifier, Qt::Key_C, 57634},
    {Qt::ControlModifier, Qt::Key_Insert, 57634},
    {Qt::ControlModifier, Qt::Key_X, 57635},
    {Qt::ShiftModifier, Qt::Key_Delete, 57635},
    {Qt::ControlModifier, Qt::Key_V, 57637},
    {Qt::ShiftModifier, Qt::Key_Insert, 57637},
    {Qt::ControlModifier, Qt::Key_Z, 57643},
    {Qt::AltModifier, Qt::Key_Backspace, 57643},
    {Qt::ControlModifier, Qt::Key_E, 33045},
    {Qt::ControlModifier, Qt::Key_F, 33004},
    {Qt::ControlModifier | Qt::AltModifier, Qt::Key_B, 33062},
    {Qt::ControlModifier | Qt::AltModifier, Qt::Key_R, 33063},
    {Qt::ControlModifier, Qt::Key_O, 57601},
    {Qt::ControlModifier, Qt::Key_G, 33005},
    {Qt::ControlModifier, Qt::Key_L, 33102},
    {Qt::NoModifier, Qt::Key_F1, 57670},
    {Qt::NoModifier, Qt::Key_F6, 57680},
    {Qt::ShiftModifier, Qt::Key_F6, 57681},
    // The one entry on a typed character rather than a key.
    {Qt::AltModifier, Qt::Key_Plus, 32862},
    {Qt::ControlModifier, Qt::Key_Q, 32801},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C, 32798},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R, 32797},
    {Qt::NoModifier, Qt::Key_F5, 32866},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S, 32802},
    {Qt::ControlModifier, Qt::Key_P, 32791},
    {Qt::AltModifier, Qt::Key_0, 32812},
    {Qt::AltModifier, Qt::Key_1, 32809},
    {Qt::AltModifier, Qt::Key_2, 32810},
    {Qt::AltModifier, Qt::Key_3, 32811},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T, 32803},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_D, 32804},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_U, 33012},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_I, 33092},
    {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P, 32867},
    {Qt::ControlModifier, Qt::Key_B, 33008},
    {Qt::ControlModifier, Qt::Key_W, 32865},
    {Qt::ControlModifier, Qt::Key_A, 32873},
    {Qt::ControlModifier, Qt::Key_Y, 33096},
    {Qt::ControlModifier, Qt::Key_T, 33042},
    {Qt::ControlModifier, Qt::Key_M, 1054},
    {Qt::ControlModifier, Qt::Key_R, 1053},
    {Qt::ControlModifier, Qt::Key_I, 1104},
    {Qt::ControlModifier, Qt::Key_S, 1064},
};

// The icon comes first and the command second, the reverse of the key tables above. Each command
// is listed once, but an icon can serve several, as 185 does for 33067, 32817 and 33068, so a
// lookup has to go from command to icon. Like the shortcuts, this vector is filled during static
// initialisation, so a static initialiser in another source file cannot rely on finding it ready.
const std::vector<CMenuIcon> kMenuIcons = {
    {183, 32800},   {128, 57664}, {221, 32835}, {180, 57670},          {207, 32847},          {193, 32790},
    {166, 32791},   {277, 57637}, {370, 33096}, {kBrowserIcon, 33008}, {kBrowserIcon, 32815}, {183, 32802},
    {295, 32799},   {294, 32886}, {284, 33061}, {185, 33067},          {185, 32817},          {185, 33068},
    {12283, 33093}, {320, 33045}, {368, 33074},
};

// Has to run before one of these four menus is loaded by its id, as MakeFavoritesMenu does. Later
// calls return at once, so more than one caller may ask for it.
void RegisterFrameMenus()
{
    // Lives as long as the program and is shared by all callers, but it is a plain bool without a
    // lock: two threads making the first call together could both register, so keep the calls on
    // one thread.
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so that a call arriving during registration returns instead of
    // registering again. The price is that an exception further down leaves the flag set, and a
    // later call will not try again.
    registered = true;
    RegisterMenuResource(kFrameResourceId, FrameMenu());
    RegisterMenuResource(kTrayMenuId, TrayMenu());
    RegisterMenuResource(kFavoriteStationsMenuId, FavoriteStationsMenu());
    RegisterMenuResource(kAlbumPictureMenuId, AlbumPictureMenu());
}

// Stores only which key belongs to which id; no text is looked up here. Unlike RegisterFrameMenus
// it has no guard, because the result belongs to the manager passed in: another manager needs its
// own call, and a repeated call sends the same pairs again.
void RegisterFrameLanguageKeys(CLangManager& lang)
{
    // The popup table goes in through its own setter because its ids overlap with those of the
    // command table. 57637 stands for the caption of the Edit menu here and for the Paste entry in
    // the next loop.
    for (const CKey& entry : kPopupKeys)
        lang.SetPopupCommandKey(win::UINT(entry.commandId), QString::fromLatin1(entry.key));
    // fromLatin1 makes a QString with its own copy of the characters, so the manager does not
    // depend on the table's pointers.
    for (const CKey& entry : kCommandKeys)
        lang.SetCommandKey(win::UINT(entry.commandId), QString::fromLatin1(entry.key));
}

} // namespace frame
