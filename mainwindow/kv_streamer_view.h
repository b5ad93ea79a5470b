// The main window's view: the main panel fills the area below the top panel (or the whole area while the top
// panel is hidden). The top panel keeps the height it was made with whatever the window's size. The web-browser
// panel, made on first use, takes the whole area in the main panel's place (the top panel hides) until the main
// panel is shown again. The pane commands the frame passes on (F6, Shift+F6) go back to the frame as next and
// previous stream. UI thread only.
#pragma once

#include <QtCore/QRect>

#include "uiframework/dialog_view.h"

class CKvStreamerDoc;
class CMainDlg;
class CTopPanelDlg;
class CWebBrowserCtrl;

class CKvStreamerView : public CDialogView, public CDynamicView
{
    Q_OBJECT
public:
    static constexpr win::WPARAM kHintUpdateTitle = 2;

    CKvStreamerView(CKvStreamerDoc* document, QWidget* parent = nullptr);
    ~CKvStreamerView() override;

    // The main panel and the top panel, the latter shown by the setting TopPanel.
    bool Create();

    CMainDlg* GetMainPanel() const { return m_mainPanel; }
    CTopPanelDlg* GetTopPanel() const { return m_topPanel; }
    CKvStreamerDoc* GetDocument() const { return m_document; }

    void ShowTopPanel();
    void HideTopPanel();
    // Answers whether the top panel is shown now.
    bool ToggleTopPanel();
    bool IsTopPanelShown() const { return m_topPanelShown; }
    void RecalcLayout();
    void Layout(int type, int cx, int cy) override;
    void ShowMainPanel();
    // Makes the web-browser panel on first use, shows it in the main panel's place and, with an address, goes
    // there. False when the panel cannot be made (nothing changes then).
    bool ShowWebBrowser(const QString& url = QString());
    // With `showMainPanel` the main panel first; then the web-browser panel is closed and forgotten.
    void CloseWebBrowser(bool showMainPanel);
    bool IsWebBrowserShown() const;
    CWebBrowserCtrl* GetWebBrowser() const { return m_webBrowser; }
    // The main panel at its designed size, below the top panel when that is shown: what a first start opens at.
    QSize sizeHint() const override;

protected:
    QDialog* CreateDialogs() override;
    void PrepareMainPanel() override;
    void OnUpdate(win::WPARAM hint, win::LPARAM value) override;
    void resizeEvent(QResizeEvent* event) override;
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void RefreshToolBar();

    CKvStreamerDoc* m_document;
    CMainDlg* m_mainPanel = nullptr;
    CTopPanelDlg* m_topPanel = nullptr;
    CWebBrowserCtrl* m_webBrowser = nullptr;
    QRect m_topPanelRect;
    bool m_topPanelShown = false;
};
