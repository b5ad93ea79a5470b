#include "mainwindow/main_frame.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>

#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_doc.h"
#include "uiframework/ui_app.h"

CMainFrame::CMainFrame(CKvStreamerDoc* document, QWidget* parent)
    : CUIFrameWnd(parent)
    , m_document(document)
{
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar()
{
    CUIFrameWnd::CreateStatusBar();
    for (const int pane : {app::kPaneRecording, app::kPaneStreamType, app::kPaneClock, app::kPanePlugin,
                           app::kPaneSchedule, app::kPaneScrobble, app::kPaneEqualizer, app::kPaneSleepTimer})
        AddPane(pane);
}

void CMainFrame::HideToTray()
{
    showMinimized();
}

void CMainFrame::OnCopyDataText(const QString& text)
{
    m_receivedArguments.append(text);
    if (CUIApp* app = GetUIApp())
        app->LogInfo("Argument not acted on yet: %s", qUtf8Printable(text));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const bool ctrlHeld = QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (m_document && !m_document->CanCloseFrame(ctrlHeld)) {
        event->ignore();
        return;
    }
    CUIFrameWnd::closeEvent(event);
    if (event->isAccepted() && m_closed)
        m_closed();
}
