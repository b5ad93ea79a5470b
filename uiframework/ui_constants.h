// Message numbers, command and control ids, profile names and texts of the UI framework, named once.
#pragma once

#include "platform/win/win_types.h"

namespace ui {

// Messages of the framework's windows (WM_APP based).
constexpr win::UINT UM_TOGGLE_METERS = 0x80C8; // level bar clicked: switch the meter display
constexpr win::UINT UM_HTML_REPAINT = 0x8064;  // HTML drawer asks its owner to repaint
constexpr win::UINT UM_SHELL_NOTIFY = 0x83ED;
constexpr win::UINT UM_SHELL_FOLDER_CHANGED = 0x83EF; // from a shell view: the shown folder changed
constexpr win::UINT UM_SHELL_FOLDER_PICKED = 0x83F0;  // from a shell view: a folder was picked
constexpr win::UINT UM_SHELL_ADDRESS_TEXT = 0x83F1;   // from a shell view: the address text
constexpr win::UINT UM_STATUS_TEXT = 0x83F6;          // wParam: text (QString*) for the message pane
constexpr win::UINT UM_GET_STATUS_BAR = 0x83FC;       // answers the status bar's handle
constexpr win::UINT UM_SET_PANE_TEXT_FIT = 0x83FD;    // wParam: pane id, lParam: text (QString*)
constexpr win::UINT UM_ADD_COMMAND_TARGET = 0x8409;
constexpr win::UINT UM_VIEW_DEACTIVATED = 0x840A;
constexpr win::UINT UM_VIEW_ACTIVATED = 0x840B;
constexpr win::UINT UM_HTML_LINK_STATUS = 0x840F; // wParam: pane id, lParam: text (QString*)
constexpr win::UINT UM_LANGUAGE_CHANGED = 0x8410;
constexpr win::UINT UM_GET_MSGBOX_BUTTON_TEXT = 0x8412; // wParam: button id, lParam: QString* to fill
constexpr win::UINT UM_TOOLBAR_SKIN_CHANGED = 0x9B5E;
constexpr win::UINT UM_VIEW_UPDATE = 0x83E9;

// Messages the status bar's handle takes.
constexpr win::UINT SB_SETMINHEIGHT = win::WM_USER + 8; // wParam: height in pixels
constexpr win::UINT SB_SETTEXTW = win::WM_USER + 11;    // wParam: pane place (low byte), lParam: text (QString*)

// WM_COPYDATA from a second start: one command-line argument.
constexpr std::uintptr_t kCopyDataArgument = 1;

// Single instance.
constexpr char kInstanceMutexName[] = "CUIApp";

// Profile sections and entries.
constexpr char kResizableDialogsSection[] = "ResizableDialogs";
constexpr char kMainFrameSection[] = "MainFrame";
constexpr char kToolbarMainState[] = "ToolbarMainStateU";
constexpr char kRebarState[] = "RebarStateU";
constexpr char kMessageBoxAnswersKey[] = "PPMessageBox";

// Frame bars.
constexpr char kMainToolbarBandName[] = "&Main Toolbar";
constexpr int kStatusBarId = 0xE801;
constexpr int kMainToolbarId = 0xE80A;
constexpr int kMenuBarId = 0xE80B;
constexpr int kRebarId = 0xE8FE;

// Progress dialog.
constexpr int kProgressBarId = 11217;
constexpr int kProgressStatusId = 11221;
constexpr char kDefaultProgressCaption[] = "Current Progress";

} // namespace ui
