// Command ids, messages, profile names and texts of the frame's bars, named once.
#pragma once

#include "platform/win/win_types.h"

namespace bars {

// Messages a tool bar answers or sends to its owner.
constexpr win::UINT UM_GET_DROPDOWN_MENU = 0x9B59; // wParam: command id; answers the drop-down's menu id
constexpr win::UINT UM_TRACK_DROPDOWN = 0x9B5A;    // wParam: command id; opens the drop-down
constexpr win::UINT UM_ADJUST_BUTTON = 0x9B5B;     // wParam: CToolButtonRecord*, lParam: the bar
constexpr win::UINT UM_BAR_CUSTOMIZED = 0x9B5D;    // wParam: the bar; the customise dialog changed it
constexpr win::UINT UM_BAR_STATE_CHANGED = 0x9B5E; // wParam: the bar, lParam: 0 (save the state) or the skin
constexpr win::UINT UM_REFRESH_BUTTONS = 0x9B5F;
constexpr win::UINT UM_GET_TIP_TEXT = 0x840D; // wParam: command id, lParam: QString* to fill

// Commands of a tool bar's own menu items.
constexpr int ID_TB_CUSTOMIZE = 11034;
constexpr int ID_TB_SMALL_ICONS = 11035;
constexpr int ID_TB_LARGE_ICONS = 11036;
constexpr int ID_TB_TEXT_BELOW = 11037;
constexpr int ID_TB_TEXT_RIGHT = 11038;
constexpr int ID_TB_NO_TEXT = 11039;
constexpr int ID_TB_CHANGE_FONT = 11040;
constexpr int ID_TB_FIRST_SKIN = 11041;
constexpr int ID_TB_LAST_SKIN = 11061;
constexpr int kMaxSkinItems = 20;
constexpr int ID_LOCK_TOOLBARS = 43003;

// Text and icon options.
constexpr int kTextBelow = 0;
constexpr int kTextRight = 1;
constexpr int kNoText = 2;
constexpr int kSmallIcons = 0;
constexpr int kLargeIcons = 1;
constexpr int kNoOption = -1;

constexpr int kMaxButtons = 100;
constexpr int kComCtlVersion = 600;

// Profile values of a tool bar's section.
constexpr char kToolbarStateInfo[] = "ToolbarStateInfo";
constexpr char kFontValue[] = "Font";
constexpr char kSkinValue[] = "Skin";
// The two 32-bit options that open "ToolbarStateInfo"; a 32-bit command id per button follows.
constexpr int kStateHeaderBytes = 8;
constexpr int kStateRecordBytes = 4;

// Language keys of the bars' menu items, with the text used where the language file lacks one.
struct CBarText
{
    const char* key;
    const char* text;
};
constexpr CBarText kTextSmallIcons{"IDS_SMALL_ICONS", "Small Icons"};
constexpr CBarText kTextLargeIcons{"IDS_LARGE_ICONS", "Large Icons"};
constexpr CBarText kTextNoText{"IDS_NO_TEXT", "No Text"};
constexpr CBarText kTextShowTextBelow{"IDS_SHOW_TEXT_BELOW", "Show Text Below"};
constexpr CBarText kTextShowTextRight{"IDS_SHOW_TEXT_RIGHT", "Show Text Right"};
constexpr CBarText kTextChangeSkin{"IDS_CHANGE_SKIN", "Change Skin"};
constexpr CBarText kTextChangeFont{"IDS_CHANGE_FONT", "Change Font..."};
constexpr CBarText kTextCustomize{"IDS_CUSTOMIZE", "&Customize..."};
constexpr CBarText kTextLockToolbars{"IDS_LOCK_TOOLBARS", "Lock the Toolbars"};
constexpr CBarText kTextSeparator{"IDS_SEPARATOR", "Separator"};

} // namespace bars

namespace bars {

// Band style bits kept in "BandStateInfo".
constexpr win::DWORD RBBS_BREAK = 0x0001;
constexpr win::DWORD RBBS_HIDDEN = 0x0008;
constexpr win::DWORD RBBS_GRIPPERALWAYS = 0x0080;
constexpr win::DWORD RBBS_NOGRIPPER = 0x0100;
constexpr win::DWORD RBBS_USECHEVRON = 0x0200;

// Profile values of the band layout.
constexpr char kRebarVersionValue[] = "Version";
constexpr char kRebarLockedValue[] = "Locked";
constexpr char kBandStateInfoValue[] = "BandStateInfo";
constexpr int kRebarStateVersion = 1;

} // namespace bars

namespace bars {

// Status bar: the profile section of the panes' visible flags ("Pane<n>"), the mouse messages a pane click carries
// in the high word of WM_COMMAND, the width an icon adds to a fitted pane, and how long a tip stays.
constexpr char kStatusBarSection[] = "Settings\\StatusBar";
constexpr char kPaneValuePrefix[] = "Pane";
constexpr win::UINT WM_LBUTTONDOWN = 0x0201;
constexpr win::UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr int kPaneIconWidth = 20;
constexpr int kStatusTipMs = 2000;
constexpr int kStatusTipOffset = 32;

} // namespace bars
