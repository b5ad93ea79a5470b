/*
 * Swaps child windows in one area and fits a dialog to its view. SwitchView passes the outgoing
 * window's rectangle to the incoming one, and Layout later resizes whichever is shown. CDialogView
 * has no dialog until Create runs, so its resize and focus handlers test for one first.
 */
#include "uiframework/dialog_view.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QDialog>

#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"

win::LRESULT CDynamicView::SwitchView(QWidget* window, QWidget* view)
{
    if (!window)
        return 0;
    if (window == m_shownWindow)
        return reinterpret_cast<win::LRESULT>(window);
    // With no window shown yet, the new one keeps its own rectangle.
    QRect place = window->geometry();
    if (QWidget* old = m_shownWindow) {
        // mapTo needs `view` to be an ancestor of the old window; without a view the old geometry
        // is taken unchanged.
        place = view ? QRect(old->mapTo(view, QPoint(0, 0)), old->size()) : old->geometry();
        old->hide();
        if (win::HWND hwnd = HwndOf(old))
            win::SendMessage(hwnd, ui::UM_VIEW_DEACTIVATED, 0, 0);
    }
    m_shownWindow = window;
    window->show();
    window->setGeometry(place);
    window->setFocus();
    const win::HWND hwnd = HwndOf(window);
    return hwnd ? win::SendMessage(hwnd, ui::UM_VIEW_ACTIVATED, 0, 0) : 0;
}

void CDynamicView::Layout(int, int cx, int cy)
{
    if (m_shownWindow)
        m_shownWindow->setGeometry(0, 0, cx, cy);
}

CDialogView::CDialogView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CDialogView::~CDialogView()
{
    DestroyTarget();
}

QDialog* CDialogView::CreateDialogs()
{
    return new QDialog;
}

bool CDialogView::Create()
{
    if (m_dialog)
        return true;
    // A null result leaves m_dialog null, so a later Create tries again.
    m_dialog = CreateDialogs();
    if (!m_dialog)
        return false;
    // The dialog becomes a plain child that fills the view.
    m_dialog->setParent(this, Qt::Widget);
    m_dialog->setGeometry(rect());
    // setParent hides a widget, so the dialog must be shown again after it.
    m_dialog->show();
    PrepareMainPanel();
    return true;
}

void CDialogView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_dialog)
        m_dialog->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CDialogView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_dialog)
        m_dialog->setFocus();
}

win::LRESULT CDialogView::WindowProc(const win::Message& msg)
{
    if (msg.message == ui::UM_VIEW_UPDATE) {
        OnUpdate(msg.wParam, msg.lParam);
        return 1;
    }
    return 0;
}
