/*
 * Builds and keeps up the columns of the list. Each column lives in three places that must agree:
 * a section of the tree's header, a heading in the model, and a CUIODListColumn record at the same
 * index in m_columns. m_headings holds the headings joined by '|', which is how a column is found
 * by name. SetColumns rebuilds the whole set around the stored state, while AddColumn appends one.
 * Live widths are read from the header, and the records keep the widths to be stored, with 0 for
 * hidden and -1 for none yet.
 */
#include <algorithm>
#include <unordered_map>

#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>

#include "uiframework/lists/list_tool_tip_manager.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"

using namespace lists;

namespace {

constexpr int kMinAutoWidth = 10;

// The right size, no index out of range and no duplicate together mean that each column occurs
// exactly once. For n = 3, {0, 2, 1} passes, while {0, 0, 1} fails at the second 0. The range
// tests stand before the look into `seen`, which would otherwise be read out of bounds.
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

// ---------------------------------------------------------------------------------------------------------------
// Set-up and columns

void CUIODListCtrl::InitControl()
{
    if (m_initialised)
        return;
    // Set before the work below, so a later call, or one made from inside these steps, returns at
    // once.
    m_initialised = true;
    // Must come before the fonts, styles and view below, which are chosen from the stored values.
    LoadState();
    if (m_toolTipsOn)
        m_toolTips->CreatePopup();
    SetListFont(GetUIVisualSettings().m_normalFont);
    ApplyStoredFont();
    // A stored style of 0 counts as nothing stored: the present style is then kept, only without
    // grid lines.
    if (m_storedExtendedStyle != 0)
        m_extendedStyle = m_storedExtendedStyle;
    else
        m_extendedStyle &= ~LVS_EX_GRIDLINES;
    m_style |= LVS_EDITLABELS | LVS_SHOWSELALWAYS;
    // The stored view comes back with the list; the pseudo views are entered by their commands.
    const bool pseudo = m_storedViewType == kViewMultiLineReport || m_storedViewType == kViewThumbnailCells;
    // Without state saving, or with a pseudo view stored, the list starts in the details view. The
    // mask keeps only the view type bits of the stored value.
    m_view = m_stateSaving && !pseudo ? (m_storedViewType & LVS_TYPEMASK) : kViewDetails;
    ApplyView();
    ApplyExtendedStyle();
    // The hover timer runs while the mouse is over the list: from here, or from its coming (eventFilter).
    if (underMouse())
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

// Returns the number of columns. With columns already there, the same headings change nothing but
// the profile section, and other headings throw away the columns and the items first. Callers set
// column types afterwards, since each column leaves here as a text column.
int CUIODListCtrl::SetColumns(const std::vector<int>& iconIds, const QString& headings, const QString& profileName)
{
    // Noted before SetProfileSection can fill the section, so that the end of the method knows
    // whether there was one already.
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
        // Headings held after the load win over the caller's, so the columns built can differ from
        // those asked for.
        if (!m_headings.isEmpty())
            text = m_headings;
    }
    for (const int id : iconIds)
        if (id != 0)
            LoadIconResource(id);
    m_headings.clear();
    // The text is cut to its greatest length before the split, so an overlong one loses its tail
    // and its last heading may be shortened. "Name|Size" gives column 0 "Name" and column 1
    // "Size"; m_headings is joined again from the pieces.
    const QStringList pieces = text.left(kMaxHeadingsLength).split(u'|');
    for (const QString& heading : pieces) {
        const int column = GetColumnCount();
        m_model->InsertColumn(column, heading, LVCFMT_LEFT);
        auto record = std::make_unique<CUIODListColumn>();
        record->m_subItem = column;
        // -1 marks a column without a width. If the load below brings none, ApplyStoredWidths
        // sizes it by its heading.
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
    // Replaces the -1 marks with the widths now on screen, so that the save below writes real
    // widths.
    RecordActualWidths();
    for (auto& column : m_columns)
        column->m_type = kColumnText;
    if (!profileName.isEmpty() || hadSection) {
        SaveState();
        LoadState();
    }
    return GetColumnCount();
}

// Returns the index of the column, which is the existing one, left unchanged, when the heading is
// already there. A width of -1 fits the heading and the texts, and 0 adds the column hidden.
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
        // An empty heading ends the table: definitions after it are not read.
        if (def.heading.isEmpty())
            break;
        const int column = AddColumn(def.heading, LVCFMT_LEFT, def.width, def.subItem);
        SetColumnType(column, def.type);
    }
}

void CUIODListCtrl::DeleteAllColumns()
{
    // The rows go first, while the columns their cells belong to still exist.
    DeleteAllItems();
    m_model->RemoveAllColumns();
    m_columns.clear();
    DeleteAllRecords();
}

// Null for an index out of range. The setters below rely on this to ignore a wrong column. The
// record stays owned by m_columns and dies with DeleteAllColumns.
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
    // A state icon column has a fixed width, which replaces the one it was added with.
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

// Empty names leave the present ones alone, but the medium name goes with the low one: with an
// empty `low`, a given `medium` is ignored. The high name is set on its own.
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
    // One range is kept per column, so a second call for the same column overwrites the first.
    CGroupInfoDouble& range = m_groupRanges[column];
    range.m_name = name;
    range.m_from = from;
    range.m_to = to;
}

// Null when no range was set for the column; otherwise it points into m_groupRanges and is not the
// caller's to delete.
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

// Besides filling in the text it returns the width on screen, which is 0 for a hidden column.
int CUIODListCtrl::GetHeaderItemText(int column, QString& text) const
{
    text = m_model->GetHeading(column);
    return GetColumnWidth(column);
}

// A hidden section reads as 0. RecordActualWidths depends on this: it is how a hidden column gets
// the recorded width 0 that hides it again later.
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

// Changes only the header and leaves the record's m_width alone; callers that want the width
// stored record it themselves. A width of 0 or less hides the column.
void CUIODListCtrl::SetColumnWidth(int column, int width)
{
    QHeaderView* header = m_tree->header();
    if (column < 0 || column >= header->count())
        return;
    // Both automatic widths are negative constants, so they must be turned into pixels before the
    // test below would take them for "hide".
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        width = AutoSizeWidth(column, width == LVSCW_AUTOSIZE_USEHEADER);
    const bool pending = std::exchange(m_columnWidthsPending, true); // not a drag of the user's
    if (width <= 0) {
        header->setSectionHidden(column, true);
    } else {
        header->setSectionHidden(column, false);
        header->resizeSection(column, width);
    }
    // Puts back the former value rather than false, so a call made while widths are already
    // pending does not end that state early.
    m_columnWidthsPending = pending;
}

int CUIODListCtrl::AutoSizeWidth(int column, bool useHeader) const
{
    // The call goes through the base class because QTreeView makes its override protected. With
    // texts needing 42 pixels and a heading needing 60, the result is 60 with `useHeader` and 42
    // without; a column with nothing to measure gets kMinAutoWidth.
    int width = static_cast<const QAbstractItemView*>(m_tree)->sizeHintForColumn(column);
    if (useHeader)
        width = std::max(width, m_tree->header()->sectionSizeHint(column));
    return std::max(width, kMinAutoWidth);
}

bool CUIODListCtrl::IsColumnHidden(int column) const
{
    const CUIODListColumn* record = GetColumnRecord(column);
    // Answers from the recorded width, not from the header, so a column hidden only through
    // SetColumnWidth does not count until its width is recorded.
    return record && record->m_width == 0;
}

std::vector<int> CUIODListCtrl::GetColumnOrderArray() const
{
    const QHeaderView* header = m_tree->header();
    std::vector<int> order(size_t(header->count()));
    // The index is the position on screen and the value is the column shown there.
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
    // Places are filled from the left. After each step the places up to `visual` are final,
    // because the section wanted next stands further right and its move shifts only those in
    // between. For {2, 0, 1} the first step moves column 2 to the front and the other two find
    // their columns already in place.
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
    m_columnOrder = order;
}

// A negative column records all widths, any other just its own. The state is saved in either case;
// a nonzero `notify` also tells the parent window and repaints.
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
        else if (autoSizeMissing) {
            SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
            // Remembered for FitColumnsToFirstRows, since the texts may not be there yet to
            // measure.
            m_columnsToFit.push_back(c);
        }
    }
}

// A column no width was stored for fits its heading while the list is empty; once the first rows are there it
// fits their texts too, so that a first start shows whole names (within half the list's width).
void CUIODListCtrl::FitColumnsToFirstRows()
{
    // Cleared before the early return, so that a run that found no rows can be scheduled again;
    // m_columnsToFit is kept for it.
    m_fitScheduled = false;
    if (m_columnsToFit.empty() || GetItemCount() == 0)
        return;
    const int widest = std::max(m_tree->viewport()->width() / 2, kMinAutoWidth);
    for (const int c : m_columnsToFit) {
        // Columns removed or hidden since are passed over, and a column only grows. In a viewport
        // 600 wide the limit is 300: a column at 120 whose texts need 420 becomes 300, while one
        // already at 350 stays.
        if (c < GetColumnCount() && GetColumnWidth(c) > 0)
            SetColumnWidth(c, std::max(GetColumnWidth(c), std::min(AutoSizeWidth(c, true), widest)));
    }
    m_columnsToFit.clear();
}

void CUIODListCtrl::ScheduleColumnFit()
{
    if (m_columnsToFit.empty() || m_fitScheduled)
        return;
    m_fitScheduled = true;
    // Runs once control is back in the event loop, so many rows added in one go cost a single fit.
    // With `this` as context the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, this, [this] { FitColumnsToFirstRows(); });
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
    // A negative column takes the arrow away.
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
