/*
 * Arranges the main window's area and switches it between the main panel and a web browser. Layout
 * places whatever GetShownWindow returns, below the top panel if m_topPanelShown is set, so the
 * methods that change either one also bring the layout up to date. Create must run before the
 * panels are used, since both pointers are null until then. Language changes are passed down to
 * the panels, and pane commands are sent up to the frame.
 */
#include "mainwindow/kv_streamer_view.h"

#include <algorithm>

#include <QtGui/QResizeEvent>

#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/panel/panel_layout.h"
#include "mainwindow/top_panel_dlg.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"

CKvStreamerView::CKvStreamerView(CKvStreamerDoc* document, QWidget* parent)
    : CDialogView(parent)
    , m_document(document)
{
}

CKvStreamerView::~CKvStreamerView()
{
    // The view is going away, so the browser is destroyed without first bringing back the main
    // panel and the top panel.
    CloseWebBrowser(false);
}

bool CKvStreamerView::Create()
{
    // m_mainPanel is set only in CreateDialogs, so that hook has to have run before SetPartner is
    // handed the pointer below.
    if (!CDialogView::Create())
        return false;
    m_topPanel = new CTopPanelDlg(this);
    // The Qt::Widget flag makes the panel a child inside the view instead of a window of its own.
    // setParent also hides it, so it appears only once ShowTopPanel runs.
    m_topPanel->setParent(this, Qt::Widget);
    m_topPanel->setGeometry(0, 0, width(), CTopPanelDlg::kHeight);
    // Layout takes only the height from this rectangle; the width follows the view.
    m_topPanelRect = QRect(0, 0, width(), CTopPanelDlg::kHeight);
    m_topPanel->SetPartner(m_mainPanel);
    const CKvStreamerApp* app = GetKvStreamerApp();
    if (!app || app->m_settings.GetTopPanel())
        ShowTopPanel();
    else
        HideTopPanel();
    return true;
}

QDialog* CKvStreamerView::CreateDialogs()
{
    m_mainPanel = new CMainDlg;
    SetShownWindow(m_mainPanel);
    return m_mainPanel;
}

void CKvStreamerView::PrepareMainPanel()
{
    // The panels paint their controls only, not the ground between them: the view paints it. A view that
    // claimed to paint itself whole left that ground to nobody, and whatever a popup or an old frame of a moved
    // control had put there stayed on screen.
    setAutoFillBackground(true);
}

QSize CKvStreamerView::sizeHint() const
{
    // This follows what is shown now, not the setting, so the hint shrinks while the top panel is
    // hidden.
    const int top = m_topPanelShown ? CTopPanelDlg::kHeight : 0;
    return panellayout::kDesignedSize + QSize(0, top);
}

void CKvStreamerView::ShowTopPanel()
{
    if (!m_topPanel)
        return;
    m_topPanel->show();
    // The flag has to change before RecalcLayout, because Layout reads it to decide whether to
    // leave room at the top.
    m_topPanelShown = true;
    RecalcLayout();
}

void CKvStreamerView::HideTopPanel()
{
    if (!m_topPanel)
        return;
    m_topPanel->hide();
    m_topPanelShown = false;
    RecalcLayout();
}

bool CKvStreamerView::ToggleTopPanel()
{
    if (m_topPanelShown)
        HideTopPanel();
    else
        ShowTopPanel();
    return m_topPanelShown;
}

void CKvStreamerView::RecalcLayout()
{
    Layout(0, width(), height());
}

void CKvStreamerView::Layout(int, int cx, int cy)
{
    QWidget* shown = GetShownWindow();
    if (!shown)
        return;
    // Were the top panel 60 high in an 800 by 600 view, the shown window would start at 60 and be
    // 540 high. In a view only 40 high the result is 0 rather than -20.
    if (m_topPanel && m_topPanelShown) {
        const int h = m_topPanelRect.height();
        m_topPanel->setGeometry(0, 0, cx, h);
        shown->setGeometry(0, h, cx, std::max(0, cy - h));
    } else {
        shown->setGeometry(0, 0, cx, cy);
    }
    shown->update();
}

void CKvStreamerView::ShowMainPanel()
{
    const CKvStreamerApp* app = GetKvStreamerApp();
    // Without an application object the top panel counts as wanted. The setting is only used to
    // bring the panel back: one that shows although the setting is off is not hidden here.
    const bool topPanelWanted = !app || app->m_settings.GetTopPanel();
    // The panels ask for the main panel at every change of their view: when it shows already, nothing changes.
    if (GetShownWindow() == m_mainPanel && (m_topPanelShown || !topPanelWanted))
        return;
    SwitchView(m_mainPanel, this);
    if (topPanelWanted)
        ShowTopPanel();
    RecalcLayout();
    RefreshToolBar();
}

bool CKvStreamerView::ShowWebBrowser(const QString& url)
{
    if (!m_webBrowser) {
        auto* browser = new CWebBrowserCtrl;
        // The new panel stays in a local pointer until Create succeeds, so a failure leaves
        // m_webBrowser null and the next call tries again. The empty rectangle is enough because
        // Layout sizes the panel later.
        if (!browser->Create(this, QRect(), CWebBrowserCtrl::kControlId)) {
            delete browser;
            return false;
        }
        browser->hide();
        m_webBrowser = browser;
    }
    SwitchView(m_webBrowser, this);
    // Comes after the switch because it also runs RecalcLayout, which then gives the browser the
    // whole view. The setting is not touched, so ShowMainPanel can restore the top panel from it.
    HideTopPanel();
    if (!url.isEmpty())
        m_webBrowser->Navigate2(url);
    RefreshToolBar();
    return true;
}

void CKvStreamerView::CloseWebBrowser(bool showMainPanel)
{
    if (showMainPanel)
        ShowMainPanel();
    if (!m_webBrowser)
        return;
    CWebBrowserCtrl* browser = m_webBrowser;
    // The member is cleared before the panel is closed, so IsWebBrowserShown and GetWebBrowser no
    // longer report a panel that is being destroyed.
    m_webBrowser = nullptr;
    // Reached with the browser still shown when the caller did not ask for the main panel; without
    // this the shown window would point at a deleted object.
    if (GetShownWindow() == browser)
        SetShownWindow(m_mainPanel);
    browser->close();
    delete browser;
}

bool CKvStreamerView::IsWebBrowserShown() const
{
    return m_webBrowser && GetShownWindow() == m_webBrowser;
}

void CKvStreamerView::RefreshToolBar()
{
    // The tool bars' web-browser button names what it does now.
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (CToolBarEx* toolbar = frame ? frame->GetMainToolBar() : nullptr)
        toolbar->RefreshButtons();
}

void CKvStreamerView::OnUpdate(win::WPARAM hint, win::LPARAM)
{
    if (hint == kHintUpdateTitle && m_document)
        m_document->UpdateTitle();
}

void CKvStreamerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout(0, event->size().width(), event->size().height());
}

win::LRESULT CKvStreamerView::WindowProc(const win::Message& msg)
{
    if (msg.message == ui::UM_LANGUAGE_CHANGED) {
        // The view has no texts of its own; the panels have.
        for (QWidget* panel : {static_cast<QWidget*>(m_mainPanel), static_cast<QWidget*>(m_topPanel)}) {
            if (const win::HWND hwnd = panel ? HwndOf(panel) : nullptr)
                win::SendMessage(hwnd, ui::UM_LANGUAGE_CHANGED, 0, 0);
        }
        return 0;
    }
    if (msg.message == win::WM_COMMAND) {
        // The pane keys (F6, Shift+F6) step through the open streams.
        const int command = int(msg.wParam & 0xFFFF);
        if (command == app::ID_NEXT_PANE || command == app::ID_PREV_PANE) {
            const CKvStreamerApp* program = GetKvStreamerApp();
            CMainFrame* frame = program ? program->GetMainFrame() : nullptr;
            if (!frame)
                return 0;
            // The id is translated before it goes back, so the frame receives a stream command and
            // not the pane command again.
            const int stream = command == app::ID_NEXT_PANE ? app::ID_NEXT_STREAM : app::ID_PREV_STREAM;
            return win::SendMessage(frame->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(stream), 0);
        }
    }
    return CDialogView::WindowProc(msg);
}
