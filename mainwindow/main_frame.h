// The main window's frame, as far as the application object needs it: the status panes the application writes
// into, the close request put to the document, and the arguments of the program's own command line and of every
// later start, which reach it as WM_COPYDATA blocks.
//
// The frame's bars, tray icon, hot keys and commands come with the main window itself. Until then the frame acts
// on no argument: it keeps each one it is handed (GetReceivedArguments) and logs that it was not acted on, and
// "hide to the tray" only minimises.
#pragma once

#include <functional>

#include <QtCore/QStringList>

#include "uiframework/ui_frame_wnd.h"

class CKvStreamerDoc;

class CMainFrame : public CUIFrameWnd
{
    Q_OBJECT
public:
    explicit CMainFrame(CKvStreamerDoc* document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void CreateStatusBar() override;
    void HideToTray();

    const QStringList& GetReceivedArguments() const { return m_receivedArguments; }
    // Called once the frame accepted its close and is gone as a window.
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }

protected:
    void OnCopyDataText(const QString& text) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CKvStreamerDoc* m_document;
    QStringList m_receivedArguments;
    std::function<void()> m_closed;
};
