// The main window's frame, as far as the application object needs it: the status panes the application writes
// into, the close request put to the document, and the arguments of the program's own command line and of every
// later start, which reach it as WM_COPYDATA blocks.
//
// The user's own tool bars are bands of the frame's bar area once the frame has one (a main tool bar is configured):
// each a CToolBarMain under its name, starting a row of its own, with band ids from 59394 on and its state under
// "Toolbar<n>", n its place (from 1) in the settings' list of user tool bars. New Toolbar (32915) asks for a name,
// records the tool bar in the settings and opens the new band's customise dialog; Delete Toolbar (33038) removes
// the bands and records of the tool bars marked in its dialog when it ends with OK.
//
// The main tool bar's buttons, the menu bar, tray icon, hot keys and the other commands come with the main window
// itself. Until then the frame acts
// on no argument: it keeps each one it is handed (GetReceivedArguments) and logs that it was not acted on, and
// "hide to the tray" only minimises.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QStringList>

#include "uiframework/ui_frame_wnd.h"

class CKvStreamerDoc;
class CToolBarMain;

class CMainFrame : public CUIFrameWnd
{
    Q_OBJECT
public:
    explicit CMainFrame(CKvStreamerDoc* document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void CreateStatusBar() override;
    void HideToTray();

    // A band for the user tool bar of that name, empty; with `customize` its customise dialog opens (modal).
    CToolBarMain* CreateUserToolBar(const QString& name, bool customize);
    // Takes the band of that user tool bar away wherever it sits and removes the tool bar from the settings.
    bool RemoveUserToolBar(const QString& name);
    CToolBarMain* FindUserToolBar(const QString& name) const;
    // The section of a user tool bar's state: "Toolbar<n>" by its place in the settings' list; empty for a name
    // the settings do not hold.
    static QString UserToolBarSection(const QString& name);
    void OnNewToolbar();
    void OnDeleteToolbar();

    void SetUpToolBar(QToolBar* toolbar) override;
    void SaveBarState() override;
    void LoadBarState() override;

    const QStringList& GetReceivedArguments() const { return m_receivedArguments; }
    // Called once the frame accepted its close and is gone as a window.
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }

protected:
    void OnCopyDataText(const QString& text) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CUserBand
    {
        QString name;
        CToolBarMain* bar = nullptr;
        int bandId = 0;
    };

    CKvStreamerDoc* m_document;
    std::vector<CUserBand> m_userBands;
    int m_nextUserBandId = 0;
    QStringList m_receivedArguments;
    std::function<void()> m_closed;
};
