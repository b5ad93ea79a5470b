// The owner-drawn list control, base of every list of the program. One model holds the item records (one per
// item, each a CBaseUIListCtrlData, most often a CUIStrListCtrlData with the cell texts); a tree view shows them
// in details view and in the two pseudo views (multi-line report, thumbnail cells), a list view in the icon,
// small-icon, list and thumbnail views; the tree view's header sorts, moves, hides and resizes the columns. The
// list paints every cell itself (per-cell colours, fonts, images, renderers, HTML, group rows) and only the rows
// on screen.
//
// Items are numbered 0.. in the order shown; emulated group rows (grouping) are items too. Columns are numbered in
// the order they were added; a hidden column has width 0. Colours are COLORREF (kAutomaticColor: none).
//
// Everything runs on the UI thread. The list posts and sends its notices to its parent when the parent is a
// message target (0x938D check-box cells, 0x83FB view changes, 0x83E9 NotifyParent, 0x83F9 stored widths).
// The state (column order and widths, sort, grouping, view, style, font) is kept in the profile section
// "UIODListControl\<name>" once SetProfileSection names it, and saved when the list goes: a derived list that
// extends SaveState calls OnDestroy from its own destructor, while its override still exists.
//
// Derived lists override the virtual operations; every one has a working default.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QItemSelection>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "core/records/color_ref.h"
#include "platform/win/message_target.h"
#include "uiframework/lists/base_ui_list_ctrl_data.h"
#include "uiframework/lists/group_info_double.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_images.h"
#include "uiframework/lists/ui_list_ctrl_data.h"
#include "uiframework/lists/ui_obj_list.h"
#include "uiframework/lists/ui_od_list_ctrl_sort_info.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

class CDD_OleDropTargetInfo;
class CListDropTarget;
class CListToolTipManager;
class IListHtmlDrawer;
class CUIODColumnCtrl;
class CUIODListColumn;
class CUIODListDelegate;
class CUIODListModel;
class CUIODListTreeView;
class CUIStrListCtrlData;
class QHeaderView;
class QListView;
class QMenu;
class QMimeData;
class QMouseEvent;
class QPainter;
class QStackedLayout;

// One entry of the column chooser and of the group-by menu.
struct CListColumnEntry
{
    QString heading;
    bool visible = false; // chooser: the column is shown
    bool grouped = false; // group-by menu: the column is the group column
    int commandId = 0;    // group-by menu: filled by the main window (4001..)
    int column = -1;      // the column index the entry stands for
};

// One distinct value of a column, offered by "Filter By Value".
struct CColumnValueEntry
{
    int type = 0;
    bool selected = false; // the value matches the current filter
    QString text;
};

// A choice of a drop-down cell editor.
struct CInPlaceChoice
{
    int tag = 0;
    bool ticked = false;
    QString text;
};

// A tooltip request: the tool id of a cell in, the text out.
struct CListToolTipRequest
{
    int toolId = 0;
    QString text;
};

// A column definition given to AddColumns.
struct CListColumnDef
{
    QString heading;
    int subItem = -1;
    int width = -1;
    int type = lists::kColumnText;
};

class CUIODListCtrl : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CUIODListCtrl(bool dragDrop = true, QWidget* parent = nullptr);
    ~CUIODListCtrl() override;

    // The window going: records the column widths and saves the state, stops the hover timer. Runs once.
    void OnDestroy();

    // ---- Options
    void SetDragDrop(bool on) { m_dragDrop = on; }
    bool IsDragDrop() const { return m_dragDrop; }
    void SetAcceptFiles(bool on) { m_acceptFiles = on; }
    bool AcceptsFiles() const { return m_acceptFiles; }
    void SetCellEditing(bool on);
    bool IsCellEditing() const { return m_cellEditing; }
    void SetEditLabels(bool on);
    void SetMultiSelect(bool on);
    void SetHeaderMenu(bool on) { m_headerMenu = on; }
    void SetViewMenu(bool on) { m_viewMenu = on; }
    bool HasViewMenu() const { return m_viewMenu; }
    void SetViewMenuId(int id) { m_viewMenuId = id; }
    virtual int GetViewMenuId(int item) const;
    void SetItemMenu(int menuId, int subMenu);
    void SetItemSubMenu(int index) { m_itemSubMenu = index; }
    void SetMultiItemMenu(int menuId) { m_multiItemMenuId = menuId; }
    void SetMenuOnSubItems(bool on) { m_menuOnSubItems = on; }
    bool IsMenuOnSubItems() const { return m_menuOnSubItems; }
    void SetCoolMenus(bool on) { m_coolMenus = on; }
    bool UsesCoolMenus() const { return m_coolMenus; }
    void SetBusyCursor(bool on);
    bool IsBusy() const { return m_busy; }
    void SetThumbnailView(bool on);
    bool IsThumbnailView() const { return m_thumbnailView; }
    void SetSoftSelection(bool on);
    void SetToolTipColumn(int column) { m_toolTipColumn = column; }
    void SetFallbackSortColumn(int column) { m_fallbackSortColumn = column; }
    void SetSortColumn(int column) { m_sortColumn = column; }
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortAscending(bool ascending, bool showArrow = false);
    void SetSortDirection(bool ascending, bool showArrow = false) { SetSortAscending(ascending, showArrow); }
    bool IsSortAscending() const { return m_sortAscending; }
    void SetSortingAllowed(bool on) { m_sortingAllowed = on; }
    void SetGroupColumn(int column) { m_groupColumn = column; }
    int GetGroupColumn() const { return m_groupColumn; }
    void SetGroupAscending(bool ascending) { m_groupAscending = ascending; }
    bool IsGroupAscending() const { return m_groupAscending; }
    void SetExtendedStyleBits(int bits, bool on);
    int GetExtendedStyle() const { return m_extendedStyle; }
    void SetCheckBoxes(bool on) { SetExtendedStyleBits(lists::LVS_EX_CHECKBOXES, on); }
    void SetGridLines(bool on) { SetExtendedStyleBits(lists::LVS_EX_GRIDLINES, on); }
    void SetHotTracking(bool on) { SetExtendedStyleBits(lists::LVS_EX_TRACKSELECT, on); }
    void SetColumnOrdering(bool on) { SetExtendedStyleBits(lists::LVS_EX_HEADERDRAGDROP, on); }
    void SetFullRowSelection(bool on);
    bool IsFullRowSelect() const { return m_extendedStyle & lists::LVS_EX_FULLROWSELECT; }
    void SetColumnSizing(bool on);
    bool IsColumnSizing() const { return m_columnSizing; }
    // A selected item's image blended with the highlight colour.
    void SetBlendSelection(bool on) { m_blendSelection = on; }
    // Every column painted as HTML (with type 14 columns) in the pseudo views.
    void SetAllHtml(bool on) { m_allHtml = on; }
    // SetColumns leaves the widths the columns have.
    void SetKeepWidths(bool on) { m_keepWidths = on; }
    // The window style bits kept (LVS_EDITLABELS, LVS_SINGLESEL, LVS_SHOWSELALWAYS, LVS_OWNERDRAWFIXED).
    int GetStyle() const { return m_style; }
    void ModifyStyle(int remove, int add);

    // ---- Set-up (runs once), columns and headings
    virtual void InitControl();
    bool IsInitialised() const { return m_initialised; }
    virtual int SetColumns(const std::vector<int>& iconIds, const QString& headings, const QString& profileName = {});
    int SetColumnsNoIcons(const QString& headings, const QString& profileName = {});
    int SetColumnsOneIcon(int iconId, const QString& headings, const QString& profileName = {});
    // Answers the column of an existing heading (whole headings, case ignored) without adding one.
    virtual int AddColumn(const QString& heading, int format = lists::LVCFMT_LEFT, int width = -1, int subItem = -1);
    virtual void AddColumns(const std::vector<CListColumnDef>& definitions);
    virtual void DeleteAllColumns();
    int GetColumnCount() const { return int(m_columns.size()); }
    CUIODListColumn* GetColumnRecord(int column) const;
    int GetColumnType(int column) const;
    void SetColumnType(int column, int type);
    void SetColumnFormat(int column, int format);
    void SetColumnEditorKind(int column, int kind);
    void SetColumnGroupRanges(int column, int low, int medium, int high);
    void SetColumnGroupNames(int column, const QString& low, const QString& medium = {}, const QString& high = {});
    virtual void SetColumnGroupRange(int column, const QString& name, int from, int to);
    virtual void SetColumnGroupRange(int column, const QString& name, double from, double to);
    const CGroupInfoDouble* GetColumnGroupRange(int column) const;
    // The column whose heading equals the text, case ignored; -1 for none.
    int FindHeading(const QString& text) const;
    const QString& GetHeadings() const { return m_headings; }
    void SetHeaderText(int column, const QString& text);
    virtual int GetHeaderItemText(int column, QString& text) const;
    // The present width; 0 for a hidden column. Widths LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER size it.
    int GetColumnWidth(int column) const;
    // The width the saved state gave the column; negative when nothing was stored (or no such column).
    int GetStoredColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    virtual bool IsColumnHidden(int column) const;
    // Column indexes in display order.
    std::vector<int> GetColumnOrderArray() const;
    void SetColumnOrderArray(const std::vector<int>& order);
    // Records the present widths (column -1: every column), tells the parent when `notify` is not 0, saves.
    virtual void StoreColumnWidths(int column, win::WPARAM notify);
    void RemoveHeaderImage(int column);
    void SetHeaderImage(int column, int image);
    // The sort mark on one column of the header.
    void SetSortArrow(int column, bool ascending);

    // ---- Items
    int GetItemCount() const;
    virtual int GetRowCount() const;
    // A CUIStrListCtrlData record; index < 0: at the end. -1 when nothing could be inserted.
    int AddItem(int image = -1, int index = -1);
    template <typename T>
    int AddDataItem(T* userData, int image = -1, bool owns = false);
    int AddRecordItem(void* userData, int image = -1);
    // A record made by the caller (for instance by CreateItemRecord); the list owns it.
    int InsertRecord(int index, std::unique_ptr<CBaseUIListCtrlData> record);
    bool DeleteItem(int item);
    bool DeleteAllItems();
    // While on, the items deleted together while redraw is off leave their records to be deleted among the work
    // of the fill that follows (one as each new item is added, the rest once redraw is on again). For a list whose
    // records hold nothing that must go at once. Off unless set.
    void SetRecordsDeletedByTheNextFill(bool on) { m_recordsDeletedByTheNextFill = on; }
    virtual void OnDeleteItem(int item);
    virtual void OnDeleteAllItems();
    virtual void DeleteAllRecords();
    virtual std::unique_ptr<CUIListCtrlData> CreateItemRecord(void* userData, int index);
    CBaseUIListCtrlData* GetItemBaseRecord(int item) const;
    CUIListCtrlData* GetItemRecord(int item) const;
    CUIStrListCtrlData* GetStrRecord(int item) const;
    bool IsGroupRow(int item) const;
    void* GetItemUserData(int item) const;
    template <typename T>
    bool SetItemUserData(int item, T* data, bool owns);
    int FindItemByRecord(const CBaseUIListCtrlData* record) const;

    // ---- Cells
    virtual bool SetCellText(int item, int column, const QString& text, int kind = 0);
    virtual void SetCellInt(int item, int column, int value, int kind = 0);
    virtual void SetCellDouble(int item, int column, double value, int kind = 0);
    virtual void SetCellDate(int item, int column, const QDateTime& date, int kind = 0);
    // The text SetCellDate shows for `date`.
    static QString DateCellText(const QDateTime& date);
    QString GetItemText(int item, int column) const;
    virtual void GetRowText(int row, int column, QString& text) const;
    virtual const QString* GetCellString(int item, int column, const CBaseUIListCtrlData* record) const;
    // For a loop that reads the texts of one column over many records (a sort): asks for the memory GetCellString
    // will read of a record whose texts are kept elsewhere than in its cells, in two steps some visits apart:
    // where the text is held (not `characters`), then its characters. The record itself is at hand by then
    // (CUIStrListCtrlData::PrefetchAhead). Nothing for a list whose cells hold their texts.
    virtual void PrefetchCellText(const CBaseUIListCtrlData* record, int column, bool characters) const;
    // CUIStrListCtrlData::PrefetchAhead and PrefetchCellText's two steps, for visit `visit` of `visits`.
    static constexpr std::size_t kTextHoldersAhead = 11;
    static constexpr std::size_t kTextCharactersAhead = 5;
    template <typename RecordAt>
    void PrefetchCellsAhead(const RecordAt& recordAt, std::size_t visit, std::size_t visits, int column) const
    {
        CUIStrListCtrlData::PrefetchAhead(recordAt, visit, visits, column);
        if (column < 0)
            return;
        if (visit + kTextHoldersAhead < visits)
            PrefetchCellText(recordAt(visit + kTextHoldersAhead), column, false);
        if (visit + kTextCharactersAhead < visits)
            PrefetchCellText(recordAt(visit + kTextCharactersAhead), column, true);
    }
    virtual bool SetCellTextHidden(int item, int column, bool hidden);
    virtual void FormatNumber(QString& text) const;
    virtual void FormatDuration(QString& text) const;
    virtual void SetItemGreyed(int item, bool grey);
    bool IsCellGreyed(int item) const;
    void SetItemFont(int item, const std::optional<QFont>& font);
    virtual void SetCellFont(int item, int column, const std::optional<QFont>& font);
    void SetItemBold(int item, bool on, bool redraw = true);
    void SetCellBold(int item, int column, bool on, bool redraw = true);
    void SetItemStrikeOut(int item, bool on, bool redraw = true);
    void SetCellStrikeOut(int item, int column, bool on, bool redraw = true);
    COLORREF GetCellTextColor(int item, int column) const;
    COLORREF GetCellBackColor(int item, int column) const;
    void SetCellTextColor(int item, int column, COLORREF color);
    void ResetCellTextColor(int item, int column);
    void SetItemBackColor(COLORREF color, int item);
    virtual void SetCellIconMode(int item, int column, int mode);
    virtual void SetCellIcon(int item, int column, int iconId, bool redraw = true);
    virtual void SetCellIconHandle(int item, int column, const QIcon& icon, bool redraw = true);
    void SetCellBitmap(int item, int column, const QPixmap& bitmap);
    QPixmap GetCellBitmap(int item, int column) const;
    void StoreCellPicture(int item, int column, const QPixmap& picture);
    virtual bool SetCellPicture(int item, int column, const QString& path);
    virtual void SetCellFileThumbnail(int item, int column, const QString& path, bool report);
    bool CellHasImage(int item, int column) const;
    bool SetItemHtmlText(int item, const QString& text);
    virtual void SetItemToolTip(int item, const QString& text);
    int GetItemImage(int item) const;
    void SetItemImage(int item, int image);
    void SetItemOverlay(int item, int image);
    // Check boxes of the items (LVS_EX_CHECKBOXES): state image 2 ticked, 1 cleared.
    virtual void CheckAllItems(bool check);
    bool GetItemCheck(int item) const;
    void SetItemCheck(int item, bool check);

    // ---- Renderers
    virtual void AttachCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer, int heightLimit);
    bool SetCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer);
    void RemoveCellRenderer(int item, int column);
    bool SetCellIconImage(int item, int column, int image);
    bool SetCellThumbnail(int item, int column, int image);
    int GetCellImage(int item, int column) const;
    void AddCheckBoxCell(int item, int column, bool ticked);
    void AddButtonCell(int item, int column);
    bool IsCheckBoxColumn(int column) const { return GetColumnType(column) == lists::kColumnCheckBox; }
    bool GetCellCheck(int item, int column) const;
    void SetCellCheck(int item, int column, bool ticked);

    // ---- Selection, hit tests, redraw
    bool HasFocus() const;
    bool IsItemSelected(int item) const;
    int GetFirstSelectedItem() const;
    int GetNextSelectedItem(int after) const;
    int GetSelectedCount() const;
    int SelectItem(int item);
    // The row with the focus mark (the view's current row), -1 when none.
    int GetFocusedItem() const;
    void EnsureItemVisible(int item, bool partialOk = true);
    // Item under a point of the list's client area, with the column (0 outside details view); -1 for none.
    int SubItemHitTest(const QPoint& point, int* column) const;
    virtual void HitTestCell(const QPoint& point, QRect* rect, int* item, int* column) const;
    virtual int HitTestCellRect(const QPoint& point, QRect* rect, int* column) const;
    // Rectangles in the list's client area; empty when the item is not laid out.
    QRect GetItemRect(int item) const;
    QRect GetSubItemRect(int item, int column) const;
    int GetTopIndex() const;
    int GetCountPerPage() const;
    void RedrawCell(int item, int column);
    bool RedrawItem(int item);
    void RedrawSelection();
    // Painting off (false) and on again.
    void SetRedraw(bool on);

    // ---- Images
    virtual void CreateImageLists();
    virtual void UseSystemImageLists();
    CListImageList* GetSmallImageList() const { return m_images.Small(); }
    CListImageList* GetLargeImageList() const { return m_images.Large(); }
    CListImageList* GetThumbnailImageList() const { return m_images.Thumbnails(); }
    virtual CListImageList* GetStateImageList() const { return m_images.State(); }
    int AddIcon(const QIcon& small, const QIcon& large = {}, int id = 0);
    int AddBitmap(const QPixmap& bitmap, COLORREF mask = kAutomaticColor);
    int AddBitmapFile(const QString& path, COLORREF mask);
    int AddImageFile(const QString& path);
    int LoadIconResource(int iconId);
    virtual int GetIconIndex(int iconId);
    virtual void AddStateBitmap(const QPixmap& bitmap, COLORREF mask = kAutomaticColor);
    virtual int AddStateIcon(const QIcon& icon);
    int AddStateIconResource(int iconId);
    virtual int GetFileIconIndex(const QString& path, QString* typeName = nullptr);
    virtual int GetShellIconIndex(const QString& path, QString* typeName = nullptr);
    // Icon resources of the program by id; the default answers none until the program installs its resolver.
    using IconResolver = CListImages::IconResolver;
    static IconResolver SetIconResolver(IconResolver resolver);

    // ---- Fonts and painting
    virtual void RebuildFonts();
    const QFont& GetListFont() const { return m_baseFont; }
    void SetListFont(const QFont& font);
    void SetAlternateRowColors(COLORREF a, COLORREF b, bool redraw);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetTextBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    // The row height of the details view and the pseudo views.
    virtual int MeasureItem() const;
    virtual bool GetItemDrawState(int item, bool* selected, bool* focused) const;
    virtual void GetStateColors(int item, int column, bool selected, bool focused, COLORREF* text,
                                COLORREF* fill) const;
    virtual void GetCellColors(int item, int column, COLORREF* text, COLORREF* fill) const;
    // Paints one row of the tree view (every shown column that meets `exposed`, the part of the view being drawn,
    // then the multi-line extra text).
    void PaintRow(QPainter& painter, const QRect& rowRect, int item, const QRect& exposed);
    virtual void PaintCell(QPainter& painter, const QRect& rect, int item, int column);
    virtual void DrawCellText(QPainter& painter, const QRect& rect, int item, int column, bool selected, bool centre);
    virtual bool DrawCellBackground(QPainter& painter, const QRect& rect, int item, int column, bool selected,
                                    bool focused, bool imageAfterText);
    virtual bool DrawCellRenderer(QPainter& painter, QRect rect, int item, int column);
    virtual void DrawCellHtml(QPainter& painter, QRect rect, int item, int column);
    virtual void FillRowBackground(QPainter& painter, const QRect& rect, int item, int column, bool selected,
                                   bool focused);
    virtual void DrawItemExtraHtml(QPainter& painter, const QRect& rowRect, int item, bool selected, bool focused);
    virtual void DrawGroupRowLine(QPainter& painter, const QRect& rowRect);
    static void FillGradient(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to);
    static void DrawGradientLine(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int steps);

    // ---- Sorting
    virtual void OnColumnClick(int column);
    virtual void Resort();
    using CompareFunction = int (*)(const CBaseUIListCtrlData*, const CBaseUIListCtrlData*,
                                    const CUIODListCtrlSortInfo&);
    virtual CompareFunction GetCompareFunction() const { return nullptr; }
    virtual int CompareItems(const QString& a, const QString& b, const CUIODListCtrlSortInfo& info) const;
    // Sorts the rows by `info`; `regroup` rebuilds the groups afterwards when they were shown. A null compare
    // function sorts by the columns' content types.
    virtual void SortItems(CompareFunction compare, const CUIODListCtrlSortInfo& info, bool regroup);
    // The value comparison of two texts under a column content type (ascending positive: a after b).
    int CompareValues(const QString& a, const QString& b, int type, bool ascending, const CUIODColumnCtrl* ra,
                      const CUIODColumnCtrl* rb, const CUIODListCtrlSortInfo& info) const;

    // ---- Grouping
    int EnableGroupView(bool show);
    bool IsGroupViewShown() const { return m_groupsShown; }
    bool AreGroupsWanted() const { return m_groupsWanted; }
    virtual bool RemoveGroupRows();
    virtual bool RemoveOneGroupRow();
    void HideGroups();
    void GroupByColumn(int column);
    std::vector<CListColumnEntry> GetGroupByColumns() const;
    void SetEmptyGroupName(const QString& name) { m_emptyGroupName = name; }
    void SetUndefinedGroupName(const QString& name) { m_undefinedGroupName = name; }

    // ---- Views
    int GetViewType() const;
    int SetViewType(int view, int keep = 0);
    bool IsMultiLineView() const { return GetViewType() == lists::kViewMultiLineReport; }
    bool IsThumbnailCellView() const { return GetViewType() == lists::kViewThumbnailCells; }
    void SetReportLines(int lines, const std::optional<QFont>& font = std::nullopt);
    // lines x (text height + external leading + 4) + small icon height + 4.
    static int ReportRowHeight(int lines, int textHeight, int externalLeading, int smallIconHeight);
    int GetReportRowHeight() const { return m_reportRowHeight; }
    void SetupThumbnailColumn(int column, int pictureWidth, int pictureHeight);
    QSize GetThumbnailCellSize() const { return {m_thumbCellWidth, m_thumbCellHeight}; }
    void SetThumbnailSize(int size);
    QSize GetThumbnailSize() const { return m_thumbnailSize; }
    virtual void EnterThumbnailView();
    virtual void LeaveThumbnailView();
    virtual void RestoreItemImages();
    virtual void ShowNormalIcons();
    virtual QPixmap GetFileThumbnail(const QString& path, int width, int height, bool report);
    QPixmap GetThumbnail(const QString& path, bool report);
    // A picture file's bytes as a bitmap on white; null when they do not load.
    static QPixmap BitmapFromImageData(const QByteArray& bytes);
    // The picture the icon views show for an item.
    QPixmap GetItemPicture(int item) const;
    // The view and header menus' commands this list answers; false for an id it does not know.
    virtual bool OnCommand(int id);
    // Where the header and view menus were opened (screen coordinates): their commands act there.
    void SetHeaderContextColumn(int column) { m_headerContextColumn = column; }
    void SetContextPoint(const QPoint& global) { m_contextPoint = global; }
    int GetHeaderContextColumn() const { return m_headerContextColumn; }

    // ---- Notices, keys, context menus, deletion, drag and drop
    // A selection is posted (UM_LIST_ITEM_SELECTED) to the parent and to the list after the view finished it, so
    // the parent sees the finished selection; the list's copy calls OnSelChanged. Shift+F10, Backspace, F5,
    // Delete and Enter are posted to the list as the UM_KEY_ messages. A group row is never selected: the nearest
    // data row in the direction of the last key is selected instead. Drops reach the list through a
    // CListDropTarget, which asks the list for the effect only at the drop.
    virtual void OnSelChanged(int item);
    virtual void OnFocusChanged(int item);
    virtual void OnItemActivate(int item);
    virtual void OnEnterKey();
    virtual void OnBackspace(int item);
    virtual void ShowItemProperties(int item);
    // Asks "Are you sure you want to delete the selected item(s)?" (or the list's own text); true only for Yes.
    virtual bool ConfirmDelete(int count);
    virtual bool CanDeleteItem(int item);
    // Deletes the selected items CanDeleteItem allows (the others are deselected), then selects the row at the
    // index the last selected item had.
    virtual void DeleteSelectedItems();
    virtual void OnItemsDeleted();
    virtual void ShowContextMenu(int item, int column, const QPoint& global);
    // A list whose empty area has a menu of its own opens it there even with the header menu on (whose menu the
    // header has); the default: nothing opens on the empty area while the header menu is on.
    virtual bool HasEmptyAreaMenu() const { return false; }
    // An in-place editor opened on the cell (EditCell); the default does nothing.
    virtual void OnBeginLabelEdit(int item, int column);
    virtual bool ShowItemMenu(int item, int column, QMenu* viewMenu, const QPoint& global);
    virtual int GetItemMenuId(int first, int column, int next) const;
    // An item menu or one of its sub-menus is about to show (`index`: its place in the menu resource): a list
    // greys and checks its commands here. The default does nothing.
    virtual void OnInitItemMenuPopup(QMenu& menu, int index, bool systemMenu);
    virtual void ShowHeaderMenu(const QPoint& global, int column);
    // Greys what the header menu cannot do for the header context column.
    void InitHeaderMenu(QMenu& menu);
    // Greys, checks and marks the view menu's items for the list's present view and styles.
    void InitViewMenu(QMenu& menu);
    // The command chosen in a popup tracked at a screen point; 0 for none.
    virtual int TrackPopupMenu(QMenu& menu, const QPoint& global);
    void SetDeleteConfirmText(const QString& text) { m_deleteConfirmText = text; }
    virtual bool OnDragEnter(CDD_OleDropTargetInfo& info);
    virtual bool OnDragLeave(CDD_OleDropTargetInfo& info);
    virtual bool OnDragOver(CDD_OleDropTargetInfo& info);
    virtual bool OnDrop(CDD_OleDropTargetInfo& info);
    // The items (ended by -1) may be dragged out: the allowed drop effects, 0 when not.
    virtual win::DWORD CanBeginDrag(const int* items, QMimeData& data);
    // Starts a drag of the selected items (group rows left out): their user data (valid in this process only),
    // the first one's text, the button and the list go into the data; the list, then its parent, is asked with
    // UM_DD_BEGINDRAG, and only an answer with drop effects runs the drag. Answers the effect of the drop.
    virtual win::DWORD BeginDrag(bool rightButton);
    // The drop target's call at a drop: with the drop's information the row under the point is highlighted when
    // the list (or its parent) takes the drop, and the effect they answered is returned (0 when neither answered);
    // with none the highlight goes. Nothing is highlighted while a drag only moves over the list.
    virtual win::DWORD UpdateDropHighlight(CDD_OleDropTargetInfo* info);
    int GetDropHighlightItem() const { return m_dropHighlightItem; }
    int GetLastKey() const { return m_lastKey; }
    // While Up or Down is held, selection notices wait for the key's release (one notice for the row the
    // selection came to rest on), so that a key held over a long list does not run the parent's work per row.
    bool IsKeyTimerRunning() const { return m_keyTimer.isActive(); }

    // ---- In-place editing
    void EditCell(int item, int column);
    QWidget* GetInPlaceEditor() const { return m_inPlaceEditor; }
    QWidget* GetFilterDropDown() const { return m_filterDropDown; }
    // The end of an edit: item -1 is a filter of the column; a null text means the edit was cancelled.
    virtual bool OnEndLabelEdit(int item, int column, const QString* text);
    virtual bool CanSetCellText(int item, int column, const QString& text);
    virtual void GetCellChoices(std::vector<CInPlaceChoice>& choices);
    // Ctrl+click and check-box cells; answers true when the click was used up.
    bool OnViewMousePress(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void OnEditKey();

    // ---- Filtering
    virtual void FilterByValues(int column, const QStringList& values, int mode);
    void ClearFilter();
    bool MatchesFilter(const QString& text) const;
    // The row passes the filter (always true without one).
    bool RowMatchesFilter(int row) const;
    int GetFilterColumn() const { return m_filterColumn; }
    int GetFilterMode() const { return m_filterMode; }
    const QStringList& GetFilterValues() const { return m_filterValues; }
    virtual void CollectColumnValues(int column, std::vector<CColumnValueEntry>& entries) const;
    virtual bool CanFilterByValue(int column) const;
    virtual QString GetEmptyText();
    virtual void SetEmptyText(const QString& text);
    // The base list hides the rows whose records fail the filter (their text read with GetCellString); lists that
    // refill from a model of their own filter while they fill instead.
    virtual void Refresh();
    // Rows the filter hides; they come back in their places when the filter lets them through again.
    int GetFilteredOutCount() const { return int(m_filteredOut.size()); }
    // The x position of a column: the widths of the shown columns before it, in display order.
    int GetColumnX(int column) const;

    // ---- Column chooser
    virtual void ShowColumnsDialog();
    void ApplyColumnsDialog(const std::vector<CListColumnEntry>& entries);

    // ---- Tooltips and status
    virtual bool GetCellToolTip(int item, int column, QString& text) const;
    virtual bool HasCellToolTip(int column) const;
    void SetToolTips(bool on) { m_toolTipsOn = on; }
    // HTML: the tips are written as HTML (display kind 1), else plain text (kind 0).
    void SetToolTipStyle(bool html, int displayKind = 1);
    bool IsHtmlToolTips() const;
    static int ToolIdOf(int item, int displayColumn);
    void GetToolTipText(CListToolTipRequest& request);
    // One tick of the hover timer with the cursor at `point` (list coordinates); `overList` false when the cursor
    // is over another window.
    void OnHoverTick(const QPoint& point, bool overList);
    bool IsCursorOverLink() const { return m_overLink; }
    CListToolTipManager* GetToolTipManager() const { return m_toolTips.get(); }
    virtual void SetStatusText(const QString& text);

    // ---- State in the profile
    void SetProfileSection(const QString& listName, bool save);
    QString GetProfileSection() const { return m_profileSection; }
    virtual void SaveState();
    virtual void LoadState();
    virtual void LoadStateAndOrder();
    bool IsStateSaving() const { return m_stateSaving; }
    int GetStoredViewType() const { return m_storedViewType; }
    int GetStoredExtendedStyle() const { return m_storedExtendedStyle; }

    // ---- Notifications and language
    win::LRESULT NotifyParent(win::WPARAM wParam, win::LPARAM lParam);
    virtual void UpdateLanguage() { }

    // The parts, for the views and the tests.
    CUIODListModel* GetModel() const { return m_model; }
    CUIODListTreeView* GetTreeView() const { return m_tree; }
    QListView* GetIconView() const { return m_iconView; }
    QHeaderView* GetHeader() const;
    // The view that shows the items now (the tree view or the icon view) and its viewport.
    QWidget* GetActiveViewport() const;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void PostToParent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_overlayNumber = 0;

private:
    friend class CUIODListModel;

    // Notices, keys and drops (ui_od_list_ctrl_notices.cpp, ui_od_list_ctrl_drag.cpp).
    void InitNotices();
    win::LRESULT OnNoticeMessage(const win::Message& msg);
    bool OnNoticeCommand(int id);
    void OnRowsSelected(const QItemSelection& selected);
    void SkipGroupRow(int item);
    int FindNextDataRow(int from) const;
    int FindPrevDataRow(int from) const;
    int m_lastKey = 0;
    int m_heldKey = 0; // Up or Down while it repeats
    QTimer m_keyTimer;
    void OnKeyTimer();
    int m_dropHighlightItem = -1;
    void SetDropHighlight(int item);
    QPoint m_dragPressPoint;
    Qt::MouseButton m_dragPressButton = Qt::NoButton;
    // The row under the press (-1: empty space); a drag starts from it once the view has selected it.
    int m_dragPressItem = -1;
    bool OnViewportMouse(QMouseEvent* mouse);
    void ShowContextMenuAt(const QPoint& global);
    QString m_deleteConfirmText;
    std::unique_ptr<CListDropTarget> m_dropTarget;

    struct CSavedSelection;
    int InsertRecordAt(int index, std::unique_ptr<CBaseUIListCtrlData> record, int image);
    void ApplyExtendedStyle();
    void ApplyView();
    void RemeasureRows();
    void ApplyStoredWidths(bool autoSizeMissing);
    void ApplyStoredFont();
    void RecordActualWidths();
    int AutoSizeWidth(int column, bool useHeader) const;
    void ReplaceRows(std::vector<CBaseUIListCtrlData*> rows);
    CSavedSelection SaveSelection() const;
    void RestoreSelection(const CSavedSelection& saved);
    void BuildGroups();
    // The rows, sorted by the group column, with a group row made into `headers` before each group.
    std::vector<CBaseUIListCtrlData*> WithGroupRows(const std::vector<CBaseUIListCtrlData*>& rows,
                                                    std::vector<std::unique_ptr<CBaseUIListCtrlData>>& headers);
    // Sorts each run of items between group rows by `info`.
    void SortBetweenGroupRows(std::vector<CBaseUIListCtrlData*>& rows, CompareFunction compare,
                              const CUIODListCtrlSortInfo& info) const;
    // Sorts the items by the group column (`groupInfo`), cuts them into groups and sorts inside the groups by
    // `info`, telling the views once.
    void SortIntoGroups(CompareFunction compare, const CUIODListCtrlSortInfo& groupInfo,
                        const CUIODListCtrlSortInfo& info);
    void ApplyAlternateColors();
    void OpenFilterByValue(int column);
    void OpenFilterByText(int column);
    void OnFilterToggled();
    void OnHoverTimer();
    QRect CellRectInViewport(int item, int column) const;
    QPoint ViewportToList(const QPoint& p) const;
    QPoint ListToViewport(const QPoint& p) const;
    QFont CellFont(int item, int column) const;
    QString CellText(int item, int column) const;
    QString ProfileEntry(const char* name, int k) const;

    CUIODListModel* m_model = nullptr;
    CUIODListTreeView* m_tree = nullptr;
    QListView* m_iconView = nullptr;
    CUIODListDelegate* m_delegate = nullptr;
    QStackedLayout* m_stack = nullptr;

    // Options.
    bool m_dragDrop = true;
    bool m_acceptFiles = true;
    bool m_cellEditing = true;
    bool m_headerMenu = true;
    bool m_viewMenu = true;
    bool m_menuOnSubItems = false;
    bool m_coolMenus = false;
    bool m_busy = false;
    bool m_thumbnailView = false;
    bool m_softSelection = false;
    bool m_toolTipsOn = true;
    bool m_columnSizing = true;
    bool m_sortingAllowed = true;
    bool m_allHtml = false;
    bool m_keepWidths = false;
    bool m_blendSelection = false;
    bool m_initialised = false;
    bool m_destroyed = false;
    int m_viewMenuId = lists::kViewMenuId;
    int m_itemMenuId = 0;
    int m_itemSubMenu = 0;
    int m_multiItemMenuId = 0;
    int m_toolTipColumn = -1;
    int m_fallbackSortColumn = 0;
    int m_style = lists::LVS_EDITLABELS | lists::LVS_SHOWSELALWAYS;
    int m_extendedStyle = lists::kDefaultExtendedStyle;
    int m_storedExtendedStyle = lists::kDefaultExtendedStyle;
    int m_storedViewType = lists::kDefaultStoredViewType;
    int m_redrawOff = 0;
    bool m_recordsDeletedByTheNextFill = false;
    // The system colours new records start from, read once while redraw is off (a fill makes many records).
    std::optional<CUIListCtrlData::CDefaultColors> m_fillColors;

    // Sorting and grouping.
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_groupColumn = -1;
    bool m_groupAscending = true;
    bool m_groupsWanted = false;
    bool m_groupsShown = false;
    QString m_emptyGroupName = QString::fromLatin1(lists::kEmptyGroupName);
    QString m_undefinedGroupName = QString::fromLatin1(lists::kUndefinedGroupName);
    std::map<int, CGroupInfoDouble> m_groupRanges;

    // Views.
    int m_view = lists::kViewDetails;
    int m_pseudoView = 0;
    int m_reportLines = lists::kDefaultReportLines;
    int m_reportRowHeight = 0;
    int m_thumbCellWidth = 0;
    int m_thumbCellHeight = 0;
    QSize m_thumbnailSize{lists::kDefaultThumbnailSize, lists::kDefaultThumbnailSize};
    int m_extendedStyleBeforeThumbnails = 0;
    bool m_extendedStyleSaved = false;

    // Colours (COLORREF).
    COLORREF m_highlightColor;
    COLORREF m_highlightTextColor;
    COLORREF m_inactiveSelectionColor;
    COLORREF m_bkColor;
    COLORREF m_textBkColor;
    COLORREF m_textColor;
    COLORREF m_defaultCellTextColor;
    COLORREF m_defaultCellBackColor;
    COLORREF m_altColorA = kAutomaticColor;
    COLORREF m_altColorB = kAutomaticColor;

    // Fonts.
    QFont m_baseFont;
    QFont m_boldFont;
    QFont m_italicFont;
    QFont m_strikeOutFont;
    QFont m_groupFont;
    std::optional<QFont> m_storedFont;

    // Columns and records.
    std::vector<std::unique_ptr<CUIODListColumn>> m_columns;
    QString m_headings;
    std::vector<int> m_columnOrder; // loaded or read order; empty: none known
    CUIObjList m_records;
    CUIObjList m_groupRecords;
    std::uint32_t m_nextInsertOrder = 0;
    bool m_imageInserted = false;

    // Filter.
    int m_filterColumn = -1;
    int m_filterMode = 0;
    QStringList m_filterValues;
    QSet<QString> m_filterValueSet; // the values of a value filter, looked up at once
    // Hidden rows with their places in the order of all data rows when they were hidden.
    std::vector<std::pair<size_t, CBaseUIListCtrlData*>> m_filteredOut;
    void ApplyRowFilter();
    std::vector<int> m_columnsToFit; // columns sized to their headings alone, waiting for the first rows
    bool m_fitScheduled = false;
    void FitColumnsToFirstRows();
    void ScheduleColumnFit();
    QString FilterTextOf(const CBaseUIListCtrlData* record, int column) const;
    QString m_emptyText;

    // Images.
    CListImages m_images;
    bool m_systemImageLists = false;

    // Tooltips, hover and status.
    std::unique_ptr<CListToolTipManager> m_toolTips;
    QTimer m_hoverTimer;
    int m_hoverItem = -1;
    int m_lastToolTipItem = -1;
    bool m_overLink = false;
    QString m_statusText;
    std::unique_ptr<IListHtmlDrawer> m_htmlDrawer;

    // Editors and menus.
    QPointer<QWidget> m_inPlaceEditor;
    QPointer<QWidget> m_filterDropDown;
    int m_headerContextColumn = -1;
    QPoint m_contextPoint;
    bool m_columnWidthsPending = false;

    // Profile.
    QString m_profileSection;
    bool m_stateSaving = false;
};

template <typename T>
int CUIODListCtrl::AddDataItem(T* userData, int image, bool owns)
{
    if (m_columns.empty())
        return 0;
    auto record = std::make_unique<CBaseUIListCtrlData>();
    record->SetUserData(userData, owns);
    record->m_itemImage = image;
    return InsertRecordAt(-1, std::move(record), image);
}

template <typename T>
bool CUIODListCtrl::SetItemUserData(int item, T* data, bool owns)
{
    CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record || !dynamic_cast<CUIListCtrlData*>(record))
        return false;
    record->SetUserData(data, owns);
    return true;
}
