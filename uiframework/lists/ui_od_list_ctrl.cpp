/*
 * Shows a set of records through one model and two stacked views, a tree and an icon view, which
 * share a selection model. Item numbers are model rows. A new record goes into its store first and
 * the model then gets the raw pointer; deletion runs the other way, row before record, so no view
 * can reach freed memory. SetRedraw brackets large changes and counts nested calls. Points and
 * rectangles of the hit tests are in the list's own coordinates and are converted through the
 * active viewport.
 */
#include "uiframework/lists/ui_od_list_ctrl.h"

#include <algorithm>
#include <unordered_map>

#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "core/text/number_text.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/list_drop_target.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/button_column_ctrl.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/list_font_blob.h"
#include "uiframework/lists/list_group_cuts.h"
#include "uiframework/lists/list_html_drawer.h"
#include "uiframework/lists/list_html_text.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_record_heap.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/list_tip_popup.h"
#include "uiframework/lists/list_tool_tip_manager.h"
#include "uiframework/lists/list_value_key.h"
#include "uiframework/lists/thumbnail_column_ctrl.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl_helpers.h"
#include "uiframework/lists/ui_od_list_delegate.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_sorter.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_color_scheme.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_ids.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Construction and lifetime

CUIODListCtrl::CUIODListCtrl(bool dragDrop, QWidget* parent)
    : QWidget(parent)
    , m_dragDrop(dragDrop)
    , m_highlightColor(GetSysColor(COLOR_HIGHLIGHT))
    , m_highlightTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT))
    , m_inactiveSelectionColor(GetSysColor(COLOR_INACTIVECAPTION))
    , m_bkColor(GetSysColor(COLOR_WINDOW))
    , m_textBkColor(GetSysColor(COLOR_WINDOW))
    , m_textColor(GetSysColor(COLOR_WINDOWTEXT))
    , m_defaultCellTextColor(m_textColor)
    , m_defaultCellBackColor(m_bkColor)
    , m_toolTips(std::make_unique<CListToolTipManager>(false, 0))
{
    m_model = new CUIODListModel(this);
    m_delegate = new CUIODListDelegate(this);
    m_tree = new CUIODListTreeView(this);
    m_tree->setModel(m_model);
    // Added rows and a reset model may need other column widths, so both only schedule a fit
    // instead of running it for each row.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { ScheduleColumnFit(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ScheduleColumnFit(); });
    m_tree->setItemDelegate(m_delegate);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_iconView = new QListView(this);
    m_iconView->setModel(m_model);
    // Must follow setModel, which gives the view a fresh selection model of its own. Sharing the
    // tree's keeps selected rows and current row when the view changes, and lets the selection
    // methods ask the tree alone.
    m_iconView->setSelectionModel(m_tree->selectionModel());
    m_iconView->setItemDelegate(m_delegate);
    m_iconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_iconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iconView->setUniformItemSizes(true);
    m_iconView->setLayoutMode(QListView::Batched);
    m_iconView->setResizeMode(QListView::Adjust);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_tree);
    m_stack->addWidget(m_iconView);
    setFocusProxy(m_tree);

    QHeaderView* header = m_tree->header();
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // A resize counts as the user's only while sizing is allowed and the mouse is over the header,
    // which keeps out widths set by code while the mouse is elsewhere.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // A width the user dragged is recorded and saved once the drag settles.
        if (!m_columnWidthsPending && m_columnSizing && m_tree->header()->underMouse()) {
            // A drag sends many resize signals; while this flag is set the later ones post no
            // further message.
            m_columnWidthsPending = true;
            win::PostMessage(GetSafeHwnd(), UM_LIST_STORE_WIDTHS, 1, win::LPARAM(column));
        }
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] { m_columnOrder = GetColumnOrderArray(); });

    m_softSelection = GetWindowsVersionCode() >= 7;
    m_hoverTimer.setInterval(kHoverIntervalMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnHoverTimer(); });
    m_baseFont = font();
    RebuildFonts();
    InitNotices();
}

CUIODListCtrl::~CUIODListCtrl()
{
    // The order matters: editors end and widths are stored while everything still exists, then the
    // rows leave the model, and only then are the records freed. The views are child widgets and
    // outlive this body.
    OnDestroy();
    DestroyTarget();
    m_model->RemoveAllRows();
    DeleteAllRecords();
}

void CUIODListCtrl::OnDestroy()
{
    // The destructor calls this too, so a list already torn down passes through here a second time
    // and must do nothing.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Editors report to the list when they end: they go first, while the list is whole.
    delete m_inPlaceEditor.data();
    delete m_filterDropDown.data();
    // Needs the column records, which the destructor clears later through DeleteAllRecords.
    StoreColumnWidths(-1, 0);
    m_hoverTimer.stop();
    m_toolTips->HideTip();
}

// ---------------------------------------------------------------------------------------------------------------
// Options

int CUIODListCtrl::GetViewMenuId(int) const
{
    return m_viewMenuId;
}

void CUIODListCtrl::SetCellEditing(bool on)
{
    m_cellEditing = on;
    // Label editing is switched off for both values of the flag, so a caller who wants it must
    // call SetEditLabels afterwards.
    m_style &= ~LVS_EDITLABELS;
}

void CUIODListCtrl::SetEditLabels(bool on)
{
    ModifyStyle(on ? 0 : LVS_EDITLABELS, on ? LVS_EDITLABELS : 0);
}

void CUIODListCtrl::SetMultiSelect(bool on)
{
    // The style bit means single selection, hence the reversed order. The bit alone does not reach
    // the Qt views, so both get their mode below.
    ModifyStyle(on ? LVS_SINGLESEL : 0, on ? 0 : LVS_SINGLESEL);
    const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_tree->setSelectionMode(mode);
    m_iconView->setSelectionMode(mode);
}

void CUIODListCtrl::SetItemMenu(int menuId, int subMenu)
{
    m_itemMenuId = menuId;
    m_itemSubMenu = subMenu;
}

void CUIODListCtrl::SetBusyCursor(bool on)
{
    m_busy = on;
    for (QWidget* viewport : {m_tree->viewport(), m_iconView->viewport()})
        viewport->setCursor(on ? Qt::BusyCursor : Qt::ArrowCursor);
}

void CUIODListCtrl::SetThumbnailView(bool on)
{
    if (on == m_thumbnailView)
        return;
    // Set before the switch, so the enter and leave steps already see the new state; the test
    // above keeps them strictly alternating.
    m_thumbnailView = on;
    if (on)
        EnterThumbnailView();
    else
        LeaveThumbnailView();
}

void CUIODListCtrl::SetSoftSelection(bool on)
{
    m_softSelection = on;
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetSortAscending(bool ascending, bool showArrow)
{
    // Only the direction is recorded here and no row is moved; without showArrow the header keeps
    // its present arrow.
    m_sortAscending = ascending;
    if (showArrow)
        SetSortArrow(m_sortColumn, ascending);
}

void CUIODListCtrl::SetExtendedStyleBits(int bits, bool on)
{
    // Other bits are kept: with 0x21 stored, switching 0x20 off leaves 0x01.
    m_extendedStyle = on ? m_extendedStyle | bits : m_extendedStyle & ~bits;
    ApplyExtendedStyle();
}

void CUIODListCtrl::SetFullRowSelection(bool on)
{
    // An owner-drawn list keeps its extended style as it is and only gets the redraw. With nothing
    // selected the row is -1, which RedrawItem refuses.
    if (!(m_style & LVS_OWNERDRAWFIXED))
        SetExtendedStyleBits(LVS_EX_FULLROWSELECT, on);
    RedrawItem(GetFirstSelectedItem());
}

void CUIODListCtrl::SetColumnSizing(bool on)
{
    m_columnSizing = on;
    m_tree->header()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CUIODListCtrl::ModifyStyle(int remove, int add)
{
    // Removal comes first, so a bit named in both arguments ends up set: 0110 with 0010 removed
    // and 0001 added gives 0101. The word is only stored; callers update the views themselves.
    m_style = (m_style & ~remove) | add;
}

void CUIODListCtrl::ApplyExtendedStyle()
{
    m_tree->header()->setSectionsMovable(m_extendedStyle & LVS_EX_HEADERDRAGDROP);
    // A Qt tree view holds its first column in place even when sections are movable, so that
    // column has to be released separately.
    m_tree->header()->setFirstSectionMovable(true);
    m_tree->setMouseTracking(m_extendedStyle & LVS_EX_TRACKSELECT);
    GetActiveViewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Items

int CUIODListCtrl::GetItemCount() const
{
    return m_model->Count();
}

// The rows the filter hid count too: the value drop-down offers their values, so they can be ticked back.
int CUIODListCtrl::GetRowCount() const
{
    return GetItemCount() + int(m_filteredOut.size());
}

int CUIODListCtrl::InsertRecordAt(int index, std::unique_ptr<CBaseUIListCtrlData> record, int image)
{
    if (!record)
        return -1;
    const int count = GetItemCount();
    // Any index out of range means append: in a list of 10 rows both -1 and 12 become 10.
    if (index < 0 || index > count)
        index = count;
    // The counter goes up with each insertion whatever row is chosen, so the records keep the
    // order in which they arrived.
    record->m_insertOrder = m_nextInsertOrder++;
    // Taken before the move, which empties record; the model and the group test need the address
    // afterwards.
    CBaseUIListCtrlData* raw = record.get();
    if (raw->m_groupRow)
        m_groupRecords.Add(std::move(record));
    else
        m_records.Add(std::move(record));
    m_model->InsertRow(index, raw);
    // Images 0 and -1 do not count as a picture here.
    if (image != 0 && image != -1)
        m_imageInserted = true;
    return index;
}

int CUIODListCtrl::AddItem(int image, int index)
{
    // The system colours are read once per fill: while redraw is off the first set is reused, and
    // SetRedraw drops it when redraw comes back. Outside a fill each item reads them anew.
    if (m_redrawOff == 0 || !m_fillColors)
        m_fillColors = CUIListCtrlData::SystemColors();
    auto record = CUIStrListCtrlData::Create(GetColumnCount(), &*m_fillColors);
    record->SetBackColor(m_bkColor, -1);
    record->SetTextColor(m_textColor, -1);
    record->m_itemImage = image;
    const int item = InsertRecordAt(index, std::move(record), image);
    if (item < 0)
        return -1;
    const int view = GetViewType();
    // Check boxes and buttons are attached only in these three views, and only after the
    // insertion, because AttachCellRenderer finds its cell by row number.
    if (view == kViewDetails || view == kViewMultiLineReport || view == kViewThumbnailCells) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int type = m_columns[size_t(c)]->m_type;
            if (type == kColumnCheckBox) {
                auto check = std::make_unique<CButtonColumnCtrl>();
                // A check box made for a new item starts ticked.
                check->SetCheck(true);
                AttachCellRenderer(item, c, std::move(check), 0);
            } else if (type == kColumnButton) {
                AttachCellRenderer(item, c, std::make_unique<CButtonColumnCtrl>(), 0);
            }
        }
    }
    return item;
}

int CUIODListCtrl::AddRecordItem(void* userData, int image)
{
    // Without columns nothing is inserted and the result is 0; -1 tells that no record was made.
    if (m_columns.empty())
        return 0;
    // The count is the row the record will get, as it is appended below.
    std::unique_ptr<CUIListCtrlData> record = CreateItemRecord(userData, GetItemCount());
    if (!record)
        return -1;
    record->m_itemImage = image;
    return InsertRecordAt(-1, std::move(record), image);
}

int CUIODListCtrl::InsertRecord(int index, std::unique_ptr<CBaseUIListCtrlData> record)
{
    // Read in a statement of its own: the call below moves the record away, and the order in which
    // arguments are evaluated is not fixed. A null record passes on and gives -1.
    const int image = record ? record->m_itemImage : -1;
    return InsertRecordAt(index, std::move(record), image);
}

std::unique_ptr<CUIListCtrlData> CUIODListCtrl::CreateItemRecord(void* userData, int)
{
    auto record = std::make_unique<CUIListCtrlData>(GetColumnCount());
    record->SetUserData(userData);
    record->SetBackColor(m_bkColor, -1);
    record->SetTextColor(m_textColor, -1);
    return record;
}

bool CUIODListCtrl::DeleteItem(int item)
{
    CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record)
        return false;
    // Called while the row and its record are both still there, so the handler can look them up by
    // number.
    OnDeleteItem(item);
    m_model->RemoveRow(item);
    // Group-row records stay with the group rows.
    if (!record->m_groupRow)
        m_records.Remove(record);
    return true;
}

bool CUIODListCtrl::DeleteAllItems()
{
    OnDeleteAllItems();
    m_model->RemoveAllRows();
    const bool hadRecords = m_records.GetCount() > 0;
    // During a fill with redraw off the records can be put off for later instead of being freed
    // now; SetRedraw calls DeleteLeft once redraw is on again.
    if (m_recordsDeletedByTheNextFill && m_redrawOff > 0)
        m_records.DeleteAllLater();
    else
        m_records.DeleteAll();
    // Rows hidden by the filter go as well, so GetRowCount is 0 afterwards. Columns and group-row
    // records stay.
    m_filteredOut.clear();
    // The freed blocks wait for a fill that follows at once (a refill, a new filter); once the events run again,
    // what the heap holds beyond its reserve goes back to the system.
    if (hadRecords)
        QTimer::singleShot(0, this, [] { CListRecordHeap::Records().Trim(); });
    return true;
}

void CUIODListCtrl::OnDeleteItem(int)
{
}

void CUIODListCtrl::OnDeleteAllItems()
{
}

void CUIODListCtrl::DeleteAllRecords()
{
    // The model lets go of the rows before the stores free them. Unlike DeleteAllItems this calls
    // no handler and also drops headings, columns and group records, so columns must be added
    // before the list can be filled again.
    if (m_model->Count() > 0)
        m_model->RemoveAllRows();
    m_headings.clear();
    m_filteredOut.clear();
    m_records.DeleteAll();
    m_groupRecords.DeleteAll();
    m_columns.clear();
    m_columnOrder.clear();
}

CBaseUIListCtrlData* CUIODListCtrl::GetItemBaseRecord(int item) const
{
    return m_model->RecordAt(item);
}

void CUIODListCtrl::PrefetchCellText(const CBaseUIListCtrlData*, int, bool) const
{
}

CUIListCtrlData* CUIODListCtrl::GetItemRecord(int item) const
{
    CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    return record ? ListRecordOf(record) : nullptr;
}

CUIStrListCtrlData* CUIODListCtrl::GetStrRecord(int item) const
{
    CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    return record ? record->AsStrRecord() : nullptr;
}

bool CUIODListCtrl::IsGroupRow(int item) const
{
    const CBaseUIListCtrlData* record = item < 0 ? nullptr : GetItemBaseRecord(item);
    return record && record->m_groupRow;
}

void* CUIODListCtrl::GetItemUserData(int item) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    return record ? record->GetUserData() : nullptr;
}

int CUIODListCtrl::FindItemByRecord(const CBaseUIListCtrlData* record) const
{
    return m_model->FindRow(record);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection, hit tests, redraw

bool CUIODListCtrl::HasFocus() const
{
    // One of the two views holds the keyboard focus, as the list itself passes it to the tree by
    // its focus proxy.
    return m_tree->hasFocus() || m_iconView->hasFocus();
}

bool CUIODListCtrl::IsItemSelected(int item) const
{
    if (item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return false;
    // Column 0 stands for the whole row, as SelectItem selects by rows. Without columns there is
    // no valid index to ask about, hence the test above.
    return m_tree->selectionModel()->isSelected(m_model->index(item, 0));
}

int CUIODListCtrl::GetFirstSelectedItem() const
{
    return GetNextSelectedItem(-1);
}

int CUIODListCtrl::GetNextSelectedItem(int after) const
{
    int best = -1;
    for (const QItemSelectionRange& range : m_tree->selectionModel()->selection()) {
        // Ranges come in no fixed order, so each offers its first row behind after and the
        // smallest wins. With ranges 7-9 and 2-4 and after = 3 the offers are 7 and 4, giving 4;
        // after 4 the second range drops out and 7 follows. Starting at -1 and feeding results
        // back visits the rows in ascending order.
        const int candidate = std::max(range.top(), after + 1);
        if (candidate <= range.bottom() && (best < 0 || candidate < best))
            best = candidate;
    }
    return best;
}

int CUIODListCtrl::GetSelectedCount() const
{
    // One row can lie in several ranges, for instance one per column, so rows are gathered in a
    // set and counted once.
    QSet<int> rows;
    for (const QItemSelectionRange& range : m_tree->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    return int(rows.size());
}

int CUIODListCtrl::GetFocusedItem() const
{
    // Without a current item the index is invalid and its row is -1.
    return m_tree->selectionModel()->currentIndex().row();
}

int CUIODListCtrl::SelectItem(int item)
{
    if (GetItemCount() == 0 || item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return -1;
    QItemSelectionModel* selection = m_tree->selectionModel();
    const QModelIndex index = m_model->index(item, 0);
    // Adds the row to the selection and leaves rows selected earlier as they are; a caller who
    // wants this row alone clears the selection first.
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the focus row without touching the selection just made.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return 1;
}

void CUIODListCtrl::EnsureItemVisible(int item, bool partialOk)
{
    if (item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return;
    auto* view = m_stack->currentWidget() == m_tree ? static_cast<QAbstractItemView*>(m_tree) : m_iconView;
    // With partialOk the view scrolls only as far as needed; otherwise it puts the row in the
    // middle, even if it was visible already.
    view->scrollTo(m_model->index(item, 0),
                   partialOk ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtCenter);
}

QPoint CUIODListCtrl::ViewportToList(const QPoint& p) const
{
    // The tree's viewport starts below its header, so its coordinates differ from the list's by at
    // least that height when the header is shown.
    return GetActiveViewport()->mapTo(this, p);
}

QPoint CUIODListCtrl::ListToViewport(const QPoint& p) const
{
    return GetActiveViewport()->mapFrom(this, p);
}

int CUIODListCtrl::SubItemHitTest(const QPoint& point, int* column) const
{
    // The column is preset to 0 and stays so on a miss and in the icon view, where entries have no
    // columns.
    if (column)
        *column = 0;
    const QPoint at = ListToViewport(point);
    if (m_stack->currentWidget() == m_tree) {
        const QModelIndex index = m_tree->indexAt(at);
        if (!index.isValid())
            return -1;
        if (column)
            *column = index.column();
        return index.row();
    }
    const QModelIndex index = m_iconView->indexAt(at);
    return index.isValid() ? index.row() : -1;
}

void CUIODListCtrl::HitTestCell(const QPoint& point, QRect* rect, int* item, int* column) const
{
    int col = 0;
    const int row = SubItemHitTest(point, &col);
    if (column)
        *column = col;
    if (item)
        *item = row;
    // On a miss the rectangle keeps what the caller had in it, and item receives -1. In the icon
    // view it covers the whole entry.
    if (row >= 0 && rect)
        *rect = m_stack->currentWidget() == m_tree
            ? GetSubItemRect(row, col)
            : QRect(ViewportToList(m_iconView->visualRect(m_model->index(row, 0)).topLeft()),
                    m_iconView->visualRect(m_model->index(row, 0)).size());
}

int CUIODListCtrl::HitTestCellRect(const QPoint& point, QRect* rect, int* column) const
{
    if (m_stack->currentWidget() != m_tree || GetItemCount() == 0 || m_model->columnCount() == 0)
        return -1;
    const QPoint at = ListToViewport(point);
    const int top = GetTopIndex();
    // Goes one row past the full page to include a row cut off at the bottom: with top row 10 and
    // 20 rows per page the last one tried is 30.
    const int last = std::min(GetItemCount() - 1, top + GetCountPerPage());
    const QHeaderView* header = m_tree->header();
    for (int row = std::max(0, top); row <= last; ++row) {
        const QRect bounds = m_tree->visualRect(m_model->index(row, 0));
        if (at.y() < bounds.top() || at.y() > bounds.bottom())
            continue;
        // Columns are walked in display order from the scrolled left edge. With an offset of 30
        // and widths 100 and 80 they cover -30 to 70 and 70 to 150, so x = 85 hits the second.
        // Both ends count, so x = 70 goes to the first.
        int left = -header->offset();
        for (const int c : GetColumnOrderArray()) {
            const int width = GetColumnWidth(c);
            if (width > 0 && at.x() >= left && at.x() <= left + width) {
                if (column)
                    *column = c;
                if (rect) {
                    // The rectangle is cut at the viewport's edge: a column reaching to 150 in a
                    // viewport 120 wide ends at pixel 119.
                    const int right = std::min(left + width, m_tree->viewport()->width());
                    *rect = QRect(ViewportToList(QPoint(left, bounds.top())),
                                  ViewportToList(QPoint(right - 1, bounds.bottom())));
                }
                return row;
            }
            left += width;
        }
        // The right row was found but the point lies beside its columns; no other row can match,
        // so the search ends.
        return -1;
    }
    return -1;
}

QRect CUIODListCtrl::GetItemRect(int item) const
{
    if (item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return {};
    if (m_stack->currentWidget() == m_tree) {
        const QRect first = m_tree->visualRect(m_model->index(item, 0));
        if (!first.isValid())
            return {};
        const QHeaderView* header = m_tree->header();
        // The row spans all columns, including parts scrolled out of sight: its left edge may be
        // negative and its width is the header's full length.
        return QRect(ViewportToList(QPoint(-header->offset(), first.top())), QSize(header->length(), first.height()));
    }
    const QRect r = m_iconView->visualRect(m_model->index(item, 0));
    return r.isValid() ? QRect(ViewportToList(r.topLeft()), r.size()) : QRect();
}

QRect CUIODListCtrl::GetSubItemRect(int item, int column) const
{
    if (item < 0 || item >= GetItemCount() || column < 0 || column >= m_model->columnCount())
        return {};
    const QRect r = CellRectInViewport(item, column);
    return r.isValid() ? QRect(ViewportToList(r.topLeft()), r.size()) : QRect();
}

QRect CUIODListCtrl::CellRectInViewport(int item, int column) const
{
    return m_tree->visualRect(m_model->index(item, column));
}

int CUIODListCtrl::GetTopIndex() const
{
    // The scroll bar's value is a row number only because the constructor chose scrolling per
    // item.
    return m_tree->verticalScrollBar()->value();
}

int CUIODListCtrl::GetCountPerPage() const
{
    // Both limits guard small values: a measured height of 0 cannot divide, and a very low window
    // still has a page of 1. With 405 pixels and rows of 20 the result is 20.
    return std::max(1, m_tree->viewport()->height() / std::max(1, MeasureItem()));
}

void CUIODListCtrl::RedrawCell(int item, int column)
{
    // Nothing is lost by skipping this, because switching updates on again in SetRedraw repaints
    // the views.
    if (m_redrawOff != 0)
        return;
    // In the details view a cell's text or picture is drawn again in its column only (down the whole view: the
    // column's place is exact, the row's is the tree's). A group row spans the columns, and the multi-line view
    // writes across them under each row: those draw the view again.
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    const QHeaderView* header = m_tree->header();
    if (m_stack->currentWidget() != m_tree || IsMultiLineView() || !record || record->m_groupRow || column < 0 ||
        column >= header->count() || header->isSectionHidden(column)) {
        GetActiveViewport()->update();
        return;
    }
    QWidget* viewport = m_tree->viewport();
    viewport->update(header->sectionViewportPosition(column), 0, header->sectionSize(column), viewport->height());
}

bool CUIODListCtrl::RedrawItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    // The icon view is also told through the model that the row changed, even while redraw is off;
    // the repaint below waits for redraw.
    if (m_stack->currentWidget() == m_iconView)
        m_model->RowChanged(item);
    if (m_redrawOff == 0)
        GetActiveViewport()->update();
    return true;
}

void CUIODListCtrl::RedrawSelection()
{
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetRedraw(bool on)
{
    // Calls nest: two with false give 2, the first true gives 1 and drawing stays off, the second
    // gives 0 and turns it on. A surplus true stops at 0, so it cannot cancel a later false.
    m_redrawOff = std::max(0, m_redrawOff + (on ? -1 : 1));
    const bool enabled = m_redrawOff == 0;
    if (enabled) {
        m_fillColors.reset();
        m_records.DeleteLeft();
    }
    m_tree->setUpdatesEnabled(enabled);
    m_iconView->setUpdatesEnabled(enabled);
    // The model is switched together with the views, so it holds back for as long as they do not
    // paint.
    m_model->SetHoldingBack(!enabled);
}

QWidget* CUIODListCtrl::GetActiveViewport() const
{
    return m_stack->currentWidget() == m_tree ? m_tree->viewport() : m_iconView->viewport();
}

QHeaderView* CUIODListCtrl::GetHeader() const
{
    return m_tree->header();
}

// ---------------------------------------------------------------------------------------------------------------
// Images

CUIODListCtrl::IconResolver CUIODListCtrl::SetIconResolver(IconResolver resolver)
{
    // This goes to the CListImages class and not to m_images, so the resolver is not private to
    // this list.
    return CListImages::SetIconResolver(std::move(resolver));
}

void CUIODListCtrl::CreateImageLists()
{
    m_images.CreateImageLists();
}

void CUIODListCtrl::UseSystemImageLists()
{
    // The switch works once and in one direction; later calls return here.
    if (m_systemImageLists)
        return;
    m_systemImageLists = true;
    m_images.EnsureImageLists();
}

int CUIODListCtrl::AddIcon(const QIcon& small, const QIcon& large, int)
{
    return m_images.AddIcon(small, large);
}

int CUIODListCtrl::AddBitmap(const QPixmap& bitmap, COLORREF mask)
{
    return m_images.AddBitmap(bitmap, mask);
}

int CUIODListCtrl::AddBitmapFile(const QString& path, COLORREF mask)
{
    return m_images.AddBitmapFile(path, mask);
}

int CUIODListCtrl::AddImageFile(const QString& path)
{
    return m_images.AddImageFile(path, GetSysColor(COLOR_WINDOW));
}

int CUIODListCtrl::LoadIconResource(int iconId)
{
    return m_images.LoadIconResource(iconId);
}

int CUIODListCtrl::GetIconIndex(int iconId)
{
    // Resource 0 stands for index 0 and loads nothing.
    return iconId == 0 ? 0 : LoadIconResource(iconId);
}

void CUIODListCtrl::AddStateBitmap(const QPixmap& bitmap, COLORREF mask)
{
    m_images.AddStateBitmap(bitmap, mask);
}

int CUIODListCtrl::AddStateIcon(const QIcon& icon)
{
    return m_images.AddStateIcon(icon);
}

int CUIODListCtrl::AddStateIconResource(int iconId)
{
    const QIcon icon = CListImages::ResolveIcon(iconId);
    // An icon that cannot be resolved adds nothing and gives 0, unlike AddIcon of the combo box,
    // which answers -1.
    return icon.isNull() ? 0 : AddStateIcon(icon);
}

int CUIODListCtrl::GetFileIconIndex(const QString& path, QString* typeName)
{
    // File and shell lookups take the same path into m_images, so a change in GetShellIconIndex
    // affects both.
    return GetShellIconIndex(path, typeName);
}

int CUIODListCtrl::GetShellIconIndex(const QString& path, QString* typeName)
{
    return m_images.AddFileTypeIcon(path, typeName);
}
