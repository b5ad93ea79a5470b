// The settings dialog's numbers and language keys, once: page templates, tree pictures, control ids and texts.
#pragma once

namespace settingsui {

// Dialog templates of the pages, and the dialog's own.
constexpr int IDD_SETTINGS = 0;
// A page hands its template number to CBaseSettingsPage, as CTagsSettingsPage does with IDD_TAGS.
// The numbers do not follow the tree, so a page's place comes from CSettingsDlg::EPage and not
// from here.
constexpr int IDD_GENERAL = 214;
constexpr int IDD_RECORDING = 215;
constexpr int IDD_NETWORK = 216;
constexpr int IDD_HOTKEYS = 230;
constexpr int IDD_ENCODERS = 271;
constexpr int IDD_TV = 294;
constexpr int IDD_TAGS = 351;
constexpr int IDD_GENERAL_SHOW = 355;
constexpr int IDD_MUSIC_FILES = 368;

// The tree pictures, image i for page i + 1.
constexpr int kPageIcons[] = {166, 289, 174, 140, 371, 239, 237, 370, 269, 303};

// How long the pop-up hints stay.
constexpr int kHintMs = 2000;

// General page.
constexpr int IDC_CHECK_PRESETS_SHOW_NAMES = 1163;
constexpr int IDC_EDIT_PRESETS_TEXT_LEN = 1164;
constexpr int IDC_CHECK_ALLOW_MULTIPLE_STREAMS = 1146;
// Control ids are unique only within a page: 1208 is also IDC_CHECK_DO_NOT_RECORD_EXISTS of the
// Recording page. A lookup by id has to start from the page that holds the control, not from the
// whole dialog.
constexpr int IDC_CHECK_FOR_UPDATES = 1208;
constexpr int IDC_CHECK_RECONNECT = 1219;
constexpr int IDC_EDIT_AUTO_ROTATE = 1225;
constexpr int IDC_CHECK_SINGLE_CLICK_MUTE = 1288;
constexpr int IDC_CHECK_DOWNLOAD_LYRICS = 1348;
constexpr int IDC_CHECK_SAVE_STREAMS = 1821;
constexpr int IDC_CHECK_CACHE_PLAYLIST_FILES = 1413;
constexpr int IDC_CHECK_SEND_USAGE_DATA = 1417;
constexpr int IDC_CHECK_EXCLUDE_SYSTEM_TRAY = 1429;
constexpr int IDC_CHECK_STATION_UPDATE = 1474;
constexpr int IDC_CHECK_DISABLE_DD = 1537;
constexpr int IDC_CHECK_WINAMP_EMULATION = 1542;
constexpr int IDC_CHECK_AUTO_SCROLL_LYRICS = 1472;
// 1810 serves three names, this one, IDC_CHECK_SHOW_ALL_FAVS_ROOT and IDC_CHECK_FADE_MUSIC_FILES.
// All are plain ints, so the compiler does not notice a constant used on the wrong page.
constexpr int IDC_CHECK_MOUSEWHEEL = 1810;
constexpr int IDC_COMBO_ACTION = 1355;
constexpr int IDC_EDIT_MAX_STREAMS = 1836;
constexpr int IDC_BUTT_MAIN_FONT = 1354;
constexpr int IDC_BUTT_CLEAR_TEMP_FILES = 1364;
constexpr int IDC_STATIC_AUTO_ROTATE = 1232;
constexpr int IDC_STATIC_MINUTES = 1233;
constexpr int IDC_STATIC_GENERAL_SHOW = 1298;
// The TV page gives this id to its own "Miscellaneous" group box as well, so a new number here
// reaches that page too.
constexpr int IDC_STATIC_GENERAL_MISC = 1300;
constexpr int IDC_STATIC_MAX_CHARS = 1302;
constexpr int IDC_STATIC_MAX_STREAMS = 1350;

// Show page.
constexpr int IDC_CHECK_ALBUM_COVER = 1138;
constexpr int IDC_CHECK_TRAY_ICON = 1154;
constexpr int IDC_CHECK_TRAY_CLOSE_MINIMIZE = 1183;
constexpr int IDC_CHECK_GROUP_STATIONS = 1187;
constexpr int IDC_CHECK_SHOW_RECORDING_BUTTON = 1405;
constexpr int IDC_CHECK_SHOW_METADATA_STATIONS = 1415;
constexpr int IDC_CHECK_SHOW_RECORDINGS_EXPLORER = 1421;
constexpr int IDC_CHECK_EXTERNAL_BROWSER = 1370;
constexpr int IDC_CHECK_PEAK_METER = 1135;
constexpr int IDC_CHECK_TRAY_TOOLTIP = 1130;
constexpr int IDC_CHECK_SHOW_OS_TRAY_TOOLTIP = 1354;
constexpr int IDC_CHECK_SHOW_TAG_STATION_NAME = 1825;
constexpr int IDC_CHECK_SHOW_ALL_FAVS_ROOT = 1810;
// The same number as IDC_CHECK_DOWNLOAD_LYRICS and IDC_CHECK_NATIVE_FORMAT. A control moved to
// another page needs a new number if it would meet an equal one there.
constexpr int IDC_CHECK_LEAVE_RECORDINGS = 1348;
constexpr int IDC_COMBO_COVER_SIZE = 1209;
constexpr int IDC_EDIT_COVER_WIDTH = 1844;
constexpr int IDC_EDIT_COVER_HEIGHT = 1850;
constexpr int IDC_EDIT_TRACK_LIST_HEIGHT = 1513;
constexpr int IDC_STATIC_COVER_ART_WIDTH = 1484;
constexpr int IDC_STATIC_COVER_ART_HEIGHT = 1483;
constexpr int IDC_STATIC_TRACK_LIST_HEIGHT = 1512;
constexpr int IDC_STATIC_PIXELS = 1514;

// Network page.
constexpr int IDC_EDIT_PROXY_USER = 1131;
constexpr int IDC_EDIT_PROXY_PASSWORD = 1132;
constexpr int IDC_EDIT_PROXY_SERVER = 1133;
constexpr int IDC_EDIT_PROXY_PORT = 1134;
constexpr int IDC_EDIT_NET_TIMEOUT = 1841;
constexpr int IDC_STATIC_USERNAME = 1239;
constexpr int IDC_STATIC_PASSWORD = 1240;
constexpr int IDC_STATIC_SERVER = 1241;
constexpr int IDC_STATIC_PORT = 1242;
constexpr int IDC_STATIC_NET_TIMEOUT = 1433;
constexpr int IDC_STATIC_SECONDS = 1436;
// The two limits leave out 0, so a timeout kept within them cannot be zero.
constexpr int kMinNetTimeout = 1;
constexpr int kMaxNetTimeout = 60;

// TV page.
constexpr int IDC_EDIT_TV_APP = 1837;
constexpr int IDC_CHECK_TV_EXTERNAL = 1814;
constexpr int IDC_STATIC_TV_APP = 1346;

// Recording page.
constexpr int IDC_EDIT_REC_FOLDER = 1132;
constexpr int IDC_COMBO_DIR_NAME = 1137;
constexpr int IDC_EDIT_DIR_MAX_CHARS = 1839;
constexpr int IDC_COMBO_REC_FORMAT = 1277;
constexpr int IDC_EDIT_DATE_FORMAT = 1268;
constexpr int IDC_BUTT_DATE_FORMAT_INFO = 1270;
constexpr int IDC_BUTT_DATE_FORMAT_TEST = 1271;
constexpr int IDC_CHECK_REC_FADING = 1289;
constexpr int IDC_CHECK_OVERWRITE = 1207;
constexpr int IDC_CHECK_DO_NOT_RECORD_EXISTS = 1208;
constexpr int IDC_CHECK_USE_RECORDING_BUFFER = 1378;
constexpr int IDC_CHECK_BUFFER_QUICK_ONLY = 1815;
constexpr int IDC_CHECK_NATIVE_FORMAT = 1348;
constexpr int IDC_COMBO_SPLIT = 1279;
constexpr int IDC_EDIT_MIN_REC_SIZE = 1294;
constexpr int IDC_COMBO_METADATA_LOG = 1355;
constexpr int IDC_STATIC_FOLDER = 1234;
constexpr int IDC_STATIC_DIR_NAME = 1236;
constexpr int IDC_STATIC_DATE_FORMAT = 1269;
constexpr int IDC_STATIC_REC_FORMAT = 1276;
constexpr int IDC_STATIC_MIN_REC_SIZE = 1293;
constexpr int IDC_STATIC_SPLIT_FILES = 1278;
constexpr int IDC_STATIC_METADATA_LOG = 1558;
// The sub-folder choices start at 1, so a value of 0 equals neither of them.
constexpr int kRecFolderStation = 1;
constexpr int kRecFolderArtist = 2;
// The number of steps and their width belong together. A stored interval is matched by its
// minutes, so with a width of 10 instead of 5 a saved 25 would have no equal item.
constexpr int kSplitSteps = 13;
constexpr int kSplitStepMinutes = 5;

// Music files page.
constexpr int IDC_COMBO_COVER_LOCAL = 1540;
constexpr int IDC_STATIC_COVER_LOCAL = 1541;
constexpr int IDC_CHECK_FADE_MUSIC_FILES = 1810;

// Tags page.
constexpr int IDC_CHECK_AUTO_SAVE_COVERS = 1290;
constexpr int IDC_COMBO_COVER_DEST = 1291;
constexpr int IDC_EDIT_COVER_FOLDER = 1295;
constexpr int IDC_CHECK_COVER_NOT_EMBEDDED = 1471;
constexpr int IDC_CHECK_AUTO_SAVE_LYRICS = 1297;
constexpr int IDC_COMBO_LYRICS_DEST = 1299;
constexpr int IDC_EDIT_LYRICS_FOLDER = 1301;
constexpr int IDC_CHECK_LYRICS_NOT_EMBEDDED = 1472;
// These are both the item data of the destination lists and the values stored in the settings, so
// renumbering them changes what saved settings mean. The lyrics setting also uses 0 for "do not
// save", which is why neither choice may be 0.
constexpr int kSaveBesideTracks = 1;
constexpr int kSaveInFolder = 2;

// Encoder page.
constexpr int IDC_COMBO_ENCODER = 1467;
constexpr int IDC_COMBO_ENCODER_PARAMS = 1343;
constexpr int IDC_LIST_EXCLUDE_TYPES = 1468;
constexpr int IDC_STATIC_ENCODER_HELP = 1042;
constexpr int IDC_BUTT_DOWNLOAD_LAME = 1530;
constexpr int IDC_STATIC_ENCODER = 1272;
constexpr int IDC_STATIC_ENCODER_PARAMS = 1274;
constexpr int IDC_STATIC_EXCLUDE_TYPES = 1470;
// A bare name, while the two below are program file names with their extension.
constexpr char kBuiltInEncoder[] = "WMA";
constexpr char kLameEncoder[] = "lame.exe";
constexpr char kOggEncoder[] = "OggEnc2.exe";

// Hot-key page.
constexpr int IDC_LIST_MODIFIERS = 1170;
constexpr int IDC_COMBO_COMMANDS = 1171;
constexpr int IDC_EDIT_HOTKEY = 1182;
constexpr int IDC_CHECK_HOTKEYS = 1179;
constexpr int IDC_CHECK_DISABLE_COMMAND = 1186;
constexpr int IDC_STATIC_DESCRIPTION = 1185;
constexpr int IDC_STATIC_STEP = 1528;
constexpr int IDC_SPIN_STEP = 1529;
constexpr int IDC_EDIT_STEP = 1833;
constexpr int IDC_STATIC_SYSTEM_WIDE = 1250;
constexpr int IDC_STATIC_AVAIL_COMMANDS = 1251;
constexpr int IDC_STATIC_MODIFIER = 1254;
constexpr int IDC_STATIC_KEY = 1255;
// These two must follow the numbering of the hot-key commands if that ever changes.
constexpr int kVolumeUpCommand = 5;
constexpr int kVolumeDownCommand = 6;
// The lower limit keeps out a step of 0, with which a volume key would change nothing.
constexpr int kMinVolumeStep = 1;
constexpr int kMaxVolumeStep = 50;
// Lower than kMaxVolumeStep on purpose of range: a step of 25 is within the limits of 1 to 50 but
// beyond the spin's 10, so neither constant can replace the other.
constexpr int kSpinMaxVolumeStep = 10;

// Language keys.
constexpr char L_TITLE_SETTINGS[] = "L_TITLE_SETTINGS";
// Each key constant holds its own name as text. The text is what the language manager is asked
// for, so a changed text no longer finds its translation, while the constant's name matters only
// to the code.
constexpr char L_MESS_CANNOT_EMPTY[] = "L_MESS_CANNOT_EMPTY";
constexpr char L_MESS_RESTART_REQUIRED[] = "L_MESS_RESTART_REQUIRED";
// Options a stream reads when it starts, changed while stations play.
constexpr char L_MESS_NEXT_STATIONS_ONLY[] = "L_MESS_NEXT_STATIONS_ONLY";
// A printf text with one argument, the folder's path, which CTagsSettingsPage::OfferFolder fills
// in before it asks.
constexpr char L_MESS_FOLDER_CREATE[] = "L_MESS_FOLDER_CREATE";
constexpr char L_MESS_MISSING_ENCODER[] = "L_MESS_MISSING_ENCODER";
constexpr char L_MESS_HOTKEY_IN_USE[] = "L_MESS_HOTKEY_IN_USE";
constexpr char L_MESS_TEMP_FILES_CLEARED[] = "L_MESS_TEMP_FILES_CLEARED";
// The "%d mins" text. A translation has to keep the number, because the stored interval is
// recognised by its minutes.
constexpr char L_MESS_MINS[] = "L_MESS_MINS";

} // namespace settingsui
