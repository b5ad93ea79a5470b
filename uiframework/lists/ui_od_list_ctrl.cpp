#include "uiframework/lists/ui_od_list_ctrl.h"

#include <algorithm>
#include <unordered_map>

#include <QtCore/QMimeData>
#include <QtCore/QSet>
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

namespace {

// Cell texts start this far in; an image before the text is followed by this gap.
constexpr int kTextIndent = 6;
constexpr int kImageGap = 2;
constexpr int kMinImageCellWidth = 15;
constexpr int kMinAutoWidth = 10;
constexpr int kMaxTipValueLength = 259;
constexpr COLORREF kGroupLineFrom = 0x00FF0000; // blue
constexpr COLORREF kGroupLineTo = 0x00FFFFFF;
constexpr COLORREF kSelectedLinkColor = 0x000000FF; // red
constexpr COLORREF kLinkColor = 0x00FF0000;         // blue

QColor Q(COLORREF color)
{
    return ColorRefToQColor(color);
}

Qt::Alignment HorizontalAlignment(int format)
{
    switch (format) {
    case LVCFMT_RIGHT: return Qt::AlignRight;
    case LVCFMT_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The record's per-cell part, if it has one: the records of text items answer without a cast (a regrouping asks
// every row).
CUIListCtrlData* ListRecordOf(CBaseUIListCtrlData* record)
{
    if (CUIStrListCtrlData* text = record->AsStrRecord())
        return text;
    return dynamic_cast<CUIListCtrlData*>(record);
}

bool IsPermutation(const std::vector<int>& order, size_t n)
{
    if (order.size() != n)
        return false;
    std::vector<bool> seen(n, false);
    for (const int c : order) {
        if (c < 0 || size_t(c) >= n || seen[size_t(c)])
            return false;
        seen[size_t(c)] = true;
    }
    return true;
}

} // namespace

struct CUIODListCtrl::CSavedSelection
{
    std::vector<const CBaseUIListCtrlData*> selected;
    const CBaseUIListCtrlData* current = nullptr;
    const CBaseUIListCtrlData* top = nullptr;
};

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
    m_tree->setItemDelegate(m_delegate);
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_iconView = new QListView(this);
    m_iconView->setModel(m_model);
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
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // A width the user dragged is recorded and saved once the drag settles.
        if (!m_columnWidthsPending && m_columnSizing && m_tree->header()->underMouse()) {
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
    OnDestroy();
    DestroyTarget();
    m_model->RemoveAllRows();
    DeleteAllRecords();
}

void CUIODListCtrl::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Editors report to the list when they end: they go first, while the list is whole.
    delete m_inPlaceEditor.data();
    delete m_filterDropDown.data();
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
    m_style &= ~LVS_EDITLABELS;
}

void CUIODListCtrl::SetEditLabels(bool on)
{
    ModifyStyle(on ? 0 : LVS_EDITLABELS, on ? LVS_EDITLABELS : 0);
}

void CUIODListCtrl::SetMultiSelect(bool on)
{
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
    m_sortAscending = ascending;
    if (showArrow)
        SetSortArrow(m_sortColumn, ascending);
}

void CUIODListCtrl::SetExtendedStyleBits(int bits, bool on)
{
    m_extendedStyle = on ? m_extendedStyle | bits : m_extendedStyle & ~bits;
    ApplyExtendedStyle();
}

void CUIODListCtrl::SetFullRowSelection(bool on)
{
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
    m_style = (m_style & ~remove) | add;
}

void CUIODListCtrl::ApplyExtendedStyle()
{
    m_tree->header()->setSectionsMovable(m_extendedStyle & LVS_EX_HEADERDRAGDROP);
    m_tree->header()->setFirstSectionMovable(true);
    m_tree->setMouseTracking(m_extendedStyle & LVS_EX_TRACKSELECT);
    GetActiveViewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and columns

void CUIODListCtrl::InitControl()
{
    if (m_initialised)
        return;
    m_initialised = true;
    LoadState();
    if (m_toolTipsOn)
        m_toolTips->CreatePopup();
    SetListFont(GetUIVisualSettings().m_normalFont);
    ApplyStoredFont();
    if (m_storedExtendedStyle != 0)
        m_extendedStyle = m_storedExtendedStyle;
    else
        m_extendedStyle &= ~LVS_EX_GRIDLINES;
    m_style |= LVS_EDITLABELS | LVS_SHOWSELALWAYS;
    // The stored view comes back with the list; the pseudo views are entered by their commands.
    const bool pseudo = m_storedViewType == kViewMultiLineReport || m_storedViewType == kViewThumbnailCells;
    m_view = m_stateSaving && !pseudo ? (m_storedViewType & LVS_TYPEMASK) : kViewDetails;
    ApplyView();
    ApplyExtendedStyle();
    m_hoverTimer.start();
}

int CUIODListCtrl::SetColumnsNoIcons(const QString& headings, const QString& profileName)
{
    return SetColumns({}, headings, profileName);
}

int CUIODListCtrl::SetColumnsOneIcon(int iconId, const QString& headings, const QString& profileName)
{
    return SetColumns({iconId}, headings, profileName);
}

int CUIODListCtrl::SetColumns(const std::vector<int>& iconIds, const QString& headings, const QString& profileName)
{
    const bool hadSection = !m_profileSection.isEmpty();
    if (!profileName.isEmpty())
        SetProfileSection(profileName, true);
    if (!m_columns.empty()) {
        if (headings == m_headings)
            return GetColumnCount();
        DeleteAllColumns();
    }
    QString text = headings;
    if (!m_profileSection.isEmpty()) {
        LoadState();
        if (!m_headings.isEmpty())
            text = m_headings;
    }
    for (const int id : iconIds)
        if (id != 0)
            LoadIconResource(id);
    m_headings.clear();
    const QStringList pieces = text.left(kMaxHeadingsLength).split(u'|');
    for (const QString& heading : pieces) {
        const int column = GetColumnCount();
        m_model->InsertColumn(column, heading, LVCFMT_LEFT);
        auto record = std::make_unique<CUIODListColumn>();
        record->m_subItem = column;
        record->m_width = -1;
        m_columns.push_back(std::move(record));
        if (!m_headings.isEmpty())
            m_headings += u'|';
        m_headings += heading;
    }
    // The stored widths and order are read once the column records exist, so they apply to these columns.
    m_columnOrder.clear();
    if (!m_profileSection.isEmpty())
        LoadState();
    if (!m_columnOrder.empty())
        SetColumnOrderArray(m_columnOrder);
    if (!m_keepWidths)
        ApplyStoredWidths(true);
    RecordActualWidths();
    for (auto& column : m_columns)
        column->m_type = kColumnText;
    if (!profileName.isEmpty() || hadSection) {
        SaveState();
        LoadState();
    }
    return GetColumnCount();
}

int CUIODListCtrl::AddColumn(const QString& heading, int format, int width, int subItem)
{
    const int existing = FindHeading(heading);
    if (existing >= 0)
        return existing;
    const int column = GetColumnCount();
    m_model->InsertColumn(column, heading, format);
    auto record = std::make_unique<CUIODListColumn>();
    record->m_subItem = subItem;
    record->m_format = format;
    m_columns.push_back(std::move(record));
    if (!m_headings.isEmpty())
        m_headings += u'|';
    m_headings += heading;
    SetColumnWidth(column, width == -1 ? LVSCW_AUTOSIZE_USEHEADER : width);
    // The width the column was given is its recorded width: a new column is shown, not hidden.
    m_columns.back()->m_width = GetColumnWidth(column);
    return column;
}

void CUIODListCtrl::AddColumns(const std::vector<CListColumnDef>& definitions)
{
    for (const CListColumnDef& def : definitions) {
        if (def.heading.isEmpty())
            break;
        const int column = AddColumn(def.heading, LVCFMT_LEFT, def.width, def.subItem);
        SetColumnType(column, def.type);
    }
}

void CUIODListCtrl::DeleteAllColumns()
{
    DeleteAllItems();
    m_model->RemoveAllColumns();
    m_columns.clear();
    DeleteAllRecords();
}

CUIODListColumn* CUIODListCtrl::GetColumnRecord(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[size_t(column)].get() : nullptr;
}

int CUIODListCtrl::GetColumnType(int column) const
{
    const CUIODListColumn* record = GetColumnRecord(column);
    return record ? record->m_type : 0;
}

void CUIODListCtrl::SetColumnType(int column, int type)
{
    CUIODListColumn* record = GetColumnRecord(column);
    if (!record)
        return;
    record->m_type = type;
    if (type == kColumnStateIcon)
        SetColumnWidth(column, kStateIconColumnWidth);
}

void CUIODListCtrl::SetColumnFormat(int column, int format)
{
    if (CUIODListColumn* record = GetColumnRecord(column)) {
        record->m_format = format;
        m_model->SetFormat(column, format);
    }
}

void CUIODListCtrl::SetColumnEditorKind(int column, int kind)
{
    if (CUIODListColumn* record = GetColumnRecord(column))
        record->m_editorKind = kind;
}

void CUIODListCtrl::SetColumnGroupRanges(int column, int low, int medium, int high)
{
    if (CUIODListColumn* record = GetColumnRecord(column)) {
        record->m_low = low;
        record->m_medium = medium;
        record->m_high = high;
    }
}

void CUIODListCtrl::SetColumnGroupNames(int column, const QString& low, const QString& medium, const QString& high)
{
    CUIODListColumn* record = GetColumnRecord(column);
    if (!record)
        return;
    if (!low.isEmpty()) {
        record->m_lowName = low;
        record->m_mediumName = medium;
    }
    if (!high.isEmpty())
        record->m_highName = high;
}

void CUIODListCtrl::SetColumnGroupRange(int column, const QString& name, int from, int to)
{
    SetColumnGroupRange(column, name, double(from), double(to));
}

void CUIODListCtrl::SetColumnGroupRange(int column, const QString& name, double from, double to)
{
    CGroupInfoDouble& range = m_groupRanges[column];
    range.m_name = name;
    range.m_from = from;
    range.m_to = to;
}

const CGroupInfoDouble* CUIODListCtrl::GetColumnGroupRange(int column) const
{
    const auto found = m_groupRanges.find(column);
    return found == m_groupRanges.end() ? nullptr : &found->second;
}

// Whole headings only: "Name" is not found inside "Station Name", so a list can hold both.
int CUIODListCtrl::FindHeading(const QString& text) const
{
    if (text.isEmpty() || m_headings.isEmpty())
        return -1;
    const QStringList headings = m_headings.split(u'|');
    for (int i = 0; i < headings.size(); ++i)
        if (headings[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CUIODListCtrl::SetHeaderText(int column, const QString& text)
{
    m_model->SetHeading(column, text);
}

int CUIODListCtrl::GetHeaderItemText(int column, QString& text) const
{
    text = m_model->GetHeading(column);
    return GetColumnWidth(column);
}

int CUIODListCtrl::GetColumnWidth(int column) const
{
    const QHeaderView* header = m_tree->header();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return 0;
    return header->sectionSize(column);
}

int CUIODListCtrl::GetStoredColumnWidth(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return -1;
    return m_columns[size_t(column)]->m_width;
}

void CUIODListCtrl::SetColumnWidth(int column, int width)
{
    QHeaderView* header = m_tree->header();
    if (column < 0 || column >= header->count())
        return;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = AutoSizeWidth(column, width == LVSCW_AUTOSIZE_USEHEADER);
    const bool pending = std::exchange(m_columnWidthsPending, true); // not a drag of the user's
    if (width <= 0) {
        header->setSectionHidden(column, true);
    } else {
        header->setSectionHidden(column, false);
        header->resizeSection(column, width);
    }
    m_columnWidthsPending = pending;
}

int CUIODListCtrl::AutoSizeWidth(int column, bool useHeader) const
{
    int width = static_cast<const QAbstractItemView*>(m_tree)->sizeHintForColumn(column);
    if (useHeader)
        width = std::max(width, m_tree->header()->sectionSizeHint(column));
    return std::max(width, kMinAutoWidth);
}

bool CUIODListCtrl::IsColumnHidden(int column) const
{
    const CUIODListColumn* record = GetColumnRecord(column);
    return record && record->m_width == 0;
}

std::vector<int> CUIODListCtrl::GetColumnOrderArray() const
{
    const QHeaderView* header = m_tree->header();
    std::vector<int> order(size_t(header->count()));
    for (int visual = 0; visual < header->count(); ++visual)
        order[size_t(visual)] = header->logicalIndex(visual);
    return order;
}

void CUIODListCtrl::SetColumnOrderArray(const std::vector<int>& wanted)
{
    const std::vector<int> order = wanted; // the header's moves below rewrite m_columnOrder, which may be `wanted`
    QHeaderView* header = m_tree->header();
    // A stored order that is not one of these columns (another version of the list, a damaged profile) is left.
    if (!IsPermutation(order, size_t(header->count())))
        return;
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
    m_columnOrder = order;
}

void CUIODListCtrl::StoreColumnWidths(int column, win::WPARAM notify)
{
    m_columnWidthsPending = false;
    if (!m_columns.empty()) {
        if (column < 0)
            RecordActualWidths();
        else if (CUIODListColumn* record = GetColumnRecord(column))
            record->m_width = GetColumnWidth(column);
    }
    if (notify != 0) {
        if (win::HWND parent = HwndOf(parentWidget()))
            win::SendMessage(parent, UM_LIST_WIDTHS_STORED, notify, win::LPARAM(column));
        GetActiveViewport()->update();
    }
    SaveState();
}

void CUIODListCtrl::RecordActualWidths()
{
    for (int c = 0; c < GetColumnCount(); ++c)
        m_columns[size_t(c)]->m_width = GetColumnWidth(c);
}

// A positive recorded width is used as it stands, 0 keeps the column hidden; a column without a stored width
// gets an automatic width (or keeps the width it was defined with).
void CUIODListCtrl::ApplyStoredWidths(bool autoSizeMissing)
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int width = m_columns[size_t(c)]->m_width;
        if (width > 0 || width == 0)
            SetColumnWidth(c, width);
        else if (autoSizeMissing)
            SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CUIODListCtrl::RemoveHeaderImage(int column)
{
    m_model->SetHeaderImage(column, -1);
}

void CUIODListCtrl::SetHeaderImage(int column, int image)
{
    m_model->SetHeaderImage(column, image);
}

void CUIODListCtrl::SetSortArrow(int column, bool ascending)
{
    QHeaderView* header = m_tree->header();
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---------------------------------------------------------------------------------------------------------------
// Items

int CUIODListCtrl::GetItemCount() const
{
    return m_model->Count();
}

int CUIODListCtrl::GetRowCount() const
{
    return GetItemCount();
}

int CUIODListCtrl::InsertRecordAt(int index, std::unique_ptr<CBaseUIListCtrlData> record, int image)
{
    if (!record)
        return -1;
    const int count = GetItemCount();
    if (index < 0 || index > count)
        index = count;
    record->m_insertOrder = m_nextInsertOrder++;
    CBaseUIListCtrlData* raw = record.get();
    if (raw->m_groupRow)
        m_groupRecords.Add(std::move(record));
    else
        m_records.Add(std::move(record));
    m_model->InsertRow(index, raw);
    if (image != 0 && image != -1)
        m_imageInserted = true;
    return index;
}

int CUIODListCtrl::AddItem(int image, int index)
{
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
    if (view == kViewDetails || view == kViewMultiLineReport || view == kViewThumbnailCells) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int type = m_columns[size_t(c)]->m_type;
            if (type == kColumnCheckBox) {
                auto check = std::make_unique<CButtonColumnCtrl>();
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
    if (m_columns.empty())
        return 0;
    std::unique_ptr<CUIListCtrlData> record = CreateItemRecord(userData, GetItemCount());
    if (!record)
        return -1;
    record->m_itemImage = image;
    return InsertRecordAt(-1, std::move(record), image);
}

int CUIODListCtrl::InsertRecord(int index, std::unique_ptr<CBaseUIListCtrlData> record)
{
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
    if (m_recordsDeletedByTheNextFill && m_redrawOff > 0)
        m_records.DeleteAllLater();
    else
        m_records.DeleteAll();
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
    if (m_model->Count() > 0)
        m_model->RemoveAllRows();
    m_headings.clear();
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
// Cells

bool CUIODListCtrl::SetCellText(int item, int column, const QString& text, int kind)
{
    if (GetItemCount() == 0 || !GetColumnRecord(column))
        return false;
    CUIStrListCtrlData* record = GetStrRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    // Most texts are kept as given: no copy of them is made (a fill sets every cell of every item).
    QString formatted;
    const QString* value = &text;
    if (kind == kColumnNumber || kind == kColumnNumber2 || kind == kColumnDuration || kind == kColumnDuration2) {
        formatted = text;
        if (kind == kColumnNumber || kind == kColumnNumber2)
            FormatNumber(formatted);
        else
            FormatDuration(formatted);
        value = &formatted;
    }
    if (*record->FindText(column) == *value)
        return false;
    record->SetText(column, *value, record->GetHideText(column));
    RedrawCell(item, column);
    return true;
}

void CUIODListCtrl::SetCellInt(int item, int column, int value, int kind)
{
    SetCellText(item, column, QString::number(value), kind);
}

void CUIODListCtrl::SetCellDouble(int item, int column, double value, int kind)
{
    SetCellText(item, column, QString::number(value, 'g', 32), kind);
}

void CUIODListCtrl::SetCellDate(int item, int column, const QDateTime& date, int kind)
{
    // As the stored dates show themselves: the date, and the time when it is not midnight; a time alone on the
    // zero date.
    const QLocale locale = QLocale::system();
    QString text;
    if (date.date() != ZeroListDate().date())
        text = locale.toString(date.date(), QLocale::ShortFormat);
    if (date.time() != QTime(0, 0))
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + locale.toString(date.time(), QLocale::ShortFormat);
    if (text.isEmpty())
        text = locale.toString(date.date(), QLocale::ShortFormat);
    SetCellText(item, column, text, kind);
}

QString CUIODListCtrl::GetItemText(int item, int column) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    const QString* text = record ? GetCellString(item, column, record) : nullptr;
    return text ? *text : QString();
}

void CUIODListCtrl::GetRowText(int row, int column, QString& text) const
{
    text = GetItemText(row, column);
}

const QString* CUIODListCtrl::GetCellString(int, int column, const CBaseUIListCtrlData* record) const
{
    return record ? record->FindText(column) : nullptr;
}

QString CUIODListCtrl::CellText(int item, int column) const
{
    return GetItemText(item, column);
}

bool CUIODListCtrl::SetCellTextHidden(int item, int column, bool hidden)
{
    CUIStrListCtrlData* record = GetStrRecord(item);
    if (!record)
        return false;
    record->SetHideText(column, hidden);
    RedrawCell(item, column);
    return true;
}

void CUIODListCtrl::FormatNumber(QString& text) const
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const qsizetype point = text.indexOf(locale.decimalPoint());
    const int decimals = point < 0 ? 0 : int(text.size() - point - locale.decimalPoint().size());
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok)
        text = locale.toString(value, 'f', decimals);
}

// Minutes and two-digit seconds: 125 seconds are 2:05.
void CUIODListCtrl::FormatDuration(QString& text) const
{
    const bool real = text.contains(QLocale::system().decimalPoint());
    const std::uint32_t seconds =
        real ? std::uint32_t(std::int64_t(TextToDouble(text))) : std::uint32_t(TextToInt32(text));
    if (seconds == 0)
        return;
    text = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CUIODListCtrl::SetItemGreyed(int item, bool grey)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record)
        return;
    if (grey)
        record->SetTextColor(GetSysColor(COLOR_GRAYTEXT), -1);
    else if (IsCellGreyed(item))
        record->SetTextColor(GetSysColor(COLOR_MENUTEXT), -1);
    SetItemStrikeOut(item, grey, true);
}

bool CUIODListCtrl::IsCellGreyed(int item) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    return record && record->GetColumnCount() > 0 && record->GetTextColor(0) == GetSysColor(COLOR_GRAYTEXT);
}

void CUIODListCtrl::SetItemFont(int item, const std::optional<QFont>& font)
{
    if (font)
        SetCellFont(item, -1, font);
}

void CUIODListCtrl::SetCellFont(int item, int column, const std::optional<QFont>& font)
{
    if (CUIListCtrlData* record = GetItemRecord(item)) {
        if (column >= record->GetColumnCount())
            return;
        record->SetCellFont(column, font);
        RedrawItem(item);
    }
}

void CUIODListCtrl::SetItemBold(int item, bool on, bool redraw)
{
    SetCellBold(item, -1, on, redraw);
}

void CUIODListCtrl::SetCellBold(int item, int column, bool on, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetBold(m_boldFont, column, on);
    if (redraw)
        RedrawItem(item);
}

void CUIODListCtrl::SetItemStrikeOut(int item, bool on, bool redraw)
{
    SetCellStrikeOut(item, -1, on, redraw);
}

void CUIODListCtrl::SetCellStrikeOut(int item, int column, bool on, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetStrikeOut(m_strikeOutFont, column, on);
    if (redraw)
        RedrawItem(item);
}

COLORREF CUIODListCtrl::GetCellTextColor(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base))
        return record->IsColumn(column) ? record->GetTextColor(column) : m_textColor;
    return base && base->m_textColor != kAutomaticColor ? base->m_textColor : m_textColor;
}

COLORREF CUIODListCtrl::GetCellBackColor(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base))
        return record->IsColumn(column) ? record->GetBackColor(column) : m_bkColor;
    return base && base->m_backColor != kAutomaticColor ? base->m_backColor : m_bkColor;
}

void CUIODListCtrl::SetCellTextColor(int item, int column, COLORREF color)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetTextColor(color, column);
    RedrawItem(item);
}

void CUIODListCtrl::ResetCellTextColor(int item, int column)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->ResetTextColor(column);
    RedrawItem(item);
}

void CUIODListCtrl::SetItemBackColor(COLORREF color, int item)
{
    if (item == -1) {
        SetTextBkColor(color);
        return;
    }
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_backColor = color;
        RedrawItem(item);
    }
}

void CUIODListCtrl::SetCellIconMode(int item, int column, int mode)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column))
        record->SetIconMode(column, mode);
}

void CUIODListCtrl::SetCellIcon(int item, int column, int iconId, bool redraw)
{
    SetCellIconHandle(item, column, m_images.CellIcon(iconId), redraw);
}

void CUIODListCtrl::SetCellIconHandle(int item, int column, const QIcon& icon, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return;
    record->SetIcon(column, icon);
    if (redraw)
        RedrawItem(item);
}

void CUIODListCtrl::SetCellBitmap(int item, int column, const QPixmap& bitmap)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return;
    record->SetBitmap(column, bitmap);
    RedrawItem(item);
}

QPixmap CUIODListCtrl::GetCellBitmap(int item, int column) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    return record && record->IsColumn(column) ? record->GetBitmap(column) : QPixmap();
}

void CUIODListCtrl::StoreCellPicture(int item, int column, const QPixmap& picture)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column))
        record->SetPicture(column, picture);
}

bool CUIODListCtrl::SetCellPicture(int item, int column, const QString& path)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column) || !record->SetPictureFile(column, path))
        return false;
    if (GetColumnType(column) != kColumnThumbnail) {
        const QSize size = record->GetPicture(column).size();
        SetupThumbnailColumn(column, size.width(), size.height());
    }
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::SetCellFileThumbnail(int item, int column, const QString& path, bool report)
{
    if (GetColumnType(column) != kColumnThumbnail)
        SetupThumbnailColumn(column, 0, 0);
    const QPixmap thumbnail = GetFileThumbnail(path, m_thumbCellWidth, m_thumbCellHeight, report);
    if (!thumbnail.isNull())
        SetCellBitmap(item, column, thumbnail);
}

bool CUIODListCtrl::CellHasImage(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    if (!base)
        return false;
    if (column == 0 && base->m_itemPicture)
        return true;
    const auto* record = dynamic_cast<const CUIListCtrlData*>(base);
    return record && record->IsColumn(column) && record->HasImage(column);
}

bool CUIODListCtrl::SetItemHtmlText(int item, const QString& text)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record)
        return false;
    record->SetHtmlText(text);
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::SetItemToolTip(int item, const QString& text)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item))
        record->SetToolTip(text);
}

int CUIODListCtrl::GetItemImage(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record)
        return -1;
    return m_thumbnailView && record->m_thumbnailImage >= 0 ? record->m_thumbnailImage : record->m_itemImage;
}

void CUIODListCtrl::SetItemImage(int item, int image)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_itemImage = image;
        m_model->RowChanged(item);
    }
}

void CUIODListCtrl::SetItemOverlay(int item, int image)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_overlayImage = image;
        RedrawItem(item);
    }
}

void CUIODListCtrl::CheckAllItems(bool check)
{
    for (CBaseUIListCtrlData* record : m_model->Rows())
        record->m_stateImage = check ? 2 : 1;
    GetActiveViewport()->update();
}

bool CUIODListCtrl::GetItemCheck(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    return record && record->m_stateImage == 2;
}

void CUIODListCtrl::SetItemCheck(int item, bool check)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_stateImage = check ? 2 : 1;
        RedrawItem(item);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Renderers

void CUIODListCtrl::AttachCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer, int heightLimit)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return;
    QRect cell = GetSubItemRect(item, column);
    if (heightLimit > 0 && heightLimit < cell.height())
        cell.setHeight(heightLimit);
    record->SetRenderer(this, cell, std::move(renderer), column);
}

bool CUIODListCtrl::SetCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer)
{
    if (!GetItemRecord(item))
        return false;
    AttachCellRenderer(item, column, std::move(renderer), 0);
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::RemoveCellRenderer(int item, int column)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column)) {
        record->RemoveRenderer(column);
        RedrawItem(item);
    }
}

bool CUIODListCtrl::SetCellIconImage(int item, int column, int image)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    if (!record->GetRenderer(column))
        AttachCellRenderer(item, column, std::make_unique<CIconColumnCtrl>(), 0);
    if (auto* icon = dynamic_cast<CIconColumnCtrl*>(record->GetRenderer(column)))
        icon->SetImage(image);
    RedrawItem(item);
    return true;
}

bool CUIODListCtrl::SetCellThumbnail(int item, int column, int image)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    if (!record->GetRenderer(column))
        AttachCellRenderer(item, column, std::make_unique<CThumbnailColumnCtrl>(), 0);
    if (auto* icon = dynamic_cast<CIconColumnCtrl*>(record->GetRenderer(column)))
        icon->SetImage(image);
    RedrawItem(item);
    return true;
}

int CUIODListCtrl::GetCellImage(int item, int column) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return -1;
    const auto* icon = dynamic_cast<const CIconColumnCtrl*>(record->GetRenderer(column));
    return icon ? icon->GetImage() : -1;
}

void CUIODListCtrl::AddCheckBoxCell(int item, int column, bool ticked)
{
    const int view = GetViewType();
    if ((view != kViewDetails && view != kViewMultiLineReport && view != kViewThumbnailCells) || !GetItemRecord(item))
        return;
    auto check = std::make_unique<CButtonColumnCtrl>();
    check->SetCheck(ticked);
    AttachCellRenderer(item, column, std::move(check), 0);
    SetColumnType(column, kColumnCheckBox);
}

void CUIODListCtrl::AddButtonCell(int item, int column)
{
    const int view = GetViewType();
    if ((view != kViewDetails && view != kViewMultiLineReport && view != kViewThumbnailCells) || !GetItemRecord(item))
        return;
    AttachCellRenderer(item, column, std::make_unique<CButtonColumnCtrl>(), 0);
    SetColumnType(column, kColumnButton);
}

bool CUIODListCtrl::GetCellCheck(int item, int column) const
{
    if (!IsCheckBoxColumn(column))
        return false;
    const CUIListCtrlData* record = GetItemRecord(item);
    const auto* button = record && record->IsColumn(column)
        ? dynamic_cast<const CButtonColumnCtrl*>(record->GetRenderer(column))
        : nullptr;
    return button && button->GetCheck();
}

void CUIODListCtrl::SetCellCheck(int item, int column, bool ticked)
{
    if (!IsCheckBoxColumn(column))
        return;
    CUIListCtrlData* record = GetItemRecord(item);
    auto* button =
        record && record->IsColumn(column) ? dynamic_cast<CButtonColumnCtrl*>(record->GetRenderer(column)) : nullptr;
    if (!button)
        return;
    button->SetCheck(ticked);
    RedrawCell(item, column);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection, hit tests, redraw

bool CUIODListCtrl::HasFocus() const
{
    return m_tree->hasFocus() || m_iconView->hasFocus();
}

bool CUIODListCtrl::IsItemSelected(int item) const
{
    if (item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return false;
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
        const int candidate = std::max(range.top(), after + 1);
        if (candidate <= range.bottom() && (best < 0 || candidate < best))
            best = candidate;
    }
    return best;
}

int CUIODListCtrl::GetSelectedCount() const
{
    QSet<int> rows;
    for (const QItemSelectionRange& range : m_tree->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    return int(rows.size());
}

int CUIODListCtrl::SelectItem(int item)
{
    if (GetItemCount() == 0 || item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return -1;
    QItemSelectionModel* selection = m_tree->selectionModel();
    const QModelIndex index = m_model->index(item, 0);
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return 1;
}

void CUIODListCtrl::EnsureItemVisible(int item, bool partialOk)
{
    if (item < 0 || item >= GetItemCount() || m_model->columnCount() == 0)
        return;
    auto* view = m_stack->currentWidget() == m_tree ? static_cast<QAbstractItemView*>(m_tree) : m_iconView;
    view->scrollTo(m_model->index(item, 0),
                   partialOk ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtCenter);
}

QPoint CUIODListCtrl::ViewportToList(const QPoint& p) const
{
    return GetActiveViewport()->mapTo(this, p);
}

QPoint CUIODListCtrl::ListToViewport(const QPoint& p) const
{
    return GetActiveViewport()->mapFrom(this, p);
}

int CUIODListCtrl::SubItemHitTest(const QPoint& point, int* column) const
{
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
    const int last = std::min(GetItemCount() - 1, top + GetCountPerPage());
    const QHeaderView* header = m_tree->header();
    for (int row = std::max(0, top); row <= last; ++row) {
        const QRect bounds = m_tree->visualRect(m_model->index(row, 0));
        if (at.y() < bounds.top() || at.y() > bounds.bottom())
            continue;
        int left = -header->offset();
        for (const int c : GetColumnOrderArray()) {
            const int width = GetColumnWidth(c);
            if (width > 0 && at.x() >= left && at.x() <= left + width) {
                if (column)
                    *column = c;
                if (rect) {
                    const int right = std::min(left + width, m_tree->viewport()->width());
                    *rect = QRect(ViewportToList(QPoint(left, bounds.top())),
                                  ViewportToList(QPoint(right - 1, bounds.bottom())));
                }
                return row;
            }
            left += width;
        }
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
    return m_tree->verticalScrollBar()->value();
}

int CUIODListCtrl::GetCountPerPage() const
{
    return std::max(1, m_tree->viewport()->height() / std::max(1, MeasureItem()));
}

void CUIODListCtrl::RedrawCell(int, int)
{
    if (m_redrawOff == 0)
        GetActiveViewport()->update();
}

bool CUIODListCtrl::RedrawItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return false;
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
    m_redrawOff = std::max(0, m_redrawOff + (on ? -1 : 1));
    const bool enabled = m_redrawOff == 0;
    if (enabled) {
        m_fillColors.reset();
        m_records.DeleteLeft();
    }
    m_tree->setUpdatesEnabled(enabled);
    m_iconView->setUpdatesEnabled(enabled);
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
    return CListImages::SetIconResolver(std::move(resolver));
}

void CUIODListCtrl::CreateImageLists()
{
    m_images.CreateImageLists();
}

void CUIODListCtrl::UseSystemImageLists()
{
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
    return icon.isNull() ? 0 : AddStateIcon(icon);
}

int CUIODListCtrl::GetFileIconIndex(const QString& path, QString* typeName)
{
    return GetShellIconIndex(path, typeName);
}

int CUIODListCtrl::GetShellIconIndex(const QString& path, QString* typeName)
{
    return m_images.AddFileTypeIcon(path, typeName);
}

// ---------------------------------------------------------------------------------------------------------------
// Fonts and colours

void CUIODListCtrl::SetListFont(const QFont& font)
{
    setFont(font);
    m_tree->setFont(font);
    m_iconView->setFont(font);
    m_baseFont = font;
    RebuildFonts();
}

void CUIODListCtrl::RebuildFonts()
{
    m_boldFont = m_baseFont;
    m_boldFont.setWeight(QFont::Bold);
    m_groupFont = m_boldFont;
    m_italicFont = m_baseFont;
    m_italicFont.setWeight(QFont::Normal);
    m_italicFont.setItalic(true);
    m_strikeOutFont = m_baseFont;
    m_strikeOutFont.setWeight(QFont::Normal);
    m_strikeOutFont.setItalic(false);
    m_strikeOutFont.setStrikeOut(true);
    RemeasureRows();
}

// The font stored with the list's state is the list's font: it comes back with the list.
void CUIODListCtrl::ApplyStoredFont()
{
    if (m_storedFont && *m_storedFont != m_baseFont)
        SetListFont(*m_storedFont);
}

QFont CUIODListCtrl::CellFont(int item, int column) const
{
    if (IsMultiLineView())
        return m_boldFont;
    const CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column))
        if (const std::optional<QFont> own = record->GetCellFont(column))
            return *own;
    return m_baseFont;
}

void CUIODListCtrl::SetAlternateRowColors(COLORREF a, COLORREF b, bool redraw)
{
    m_altColorA = a;
    m_altColorB = b;
    ApplyAlternateColors();
    if (redraw)
        GetActiveViewport()->update();
}

// The pattern starts again under every group row.
void CUIODListCtrl::ApplyAlternateColors()
{
    int counter = 0;
    for (CBaseUIListCtrlData* base : m_model->Rows()) {
        if (base->m_groupRow) {
            counter = 0;
            continue;
        }
        const COLORREF color = counter++ % 2 == 0 ? m_altColorA : m_altColorB;
        if (auto* record = dynamic_cast<CUIListCtrlData*>(base))
            record->SetBackColor(color, -1);
        else
            base->m_backColor = color;
    }
}

void CUIODListCtrl::SetTextColor(COLORREF color)
{
    m_textColor = color;
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetBkColor(COLORREF color)
{
    m_bkColor = color;
    for (CBaseUIListCtrlData* base : m_model->Rows())
        if (auto* record = dynamic_cast<CUIListCtrlData*>(base))
            record->SetBackColor(color, -1);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, Q(color));
    m_tree->setPalette(palette);
    m_iconView->setPalette(palette);
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetTextBkColor(COLORREF color)
{
    m_textBkColor = color;
    GetActiveViewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

int CUIODListCtrl::MeasureItem() const
{
    if (IsMultiLineView() && m_reportRowHeight > 0)
        return m_reportRowHeight;
    if (IsThumbnailCellView() && m_thumbCellHeight > 0)
        return m_thumbCellHeight;
    const QFontMetrics metrics(m_baseFont);
    return std::max(GetUIVisualSettings().m_smallIconHeight + 2, metrics.height() + metrics.leading());
}

void CUIODListCtrl::RemeasureRows()
{
    if (m_tree) {
        m_tree->doItemsLayout();
        m_tree->viewport()->update();
    }
}

bool CUIODListCtrl::GetItemDrawState(int item, bool* selected, bool* focused) const
{
    const bool hasFocus = HasFocus();
    const bool isSelected = IsItemSelected(item) && (hasFocus || (m_style & LVS_SHOWSELALWAYS));
    if (focused)
        *focused = hasFocus;
    if (selected)
        *selected = isSelected;
    return isSelected;
}

void CUIODListCtrl::GetStateColors(int item, int column, bool selected, bool focused, COLORREF* text,
                                   COLORREF* fill) const
{
    if (selected) {
        *text = focused ? m_highlightTextColor : m_textColor;
        *fill = focused ? m_highlightColor : m_inactiveSelectionColor;
    } else {
        *text = GetCellTextColor(item, column);
        *fill = GetCellBackColor(item, column);
    }
}

void CUIODListCtrl::GetCellColors(int item, int column, COLORREF* text, COLORREF* fill) const
{
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    if (!selected) {
        *text = GetCellTextColor(item, column);
        *fill = GetCellBackColor(item, column);
        return;
    }
    if (!(IsFullRowSelect() || m_pseudoView != 0 || column == 0))
        return;
    if (focused) {
        *text = m_highlightTextColor;
        *fill = m_highlightColor;
    } else if (m_style & LVS_SHOWSELALWAYS) {
        *text = m_textColor;
        *fill = m_inactiveSelectionColor;
    }
}

void CUIODListCtrl::PaintRow(QPainter& painter, const QRect& rowRect, int item)
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record)
        return;
    const QHeaderView* header = m_tree->header();
    const QRect full(-header->offset(), rowRect.top(), std::max(header->length(), rowRect.width()), rowRect.height());
    if (record->m_groupRow) {
        painter.fillRect(full, Q(m_bkColor));
        painter.setFont(m_groupFont);
        painter.setPen(Q(m_textColor));
        painter.drawText(full.adjusted(kTextIndent, 0, 0, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         CellText(item, 0));
        DrawGroupRowLine(painter, full);
        return;
    }
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    if (selected && m_softSelection) {
        painter.fillRect(full, Q(m_bkColor));
        CUIColorScheme().DrawHighlight(painter, focused ? nullptr : m_tree, full.adjusted(0, 0, -1, -1));
    }
    const QRect visible = m_tree->viewport()->rect();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QRect cell(header->sectionViewportPosition(column), rowRect.top(), header->sectionSize(column),
                         rowRect.height());
        if (cell.right() < visible.left() || cell.left() > visible.right())
            continue;
        painter.save();
        painter.setClipRect(cell);
        PaintCell(painter, cell, item, column);
        painter.restore();
    }
    if (IsMultiLineView()) {
        DrawItemExtraHtml(painter, full, item, selected, focused);
        painter.setPen(Q(GetSysColor(COLOR_GRAYTEXT)));
        painter.drawLine(full.left(), full.bottom(), full.right(), full.bottom());
    } else if (m_extendedStyle & LVS_EX_GRIDLINES) {
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawLine(full.left(), full.bottom(), full.right(), full.bottom());
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column)) {
                const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
                painter.drawLine(x, full.top(), x, full.bottom());
            }
        }
    }
}

void CUIODListCtrl::PaintCell(QPainter& painter, const QRect& rect, int item, int column)
{
    if (DrawCellRenderer(painter, rect, item, column))
        return;
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    const bool html = m_allHtml || GetColumnType(column) == kColumnHtml;
    if (!(selected && m_softSelection) && m_pseudoView != 0) {
        if (CellHasImage(item, column) && column != 0) {
            FillRowBackground(painter, rect, item, column, selected, focused);
            DrawCellBackground(painter, rect, item, column, selected, focused, false);
            return;
        }
        if (html) {
            FillRowBackground(painter, rect, item, column, selected, focused);
            DrawCellHtml(painter, rect, item, column);
            return;
        }
    }
    DrawCellText(painter, rect, item, column, selected, true);
}

void CUIODListCtrl::DrawCellText(QPainter& painter, const QRect& rect, int item, int column, bool selected, bool centre)
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    const auto* record = dynamic_cast<const CUIListCtrlData*>(base);
    COLORREF text = GetCellTextColor(item, column);
    COLORREF fill = GetCellBackColor(item, column);
    if (selected && !m_softSelection)
        GetCellColors(item, column, &text, &fill);
    const bool selectionFill = selected && !m_softSelection && fill != GetCellBackColor(item, column);
    if (selectionFill || (!selected && fill != m_bkColor && fill != kAutomaticColor))
        painter.fillRect(rect, Q(fill));

    painter.save();
    painter.setFont(CellFont(item, column));
    painter.setPen(Q(text == kAutomaticColor ? m_textColor : text));
    int flags = Qt::TextSingleLine;
    if (IsThumbnailCellView())
        flags = Qt::TextWordWrap;
    const bool vcentre = centre && !IsThumbnailCellView();
    flags |= vcentre ? Qt::AlignVCenter : Qt::AlignTop;
    const CUIODListColumn* columnRecord = GetColumnRecord(column);
    flags |= HorizontalAlignment(columnRecord ? columnRecord->m_format : LVCFMT_LEFT);
    const int smallIcon = GetUIVisualSettings().m_smallIconWidth;

    QString value = CellText(item, column);
    if (GetColumnType(column) == kColumnHtml)
        value = HtmlToText(value);
    const auto* str = dynamic_cast<const CUIStrListCtrlData*>(base);
    const bool hidden = str && str->GetHideText(column);

    QRect area = rect;
    const bool ownImage = record && record->IsColumn(column) && record->HasImage(column);
    if (column != 0 || ownImage) {
        if (IsMultiLineView())
            area.setHeight(std::min(area.height(), GetUIVisualSettings().m_smallIconHeight + 2));
        const bool after = ownImage && record->GetIconMode(column) == 1;
        QRect textArea = area.adjusted(kTextIndent, 0, -2, 0);
        if (ownImage && !after) {
            DrawCellBackground(painter, area, item, column, selected, HasFocus(), false);
            textArea.setLeft(area.left() + smallIcon + kImageGap + 2);
        }
        if (!hidden)
            painter.drawText(textArea, flags,
                             painter.fontMetrics().elidedText(value, Qt::ElideRight, textArea.width()));
        if (ownImage && after) {
            const int textWidth = std::min(painter.fontMetrics().horizontalAdvance(value), textArea.width());
            QRect imageArea = area;
            imageArea.setLeft(textArea.left() + textWidth + kImageGap);
            DrawCellBackground(painter, imageArea, item, column, selected, HasFocus(), true);
        }
        painter.restore();
        return;
    }

    // Column 0: state image, item image with its overlay, then the label.
    int x = area.left() + kImageGap;
    if (base && base->m_stateImage > 0 && (m_extendedStyle & LVS_EX_CHECKBOXES)) {
        QStyleOptionButton box;
        box.rect = QRect(x, area.top() + (area.height() - smallIcon) / 2, smallIcon, smallIcon);
        box.state = QStyle::State_Enabled | (base->m_stateImage == 2 ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
        x += smallIcon + kImageGap;
    } else if (base && base->m_stateImage > 0 && m_images.State()) {
        const QPixmap state = m_images.State()->GetImage(base->m_stateImage - 1);
        painter.drawPixmap(x, area.top() + (area.height() - smallIcon) / 2, state);
        x += smallIcon + kImageGap;
    }
    const CListImageList* images = IsThumbnailCellView() ? m_images.Large() : m_images.Small();
    if (images && base && base->m_itemImage >= 0) {
        const QPixmap image = images->GetImage(base->m_itemImage);
        const QSize size = images->GetImageSize();
        const QPoint at(IsThumbnailCellView() ? x - 4 : x,
                        area.top() + (IsThumbnailCellView() ? 2 : (area.height() - size.height()) / 2));
        painter.drawPixmap(at, image);
        if (base->m_overlayImage >= 0)
            painter.drawPixmap(at, images->GetImage(base->m_overlayImage));
        if (selected && m_blendSelection) {
            QColor wash = Q(m_highlightColor);
            wash.setAlpha(128);
            painter.fillRect(QRect(at, size), wash);
        }
        x += size.width() + kImageGap;
    } else if (m_imageInserted && images) {
        x += images->GetImageSize().width() + kImageGap;
    }
    const QRect label(x + kImageGap, area.top(), area.right() - x - kImageGap, area.height());
    if (!hidden)
        painter.drawText(label, flags, painter.fontMetrics().elidedText(value, Qt::ElideRight, label.width()));
    painter.restore();
}

bool CUIODListCtrl::DrawCellBackground(QPainter& painter, const QRect& rect, int item, int column, bool selected,
                                       bool focused, bool)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (!CellHasImage(item, column) || !record || !record->IsColumn(column) || rect.width() <= kMinImageCellWidth)
        return false;
    if (selected && !m_softSelection)
        painter.fillRect(rect, Q(focused ? m_highlightColor : m_inactiveSelectionColor));
    const QSize small(GetUIVisualSettings().m_smallIconWidth, GetUIVisualSettings().m_smallIconHeight);
    const QIcon icon = record->GetIcon(column);
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(QPoint(rect.left(), rect.top() + (rect.height() - small.height()) / 2), small));
        return false;
    }
    const QPixmap bitmap = record->GetBitmap(column);
    if (!bitmap.isNull()) {
        const QSize size = bitmap.size().boundedTo(rect.size());
        painter.drawPixmap(QRect(rect.left() + (rect.width() - size.width()) / 2,
                                 rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height()),
                           bitmap, QRect(QPoint(0, 0), size));
        return true;
    }
    const QPixmap picture = record->GetPicture(column);
    if (!picture.isNull()) {
        const QSize size = picture.size().scaled(rect.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(rect.left() + (rect.width() - size.width()) / 2,
                                 rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height()),
                           picture);
        return true;
    }
    return false;
}

bool CUIODListCtrl::DrawCellRenderer(QPainter& painter, QRect rect, int item, int column)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    CUIODColumnCtrl* renderer = record && record->IsColumn(column) ? record->GetRenderer(column) : nullptr;
    if (!renderer)
        return false;
    bool selected = false;
    GetItemDrawState(item, &selected, nullptr);
    COLORREF text = GetCellTextColor(item, column);
    COLORREF fill = GetCellBackColor(item, column);
    GetCellColors(item, column, &text, &fill);
    if (renderer->Draw(this, item, column, painter, rect, CellText(item, column), Q(fill), Q(text), selected))
        return true;
    rect.setTop(rect.top() + renderer->GetRect().height());
    return false;
}

void CUIODListCtrl::DrawCellHtml(QPainter& painter, QRect rect, int item, int column)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (column == 0 && m_images.Small()) {
        const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
        if (base && base->m_itemImage >= 0) {
            painter.drawPixmap(rect.left() + kImageGap, rect.top() + 1, m_images.Small()->GetImage(base->m_itemImage));
            rect.setLeft(rect.left() + m_images.Small()->GetImageSize().width() + 2 * kImageGap);
        }
        rect.setHeight(std::min(rect.height(), MeasureItem()));
    }
    if (!m_htmlDrawer)
        m_htmlDrawer = CreateListHtmlDrawer();
    const COLORREF text = record && record->GetColumnCount() > 0 ? record->GetTextColor(0) : m_textColor;
    m_htmlDrawer->Draw(painter, CellText(item, column), rect.adjusted(kImageGap, 1, -kImageGap, 0),
                       CellFont(item, column), Q(text), {});
}

void CUIODListCtrl::FillRowBackground(QPainter& painter, const QRect& rect, int, int, bool selected, bool focused)
{
    if (selected)
        painter.fillRect(rect, Q(focused ? m_highlightColor : m_inactiveSelectionColor));
}

void CUIODListCtrl::DrawItemExtraHtml(QPainter& painter, const QRect& rowRect, int item, bool selected, bool)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->GetHtmlDrawer())
        return;
    const int firstLine = GetUIVisualSettings().m_smallIconHeight + 2;
    const int indent = (m_images.Small() ? m_images.Small()->GetImageSize().width() : 0) + 3 * kImageGap + kTextIndent;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect area(rowRect.left() + indent, rowRect.top() + firstLine,
                     std::min(rowRect.width(), m_tree->viewport()->width()) - indent - scrollBar,
                     rowRect.height() - firstLine - 2);
    COLORREF text = record->m_htmlTextColor != kAutomaticColor ? record->m_htmlTextColor : m_defaultCellTextColor;
    if (selected && !m_softSelection)
        text = m_highlightTextColor;
    const QFont font = record->GetOwnFont().value_or(m_baseFont);
    record->GetHtmlDrawer()->Draw(painter, record->GetHtmlText(), area, font, Q(text),
                                  Q(selected ? kSelectedLinkColor : kLinkColor));
}

void CUIODListCtrl::DrawGroupRowLine(QPainter& painter, const QRect& rowRect)
{
    FillGradient(painter, QRect(rowRect.left(), rowRect.bottom() - 1, rowRect.width(), 1), kGroupLineFrom,
                 kGroupLineTo);
}

void CUIODListCtrl::FillGradient(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to)
{
    constexpr int kBands = 255;
    const QColor a = Q(from);
    const QColor b = Q(to);
    for (int band = 0; band < kBands; ++band) {
        const int left = rect.left() + rect.width() * band / kBands;
        const int right = rect.left() + rect.width() * (band + 1) / kBands;
        if (right <= left)
            continue;
        const QColor color(a.red() + (b.red() - a.red()) * band / kBands,
                           a.green() + (b.green() - a.green()) * band / kBands,
                           a.blue() + (b.blue() - a.blue()) * band / kBands);
        painter.fillRect(QRect(left, rect.top(), right - left, rect.height()), color);
    }
}

void CUIODListCtrl::DrawGradientLine(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int steps)
{
    steps = std::min(steps, rect.width());
    if (steps <= 0)
        return;
    const QColor a = Q(from);
    const QColor b = Q(to);
    const int y = rect.bottom() - 2;
    for (int step = 0; step < steps; ++step) {
        const int left = rect.left() + rect.width() * step / steps;
        const int right = rect.left() + rect.width() * (step + 1) / steps;
        painter.setPen(QColor(a.red() + (b.red() - a.red()) * step / steps,
                              a.green() + (b.green() - a.green()) * step / steps,
                              a.blue() + (b.blue() - a.blue()) * step / steps));
        painter.drawLine(left, y, right - 1, y);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sorting

void CUIODListCtrl::OnColumnClick(int column)
{
    if (!m_sortingAllowed)
        return;
    if (column == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    m_sortColumn = column;
    SetSortArrow(column, m_sortAscending);
    CUIODListCtrlSortInfo info;
    info.m_list = this;
    info.m_fallbackColumn = m_fallbackSortColumn;
    info.m_fallbackType = GetColumnType(m_fallbackSortColumn);
    if (!m_groupsShown || m_groupColumn == -1) {
        info.m_primaryColumn = m_sortColumn;
        info.m_primaryType = GetColumnType(m_sortColumn);
        info.m_primaryAscending = m_sortAscending;
        info.m_secondaryAscending = m_sortAscending;
    } else {
        info.m_primaryColumn = m_groupColumn;
        info.m_primaryType = GetColumnType(m_groupColumn);
        info.m_primaryAscending = m_groupAscending;
        info.m_secondaryColumn = m_sortColumn;
        info.m_secondaryType = GetColumnType(m_sortColumn);
        info.m_secondaryAscending = m_sortAscending;
    }
    SortItems(GetCompareFunction(), info, false);
    EnsureItemVisible(GetFirstSelectedItem(), false);
}

void CUIODListCtrl::Resort()
{
    if (m_sortColumn == -1)
        m_sortColumn = 0;
    SetRedraw(false);
    CUIODListCtrlSortInfo info;
    info.m_list = this;
    info.m_fallbackColumn = m_fallbackSortColumn;
    info.m_fallbackType = GetColumnType(m_fallbackSortColumn);
    if (m_groupsShown && m_groupColumn != -1) {
        info.m_primaryColumn = m_groupColumn;
        info.m_primaryType = GetColumnType(m_groupColumn);
        info.m_primaryAscending = m_groupAscending;
        info.m_secondaryAscending = m_groupAscending;
        CUIODListCtrlSortInfo inside = info;
        inside.m_secondaryColumn = m_sortColumn;
        inside.m_secondaryType = GetColumnType(m_sortColumn);
        inside.m_secondaryAscending = m_sortAscending;
        SortIntoGroups(GetCompareFunction(), info, inside);
    } else {
        info.m_primaryColumn = m_sortColumn;
        info.m_primaryType = GetColumnType(m_sortColumn);
        info.m_primaryAscending = m_sortAscending;
        info.m_secondaryAscending = m_sortAscending;
        SortItems(GetCompareFunction(), info, true);
    }
    SetSortArrow(m_sortColumn, m_sortAscending);
    SetRedraw(true);
}

int CUIODListCtrl::CompareItems(const QString&, const QString&, const CUIODListCtrlSortInfo&) const
{
    return 0;
}

int CUIODListCtrl::CompareValues(const QString& a, const QString& b, int type, bool ascending,
                                 const CUIODColumnCtrl* ra, const CUIODColumnCtrl* rb,
                                 const CUIODListCtrlSortInfo& info) const
{
    int c = 0;
    if (type == kColumnCustom) {
        c = CompareItems(a, b, info);
    } else {
        auto image = [](const CUIODColumnCtrl* r) -> std::optional<int> {
            const auto* icon = dynamic_cast<const CIconColumnCtrl*>(r);
            return icon ? std::optional<int>(icon->GetImage()) : std::nullopt;
        };
        c = CListValueKey::Compare(CListValueKey::Make(a, type, image(ra)), CListValueKey::Make(b, type, image(rb)));
    }
    return ascending ? c : -c;
}

void CUIODListCtrl::SortItems(CompareFunction compare, const CUIODListCtrlSortInfo& info, bool regroup)
{
    SetRedraw(false);
    const bool wasShown = m_groupsShown;
    if (regroup)
        RemoveGroupRows();
    std::vector<CBaseUIListCtrlData*> rows = m_model->Rows();
    SortBetweenGroupRows(rows, compare, info);
    m_model->ReorderRows(std::move(rows));
    if (regroup && wasShown)
        BuildGroups();
    if (m_altColorA != kAutomaticColor && m_altColorB != kAutomaticColor)
        ApplyAlternateColors();
    SetRedraw(true);
}

void CUIODListCtrl::SortBetweenGroupRows(std::vector<CBaseUIListCtrlData*>& rows, CompareFunction compare,
                                         const CUIODListCtrlSortInfo& info) const
{
    // Group rows stay where their groups begin: the items are sorted between them, by one sorter that carries what
    // it learns of the columns from group to group.
    const CUIODListSorter sorter(*this);
    size_t begin = 0;
    for (size_t i = 0; i <= rows.size(); ++i) {
        if (i == rows.size() || rows[i]->m_groupRow) {
            if (i > begin)
                sorter.Sort(rows, begin, i, compare, info);
            begin = i + 1;
        }
    }
}

// What sorting with regrouping and then inside the groups does, on the rows alone: the views are reset once, where
// removing the old group rows, the sort, adding the new ones and the sort inside them each told them on its own.
void CUIODListCtrl::SortIntoGroups(CompareFunction compare, const CUIODListCtrlSortInfo& groupInfo,
                                   const CUIODListCtrlSortInfo& info)
{
    SetRedraw(false);
    std::vector<CBaseUIListCtrlData*> rows;
    rows.reserve(m_model->Rows().size());
    for (CBaseUIListCtrlData* record : m_model->Rows()) {
        if (record->m_groupRow)
            continue;
        if (CUIListCtrlData* data = ListRecordOf(record))
            data->m_groupId = 0;
        rows.push_back(record);
    }
    if (!rows.empty()) {
        // Only the group column's order matters here: the sort inside the groups below orders every tie again
        // (and totally), so the fallback column would make keys for nothing - on a column of few values, a key
        // for nearly every row.
        CUIODListCtrlSortInfo cutOrder = groupInfo;
        if (!compare)
            cutOrder.m_fallbackColumn = -1;
        CUIODListSorter(*this).Sort(rows, 0, rows.size(), compare, cutOrder);
    }
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> headers;
    std::vector<CBaseUIListCtrlData*> grouped = rows.empty() ? rows : WithGroupRows(rows, headers);
    SortBetweenGroupRows(grouped, compare, info);
    // The old group rows live on until the views have let go of them.
    const CSavedSelection saved = SaveSelection();
    m_model->ResetRows(std::move(grouped));
    RestoreSelection(saved);
    m_groupRecords.DeleteAll();
    for (std::unique_ptr<CBaseUIListCtrlData>& header : headers)
        m_groupRecords.Add(std::move(header));
    m_groupsShown = true;
    if (m_altColorA != kAutomaticColor && m_altColorB != kAutomaticColor)
        ApplyAlternateColors();
    SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------------------------
// Grouping

int CUIODListCtrl::EnableGroupView(bool show)
{
    if (show == m_groupsShown)
        return 0;
    if (!show) {
        RemoveGroupRows();
        m_groupsWanted = false;
        return 1;
    }
    m_groupsWanted = true;
    m_groupsShown = true;
    if (GetItemCount() == 0)
        return 0;
    if (m_groupColumn == -1)
        m_groupColumn = m_sortColumn != -1 ? m_sortColumn : 0;
    // Groups are cut from rows in group-column order, and the items then follow the sort column inside them.
    Resort();
    return 1;
}

void CUIODListCtrl::BuildGroups()
{
    if (m_groupColumn == -1)
        m_groupColumn = m_sortColumn != -1 ? m_sortColumn : 0;
    std::vector<CBaseUIListCtrlData*> rows = m_model->Rows();
    m_groupsShown = true;
    if (rows.empty())
        return;
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> headers;
    std::vector<CBaseUIListCtrlData*> grouped = WithGroupRows(rows, headers);
    for (std::unique_ptr<CBaseUIListCtrlData>& header : headers)
        m_groupRecords.Add(std::move(header));
    ReplaceRows(std::move(grouped));
}

std::vector<CBaseUIListCtrlData*>
CUIODListCtrl::WithGroupRows(const std::vector<CBaseUIListCtrlData*>& rows,
                             std::vector<std::unique_ptr<CBaseUIListCtrlData>>& headers)
{
    CUIODListColumn none;
    const CUIODListColumn* column = GetColumnRecord(m_groupColumn);
    // The sort that ordered the rows left each integer cell its number: the ranges read it rather than the text
    // again.
    GroupNumberOf numberOf;
    // The cut reads the rows in turn, each most likely a cache miss: the rows ahead, and their texts wherever the
    // list keeps them, are asked for first.
    auto recordAt = [&rows](size_t row) { return rows[row]; };
    if (column && column->m_type == kColumnInteger) {
        numberOf = [&](size_t row) -> std::optional<int> {
            PrefetchCellsAhead(recordAt, row, rows.size(), m_groupColumn);
            const CBaseUIListCtrlData::CCellKey key =
                rows[row]->GetKey(m_groupColumn, GetCellString(-1, m_groupColumn, rows[row]));
            if (key.type != kColumnInteger || key.ranking != 0 || key.rank != 0)
                return std::nullopt;
            return int(key.number);
        };
    }
    const std::vector<CGroupCut> cuts = CutGroups(
        rows.size(),
        [&](size_t row) {
            if (!numberOf)
                PrefetchCellsAhead(recordAt, row, rows.size(), m_groupColumn);
            const QString* text = GetCellString(-1, m_groupColumn, rows[row]);
            return text ? QStringView(*text) : QStringView();
        },
        m_groupColumn, column ? *column : none, m_emptyGroupName, m_undefinedGroupName, numberOf);
    std::vector<CBaseUIListCtrlData*> grouped;
    grouped.reserve(rows.size() + cuts.size());
    size_t next = 0;
    for (size_t row = 0; row <= rows.size(); ++row) {
        while (next < cuts.size() && size_t(cuts[next].firstRow) == row) {
            auto header = CUIStrListCtrlData::Create(std::max(1, GetColumnCount()));
            header->m_groupRow = true;
            header->SetText(0, cuts[next].name);
            header->SetBackColor(m_bkColor, -1);
            header->SetTextColor(m_textColor, -1);
            header->m_insertOrder = m_nextInsertOrder++;
            grouped.push_back(header.get());
            headers.push_back(std::move(header));
            ++next;
        }
        if (row < rows.size())
            grouped.push_back(rows[row]);
    }
    return grouped;
}

bool CUIODListCtrl::RemoveGroupRows()
{
    if (!m_groupsShown)
        return false;
    std::vector<CBaseUIListCtrlData*> rows;
    rows.reserve(m_model->Rows().size());
    for (CBaseUIListCtrlData* record : m_model->Rows()) {
        if (record->m_groupRow)
            continue;
        if (CUIListCtrlData* data = ListRecordOf(record))
            data->m_groupId = 0;
        rows.push_back(record);
    }
    if (rows.size() != m_model->Rows().size())
        ReplaceRows(std::move(rows));
    m_groupRecords.DeleteAll();
    m_groupsShown = false;
    return true;
}

bool CUIODListCtrl::RemoveOneGroupRow()
{
    const std::vector<CBaseUIListCtrlData*>& rows = m_model->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->m_groupRow) {
            m_model->RemoveRow(int(i));
            return true;
        }
        if (auto* data = dynamic_cast<CUIListCtrlData*>(rows[i]))
            data->m_groupId = 0;
    }
    return false;
}

void CUIODListCtrl::HideGroups()
{
    const bool wanted = m_groupsWanted;
    EnableGroupView(false);
    m_groupsWanted = wanted;
}

void CUIODListCtrl::GroupByColumn(int column)
{
    if (!GetColumnRecord(column))
        return;
    if (column == m_groupColumn)
        m_groupAscending = !m_groupAscending;
    m_groupColumn = column;
    if (!m_groupsShown)
        EnableGroupView(true); // sorts and cuts by the new column
    else
        Resort();
    SaveState();
}

std::vector<CListColumnEntry> CUIODListCtrl::GetGroupByColumns() const
{
    std::vector<CListColumnEntry> entries;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (GetColumnWidth(c) <= 0)
            continue;
        CListColumnEntry entry;
        entry.heading = m_model->GetHeading(c);
        entry.grouped = c == m_groupColumn;
        entry.visible = true;
        entry.column = c;
        entries.push_back(entry);
    }
    return entries;
}

void CUIODListCtrl::ReplaceRows(std::vector<CBaseUIListCtrlData*> rows)
{
    if (rows.size() == m_model->Rows().size()) {
        m_model->ReorderRows(std::move(rows));
        return;
    }
    const CSavedSelection saved = SaveSelection();
    m_model->ResetRows(std::move(rows));
    RestoreSelection(saved);
}

CUIODListCtrl::CSavedSelection CUIODListCtrl::SaveSelection() const
{
    CSavedSelection saved;
    const QItemSelectionModel* selection = m_tree->selectionModel();
    for (const QItemSelectionRange& range : selection->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            saved.selected.push_back(m_model->RecordAt(r));
    saved.current = m_model->RecordAt(selection->currentIndex().row());
    saved.top = m_model->RecordAt(GetTopIndex());
    return saved;
}

void CUIODListCtrl::RestoreSelection(const CSavedSelection& saved)
{
    if (m_model->columnCount() == 0 || (saved.selected.empty() && !saved.current && !saved.top))
        return;
    // Only the saved records are looked for, in one pass over the rows: a map of every row would cost a long
    // list more than the reset it follows.
    std::unordered_map<const CBaseUIListCtrlData*, int> rowOf;
    rowOf.reserve(saved.selected.size() + 2);
    for (const CBaseUIListCtrlData* record : saved.selected)
        rowOf.emplace(record, -1);
    for (const CBaseUIListCtrlData* record : {saved.current, saved.top})
        if (record)
            rowOf.emplace(record, -1);
    CUIODListModel::FindRowsOf(m_model->Rows(), rowOf);
    std::vector<int> rows;
    for (const CBaseUIListCtrlData* record : saved.selected) {
        const auto found = rowOf.find(record);
        if (found != rowOf.end() && found->second >= 0)
            rows.push_back(found->second);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = m_model->columnCount() - 1;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn));
        i = j + 1;
    }
    QItemSelectionModel* model = m_tree->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (const auto found = rowOf.find(saved.current); saved.current && found->second >= 0)
        model->setCurrentIndex(m_model->index(found->second, 0), QItemSelectionModel::NoUpdate);
    if (const auto found = rowOf.find(saved.top); saved.top && found->second >= 0)
        m_tree->verticalScrollBar()->setValue(found->second);
}

// ---------------------------------------------------------------------------------------------------------------
// Views

int CUIODListCtrl::GetViewType() const
{
    return m_view == kViewDetails && m_pseudoView != 0 ? m_pseudoView : m_view;
}

int CUIODListCtrl::SetViewType(int view, int keep)
{
    if (view == kViewThumbnailCells) {
        m_pseudoView = kViewThumbnailCells;
        m_style |= LVS_OWNERDRAWFIXED;
        RemeasureRows();
        HideGroups();
    } else {
        if (view != kViewMultiLineReport && keep != kKeepView) {
            m_pseudoView = 0;
            m_style &= ~LVS_OWNERDRAWFIXED;
            RemeasureRows();
        }
        if (view == kViewDetails)
            EnableGroupView(m_groupsWanted);
        else
            HideGroups();
    }
    if (keep != kKeepView)
        SetThumbnailView(false);
    if (view == kViewMultiLineReport) {
        SetReportLines(0);
        SaveState();
    } else {
        if (view == kViewDetails && keep != kKeepView && m_reportRowHeight != 0) {
            // Leaving the multi-line report view: rows of the normal height again.
            m_reportRowHeight = 0;
            m_pseudoView = 0;
            m_style &= ~LVS_OWNERDRAWFIXED;
            RemeasureRows();
            EnsureItemVisible(0);
        }
        const int bits = view == kViewThumbnailCells ? kViewDetails : (view & LVS_TYPEMASK);
        if (bits != m_view) {
            m_view = bits;
            ApplyView();
        }
        SaveState();
    }
    PostToParent(UM_LIST_VIEW_CHANGED, win::WPARAM(view), reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
    return 1;
}

void CUIODListCtrl::ApplyView()
{
    if (m_view == kViewDetails) {
        m_stack->setCurrentWidget(m_tree);
        setFocusProxy(m_tree);
        RemeasureRows();
        return;
    }
    const CUIVisualSettings& vs = GetUIVisualSettings();
    const QSize small(vs.m_smallIconWidth, vs.m_smallIconHeight);
    const QSize large(vs.m_largeIconWidth, vs.m_largeIconHeight);
    switch (m_view) {
    case kViewIcon:
        m_iconView->setViewMode(QListView::IconMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setIconSize(m_thumbnailView ? m_thumbnailSize : large);
        m_iconView->setWordWrap(true);
        break;
    case kViewSmallIcon:
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setIconSize(small);
        break;
    default:
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::TopToBottom);
        m_iconView->setIconSize(small);
        break;
    }
    m_iconView->setWrapping(true);
    m_iconView->setMovement(QListView::Static);
    m_stack->setCurrentWidget(m_iconView);
    setFocusProxy(m_iconView);
    m_iconView->doItemsLayout();
}

int CUIODListCtrl::ReportRowHeight(int lines, int textHeight, int externalLeading, int smallIconHeight)
{
    return lines * (textHeight + externalLeading + 4) + smallIconHeight + 4;
}

void CUIODListCtrl::SetReportLines(int lines, const std::optional<QFont>& font)
{
    const QFont used = font.value_or(m_baseFont);
    if (lines == 0)
        lines = m_reportLines;
    SetRedraw(false);
    SetViewType(kViewDetails, kKeepView);
    const QFontMetrics metrics(used);
    m_reportRowHeight =
        ReportRowHeight(lines, metrics.height(), metrics.leading(), GetUIVisualSettings().m_smallIconHeight);
    m_reportLines = lines;
    m_pseudoView = kViewMultiLineReport;
    m_extendedStyle &= ~LVS_EX_GRIDLINES;
    EnsureItemVisible(0);
    HideGroups();
    m_style |= LVS_OWNERDRAWFIXED;
    RemeasureRows();
    SetRedraw(true);
}

void CUIODListCtrl::SetupThumbnailColumn(int column, int pictureWidth, int pictureHeight)
{
    m_pseudoView = kViewThumbnailCells;
    if (CUIODListColumn* record = GetColumnRecord(column))
        record->m_type = kColumnThumbnail;
    HideGroups();
    if (pictureWidth > 0)
        m_thumbCellWidth = pictureWidth + 8;
    else if (m_thumbCellWidth == 0)
        m_thumbCellWidth = kDefaultThumbnailCellWidth;
    if (pictureHeight > 0)
        m_thumbCellHeight = pictureHeight + 4;
    else if (m_thumbCellHeight == 0)
        m_thumbCellHeight = kDefaultThumbnailCellHeight;
    SetColumnWidth(column, m_thumbCellWidth);
    m_style |= LVS_OWNERDRAWFIXED;
    RemeasureRows();
}

void CUIODListCtrl::SetThumbnailSize(int size)
{
    m_thumbnailSize = QSize(size, size);
    SetThumbnailView(false);
    SetThumbnailView(true);
}

// Each item's thumbnail is made from its column-0 bitmap (or picture), else from its icon; the icons stay where
// they were, so leaving the view gives every item its former image back.
void CUIODListCtrl::EnterThumbnailView()
{
    if (!m_thumbnailView)
        return;
    SetRedraw(false);
    m_extendedStyleBeforeThumbnails = m_extendedStyle;
    m_extendedStyleSaved = true;
    m_extendedStyle |= LVS_EX_BORDERSELECT | LVS_EX_LABELTIP | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT;
    SetViewType(kViewIcon, kKeepView);
    m_images.CreateThumbnails(m_thumbnailSize);
    for (CBaseUIListCtrlData* base : m_model->Rows()) {
        base->m_thumbnailImage = -1;
        if (base->m_groupRow)
            continue;
        QPixmap source;
        if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base); record && record->GetColumnCount() > 0) {
            source = record->GetBitmap(0);
            if (source.isNull())
                source = record->GetPicture(0);
        }
        if (source.isNull() && base->m_itemImage >= 0 && m_images.Large()) {
            source = m_images.Large()->GetImage(base->m_itemImage);
            if (source.isNull())
                source = m_images.Small()->GetImage(base->m_itemImage);
        }
        base->m_thumbnailImage = m_images.AddThumbnail(source);
    }
    ApplyView();
    m_model->AllRowsChanged();
    SetRedraw(true);
}

void CUIODListCtrl::LeaveThumbnailView()
{
    if (m_extendedStyleSaved)
        m_extendedStyle = m_extendedStyleBeforeThumbnails;
    m_extendedStyleSaved = false;
    m_extendedStyle &= ~(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT);
    EnsureItemVisible(0);
    RestoreItemImages();
}

void CUIODListCtrl::RestoreItemImages()
{
    for (CBaseUIListCtrlData* base : m_model->Rows())
        base->m_thumbnailImage = -1;
    m_images.DropThumbnails();
    if (m_view != kViewDetails)
        ApplyView();
    m_model->AllRowsChanged();
}

void CUIODListCtrl::ShowNormalIcons()
{
    SetViewType(kViewIcon);
    RestoreItemImages();
    m_iconView->doItemsLayout();
}

QPixmap CUIODListCtrl::GetItemPicture(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record || record->m_groupRow)
        return {};
    if (m_thumbnailView && m_images.Thumbnails() && record->m_thumbnailImage >= 0)
        return m_images.Thumbnails()->GetImage(record->m_thumbnailImage);
    const CListImageList* images = m_view == kViewIcon ? m_images.Large() : m_images.Small();
    return images ? images->GetImage(record->m_itemImage) : QPixmap();
}

QPixmap CUIODListCtrl::BitmapFromImageData(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    return QPixmap::fromImage(onWhite);
}

QPixmap CUIODListCtrl::GetFileThumbnail(const QString& path, int width, int height, bool report)
{
    return m_images.FileThumbnail(path, width, height, report);
}

QPixmap CUIODListCtrl::GetThumbnail(const QString& path, bool report)
{
    return GetFileThumbnail(path, m_thumbCellWidth, m_thumbCellHeight, report);
}

bool CUIODListCtrl::OnCommand(int id)
{
    switch (id) {
    case ID_VIEW_LARGE_ICONS: SetViewType(kViewIcon); return true;
    case ID_VIEW_SMALL_ICONS: SetViewType(kViewSmallIcon); return true;
    case ID_VIEW_DETAILS: SetViewType(kViewDetails); return true;
    case ID_VIEW_REPORT: SetViewType(kViewMultiLineReport); return true;
    case ID_VIEW_LIST: SetViewType(kViewList); return true;
    case ID_VIEW_THUMBNAILS: SetThumbnailView(!m_thumbnailView); return true;
    case ID_ARRANGE: m_iconView->doItemsLayout(); return true;
    case ID_GROUPS:
        if (m_view == kViewDetails && m_pseudoView == 0)
            EnableGroupView(!m_groupsShown);
        return true;
    case ID_THUMBNAILS_48: SetThumbnailSize(48); return true;
    case ID_THUMBNAILS_96: SetThumbnailSize(96); return true;
    case ID_THUMBNAILS_128: SetThumbnailSize(128); return true;
    case ID_THUMBNAILS_256: SetThumbnailSize(256); return true;
    case ID_GRID_LINES: SetGridLines(!(m_extendedStyle & LVS_EX_GRIDLINES)); return true;
    case ID_HOT_TRACKING: SetHotTracking(!(m_extendedStyle & LVS_EX_TRACKSELECT)); return true;
    case ID_COLUMN_ORDERING: SetColumnOrdering(!(m_extendedStyle & LVS_EX_HEADERDRAGDROP)); return true;
    case ID_FULL_ROW_SELECTION: SetFullRowSelection(!IsFullRowSelect()); return true;
    case ID_COLUMN_SIZING:
        SetColumnSizing(!m_columnSizing);
        SaveState();
        return true;
    case ID_FILTER_BY_VALUE: OpenFilterByValue(std::exchange(m_headerContextColumn, -1)); return true;
    case ID_FILTER_BY_TEXT: OpenFilterByText(std::exchange(m_headerContextColumn, -1)); return true;
    case ID_CLEAR_FILTER:
        ClearFilter();
        Refresh();
        return true;
    case ID_GROUP_BY: GroupByColumn(m_headerContextColumn); return true;
    case ID_COLUMNS: ShowColumnsDialog(); return true;
    case ID_RENAME: {
        int column = -1;
        const int item = SubItemHitTest(mapFromGlobal(m_contextPoint), &column);
        if (item >= 0 && item == m_tree->currentIndex().row() && column >= 0)
            EditCell(item, column);
        return true;
    }
    default: return OnNoticeCommand(id);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// In-place editing

void CUIODListCtrl::EditCell(int item, int column)
{
    if (!m_cellEditing || item < 0 || item >= GetItemCount() || m_stack->currentWidget() != m_tree)
        return;
    QHeaderView* header = m_tree->header();
    if (column < 0 || column >= header->count() || GetColumnWidth(column) < kMinEditableColumnWidth)
        return;
    EnsureItemVisible(item, true);
    const QRect row = m_tree->visualRect(m_model->index(item, 0));
    if (!row.isValid())
        return;
    const int width = GetColumnWidth(column);
    int x = header->sectionViewportPosition(column);
    const int client = m_tree->viewport()->width();
    if (x < 0 || x > client) {
        // Scroll the cell into view first.
        QScrollBar* bar = m_tree->horizontalScrollBar();
        const int before = bar->value();
        bar->setValue(before + x);
        x -= bar->value() - before;
    }
    const int left = x + 4;
    const QRect rect(QPoint(left, row.top()), QPoint(std::min(x + width, client) - 1, row.bottom()));
    const CUIODListColumn* record = GetColumnRecord(column);
    auto onEnd = [this](int i, int c, const QString* text) { OnEndLabelEdit(i, c, text); };
    if (record && record->m_editorKind == 1) {
        std::vector<CInPlaceChoice> choices;
        GetCellChoices(choices);
        auto* list =
            new CInPlaceList(false, m_tree->viewport(), rect, -1, item, column, choices, GetItemText(item, column),
                             [onEnd](int i, int c, const QString& text, int) { onEnd(i, c, &text); });
        m_inPlaceEditor = list;
        return;
    }
    auto* edit = new CInPlaceEdit(item, column, GetItemText(item, column), m_tree->viewport(), onEnd);
    edit->setAlignment(HorizontalAlignment(record ? record->m_format : LVCFMT_LEFT) | Qt::AlignVCenter);
    edit->setFont(m_baseFont);
    edit->setGeometry(rect);
    edit->SetGrowLimit(client);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    m_inPlaceEditor = edit;
}

bool CUIODListCtrl::OnEndLabelEdit(int item, int column, const QString* text)
{
    m_inPlaceEditor = nullptr;
    if (!text || m_destroyed)
        return false;
    if (item == -1) {
        if (!text->isEmpty()) {
            FilterByValues(column, {*text}, 1);
        } else {
            // As "Clear Filter": the rows come back with the filter gone.
            ClearFilter();
            Refresh();
        }
        return false;
    }
    if (CanSetCellText(item, column, *text))
        SetCellText(item, column, *text, 0);
    return false;
}

bool CUIODListCtrl::CanSetCellText(int, int, const QString&)
{
    return true;
}

void CUIODListCtrl::GetCellChoices(std::vector<CInPlaceChoice>&)
{
}

bool CUIODListCtrl::OnViewMousePress(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & Qt::ControlModifier) && m_cellEditing && m_stack->currentWidget() == m_tree) {
        int column = -1;
        const int item = SubItemHitTest(point, &column);
        if (item < 0 || column < 0)
            return true;
        if (item == m_tree->currentIndex().row()) {
            EditCell(item, column);
            return true;
        }
        return false;
    }
    int column = -1;
    const int item = HitTestCellRect(point, nullptr, &column);
    if (item >= 0 && column >= 0 && IsCheckBoxColumn(column)) {
        SetCellCheck(item, column, !GetCellCheck(item, column));
        PostToParent(UM_LIST_CHECK_CHANGED, win::WPARAM(item), win::LPARAM(column));
    }
    return false;
}

void CUIODListCtrl::OnEditKey()
{
    const int item = GetFirstSelectedItem();
    if (item < 0)
        return;
    if (m_style & LVS_EDITLABELS) {
        EditCell(item, 0);
        return;
    }
    int column = -1;
    const int hit = HitTestCellRect(mapFromGlobal(QCursor::pos()), nullptr, &column);
    if (hit >= 0 && hit == m_tree->currentIndex().row() && column >= 0)
        EditCell(hit, column);
}

// ---------------------------------------------------------------------------------------------------------------
// Filtering

void CUIODListCtrl::FilterByValues(int column, const QStringList& values, int mode)
{
    ClearFilter();
    m_filterColumn = column;
    m_filterMode = mode;
    m_filterValues = values;
    if (!values.isEmpty())
        SetHeaderImage(column, 0);
    else
        RemoveHeaderImage(column);
    Refresh();
}

void CUIODListCtrl::ClearFilter()
{
    if (m_filterColumn >= 0)
        RemoveHeaderImage(m_filterColumn);
    m_filterColumn = -1;
    m_filterValues.clear();
}

bool CUIODListCtrl::MatchesFilter(const QString& text) const
{
    for (const QString& value : m_filterValues) {
        if (m_filterMode == 0) {
            if (text == value)
                return true;
        } else if (!value.isEmpty() && text.contains(value, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool CUIODListCtrl::RowMatchesFilter(int row) const
{
    if (m_filterColumn < 0 || m_filterValues.isEmpty())
        return true;
    QString text;
    GetRowText(row, m_filterColumn, text);
    return MatchesFilter(text);
}

// Distinct values compared exactly, as the value filter compares them: "Rock" and "rock" are two entries, and
// each one picks its own rows.
void CUIODListCtrl::CollectColumnValues(int column, std::vector<CColumnValueEntry>& entries) const
{
    entries.clear();
    const int type = GetColumnType(column);
    QSet<QString> seen;
    const int rows = GetRowCount();
    for (int row = 0; row < rows; ++row) {
        QString text;
        GetRowText(row, column, text);
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        entries.push_back({type, MatchesFilter(text), text});
    }
    if (type == kColumnInteger)
        std::stable_sort(entries.begin(), entries.end(), [](const CColumnValueEntry& a, const CColumnValueEntry& b) {
            return TextToInt32(a.text) < TextToInt32(b.text);
        });
    else
        std::stable_sort(entries.begin(), entries.end(), [](const CColumnValueEntry& a, const CColumnValueEntry& b) {
            return QString::localeAwareCompare(a.text, b.text) < 0;
        });
}

bool CUIODListCtrl::CanFilterByValue(int) const
{
    return true;
}

QString CUIODListCtrl::GetEmptyText()
{
    if (m_emptyText.isEmpty())
        m_emptyText = QString::fromLatin1(kNoItemsText);
    return m_filterValues.isEmpty() ? m_emptyText : m_emptyText + QString::fromLatin1(kFilteringOnText);
}

void CUIODListCtrl::SetEmptyText(const QString& text)
{
    m_emptyText = text;
}

void CUIODListCtrl::Refresh()
{
}

int CUIODListCtrl::GetColumnX(int column) const
{
    int x = 0;
    for (const int c : GetColumnOrderArray()) {
        if (c == column)
            return x;
        x += GetColumnWidth(c);
    }
    return x;
}

void CUIODListCtrl::OpenFilterByValue(int column)
{
    if (!GetColumnRecord(column))
        return;
    QHeaderView* header = m_tree->header();
    const QPoint origin = header->mapTo(this, QPoint(GetColumnX(column) - header->offset(), 0));
    std::vector<CColumnValueEntry> values;
    CollectColumnValues(column, values);
    std::vector<CInPlaceChoice> choices;
    choices.reserve(values.size());
    for (const CColumnValueEntry& value : values)
        choices.push_back({0, value.selected, value.text});
    // The drop-down's end changes nothing: the filter already follows every tick.
    const QRect over(origin, QSize(header->sectionSize(column), header->height()));
    auto* list = new CInPlaceList(true, this, over, kFilterDropDownId, -1, column, choices, QString(),
                                  [](int, int, const QString&, int) {});
    m_filterDropDown = list;
}

void CUIODListCtrl::OnFilterToggled()
{
    auto* list = qobject_cast<CInPlaceList*>(m_filterDropDown.data());
    if (list)
        FilterByValues(list->GetColumn(), list->GetTickedTexts(), 0);
}

void CUIODListCtrl::OpenFilterByText(int column)
{
    if (!GetColumnRecord(column))
        return;
    QHeaderView* header = m_tree->header();
    const QPoint origin = header->mapTo(this, QPoint(GetColumnX(column) - header->offset(), 0));
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
    auto* edit = new CInPlaceEdit(-1, column, m_model->GetHeading(column), this,
                                  [this](int i, int c, const QString* text) { OnEndLabelEdit(i, c, text); });
    edit->setFont(m_baseFont);
    edit->setGeometry(QRect(origin, QSize(header->sectionSize(column), std::max(height, header->height()))));
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    m_inPlaceEditor = edit;
}

// ---------------------------------------------------------------------------------------------------------------
// Column chooser

void CUIODListCtrl::ShowColumnsDialog()
{
    std::vector<CListColumnEntry> entries;
    for (int c = 0; c < GetColumnCount(); ++c) {
        CListColumnEntry entry;
        entry.heading = m_model->GetHeading(c);
        entry.visible = GetColumnWidth(c) > 0;
        entry.column = c;
        entries.push_back(entry);
    }
    CLCColumnsDlg dialog(entries, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyColumnsDialog(entries);
    SaveState();
}

void CUIODListCtrl::ApplyColumnsDialog(const std::vector<CListColumnEntry>& entries)
{
    for (const CListColumnEntry& entry : entries) {
        CUIODListColumn* record = GetColumnRecord(entry.column);
        if (!record)
            continue;
        if (!entry.visible) {
            SetColumnWidth(entry.column, 0);
            record->m_width = 0;
        } else if (record->m_width == 0) {
            SetColumnWidth(entry.column, LVSCW_AUTOSIZE_USEHEADER);
            record->m_width = GetColumnWidth(entry.column);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Tooltips and status

bool CUIODListCtrl::GetCellToolTip(int item, int, QString& text) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    text = record ? record->GetToolTip() : QString();
    return !text.isEmpty();
}

bool CUIODListCtrl::HasCellToolTip(int column) const
{
    if (m_toolTipColumn < 0 || m_toolTipColumn >= GetColumnCount())
        return column != 0;
    return column == m_toolTipColumn;
}

void CUIODListCtrl::SetToolTipStyle(bool html, int displayKind)
{
    m_toolTips = std::make_unique<CListToolTipManager>(html, html ? displayKind : 0);
    if (m_initialised)
        m_toolTips->CreatePopup();
}

bool CUIODListCtrl::IsHtmlToolTips() const
{
    return m_toolTips->IsHtml() && m_toolTips->GetDisplayKind() != 0;
}

int CUIODListCtrl::ToolIdOf(int item, int displayColumn)
{
    return ((item << kToolIdColumnBits) | (displayColumn & 0x3FF)) + 1;
}

// A cell's own tip, else a summary of the row: every heading with its value, one per line. In HTML tips the
// values are escaped, since they come from stations, files and the directory.
void CUIODListCtrl::GetToolTipText(CListToolTipRequest& request)
{
    if (request.toolId == 0)
        return;
    const int item = (request.toolId - 1) >> kToolIdColumnBits;
    const int display = (request.toolId - 1) & 0x3FF;
    if (GetItemCount() == 0 || item >= GetItemCount() || IsGroupRow(item) || display >= GetColumnCount())
        return;
    const int column = GetColumnOrderArray()[size_t(display)];
    m_lastToolTipItem = item;
    QString text;
    if (GetCellToolTip(item, column, text)) {
        request.text = text;
        return;
    }
    const bool html = IsHtmlToolTips();
    QStringList lines;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const QString value = GetItemText(item, c).left(kMaxTipValueLength);
        if (value.isEmpty())
            continue;
        const QString heading = m_model->GetHeading(c);
        QString line = html ? QStringLiteral("<b>") + heading.toHtmlEscaped() + QStringLiteral(": </b>")
                            : heading + QStringLiteral(": ");
        if (GetColumnType(c) == kColumnHtml)
            line += html ? value : HtmlToText(value);
        else
            line += TextToHtml(value, kTipWrapWidth, html, !html);
        lines << line;
    }
    text = lines.join(html ? QStringLiteral("<br>") : QStringLiteral("\n"));
    if (const CUIListCtrlData* record = GetItemRecord(item); record && !record->GetHtmlText().isEmpty()) {
        if (!text.isEmpty())
            text += html ? QStringLiteral("<br><br>") : QStringLiteral("\n\n");
        text += TextToHtml(record->GetHtmlText(), kTipWrapWidth, false, !html);
    }
    request.text = text;
}

void CUIODListCtrl::OnHoverTimer()
{
    const QPoint global = QCursor::pos();
    const QWidget* under = QApplication::widgetAt(global);
    const bool overList = under && (under == this || isAncestorOf(under) || under == m_toolTips->GetPopup());
    OnHoverTick(mapFromGlobal(global), overList);
}

// A tip shows once the cursor has rested on one row for two ticks, stays while it remains on that row over tip
// columns, and goes when it leaves.
void CUIODListCtrl::OnHoverTick(const QPoint& point, bool overList)
{
    if (!m_toolTipsOn && !IsMultiLineView())
        return;
    if (!overList) {
        m_hoverItem = -1;
        if (m_toolTipsOn)
            m_toolTips->HideTip();
        return;
    }
    int item = -1;
    int column = 0;
    HitTestCell(point, nullptr, &item, &column);
    m_overLink = false;
    if (IsMultiLineView() && item >= 0) {
        const CUIListCtrlData* record = GetItemRecord(item);
        if (record && record->GetHtmlDrawer() && !record->GetHtmlDrawer()->LinkAt(ListToViewport(point)).isEmpty())
            m_overLink = true;
        m_tree->viewport()->setCursor(m_overLink ? Qt::PointingHandCursor : m_busy ? Qt::BusyCursor : Qt::ArrowCursor);
    }
    if (!m_toolTipsOn)
        return;
    const bool tip = item >= 0 && !IsGroupRow(item) && HasCellToolTip(column);
    if (tip && item == m_hoverItem && !m_toolTips->IsShown()) {
        m_toolTips->ShowCellTip(this, ToolIdOf(item, m_tree->header()->visualIndex(column)), mapToGlobal(point));
        return;
    }
    if (tip && item == m_hoverItem)
        return;
    if (m_toolTips->IsShown())
        m_toolTips->HideTip();
    m_hoverItem = item;
}

void CUIODListCtrl::SetStatusText(const QString& text)
{
    m_statusText = text;
    if (win::HWND main = GetMainWindowHwnd())
        win::SendMessage(main, ui::UM_HTML_LINK_STATUS, 0, reinterpret_cast<win::LPARAM>(&m_statusText));
}

// ---------------------------------------------------------------------------------------------------------------
// State in the profile

QString CUIODListCtrl::ProfileEntry(const char* name, int k) const
{
    return QString::fromLatin1(name) + QString::number(k);
}

void CUIODListCtrl::SetProfileSection(const QString& listName, bool save)
{
    if (!listName.isEmpty()) {
        SaveState();
        m_profileSection = QString::fromLatin1(kProfileSectionPrefix) + listName;
    } else {
        m_profileSection.clear();
    }
    m_stateSaving = save;
}

void CUIODListCtrl::SaveState()
{
    if (m_columns.empty() || m_profileSection.isEmpty() || !m_stateSaving || !GetUIApp())
        return;
    const QString& section = m_profileSection;
    const std::vector<int> order = GetColumnOrderArray();
    for (int k = 1; k <= GetColumnCount(); ++k) {
        if (k <= kMaxOrderedColumns && k <= int(order.size()))
            CUIProfile::WriteProfileInt(section, ProfileEntry(kColumnOrderEntry, k), order[size_t(k - 1)]);
        CUIProfile::WriteProfileInt(section, ProfileEntry(kColumnWidthsEntry, k), m_columns[size_t(k - 1)]->m_width);
    }
    CUIProfile::WriteProfileInt(section, kSortColumnEntry, m_sortColumn);
    CUIProfile::WriteProfileInt(section, kSortAscendingEntry, m_sortAscending ? 1 : 0);
    CUIProfile::WriteProfileInt(section, kGroupColumnEntry, m_groupColumn);
    CUIProfile::WriteProfileInt(section, kGroupAscendingEntry, m_groupAscending ? 1 : 0);
    CUIProfile::WriteProfileInt(section, kViewTypeEntry, GetViewType());
    CUIProfile::WriteProfileBinary(section, kFontEntry, PackLogFont(m_baseFont));
    CUIProfile::WriteProfileInt(section, kColumnSizingEntry, m_columnSizing ? 1 : 0);
    CUIProfile::WriteProfileInt(section, kStyleEntry, m_extendedStyle);
}

void CUIODListCtrl::LoadState()
{
    if (m_profileSection.isEmpty() || !m_stateSaving || !GetUIApp())
        return;
    const QString& section = m_profileSection;
    if (std::optional<QFont> font = UnpackLogFont(CUIProfile::GetProfileBinary(section, kFontEntry)))
        m_storedFont = font;
    const int n = GetColumnCount();
    std::vector<int> order(size_t(std::min(n, kMaxOrderedColumns)));
    for (int k = 1; k <= n; ++k) {
        if (k <= kMaxOrderedColumns)
            order[size_t(k - 1)] = CUIProfile::GetProfileInt(section, ProfileEntry(kColumnOrderEntry, k), k - 1);
        m_columns[size_t(k - 1)]->m_width = CUIProfile::GetProfileInt(section, ProfileEntry(kColumnWidthsEntry, k), -1);
    }
    if (n > 0 && n <= kMaxOrderedColumns)
        m_columnOrder = order;
    m_storedExtendedStyle = CUIProfile::GetProfileInt(section, kStyleEntry, m_storedExtendedStyle);
    m_storedViewType = CUIProfile::GetProfileInt(section, kViewTypeEntry, m_storedViewType);
    SetColumnSizing(CUIProfile::GetProfileInt(section, kColumnSizingEntry, m_columnSizing ? 1 : 0) != 0);
    m_sortColumn = CUIProfile::GetProfileInt(section, kSortColumnEntry, m_sortColumn);
    m_sortAscending = CUIProfile::GetProfileInt(section, kSortAscendingEntry, m_sortAscending ? 1 : 0) != 0;
    m_groupColumn = CUIProfile::GetProfileInt(section, kGroupColumnEntry, m_groupColumn);
    m_groupAscending = CUIProfile::GetProfileInt(section, kGroupAscendingEntry, m_groupAscending ? 1 : 0) != 0;
    if (m_initialised)
        ApplyStoredFont();
}

void CUIODListCtrl::LoadStateAndOrder()
{
    LoadState();
    if (!m_stateSaving)
        return;
    if (!m_columnOrder.empty())
        SetColumnOrderArray(m_columnOrder);
    ApplyStoredWidths(false);
    RecordActualWidths();
}

// ---------------------------------------------------------------------------------------------------------------
// Messages

win::LRESULT CUIODListCtrl::NotifyParent(win::WPARAM wParam, win::LPARAM lParam)
{
    const win::HWND parent = HwndOf(parentWidget());
    return parent ? win::SendMessage(parent, UM_LIST_NOTIFY_PARENT, wParam, lParam) : 0;
}

void CUIODListCtrl::PostToParent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (win::HWND parent = HwndOf(parentWidget()))
        win::PostMessage(parent, message, wParam, lParam);
}

win::LRESULT CUIODListCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case UM_LIST_LANGUAGE_CHANGED: UpdateLanguage(); return 0;
    case UM_CHECK_LIST_TOGGLED:
        if (msg.wParam == win::WPARAM(kFilterDropDownId) && m_filterDropDown)
            OnFilterToggled();
        return 0;
    case UM_LIST_TOOLTIP_TEXT:
        if (auto* request = reinterpret_cast<CListToolTipRequest*>(msg.lParam))
            GetToolTipText(*request);
        return 1;
    case UM_LIST_STORE_WIDTHS: StoreColumnWidths(int(msg.lParam), msg.wParam); return 0;
    case win::WM_COMMAND: return OnCommand(int(msg.wParam & 0xFFFF)) ? 0 : 1;
    default: return OnNoticeMessage(msg);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Notices, keys, context menus, deletion, drag and drop

void CUIODListCtrl::InitNotices()
{
    QItemSelectionModel* selection = m_tree->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { OnRowsSelected(selected); });
    connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && !IsGroupRow(current.row()))
            win::PostMessage(GetSafeHwnd(), UM_LIST_ITEM_FOCUSED, win::WPARAM(current.row()), 0);
    });
    m_tree->installEventFilter(this);
    m_iconView->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const QPoint global = m_tree->viewport()->mapToGlobal(point);
        int column = -1;
        const int item = SubItemHitTest(mapFromGlobal(global), &column);
        // With the header menu on, empty space opens nothing (the header has its own menu).
        if (item < 0 && m_headerMenu)
            return;
        ShowContextMenu(item, std::max(column, 0), global);
    });
    QHeaderView* header = m_tree->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& point) {
        ShowHeaderMenu(header->mapToGlobal(point), header->logicalIndexAt(point));
    });
    m_dropTarget = std::make_unique<CListDropTarget>();
    m_dropTarget->Register(this, m_tree->viewport());
}

void CUIODListCtrl::OnRowsSelected(const QItemSelection& selected)
{
    QSet<int> rows;
    for (const QModelIndex& index : selected.indexes())
        rows.insert(index.row());
    QList<int> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end());
    for (const int row : ordered) {
        if (IsGroupRow(row)) {
            SkipGroupRow(row);
            continue;
        }
        // Posted, not sent: the parent learns of the selection once the view has finished changing it.
        PostToParent(UM_LIST_ITEM_SELECTED, win::WPARAM(row), win::LPARAM(GetSafeHwnd()));
        win::PostMessage(GetSafeHwnd(), UM_LIST_ITEM_SELECTED, win::WPARAM(row), 0);
    }
}

int CUIODListCtrl::FindNextDataRow(int from) const
{
    for (int row = std::max(from, 0); row < GetItemCount(); ++row) {
        if (!IsGroupRow(row))
            return row;
    }
    return -1;
}

int CUIODListCtrl::FindPrevDataRow(int from) const
{
    for (int row = std::min(from, GetItemCount() - 1); row >= 0; --row) {
        if (!IsGroupRow(row))
            return row;
    }
    return -1;
}

void CUIODListCtrl::SkipGroupRow(int item)
{
    // A group row is never selected: the view already selected it, so the selection is taken back.
    m_tree->selectionModel()->select(m_model->index(item, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    int target = item;
    switch (m_lastKey) {
    case 0: break;
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        target = FindPrevDataRow(item);
        if (target < 0)
            target = FindNextDataRow(0);
        break;
    default:
        target = FindNextDataRow(item);
        if (target < 0)
            target = FindPrevDataRow(GetItemCount() - 1);
        break;
    }
    if (target < 0)
        return;
    if (target != item)
        win::PostMessage(GetSafeHwnd(), UM_LIST_SELECT_ITEM, win::WPARAM(target), 0);
    EnsureItemVisible(item, false);
    EnsureItemVisible(target, false);
}

bool CUIODListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            const int item = m_tree->indexAt(mouse->position().toPoint()).row();
            const bool onSelected = item >= 0 && IsItemSelected(item);
            m_dragPressButton = onSelected ? mouse->button() : Qt::NoButton;
            m_dragPressPoint = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseMove && m_dragPressButton != Qt::NoButton &&
                   (mouse->buttons() & m_dragPressButton) &&
                   (mouse->position().toPoint() - m_dragPressPoint).manhattanLength() >=
                       QApplication::startDragDistance()) {
            const bool right = m_dragPressButton == Qt::RightButton;
            m_dragPressButton = Qt::NoButton;
            if (m_dragDrop) {
                BeginDrag(right);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragPressButton = Qt::NoButton;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || (watched != m_tree && watched != m_iconView))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    m_lastKey = key->key();
    if (m_inPlaceEditor)
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    win::UINT message = 0;
    switch (key->key()) {
    case Qt::Key_F10: message = modifiers == Qt::ShiftModifier ? UM_KEY_CONTEXT_MENU : 0; break;
    case Qt::Key_Backspace: message = UM_KEY_BACKSPACE; break;
    case Qt::Key_F5: message = UM_KEY_REFRESH; break;
    case Qt::Key_Delete: message = UM_KEY_DELETE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: message = UM_KEY_ENTER; break;
    default: break;
    }
    if (message == 0)
        return false;
    win::PostMessage(GetSafeHwnd(), message, 0, 0);
    return true;
}

win::LRESULT CUIODListCtrl::OnNoticeMessage(const win::Message& msg)
{
    using namespace dragdrop;
    const int item = int(msg.wParam);
    switch (msg.message) {
    case UM_LIST_ITEM_SELECTED: OnSelChanged(item); return 0;
    case UM_LIST_SELECT_ITEM:
        if (item >= 0)
            SelectItem(item);
        return 0;
    case UM_LIST_ITEM_FOCUSED: OnFocusChanged(item); return 0;
    case UM_KEY_CONTEXT_MENU: {
        const int first = GetFirstSelectedItem();
        QPoint global;
        if (first >= 0)
            global = m_tree->viewport()->mapToGlobal(m_tree->visualRect(m_model->index(first, 0)).topLeft());
        ShowContextMenu(first, 0, global);
        return 0;
    }
    case UM_KEY_BACKSPACE: OnBackspace(GetFirstSelectedItem()); return 0;
    case UM_KEY_EDIT: OnEditKey(); return 0;
    case UM_KEY_REFRESH: Refresh(); return 0;
    case UM_KEY_DELETE:
        if (ConfirmDelete(GetSelectedCount())) {
            DeleteSelectedItems();
            OnItemsDeleted();
        }
        return 0;
    case UM_KEY_PROPERTIES:
        for (int selected = GetFirstSelectedItem(); selected >= 0; selected = GetNextSelectedItem(selected))
            ShowItemProperties(selected);
        return 0;
    case UM_KEY_ENTER: OnEnterKey(); return 0;
    case UM_DD_DRAGENTER:
    case UM_DD_DRAGLEAVE:
    case UM_DD_DROP:
    case UM_DD_DRAGOVER:
    case UM_DD_BEGINDRAG: {
        if (!m_dragDrop)
            return 1;
        if (msg.message == UM_DD_BEGINDRAG) {
            auto* data = reinterpret_cast<QMimeData*>(msg.lParam);
            return data ? win::LRESULT(CanBeginDrag(reinterpret_cast<const int*>(msg.wParam), *data)) : 0;
        }
        auto* info = reinterpret_cast<CDD_OleDropTargetInfo*>(msg.wParam);
        if (!info)
            return 0;
        switch (msg.message) {
        case UM_DD_DRAGENTER: return OnDragEnter(*info);
        case UM_DD_DRAGLEAVE: return OnDragLeave(*info);
        case UM_DD_DROP: return OnDrop(*info);
        default:
            if (!OnDragOver(*info))
                return 0;
            info->m_effect = DROPEFFECT_COPY;
            return 1;
        }
    }
    default: return 0;
    }
}

bool CUIODListCtrl::OnNoticeCommand(int id)
{
    switch (id) {
    case ID_AUTOSIZE_TEXT:
    case ID_AUTOSIZE_HEADER: {
        const int width = id == ID_AUTOSIZE_TEXT ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER;
        if (m_headerContextColumn >= 0) {
            SetColumnWidth(m_headerContextColumn, width);
        } else {
            for (int column = 0; column < GetColumnCount(); ++column)
                SetColumnWidth(column, width);
        }
        win::PostMessage(GetSafeHwnd(), UM_LIST_STORE_WIDTHS, win::WPARAM(GetSafeHwnd()),
                         win::LPARAM(m_headerContextColumn));
        return true;
    }
    case ID_HIDE_COLUMN:
        // The column stays: it is only hidden, and the column chooser can show it again.
        if (m_headerContextColumn >= 0) {
            SetColumnWidth(m_headerContextColumn, 0);
            if (CUIODListColumn* record = GetColumnRecord(m_headerContextColumn))
                record->m_width = 0;
            m_headerContextColumn = -1;
        }
        return true;
    case ID_CHANGE_FONT: {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_baseFont, this);
        if (ok)
            SetListFont(chosen);
        return true;
    }
    default: return false;
    }
}

void CUIODListCtrl::OnSelChanged(int)
{
}

void CUIODListCtrl::OnFocusChanged(int item)
{
    OnSelChanged(item);
}

void CUIODListCtrl::OnItemActivate(int)
{
}

void CUIODListCtrl::OnEnterKey()
{
    OnItemActivate(GetFirstSelectedItem());
}

void CUIODListCtrl::OnBackspace(int)
{
}

void CUIODListCtrl::ShowItemProperties(int)
{
}

bool CUIODListCtrl::ConfirmDelete(int count)
{
    if (count <= 0)
        return false;
    const QString text = !m_deleteConfirmText.isEmpty()
        ? m_deleteConfirmText
        : QString::fromLatin1(kDeleteItemsQuestion)
              .arg(QString::fromLatin1(count == 1 ? kDeleteOneItem : kDeleteSeveralItems));
    return AppMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION, this) == IDYES;
}

bool CUIODListCtrl::CanDeleteItem(int)
{
    return true;
}

void CUIODListCtrl::DeleteSelectedItems()
{
    QItemSelectionModel* selection = m_tree->selectionModel();
    auto deselect = [&](int item) {
        selection->select(m_model->index(item, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    };
    if (GetSelectedCount() <= 1) {
        const int item = GetFirstSelectedItem();
        if (item >= 0 && (IsGroupRow(item) || !CanDeleteItem(item) || !DeleteItem(item)))
            deselect(item);
        return;
    }
    int last = -1;
    for (int item = GetFirstSelectedItem(); item >= 0; item = GetNextSelectedItem(item)) {
        if (CBaseUIListCtrlData* record = GetItemBaseRecord(item))
            record->m_marked = !IsGroupRow(item) && CanDeleteItem(item);
        last = item;
    }
    for (int item = GetFirstSelectedItem(); item >= 0 && GetItemCount() > 0; item = GetFirstSelectedItem()) {
        const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
        if (!record || !record->m_marked || !DeleteItem(item))
            deselect(item);
    }
    if (last >= GetItemCount())
        last = GetItemCount() - 1;
    if (last >= 0) {
        EnsureItemVisible(last, false);
        SelectItem(last);
    }
}

void CUIODListCtrl::OnItemsDeleted()
{
}

void CUIODListCtrl::ShowContextMenu(int item, int column, const QPoint& global)
{
    if (item < 0 || IsGroupRow(item))
        return;
    if (GetViewMenuId(item) == 0 || !m_viewMenu) {
        m_contextPoint = QPoint();
        ShowItemMenu(item, column, nullptr, global);
        m_contextPoint = global;
        return;
    }
    QMenu bar;
    if (!LoadMenuResource(GetViewMenuId(item), bar))
        return;
    QMenu* viewMenu = GetSubMenu(bar, 0);
    if (!viewMenu)
        return;
    m_contextPoint = QPoint();
    if (ShowItemMenu(item, column, viewMenu, global))
        return;
    m_contextPoint = global;
    InitViewMenu(*viewMenu);
    if (const int command = TrackPopupMenu(*viewMenu, global))
        OnCommand(command);
}

bool CUIODListCtrl::ShowItemMenu(int item, int column, QMenu*, const QPoint& global)
{
    if (item >= 0 && IsGroupRow(item))
        return true;
    const int first = GetFirstSelectedItem();
    const int next = first >= 0 ? GetNextSelectedItem(first) : -1;
    const int menuId = GetItemMenuId(first, column, next);
    if (menuId == 0 || (item == -1 && !m_menuOnSubItems) || (column != 0 && !m_menuOnSubItems))
        return next >= 0;
    QMenu bar;
    if (!LoadMenuResource(menuId, bar))
        return next >= 0;
    QMenu* menu = GetSubMenu(bar, m_itemSubMenu);
    if (!menu)
        return next >= 0;
    if (const int command = TrackPopupMenu(*menu, global)) {
        if (!OnCommand(command))
            PostToParent(win::WM_COMMAND, win::WPARAM(command), 0);
    }
    return true;
}

int CUIODListCtrl::GetItemMenuId(int, int, int next) const
{
    return next < 0 ? m_itemMenuId : m_multiItemMenuId;
}

void CUIODListCtrl::ShowHeaderMenu(const QPoint& global, int column)
{
    m_headerContextColumn = column;
    if (!m_headerMenu)
        return;
    QMenu bar;
    if (!LoadMenuResource(kHeaderMenuId, bar))
        return;
    QMenu* menu = GetSubMenu(bar, 0);
    if (!menu)
        return;
    InitHeaderMenu(*menu);
    if (const int command = TrackPopupMenu(*menu, global))
        OnCommand(command);
}

void CUIODListCtrl::InitHeaderMenu(QMenu& menu)
{
    const bool column = m_headerContextColumn >= 0;
    if (QAction* action = FindMenuCommand(menu, ID_FILTER_BY_VALUE))
        action->setEnabled(column && CanFilterByValue(m_headerContextColumn));
    for (const int id : {ID_FILTER_BY_TEXT, ID_COLUMNS}) {
        if (QAction* action = FindMenuCommand(menu, id))
            action->setEnabled(column);
    }
}

void CUIODListCtrl::InitViewMenu(QMenu& menu)
{
    auto item = [&menu](int id) { return FindMenuCommand(menu, id); };
    auto enable = [&item](int id, bool on) {
        if (QAction* action = item(id))
            action->setEnabled(on);
    };
    // One item of a group carries the mark; the others lose it.
    auto mark = [&item](std::initializer_list<int> ids, int marked) {
        for (const int id : ids) {
            if (QAction* action = item(id)) {
                action->setCheckable(true);
                action->setChecked(id == marked);
            }
        }
    };
    auto check = [&item](int id, bool on) {
        if (QAction* action = item(id)) {
            action->setCheckable(true);
            action->setChecked(on);
        }
    };
    const int view = GetViewType();
    const bool details = view == kViewDetails;
    for (const int id : {ID_FULL_ROW_SELECTION, ID_GRID_LINES, ID_COLUMN_SIZING, ID_COLUMN_ORDERING, ID_GROUPS})
        enable(id, details);
    enable(ID_VIEW_THUMBNAILS, true);
    enable(ID_RENAME, details && m_cellEditing && (m_style & LVS_EDITLABELS));
    if (view == kViewMultiLineReport)
        enable(ID_GRID_LINES, false);

    const int size = m_thumbnailSize.width();
    const int sizeItem = size == 48 ? ID_THUMBNAILS_48
        : size == 96                ? ID_THUMBNAILS_96
        : size == 256               ? ID_THUMBNAILS_256
                                    : ID_THUMBNAILS_128;
    mark({ID_THUMBNAILS_48, ID_THUMBNAILS_96, ID_THUMBNAILS_128, ID_THUMBNAILS_256}, sizeItem);
    if (QAction* action = item(sizeItem)) {
        if (QMenu* sizes = qobject_cast<QMenu*>(action->parent()))
            sizes->setDefaultAction(action);
    }
    int viewItem = ID_VIEW_DETAILS;
    switch (view) {
    case kViewIcon: viewItem = m_thumbnailView ? ID_VIEW_THUMBNAILS : ID_VIEW_LARGE_ICONS; break;
    case kViewSmallIcon: viewItem = ID_VIEW_SMALL_ICONS; break;
    case kViewList: viewItem = ID_VIEW_LIST; break;
    case kViewMultiLineReport: viewItem = ID_VIEW_REPORT; break;
    default: break;
    }
    mark({ID_VIEW_LARGE_ICONS, ID_VIEW_SMALL_ICONS, ID_VIEW_DETAILS, ID_VIEW_LIST, ID_VIEW_REPORT, ID_VIEW_THUMBNAILS},
         viewItem);
    check(ID_GROUPS, m_groupsShown);
    check(ID_COLUMN_SIZING, m_columnSizing);
    check(ID_FULL_ROW_SELECTION, m_extendedStyle & LVS_EX_FULLROWSELECT);
    check(ID_COLUMN_ORDERING, m_extendedStyle & LVS_EX_HEADERDRAGDROP);
    check(ID_GRID_LINES, m_extendedStyle & LVS_EX_GRIDLINES);
    check(ID_HOT_TRACKING, m_extendedStyle & LVS_EX_TRACKSELECT);
}

int CUIODListCtrl::TrackPopupMenu(QMenu& menu, const QPoint& global)
{
    if (m_coolMenus)
        GetCoolMenuManager().ConvertPopupMenu(&menu);
    QAction* chosen = menu.exec(global);
    return chosen ? int(GetActionCommandId(chosen)) : 0;
}

bool CUIODListCtrl::OnDragEnter(CDD_OleDropTargetInfo&)
{
    return true;
}

bool CUIODListCtrl::OnDragLeave(CDD_OleDropTargetInfo&)
{
    return true;
}

bool CUIODListCtrl::OnDragOver(CDD_OleDropTargetInfo&)
{
    return false;
}

bool CUIODListCtrl::OnDrop(CDD_OleDropTargetInfo&)
{
    return false;
}

win::DWORD CUIODListCtrl::CanBeginDrag(const int*, QMimeData&)
{
    return 0;
}

win::DWORD CUIODListCtrl::BeginDrag(bool rightButton)
{
    using namespace dragdrop;
    if (!m_dragDrop || GetFirstSelectedItem() < 0)
        return DROPEFFECT_NONE;
    std::vector<int> items;
    for (int item = GetFirstSelectedItem(); item >= 0; item = GetNextSelectedItem(item)) {
        if (!IsGroupRow(item))
            items.push_back(item);
    }
    if (items.empty())
        return DROPEFFECT_NONE;
    items.push_back(-1);

    auto data = std::make_unique<QMimeData>();
    // The addresses mean something only in this process: the block carries the process's tag and receivers in
    // other processes ignore it.
    CCF_ItemData userData(GetSafeHwnd());
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const CBaseUIListCtrlData* record = GetItemBaseRecord(items[i]);
        userData.AddValue(record ? record->GetUserData() : nullptr);
    }
    CacheClipboardObject(data.get(), userData, CF_INDEX_ITEMDATA);
    CacheClipboardObject(data.get(), CCF_Text(GetItemText(items.front(), 0)), CF_INDEX_TEXT);
    CCF_RightMenu right;
    right.SetFlag(rightButton);
    CacheClipboardObject(data.get(), right, CF_INDEX_RIGHTMENU);
    CacheClipboardObject(data.get(), CCF_Window(GetSafeHwnd()), CF_INDEX_WINDOW);

    if (SendDropMessage(this, UM_DD_BEGINDRAG, win::WPARAM(items.data()), win::LPARAM(data.get())) == 0)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    return win::DWORD(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)) & DROPEFFECT_ALL;
}
