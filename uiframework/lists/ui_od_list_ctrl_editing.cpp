/*
 * Opens an editor over a cell and takes its result back. EditCell, reached by a Ctrl press or the
 * edit key, places a text field or a choice list and keeps it in m_inPlaceEditor. Both report to
 * OnEndLabelEdit, which writes the cell. The text filter's field ends there too, with -1 as its
 * item.
 */
#include <algorithm>
#include <unordered_map>

#include <QtGui/QCursor>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>

#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_ctrl_helpers.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// In-place editing

void CUIODListCtrl::EditCell(int item, int column)
{
    if (!m_cellEditing || item < 0 || item >= GetItemCount() || m_stack->currentWidget() != m_tree)
        return;
    QHeaderView* header = m_tree->header();
    if (column < 0 || column >= header->count() || GetColumnWidth(column) < kMinEditableColumnWidth)
        return;
    // Scrolling can move the row, so its rectangle is taken only afterwards.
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
        // The bar stops at its ends, so x is corrected by the distance really moved. With x = 700,
        // the bar at 0 and its maximum at 300, the cell ends up at 400.
        x -= bar->value() - before;
    }
    const int left = x + 4;
    // A QRect made from two points includes both, hence the -1. With x = 400, width 100 and a
    // viewport of 450, the editor runs from 404 to 449.
    const QRect rect(QPoint(left, row.top()), QPoint(std::min(x + width, client) - 1, row.bottom()));
    const CUIODListColumn* record = GetColumnRecord(column);
    auto onEnd = [this](int i, int c, const QString* text) { OnEndLabelEdit(i, c, text); };
    // Kind 1 offers the choices from GetCellChoices; any other kind, or a column without a record,
    // gets the text field.
    if (record && record->m_editorKind == 1) {
        std::vector<CInPlaceChoice> choices;
        GetCellChoices(choices);
        auto* list =
            new CInPlaceList(false, m_tree->viewport(), rect, -1, item, column, choices, GetItemText(item, column),
                             [onEnd](int i, int c, const QString& text, int) { onEnd(i, c, &text); });
        m_inPlaceEditor = list;
        OnBeginLabelEdit(item, column);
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
    OnBeginLabelEdit(item, column);
}

bool CUIODListCtrl::OnEndLabelEdit(int item, int column, const QString* text)
{
    // Forgotten first, so that an edit ended without a text also leaves no editor noted.
    m_inPlaceEditor = nullptr;
    if (!text || m_destroyed)
        return false;
    if (item == -1) {
        if (!text->isEmpty()) {
            // Mode 1 keeps the rows whose text contains the typed one, ignoring case.
            FilterByValues(column, {*text}, 1);
        } else {
            // As "Clear Filter": the rows come back with the filter gone.
            ClearFilter();
            Refresh();
        }
        return false;
    }
    // CanSetCellText has the last word: when it refuses, the cell keeps its old text.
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

// With Ctrl held in an editable tree, only a press on a row other than the current one returns
// false. Without Ctrl the result is false even when a check box was toggled.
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
        // The new state is set before the message is posted, so the parent finds it in place.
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
    // With label editing on, the first selected row is edited in column 0. Otherwise the cell
    // under the mouse is edited, provided it lies in the current row.
    if (m_style & LVS_EDITLABELS) {
        EditCell(item, 0);
        return;
    }
    int column = -1;
    const int hit = HitTestCellRect(mapFromGlobal(QCursor::pos()), nullptr, &column);
    if (hit >= 0 && hit == m_tree->currentIndex().row() && column >= 0)
        EditCell(hit, column);
}
