/*
 * Sorts the list's rows and cuts them into groups. A group is an extra header record that stands
 * in the model's row vector before its items. The sorting and cutting work on vectors of record
 * pointers, which the model then takes through ReorderRows when the count is unchanged, or
 * ResetRows when it is not, with the selection saved before and restored after. m_groupRecords
 * owns the headers, so they must outlive the model's pointers to them. A column click sorts
 * between the headers already there, while Resort drops them and cuts again, which needs the rows
 * in group-column order first.
 */
#include <algorithm>
#include <unordered_map>

#include <QtWidgets/QScrollBar>

#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_group_cuts.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_value_key.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_ctrl_helpers.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_sorter.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

// The selection is kept as records, not row numbers, because a reset renumbers the rows.
// RestoreSelection uses the pointers as lookup keys, so a record that has left the list is simply
// not found.
struct CUIODListCtrl::CSavedSelection
{
    std::vector<const CBaseUIListCtrlData*> selected;
    const CBaseUIListCtrlData* current = nullptr;
    const CBaseUIListCtrlData* top = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// Sorting

void CUIODListCtrl::OnColumnClick(int column)
{
    if (!m_sortingAllowed)
        return;
    // A second click on the same column turns the direction round. A click on another column keeps
    // the direction in force: descending on column 2, then a click on column 0, gives descending
    // on column 0.
    if (column == m_sortColumn)
        m_sortAscending = !m_sortAscending;
    m_sortColumn = column;
    SetSortArrow(column, m_sortAscending);
    CUIODListCtrlSortInfo info;
    info.m_list = this;
    info.m_fallbackColumn = m_fallbackSortColumn;
    info.m_fallbackType = GetColumnType(m_fallbackSortColumn);
    // With groups shown, the group column must stay the primary key and the clicked column comes
    // second, or the items would no longer match the headers above them.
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
    // No regrouping: the group rows hold their places and the items are sorted between them.
    SortItems(GetCompareFunction(), info, false);
    EnsureItemVisible(GetFirstSelectedItem(), false);
}

// Applies the present sort and group columns from scratch. It turns no direction round, so callers
// such as GroupByColumn set columns and directions before the call.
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
        // Two orders are needed: info brings equal group values together for the cut, and inside
        // adds the sort column for the items under each header.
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
        // This branch also runs when groups are shown but no group column is chosen yet.
        // BuildGroups then groups by the sort column, which is the order the rows have just been
        // given.
        SortItems(GetCompareFunction(), info, true);
    }
    SetSortArrow(m_sortColumn, m_sortAscending);
    SetRedraw(true);
}

// CompareValues asks this for kColumnCustom columns. Zero calls every pair equal, so such a column
// gives no order by itself.
int CUIODListCtrl::CompareItems(const QString&, const QString&, const CUIODListCtrlSortInfo&) const
{
    return 0;
}

// The result is negative, zero or positive for ascending order, and its sign is turned for
// descending: -1 becomes 1, while a tie stays 0.
int CUIODListCtrl::CompareValues(const QString& a, const QString& b, int type, bool ascending,
                                 const CUIODColumnCtrl* ra, const CUIODColumnCtrl* rb,
                                 const CUIODListCtrlSortInfo& info) const
{
    int c = 0;
    if (type == kColumnCustom) {
        c = CompareItems(a, b, info);
    } else {
        // An empty optional tells a cell without an icon from one that shows image 0. A null
        // control gives an empty one too, since dynamic_cast passes null through.
        auto image = [](const CUIODColumnCtrl* r) -> std::optional<int> {
            const auto* icon = dynamic_cast<const CIconColumnCtrl*>(r);
            return icon ? std::optional<int>(icon->GetImage()) : std::nullopt;
        };
        c = CListValueKey::Compare(CListValueKey::Make(a, type, image(ra)), CListValueKey::Make(b, type, image(rb)));
    }
    return ascending ? c : -c;
}

// With regroup the headers are removed before the sort and cut again after it, so info must then
// put the group column first. Without it the headers split the sort into separate stretches.
void CUIODListCtrl::SortItems(CompareFunction compare, const CUIODListCtrlSortInfo& info, bool regroup)
{
    SetRedraw(false);
    // Read before RemoveGroupRows, which clears m_groupsShown. Tested afterwards, the flag would
    // never bring the groups back.
    const bool wasShown = m_groupsShown;
    if (regroup)
        RemoveGroupRows();
    // A copy is sorted, so the model keeps its old order until ReorderRows takes the finished one.
    std::vector<CBaseUIListCtrlData*> rows = m_model->Rows();
    SortBetweenGroupRows(rows, compare, info);
    m_model->ReorderRows(std::move(rows));
    if (regroup && wasShown)
        BuildGroups();
    // The colours alternate by row position, so a new order needs them laid out again.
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
    // The loop runs one step past the end to close the last stretch. For header, a, b, header, c
    // it sorts rows 1 to 2 and then row 4; a header directly after another leaves an empty
    // stretch, which is skipped.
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
        // A compare function is handed the whole sort info and may read the fallback column, so it
        // is dropped only when there is no such function.
        if (!compare)
            cutOrder.m_fallbackColumn = -1;
        CUIODListSorter(*this).Sort(rows, 0, rows.size(), compare, cutOrder);
    }
    std::vector<std::unique_ptr<CBaseUIListCtrlData>> headers;
    // The result points at the new headers while the headers vector owns them, so that vector must
    // live until m_groupRecords takes them over.
    std::vector<CBaseUIListCtrlData*> grouped = rows.empty() ? rows : WithGroupRows(rows, headers);
    SortBetweenGroupRows(grouped, compare, info);
    // The old group rows live on until the views have let go of them.
    const CSavedSelection saved = SaveSelection();
    // The old headers were still alive when the new ones were made, so no address is shared, and a
    // saved old header cannot be mistaken for a new one in RestoreSelection.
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
    // Returns 1 when the rows were regrouped or the groups taken away, and 0 when the state was
    // already right or the list has no items to cut.
    if (show == m_groupsShown)
        return 0;
    if (!show) {
        RemoveGroupRows();
        // Set after the removal, and apart from m_groupsShown: HideGroups takes the groups away
        // but keeps the wish for them.
        m_groupsWanted = false;
        return 1;
    }
    m_groupsWanted = true;
    m_groupsShown = true;
    // An empty list still counts as grouped, so a later Resort or regrouping sort cuts the rows
    // that have arrived by then.
    if (GetItemCount() == 0)
        return 0;
    if (m_groupColumn == -1)
        m_groupColumn = m_sortColumn != -1 ? m_sortColumn : 0;
    // Groups are cut from rows in group-column order, and the items then follow the sort column inside them.
    Resort();
    return 1;
}

// Expects rows without headers, already in group-column order, as SortItems leaves them. Called on
// rows that still hold headers, it would cut those as if they were items.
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
    // The owner takes the headers before the model starts pointing at them.
    for (std::unique_ptr<CBaseUIListCtrlData>& header : headers)
        m_groupRecords.Add(std::move(header));
    ReplaceRows(std::move(grouped));
}

// Returns the rows with a header before the first row of each cut. It changes neither the model
// nor m_groupRecords, so SortIntoGroups can sort the result again before the views see it.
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
            // Only a plain integer key gives a number. A key of another type, or one with a
            // ranking or rank, has none to offer.
            if (key.type != kColumnInteger || key.ranking != 0 || key.rank != 0)
                return std::nullopt;
            return int(key.number);
        };
    }
    const std::vector<CGroupCut> cuts = CutGroups(
        rows.size(),
        [&](size_t row) {
            // With an integer column numberOf already asks for the rows ahead, so asking here too
            // would be double work.
            if (!numberOf)
                PrefetchCellsAhead(recordAt, row, rows.size(), m_groupColumn);
            // The record is passed instead of a row number, because the rows being cut may not be
            // in the model yet. A cell without text counts as empty.
            const QString* text = GetCellString(-1, m_groupColumn, rows[row]);
            return text ? QStringView(*text) : QStringView();
        },
        m_groupColumn, column ? *column : none, m_emptyGroupName, m_undefinedGroupName, numberOf);
    std::vector<CBaseUIListCtrlData*> grouped;
    grouped.reserve(rows.size() + cuts.size());
    size_t next = 0;
    // With three rows and cuts at rows 0 and 2, the result is header, a, b, header, c: five
    // entries, as reserved. The cuts must come in ascending firstRow, since next only moves
    // forward.
    for (size_t row = 0; row <= rows.size(); ++row) {
        while (next < cuts.size() && size_t(cuts[next].firstRow) == row) {
            // At least one cell, because the group's name goes into cell 0 even when the list has
            // no columns.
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

// Returns whether groups were shown. The items also lose their m_groupId, so none keeps a number
// from the old cut.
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
    // Equal sizes mean there was no header among the rows, as in an empty grouped list, and the
    // views are spared a reset.
    if (rows.size() != m_model->Rows().size())
        ReplaceRows(std::move(rows));
    // Only after ReplaceRows: until then the model still points at these records.
    m_groupRecords.DeleteAll();
    m_groupsShown = false;
    return true;
}

// Takes out the first header only and says whether there was one, so a caller can repeat it until
// it returns false. It returns straight after RemoveRow, as rows refers to the model's own vector.
// m_groupRecords and m_groupsShown are left as they are.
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

// EnableGroupView(false) clears m_groupsWanted along with the groups, so the wish is put back
// afterwards.
void CUIODListCtrl::HideGroups()
{
    const bool wanted = m_groupsWanted;
    EnableGroupView(false);
    m_groupsWanted = wanted;
}

// Choosing the present group column again turns its direction round, even while the groups are
// hidden. An unknown column changes nothing, not even the saved state.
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
        // A width of zero is how a hidden column is kept, so hidden columns are not offered, and
        // each entry made below is visible.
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

// An equal count is taken to mean the same records in another order. A caller that swaps one
// record for another must not come through here.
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

// Must run before the model's rows are replaced, since it turns the views' row numbers into
// records through the present order.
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
    // Room for the current and top records besides the selected ones. Each starts at -1, which
    // stands for not found.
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
    // Neighbouring rows are joined into one range, which is why they were sorted: 2, 3, 4 and 7
    // become 2 to 4 and 7 to 7. One range per row would make a large selection slow.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn));
        i = j + 1;
    }
    QItemSelectionModel* model = m_tree->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    // A null record is not in the map, so saved.current is tested before found is read. NoUpdate
    // moves the current row without touching the selection just made.
    if (const auto found = rowOf.find(saved.current); saved.current && found->second >= 0)
        model->setCurrentIndex(m_model->index(found->second, 0), QItemSelectionModel::NoUpdate);
    // The scroll bar's value is used as a row number, which brings the old top row back to the
    // top.
    if (const auto found = rowOf.find(saved.top); saved.top && found->second >= 0)
        m_tree->verticalScrollBar()->setValue(found->second);
}
