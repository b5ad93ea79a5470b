// Templates, controls, commands and language keys of the Last.fm dialogs, the settings page and the log dialogs. The
// user-name and password controls and their keys are the log-in prompt's (uiframework/controls/controls_constants.h).
#pragma once

namespace lastfmui {

inline constexpr int IDD_LOGIN = 295;
inline constexpr int IDD_ARTIST = 103;
inline constexpr int IDD_LASTFM_SETTINGS = 296;
inline constexpr int IDD_LOG = 314;

inline constexpr int IDC_CHECK_SAVE_PASSWORD = 1817;
inline constexpr int IDC_CHECK_ENABLE_SCROBBLING = 1818;
inline constexpr int IDC_STATIC_LOGIN_GROUP = 1475;
inline constexpr int IDC_STATIC_PICKER_LABEL = 1229;
inline constexpr int IDC_COMBO_PICKER = 1355;
inline constexpr int IDC_LIST_LOG = 1371;

// The track menu's one entry when no track is coming (its tracks are the panel's commands 2850 to 2900).
inline constexpr int ID_LASTFM_NO_TRACKS = 33018;
// The frame's commands that open the log dialogs.
inline constexpr int ID_VIEW_CONNECT_LOG = 33031;
inline constexpr int ID_SCROBBLE_SHOW_LOG = 33111;

inline constexpr char L_TITLE_LOGIN_INFORMATION[] = "L_TITLE_LOGIN_INFORMATION";
inline constexpr char L_CHECK_SAVE_PASSWORD[] = "IDC_CHECK_SAVE_PASSWORD";
inline constexpr char L_CHECK_ENABLE_SCROBBLING[] = "IDC_CHECK_ENABLE_SCROBBLING";
inline constexpr char L_COL_ARTIST[] = "COL_ARTIST";
inline constexpr char L_COL_TAG[] = "COL_TAG";
inline constexpr char L_COL_USER[] = "COL_USER";
inline constexpr char L_TITLE_CONNECT_LOG[] = "L_TITLE_CONNECT_LOG";
inline constexpr char L_TITLE_CONNECT_LOG_ENTRY[] = "L_TITLE_CONNECT_LOG_ENTRY";
inline constexpr char L_TITLE_CONNECT_LOG_TIME[] = "L_TITLE_CONNECT_LOG_TIME";
inline constexpr char L_ID_CLOSE[] = "ID_CLOSE";
inline constexpr char L_ID_SCROBBLE_SHOW_LOG[] = "ID_SCROBBLE_SHOW_LOG";

// A picker's window title when none is given.
inline constexpr char kPickerDefaultTitle[] = "LastFM";
inline constexpr char kArtistHistory[] = "cbLastFM_Artist";
inline constexpr char kTagHistory[] = "cbLastFM_Tag";
inline constexpr char kUserHistory[] = "cbLastFM_User";

} // namespace lastfmui
