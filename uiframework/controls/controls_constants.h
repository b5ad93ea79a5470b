// Dialog templates, control ids, window messages and language keys of the small dialogs and controls, named once.
#pragma once

#include "platform/win/win_types.h"

namespace ctl {

// The log-in prompt.
inline constexpr int IDD_USER_INFO = 267;
inline constexpr int IDC_STATIC_USERNAME = 1239;
inline constexpr int IDC_STATIC_PASSWORD = 1240;
inline constexpr int IDC_EDIT_USERNAME = 1257;
inline constexpr int IDC_EDIT_PASSWORD = 1258;
inline constexpr int IDC_STATIC_PASSWORD_INFO = 1260;

// The long-message window.
inline constexpr int IDD_MESSAGE = 339;
inline constexpr int IDC_STATIC_MESSAGE = 1430;

inline constexpr char L_TITLE_USER_INFORMATION[] = "L_TITLE_USER_INFORMATION";
inline constexpr char L_STATIC_USERNAME[] = "IDC_STATIC_USERNAME";
inline constexpr char L_STATIC_PASSWORD[] = "IDC_STATIC_PASSWORD";
inline constexpr char L_STATIC_PASSWORD_INFO[] = "IDC_STATIC_PASSWORD_INFO";
inline constexpr char L_MESS_USER_INFO[] = "L_MESS_USER_INFO";
inline constexpr char L_MESS_MORE_INFO[] = "L_MESS_MORE_INFO";

} // namespace ctl

namespace ctl {

// The colour picker tells its parent, wParam the colour (COLORREF), lParam the picker's control id. The popup
// tells the picker the same with lParam 0.
inline constexpr win::UINT WM_COLORPICK_CHANGING = win::WM_USER + 1001;
inline constexpr win::UINT WM_COLORPICK_DROPDOWN = win::WM_USER + 1002;
inline constexpr win::UINT WM_COLORPICK_CLOSEUP = win::WM_USER + 1003;
inline constexpr win::UINT WM_COLORPICK_CHOSEN = win::WM_USER + 1004;
inline constexpr win::UINT WM_COLORPICK_CANCELLED = win::WM_USER + 1005;

} // namespace ctl

namespace ctl {

// The FTP upload window.
inline constexpr int IDD_FTP_PROGRESS = 333;
inline constexpr int IDC_FTP_BUSY = 109;
inline constexpr int IDC_FTP_STATUS1 = 1001;
inline constexpr int IDC_FTP_STATUS2 = 104;
// Posted by the window to itself once it is up: the upload starts.
inline constexpr win::UINT UM_FTP_START = 0x8042;

// The user's FTP server, profile section "Misc"; the password is in the secret store under its old value name.
inline constexpr char kFtpSection[] = "Misc";
inline constexpr char kFtpServer[] = "ftp_Server";
inline constexpr char kFtpUserName[] = "ftp_UserName";
inline constexpr char kFtpPassword[] = "ftp_Password";
inline constexpr char kFtpDirectory[] = "ftp_Directory";

} // namespace ctl

namespace ctl {

// The one-line name prompt (folder names, job names, splitter entries).
inline constexpr int IDD_FOLDER = 218;
inline constexpr int IDC_EDIT_FOLDER_NAME = 1152;
inline constexpr int IDC_STATIC_FOLDER_NAME = 1243;
inline constexpr int IDC_STATIC_FOLDER_PROMPT = 1519;
inline constexpr int kEmptyNameTipMs = 2000;

inline constexpr char L_TITLE_NEW_FOLDER[] = "L_TITLE_NEW_FOLDER";
inline constexpr char L_TITLE_RENAME_FOLDER[] = "L_TITLE_RENAME_FOLDER";
inline constexpr char L_STATIC_NAME[] = "IDC_STATIC_NAME";
inline constexpr char L_MESS_NAME_CANNOT_EMPTY[] = "L_MESS_NAME_CANNOT_EMPTY";

} // namespace ctl
