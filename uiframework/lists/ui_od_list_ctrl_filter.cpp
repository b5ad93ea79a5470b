#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>
#include <unordered_map>

#include <QtCore/QCollator>
#include <QtCore/QSet>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>

#include "core/text/number_text.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Filtering

void CUIODListCtrl::FilterByValues(int column, const QStringList& values, int mode)
{
    ClearFilter();
    m_filterColumn = column;
    m_filterMode = mode;
    m_filterValues = values;
    m_filterValueSet = mode == 0 ? QSet<QString>(values.begin(), values.end()) : QSet<QString>();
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
    m_filterValueSet.clear();
}

bool CUIODListCtrl::MatchesFilter(const QString& text) const
{
    if (m_filterMode == 0)
        return m_filterValueSet.contains(text);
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
    const int rows = GetRowCount();
    QSet<QString> seen;
    seen.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QString text;
        GetRowText(row, column, text);
        if (text.isEmpty())
            continue;
        const qsizetype before = seen.size();
        seen.insert(text);
        if (seen.size() != before)
            entries.push_back({type, MatchesFilter(text), std::move(text)});
    }
    if (type == kColumnInteger) {
        std::stable_sort(entries.begin(), entries.end(), [](const CColumnValueEntry& a, const CColumnValueEntry& b) {
            return TextToInt32(a.text) < TextToInt32(b.text);
        });
        return;
    }
    // The user's collation, one key per value made once, and only the places sorted: comparing keys rather than
    // texts is what keeps 100,000 values quick. Equal keys keep the rows' order. A long column is keyed and sorted
    // in parts on the machine's cores (a collator of their own each), then the sorted parts are merged.
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::vector<std::optional<QCollatorSortKey>> keys(count);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = i;
    const auto less = [&keys](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a]->compare(*keys[b]);
        return c != 0 ? c < 0 : a < b;
    };
    const std::uint32_t parts =
        std::clamp<std::uint32_t>(count / kValuesPerSortPart, 1, std::max(1u, std::thread::hardware_concurrency()));
    const std::uint32_t part = (count + parts - 1) / parts;
    const auto sortPart = [&](std::uint32_t from) {
        const QCollator collator;
        const std::uint32_t to = std::min(count, from + part);
        for (std::uint32_t i = from; i < to; ++i)
            keys[i] = collator.sortKey(entries[i].text);
        std::sort(order.begin() + from, order.begin() + to, less);
    };
    std::vector<std::thread> helpers;
    for (std::uint32_t from = part; from < count; from += part)
        helpers.emplace_back(sortPart, from);
    sortPart(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (std::uint32_t width = part; width < count; width *= 2) {
        for (std::uint32_t from = 0; from + width < count; from += 2 * width)
            std::inplace_merge(order.begin() + from, order.begin() + from + width,
                               order.begin() + std::min(count, from + 2 * width), less);
    }
    std::vector<CColumnValueEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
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
    ApplyRowFilter();
}

QString CUIODListCtrl::FilterTextOf(const CBaseUIListCtrlData* record, int column) const
{
    // A hidden row has no item: the record alone answers.
    const QString* text = GetCellString(-1, column, record);
    return text ? *text : QString();
}

void CUIODListCtrl::ApplyRowFilter()
{
    const bool filtering = m_filterColumn >= 0 && !m_filterValues.isEmpty();
    if (!filtering && m_filteredOut.empty())
        return;
    // Every data row in order: the shown ones as they stand, the hidden ones back in their places.
    std::vector<CBaseUIListCtrlData*> all;
    all.reserve(m_model->Rows().size() + m_filteredOut.size());
    const std::vector<CBaseUIListCtrlData*>& rows = m_model->Rows();
    size_t next = 0;
    auto takeShown = [&] {
        for (; next < rows.size(); ++next) {
            if (!rows[next]->m_groupRow) {
                all.push_back(rows[next++]);
                return true;
            }
        }
        return false;
    };
    const bool returning = !m_filteredOut.empty();
    for (const auto& [place, record] : m_filteredOut) {
        while (all.size() < place && takeShown()) { }
        all.push_back(record);
    }
    while (takeShown()) { }
    m_filteredOut.clear();

    std::vector<CBaseUIListCtrlData*> shown;
    shown.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (!filtering || MatchesFilter(FilterTextOf(all[i], m_filterColumn)))
            shown.push_back(all[i]);
        else
            m_filteredOut.push_back({i, all[i]});
    }
    SetRedraw(false);
    const bool grouped = m_groupsShown;
    RemoveGroupRows();
    ReplaceRows(std::move(shown));
    // Rows that came back were hidden in their places of an older order: the sort and the groups are made again.
    if (grouped || (returning && m_sortColumn >= 0)) {
        m_groupsShown = grouped; // Resort cuts the groups again from the rows now shown
        Resort();
    }
    SetRedraw(true);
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
