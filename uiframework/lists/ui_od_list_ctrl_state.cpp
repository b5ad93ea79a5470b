/*
 * Runs the list's tooltips and keeps its layout in the profile. OnHoverTimer samples the cursor
 * and OnHoverTick shows, keeps or hides the tip; the cell goes to the tip manager packed into one
 * number, which GetToolTipText unpacks to build the text. SaveState and LoadState use the same
 * entries for order, widths, sorting, grouping, view, font and style, under the section
 * SetProfileSection chose. Both do nothing without a section or while m_stateSaving is off, and
 * columns must be in place before a load for their widths to be read.
 */
#include <algorithm>
#include <unordered_map>

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include "uiframework/lists/list_font_blob.h"
#include "uiframework/lists/list_html_drawer.h"
#include "uiframework/lists/list_html_text.h"
#include "uiframework/lists/list_tip_popup.h"
#include "uiframework/lists/list_tool_tip_manager.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

using namespace lists;

namespace {

constexpr int kMaxTipValueLength = 259;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Tooltips and status

bool CUIODListCtrl::GetCellToolTip(int item, int, QString& text) const
{
    // The column is ignored: by default a row has one tip for all its cells, and an empty one
    // counts as no tip.
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    text = record ? record->GetToolTip() : QString();
    return !text.isEmpty();
}

bool CUIODListCtrl::HasCellToolTip(int column) const
{
    // Without a valid tip column, every column except 0 shows tips; with m_toolTipColumn 2 in a
    // list of five, just column 2 does.
    if (m_toolTipColumn < 0 || m_toolTipColumn >= GetColumnCount())
        return column != 0;
    return column == m_toolTipColumn;
}

void CUIODListCtrl::SetToolTipStyle(bool html, int displayKind)
{
    // A plain-text manager gets display kind 0 whatever the caller passed. Before initialisation
    // the popup is left uncreated.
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
    // The added 1 keeps id 0 free to mean no cell: item 0 at display position 2 gives 3, and (3 -
    // 1) & 0x3FF gives back 2. The shift has to agree with this ten-bit mask, or item and position
    // would run into each other.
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
    // The id may be older than the present rows and columns, so both halves are checked before
    // use; on a mismatch request.text is left as it was.
    if (GetItemCount() == 0 || item >= GetItemCount() || IsGroupRow(item) || display >= GetColumnCount())
        return;
    // The id holds a position on screen, not a column: with the order {2, 0, 1}, position 0 is
    // column 2.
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
    // The record's own HTML text follows the summary after a blank line, or stands alone if no
    // cell had a value.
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
    // The tip's popup counts as part of the list; otherwise a tip opening under the cursor would
    // be hidden by the next tick.
    const QWidget* under = QApplication::widgetAt(global);
    const bool overList = under && (under == this || isAncestorOf(under) || under == m_toolTips->GetPopup());
    // No tip while a menu is open or a button is held: a right click wants its menu, not the row's tip.
    const bool busy = QApplication::activePopupWidget() || QApplication::mouseButtons() != Qt::NoButton;
    // A busy tick is handled like one off the list, so the tip goes and the row is forgotten, but
    // the timer runs on and tips return once the menu closes or the button is released.
    OnHoverTick(mapFromGlobal(global), overList && !busy);
    // The mouse has gone (its tip hidden by this tick): nothing to look at until it comes back (eventFilter).
    if (!overList)
        m_hoverTimer.stop();
}

// A tip shows once the cursor has rested on one row for two ticks, stays while it remains on that row over tip
// columns, and goes when it leaves.
void CUIODListCtrl::OnHoverTick(const QPoint& point, bool overList)
{
    // The multi-line view needs the ticks even with tips off, because they also set the cursor
    // shape over links.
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
    // Tick 1 on row 5 stores 5 in m_hoverItem at the end, tick 2 finds it there and shows the tip,
    // and tick 3 returns below with the tip still up. Moving to row 6 hides it and starts again.
    if (tip && item == m_hoverItem && !m_toolTips->IsShown()) {
        m_toolTips->ShowCellTip(this, ToolIdOf(item, m_tree->header()->visualIndex(column)), mapToGlobal(point));
        return;
    }
    if (tip && item == m_hoverItem)
        return;
    if (m_toolTips->IsShown())
        m_toolTips->HideTip();
    // Stored for cells without a tip too, so moving along the row to a tip column shows the tip at
    // the next tick.
    m_hoverItem = item;
}

void CUIODListCtrl::SetStatusText(const QString& text)
{
    m_statusText = text;
    // The message carries the address of the member, not of the argument, so the pointer outlives
    // this call; the text behind it changes with the next one.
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
    // The old section is saved first, while m_profileSection and m_stateSaving still have their
    // old values; assigning either earlier would write to the wrong section or under the wrong
    // setting. An empty name drops the section without saving.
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
    // A list without columns yet must not replace the stored sort, view and style with its own.
    if (m_columns.empty() || m_profileSection.isEmpty() || !m_stateSaving || !GetUIApp())
        return;
    const QString& section = m_profileSection;
    const std::vector<int> order = GetColumnOrderArray();
    for (int k = 1; k <= GetColumnCount(); ++k) {
        // Entries are numbered from 1, so entry k holds the column at display position k - 1.
        // Widths are written for every column, the order for the first kMaxOrderedColumns
        // positions.
        if (k <= kMaxOrderedColumns && k <= int(order.size()))
            CUIProfile::WriteProfileInt(section, ProfileEntry(kColumnOrderEntry, k), order[size_t(k - 1)]);
        CUIProfile::WriteProfileInt(section, ProfileEntry(kColumnWidthsEntry, k), m_columns[size_t(k - 1)]->m_width);
    }
    CUIProfile::WriteProfileInt(section, kSortColumnEntry, m_sortColumn);
    CUIProfile::WriteProfileInt(section, kSortAscendingEntry, m_sortAscending ? 1 : 0);
    CUIProfile::WriteProfileInt(section, kGroupColumnEntry, m_groupColumn);
    CUIProfile::WriteProfileInt(section, kGroupAscendingEntry, m_groupAscending ? 1 : 0);
    // GetViewType reports a pseudo view as itself, so a multi-line report is not stored as plain
    // details.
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
        // Missing order entries default to k - 1, the natural order 0, 1, 2; a missing width
        // becomes -1, which sets it apart from a stored 0.
        if (k <= kMaxOrderedColumns)
            order[size_t(k - 1)] = CUIProfile::GetProfileInt(section, ProfileEntry(kColumnOrderEntry, k), k - 1);
        m_columns[size_t(k - 1)]->m_width = CUIProfile::GetProfileInt(section, ProfileEntry(kColumnWidthsEntry, k), -1);
    }
    // With more columns than kMaxOrderedColumns the order read would leave some out, so
    // m_columnOrder is not touched.
    if (n > 0 && n <= kMaxOrderedColumns)
        m_columnOrder = order;
    // Style and view are put aside here, not applied. Each current value serves as the default, so
    // a missing entry changes nothing.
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
    // Needs the columns in place. An empty profile section does not stop this part: the order and
    // widths already held are then applied.
    if (!m_columnOrder.empty())
        SetColumnOrderArray(m_columnOrder);
    ApplyStoredWidths(false);
    RecordActualWidths();
}
