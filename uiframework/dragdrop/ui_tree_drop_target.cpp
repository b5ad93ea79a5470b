/*
 * Connects Qt drags to a tree that keeps the drag state itself: the highlighted item, the drag
 * cursor and the auto-scroll. Enter and move pass on the pointer and keys, and the move's answer
 * decides whether Qt may offer a drop. OnDrop takes its target from the tree's highlight, not from
 * the drop point, so the highlight must survive until the drop message has been sent.
 */
#include "uiframework/dragdrop/ui_tree_drop_target.h"

#include <QtGui/QDropEvent>

#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/ui_drag_drop_tree.h"

using namespace dragdrop;

CUI_TreeDropTarget::CUI_TreeDropTarget(CUIDragDropTree& tree)
    : m_tree(tree)
{
}

bool CUI_TreeDropTarget::OnDragEnter(QDragEnterEvent* event)
{
    if (!CUI_ImageDropTarget::OnDragEnter(event))
        return false;
    // The event's position is relative to the viewport, while the drag cursor is given in global
    // coordinates.
    m_tree.SetDragCursor(m_tree.viewport()->mapToGlobal(event->position().toPoint()));
    m_tree.StartAutoScroll(false);
    m_lastKeys = KeysOf(event->buttons(), event->modifiers());
    CDD_OleDropTargetInfo info(m_tree.GetSafeHwnd(), event->position().toPoint(), event->mimeData());
    info.m_keys = m_lastKeys;
    info.m_item = m_tree.GetDropHilightItem();
    // The info goes by address, so an effect the receiver writes into it is read back for the drop
    // action below.
    SendDropMessage(&m_tree, UM_DD_DRAGENTER, win::WPARAM(&info), 0);
    // Qt sends the moves only after an accepted enter; the moves decide whether a drop is possible.
    event->setDropAction(ActionOf(info.m_effect));
    event->accept();
    return true;
}

void CUI_TreeDropTarget::OnDragMove(QDragMoveEvent* event)
{
    m_tree.SetDragCursor(m_tree.viewport()->mapToGlobal(event->position().toPoint()));
    m_lastKeys = KeysOf(event->buttons(), event->modifiers());
    CDD_OleDropTargetInfo info(m_tree.GetSafeHwnd(), event->position().toPoint(), event->mimeData());
    info.m_keys = m_lastKeys;
    // If the tree answers move (2) and the source allows only copy (1), no bit is left and this
    // position refuses the drop.
    const win::DWORD effect = m_tree.DragOverItem(info) & EffectOf(event->possibleActions());
    if (effect == 0) {
        event->ignore();
        return;
    }
    event->setDropAction(ActionOf(effect));
    event->accept();
}

void CUI_TreeDropTarget::OnDrop(QDropEvent* event)
{
    m_tree.StopAutoScroll();
    win::LRESULT handled = 0;
    // With nothing highlighted no message is sent, handled stays 0 and the drop is ignored.
    if (HTREEITEM target = m_tree.GetDropHilightItem()) {
        CDD_OleDropTargetInfo info(m_tree.GetSafeHwnd(), event->position().toPoint(), event->mimeData());
        info.m_effect = EffectOf(event->dropAction());
        // Only the left and right buttons are passed on; Shift, Ctrl and Alt held during the drag
        // do not reach the receiver of the drop.
        info.m_keys = m_lastKeys & (MK_LBUTTON | MK_RBUTTON);
        info.m_item = target;
        handled = SendDropMessage(&m_tree, UM_DD_DROP, win::WPARAM(&info), 0);
    }
    m_tree.SelectDropTarget(nullptr);
    if (handled) {
        // The receiver did all there was to do: the source must not delete what it dragged.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CUI_TreeDropTarget::OnDragLeave(QDragLeaveEvent*)
{
    m_tree.StopAutoScroll();
    m_tree.SelectDropTarget(nullptr);
    CDD_OleDropTargetInfo info(m_tree.GetSafeHwnd());
    SendDropMessage(&m_tree, UM_DD_DRAGLEAVE, win::WPARAM(&info), 0);
}
