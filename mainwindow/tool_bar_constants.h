// Command ids, pictures, language keys and file names of the program's tool bars, named once.
#pragma once

namespace toolbars {

// Commands with a picture of their own.
constexpr int ID_ADD_STATION = 32790;
constexpr int ID_HELP = 57670;
constexpr int ID_HISTORY = 32783;
constexpr int ID_FAVOURITES = 32782;
constexpr int ID_RECORDINGS = 32786;
constexpr int ID_SETTINGS = 32791;
constexpr int ID_CURRENTLY_PLAYING = 32830;
constexpr int ID_CURRENTLY_PLAYING_LIST = 32869;
constexpr int ID_STATIONS = 33000;
constexpr int ID_RANDOM_STATION = 32849;
constexpr int ID_DYNAMIC_BOOST = 32808;
constexpr int ID_CLOSE_ALL_STREAMS = 32835;
constexpr int ID_RECORD = 1053;
constexpr int ID_RECORD_MENU = 32883;
constexpr int ID_PLAY = 1063;
constexpr int ID_STOP = 1064;
constexpr int ID_SCHEDULE = 32802;
constexpr int ID_PLAYLIST = 33096;
constexpr int ID_WEB_BROWSER = 33008;

// The ten preset buttons and the ten web-site buttons any tool bar may carry; the text ranges reach a little
// further.
constexpr int ID_FIRST_PRESET = 2200;
constexpr int kPresetButtons = 10;
constexpr int ID_LAST_PRESET_TEXT = 2210;
constexpr int ID_FIRST_WEBSITE = 2700;
constexpr int kWebsiteButtons = 10;
constexpr int ID_LAST_WEBSITE_TEXT = 2800;

// Icon resources, in the order the pictures are loaded; kBrowserPicture marks the web-browser picture's place.
constexpr int kBrowserPicture = 0;
constexpr int kPictureOrder[] = {193, 180, 165, 238, 12266, 177, 166, 289, 286, 207, 285,
                                 171, 221, 140, 139, kBrowserPicture, 183, 299, 300, 185, 370};
constexpr int kIconRecording = 139;
constexpr int kIconNotRecording = 140;
constexpr int kIconBrowserFallback = 12283;
constexpr char kBrowserThemeIcon[] = "web-browser";
constexpr char kPresetPictureFormat[] = "glass_numbers_%1.ico";
constexpr char kLargeFolder[] = "32x32/";
constexpr char kSmallFolder[] = "16x16/";
constexpr int kFaviconFolderKind = 6;

// The user's tool bars: band ids from here on, each with its state under "Toolbar%d" (the band id).
constexpr int kFirstUserBandId = 59394;
constexpr char kUserToolbarSectionFormat[] = "Toolbar%1";
constexpr char kUserToolbarDescriptionSuffix[] = "ToolBar";
constexpr int ID_NEW_TOOLBAR = 32915;
constexpr int ID_DELETE_TOOLBAR = 33038;
// Not a language key: the program shows this text as it stands.
constexpr char kToolbarExistsFormat[] = "Folder Toolbar '%1' is already defined";

// Language keys.
constexpr char L_TITLE_STOP_RECORDING[] = "L_TITLE_STOP_RECORDING";
constexpr char L_TITLE_UNUSED[] = "L_TITLE_UNUSED";
constexpr char L_TITLE_PRESET[] = "L_TITLE_PRESET";
constexpr char COL_WEBSITE[] = "COL_WEBSITE";
constexpr char L_TITLE_SCHEDULE_STATION[] = "L_TITLE_SCHEDULE_STATION";
constexpr char ID_CLOSE_WEB_BROWSER_KEY[] = "ID_CLOSE_WEB_BROWSER";
constexpr char ID_VIEW_BROWSER_KEY[] = "ID_VIEW_BROWSER";
constexpr char L_TITLE_STREAMS_ACTIVE[] = "L_TITLE_STREAMS_ACTIVE";
constexpr char L_TITLE_NO_STREAMS_ACTIVE[] = "L_TITLE_NO_STREAMS_ACTIVE";
constexpr char ID_RECORD_CONTINOUSLY_SPLIT_KEY[] = "ID_RECORD_CONTINOUSLY_SPLIT";
constexpr char ID_STATION_STOP_KEY[] = "ID_STATION_STOP";
constexpr char ID_STATION_PLAY_KEY[] = "ID_STATION_PLAY";
constexpr char IDS_LOCKTOOLBARS[] = "IDS_LOCKTOOLBARS";
constexpr char L_TITLE_NEW_TOOLBAR[] = "L_TITLE_NEW_TOOLBAR";
constexpr char IDC_STATIC_NAME_NEW_TOOLBAR[] = "IDC_STATIC_NAME_NEW_TOOLBAR";
constexpr char L_TITLE_USER_TOOLBARS[] = "L_TITLE_USER_TOOLBARS";
constexpr char IDC_BUTT_DELETE_WISH[] = "IDC_BUTT_DELETE_WISH";

} // namespace toolbars
