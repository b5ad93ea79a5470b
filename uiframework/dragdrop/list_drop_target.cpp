/*
 * Translates Qt drag events on the registered window into UM_DD_ messages, with nearly all of the
 * work done at the drop. Enter and move only record the keys in m_lastKeys, and OnDrop reports
 * those, so a receiver sees the keys of the last enter or move. OnDrop works in two stages: the
 * first obtains an effect and, for a list, the row and column, and the second sends the drop with
 * that result. A refusal in either stage ignores the event.
 */
#include "uiframework/dragdrop/list_drop_target.h"

#include <QtCore/QPointer>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

#include "platform/win/message_target.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/ui_functions.h"

using namespace dragdrop;

bool CListDropTarget::OnDragEnter(QDragEnterEvent* event)
{
    if (!CUI_ImageDropTarget::OnDragEnter(event))
        return false;
    m_lastKeys = KeysOf(event->buttons(), event->modifiers());
    event->acceptProposedAction();
    return true;
}

void CListDropTarget::OnDragMove(QDragMoveEvent* event)
{
    m_lastKeys = KeysOf(event->buttons(), event->modifiers());
    event->acceptProposedAction();
}

void CListDropTarget::OnDrop(QDropEvent* event)
{
    QWidget* window = m_window;
    if (!window) {
        event->ignore();
        return;
    }
    // Drag events arrive at the event source (a viewport); the messages speak of the window's client area.
    QWidget* receiver = m_eventSource ? m_eventSource.data() : window;
    const QPoint point = window->mapFromGlobal(receiver->mapToGlobal(event->position().toPoint()));
    const win::HWND hwnd = HwndOf(window);

    CDD_OleDropTargetInfo over(hwnd, point, event->mimeData());
    over.m_keys = m_lastKeys;
    over.m_effect = EffectOf(event->proposedAction());
    // A list highlights the row the drop lands on while it handles the drop, and lets it go after.
    auto* list = dynamic_cast<CUIODListCtrl*>(window);
    // Its destructor runs on each return below, so a refused drop also loses its highlight. The
    // QPointer turns null if handling the drop deletes the list.
    struct CHighlightEnd
    {
        QPointer<CUIODListCtrl> list;
        ~CHighlightEnd()
        {
            if (list)
                list->UpdateDropHighlight(nullptr);
        }
    } highlightEnd{list};
    const win::DWORD asked = list
        ? list->UpdateDropHighlight(&over)
        : (SendDropMessage(window, UM_DD_DRAGOVER, win::WPARAM(&over), 0) ? over.m_effect : 0);
    // If the window answers copy or move (1 | 2) and the source allows only copy (1), the effect
    // is 1; with no common bit the drop ends here.
    const win::DWORD effect = asked & EffectOf(event->possibleActions());
    if (effect == 0) {
        event->ignore();
        return;
    }

    CDD_OleDropTargetInfo drop(hwnd, point, event->mimeData());
    drop.m_effect = effect;
    drop.m_keys = m_lastKeys;
    drop.m_listItem = over.m_listItem;
    drop.m_listSubItem = over.m_listSubItem;
    win::DWORD reported = 0;
    // Zero from the window means not handled, and the parent is tried next. When the window does
    // handle it, reported stays 0, which ActionOf turns into IgnoreAction, so the source does not
    // delete what it dragged.
    if (!hwnd || win::SendMessage(hwnd, UM_DD_DROP, win::WPARAM(&drop), 0) == 0) {
        const win::HWND parent = HwndOf(window->parentWidget());
        reported = parent ? win::DWORD(win::SendMessage(parent, UM_DD_DROP, win::WPARAM(&drop), 0)) : 0;
        if (reported == 0) {
            event->ignore();
            return;
        }
    }
    event->setDropAction(ActionOf(reported));
    event->accept();
}

void CListDropTarget::OnDragLeave(QDragLeaveEvent*)
{
    if (QWidget* window = m_window) {
        CDD_OleDropTargetInfo info(HwndOf(window));
        SendDropMessage(window, UM_DD_DRAGLEAVE, win::WPARAM(&info), 0);
    }
}
