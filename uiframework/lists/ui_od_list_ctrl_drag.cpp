/*
 * Covers both ends of drag and drop for the list. As a source, BeginDrag packs the selected rows
 * into mime data, lets the receiver of UM_DD_BEGINDRAG refuse, and then runs the drag to its end.
 * As a target, UpdateDropHighlight finds the cell under the pointer, asks the list's window and
 * then its parent for an effect, and marks the row. m_dropHighlightItem holds the marked row, or
 * -1.
 */
#include <algorithm>
#include <unordered_map>
#include <utility>

#include <QtCore/QMimeData>
#include <QtGui/QDrag>

#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/list_drop_target.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/ui_functions.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Drag and drop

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

// Returns the effect the drag ended with, or DROPEFFECT_NONE when dragging is off, only group rows
// are selected, or the message is answered with 0.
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
    // The message below passes only a pointer to the indexes, so -1 marks their end. The loop over
    // the records stops one short to leave it out.
    items.push_back(-1);

    auto data = std::make_unique<QMimeData>();
    // The addresses mean something only in this process: the block carries the process's tag and receivers in
    // other processes ignore it.
    CCF_ItemData userData(GetSafeHwnd());
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const CBaseUIListCtrlData* record = GetItemBaseRecord(items[i]);
        // Rows without a record still add a null, so the values stay in step with the indexes.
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
    // QDrag takes ownership of the data here. Until then the unique_ptr frees it on a refusal.
    drag->setMimeData(data.release());
    // Qt's copy, move and link actions have the same values, 1, 2 and 4, as the drop effects, so
    // the cast is enough.
    return win::DWORD(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)) & DROPEFFECT_ALL;
}

void CUIODListCtrl::SetDropHighlight(int item)
{
    const int previous = std::exchange(m_dropHighlightItem, item);
    for (const int row : {previous, item}) {
        // The rectangle of column 0 is stretched far to both sides so that the whole row is
        // repainted, wherever that column stands.
        if (row >= 0 && row < GetItemCount())
            m_tree->viewport()->update(m_tree->visualRect(m_model->index(row, 0)).adjusted(-10000, 0, 10000, 0));
    }
}

win::DWORD CUIODListCtrl::UpdateDropHighlight(CDD_OleDropTargetInfo* info)
{
    using namespace dragdrop;
    // The old mark goes first, so each early return below leaves no row marked. A null `info`
    // therefore just clears it.
    SetDropHighlight(-1);
    if (!info)
        return 0;
    int item = -1;
    int column = -1;
    HitTestCell(info->m_point, nullptr, &item, &column);
    info->m_listItem = item;
    info->m_listSubItem = column;
    win::LRESULT answer = win::SendMessage(GetSafeHwnd(), UM_DD_DRAGOVER, win::WPARAM(info), 0);
    if (answer == 0) {
        // The parent is asked only when the list's own window answers 0.
        if (const win::HWND parent = HwndOf(parentWidget()))
            answer = win::SendMessage(parent, UM_DD_DRAGOVER, win::WPARAM(info), 0);
    }
    if (answer == 0)
        return 0;
    if (info->m_effect != 0 && item >= 0)
        SetDropHighlight(item);
    return info->m_effect;
}
