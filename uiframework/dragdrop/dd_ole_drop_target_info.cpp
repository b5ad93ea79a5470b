/*
 * Builds the drop record and delivers drop messages. An answer other than 0 from the control ends
 * the delivery; otherwise the parent's answer, if it can be asked, becomes the result.
 */
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"

#include <QtWidgets/QWidget>

#include "platform/win/message_target.h"
#include "uiframework/ui_functions.h"

CDD_OleDropTargetInfo::CDD_OleDropTargetInfo(win::HWND window, const QPoint& point, const QMimeData* data)
    : m_window(window)
    , m_point(point)
    , m_data(data)
{
}

win::LRESULT SendDropMessage(QWidget* control, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!control)
        return 0;
    win::LRESULT answer = 0;
    if (const win::HWND own = HwndOf(control))
        answer = win::SendMessage(own, message, wParam, lParam);
    // A control without a window handle also arrives here with 0, so its parent is still asked.
    if (answer == 0) {
        if (const win::HWND parent = HwndOf(control->parentWidget()))
            answer = win::SendMessage(parent, message, wParam, lParam);
    }
    return answer;
}
