// Numbers and names of the owner-drawn list control, named once: the messages it posts and answers, the command
// ids of its view and header menus, its column content types and view codes, the list-view style bits it keeps
// (their Windows values, because they are stored in the profile as such), its profile entries and its texts.
#pragma once

#include "platform/win/win_types.h"

namespace lists {

// Messages. A number means one thing for the list and its parent; 0x83E9 is the list's own notice here.
constexpr win::UINT UM_LIST_NOTIFY_PARENT = 0x83E9;    // sent to the parent by NotifyParent
constexpr win::UINT UM_LIST_STORE_WIDTHS = 0x83F8;     // posted to the list: (notify value, column or -1)
constexpr win::UINT UM_LIST_WIDTHS_STORED = 0x83F9;    // sent to the parent: (notify value, column or -1)
constexpr win::UINT UM_LIST_TOOLTIP_TEXT = 0x83FA;     // lParam: CListToolTipRequest* to fill
constexpr win::UINT UM_LIST_VIEW_CHANGED = 0x83FB;     // posted to the parent: (view code, list handle)
constexpr win::UINT UM_LIST_LANGUAGE_CHANGED = 0x8410; // the language changed: UpdateLanguage
constexpr win::UINT UM_CHECK_LIST_TOGGLED = 0x8411;    // from a check-list drop-down: (control id, entry)
constexpr win::UINT UM_LIST_CHECK_CHANGED = 0x938D;    // posted to the parent: (item, column) of a check-box cell
constexpr win::UINT UM_LIST_ITEM_SELECTED = 0x938B;    // posted to parent (item, list) and list (item, 0)
constexpr win::UINT UM_LIST_SELECT_ITEM = 0x938C;      // posted to the list: select this item (group rows)
constexpr win::UINT UM_LIST_ITEM_FOCUSED = 0x938E;     // posted to the list: the item got the focus
constexpr win::UINT UM_LIST_LINK_CLICKED = 0x8406;     // sent to the parent: wParam the URL (QString*)
// The owner-drawn combo box: its edit field was hooked (posted to the main window) and Enter was pressed in it
// (posted to the box's parent). Both carry the box's control id; lParam is 0, so no receiver reads a text there.
constexpr win::UINT UM_COMBO_EDIT_HOOKED = 0x83EC;
constexpr win::UINT UM_COMBO_ENTER = 0x83ED;
// The tree control: the deferred keyboard selection notice and the refresh of one item, both posted to the tree.
constexpr win::UINT UM_TREE_SELCHANGED = 0x8FA7;
constexpr win::UINT UM_TREE_ITEM_REFRESH = 0x8FA9;
constexpr int kTreeSelChangedCode = 1001; // the code of UM_VIEW_UPDATE for a new selection
constexpr int kTreeDefaultIconId = 11008;
constexpr int kTreeToolTipId = 11018;
constexpr int kTreeToolTipDelayMs = 200;
constexpr int kTreeToolTipShowMs = 60000;
constexpr int kTreeSelectionDelayMs = 100;
constexpr win::UINT kTreeDeletePromptId = 51226;
// Keys turned into messages posted to the list (and to a tree), so they run after the key's own handling.
constexpr win::UINT UM_KEY_CONTEXT_MENU = 0x844C; // Shift+F10
constexpr win::UINT UM_KEY_BACKSPACE = 0x844D;
constexpr win::UINT UM_KEY_EDIT = 0x844E;    // F2
constexpr win::UINT UM_KEY_REFRESH = 0x844F; // F5
constexpr win::UINT UM_KEY_DELETE = 0x8450;
constexpr win::UINT UM_KEY_PROPERTIES = 0x8451; // Alt+Enter (shell views)
constexpr win::UINT UM_KEY_ENTER = 0x8452;

// Menus and commands of the view menu (11062) and the header menu (11064).
constexpr int kViewMenuId = 11062;
constexpr int kHeaderMenuId = 11064;
constexpr int ID_RENAME = 42721;
constexpr int ID_VIEW_LARGE_ICONS = 42771;
constexpr int ID_VIEW_SMALL_ICONS = 42772;
constexpr int ID_VIEW_DETAILS = 42773;
constexpr int ID_VIEW_LIST = 42774;
constexpr int ID_VIEW_REPORT = 42775;
constexpr int ID_VIEW_THUMBNAILS = 42776;
constexpr int ID_GRID_LINES = 42777;
constexpr int ID_COLUMN_ORDERING = 42780;
constexpr int ID_FULL_ROW_SELECTION = 42781;
constexpr int ID_HOT_TRACKING = 42782;
constexpr int ID_COLUMN_SIZING = 42783;
constexpr int ID_FILTER_BY_VALUE = 42785;
constexpr int ID_COLUMNS = 42786;
constexpr int ID_GROUPS = 42822;
constexpr int ID_THUMBNAILS_48 = 42825;
constexpr int ID_THUMBNAILS_96 = 42826;
constexpr int ID_THUMBNAILS_128 = 42827;
constexpr int ID_THUMBNAILS_256 = 42828;
constexpr int ID_ARRANGE = 42842;
constexpr int ID_CLEAR_FILTER = 42855;
constexpr int ID_GROUP_BY = 42856;
constexpr int ID_FILTER_BY_TEXT = 42858;
constexpr int ID_HIDE_COLUMN = 42784;
constexpr int ID_AUTOSIZE_TEXT = 42839;
constexpr int ID_AUTOSIZE_HEADER = 42840;
constexpr int ID_CHANGE_FONT = 42854;

// The column chooser's dialog template and check list, and the filter drop-down's control id.
constexpr int kColumnsDialogId = 11227;
constexpr int kColumnsListId = 11017;
constexpr int kFilterDropDownId = 100;

// Column content types: how cells compare, format and group.
enum ColumnType : int {
    kColumnText = 0,
    kColumnInteger = 1,
    kColumnIntegerInText = 2,
    kColumnNumber = 3,
    kColumnDuration = 4,
    kColumnReal = 5,
    kColumnRealInText = 6,
    kColumnNumber2 = 7,
    kColumnDuration2 = 8,
    kColumnDate = 9,
    kColumnTime = 10,
    kColumnDateTime = 11,
    kColumnStateIcon = 12,
    kColumnThumbnail = 13,
    kColumnHtml = 14,
    kColumnButton = 15,
    kColumnCheckBox = 16,
    kColumnCustom = 17,
};
constexpr int kStateIconColumnWidth = 24;

// View codes: the four list-view modes and the two pseudo views.
constexpr int kViewIcon = 0;
constexpr int kViewDetails = 1;
constexpr int kViewSmallIcon = 2;
constexpr int kViewList = 3;
constexpr int kViewMultiLineReport = 0xFFFF;
constexpr int kViewThumbnailCells = 0xFFFE;
// SetViewType's keep argument from other view operations: skips the resets.
constexpr int kKeepView = -1;

// List-view style bits, with their Windows values: "Style" and "ViewType" are stored as such.
constexpr int LVS_TYPEMASK = 0x0003;
constexpr int LVS_SINGLESEL = 0x0004;
constexpr int LVS_SHOWSELALWAYS = 0x0008;
constexpr int LVS_EDITLABELS = 0x0200;
constexpr int LVS_OWNERDRAWFIXED = 0x0400;
constexpr int LVS_EX_GRIDLINES = 0x00000001;
constexpr int LVS_EX_CHECKBOXES = 0x00000004;
constexpr int LVS_EX_TRACKSELECT = 0x00000008;
constexpr int LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr int LVS_EX_FULLROWSELECT = 0x00000020;
constexpr int LVS_EX_FLATSB = 0x00000100;
constexpr int LVS_EX_UNDERLINEHOT = 0x00000800;
constexpr int LVS_EX_UNDERLINECOLD = 0x00001000;
constexpr int LVS_EX_LABELTIP = 0x00004000;
constexpr int LVS_EX_BORDERSELECT = 0x00008000;
constexpr int LVS_EX_DOUBLEBUFFER = 0x00010000;
constexpr int kDefaultExtendedStyle = LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT; // 0x10020
constexpr int kDefaultStoredViewType = LVS_EDITLABELS | kViewDetails;             // 0x201

// Column widths and alignment as the list view takes them.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Limits of the records and the state.
constexpr int kMaxRecordColumns = 50;
constexpr int kMaxOrderedColumns = 255;
constexpr int kMaxHeadingsLength = 511;
constexpr int kMinEditableColumnWidth = 5;

// Hover tooltips: the timer, its interval and the width at which row summaries wrap.
constexpr int kHoverTimerId = 2;
constexpr int kHoverIntervalMs = 750;
// Selection notices of a held Up or Down are looked at this often until the key is let go.
constexpr int kKeyTimerMs = 100;
constexpr int kTipWrapWidth = 50;
constexpr int kToolIdColumnBits = 10;

// Views.
constexpr int kDefaultReportLines = 4;
constexpr int kDefaultThumbnailSize = 128;
constexpr int kDefaultThumbnailCellWidth = 72;
constexpr int kDefaultThumbnailCellHeight = 68;
// Thumbnails kept per list, in bytes of pixels.
constexpr int kThumbnailCacheBytes = 32 * 1024 * 1024;

// Profile: one section per list below "UIODListControl\".
constexpr char kProfileSectionPrefix[] = "UIODListControl\\";
constexpr char kColumnOrderEntry[] = "ColumnOrder";
constexpr char kColumnWidthsEntry[] = "ColumnWidths";
constexpr char kSortColumnEntry[] = "SortColumn";
constexpr char kSortAscendingEntry[] = "SortAscending";
constexpr char kGroupColumnEntry[] = "GroupColumn";
constexpr char kGroupAscendingEntry[] = "GroupAscending";
constexpr char kViewTypeEntry[] = "ViewType";
constexpr char kFontEntry[] = "Font";
constexpr char kColumnSizingEntry[] = "ColumnSizing";
constexpr char kStyleEntry[] = "Style";

// Texts of the list.
constexpr char kEmptyGroupName[] = "Empty";
constexpr char kUndefinedGroupName[] = "Undefined";
constexpr char kLowGroupName[] = "Low";
constexpr char kMediumGroupName[] = "Medium";
constexpr char kHighGroupName[] = "High";
// The group of numbers below the low threshold is named after the low group.
constexpr char kBelowGroupPrefix[] = "Below ";
constexpr char kNoItemsText[] = "There are no items to show";
constexpr char kFilteringOnText[] = "\nFiltering is on";
constexpr char kColumnsDialogTitle[] = "Columns";
// The combo box's history: section prefix, how many entries it keeps, and the value holding the chosen text.
constexpr char kComboHistorySectionPrefix[] = "CUIODComboBox\\";
constexpr int kComboHistoryCount = 50;
constexpr char kTreeDeletePrompt[] = "Are you sure you want to delete this?";
constexpr char kTreeCopyNotSupported[] = "Copy not supported!";
constexpr char kDeleteItemsQuestion[] = "Are you sure you want to delete the selected %1?";
constexpr char kDeleteOneItem[] = "item";
constexpr char kDeleteSeveralItems[] = "items";

} // namespace lists
