// The main window's view: the main panel fills the area below the top panel (or the whole area while the top
// panel is hidden). The top panel keeps the height it was made with whatever the window's size. The embedded web
// browser and the further child panel come with the panels that show them; until then the main panel is always
// the shown one. UI thread only.
#pragma once

#include <QtCore/QRect>

#include "uiframework/dialog_view.h"

class CKvStreamerDoc;
class CMainDlg;
class CTopPanelDlg;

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
    bool IsWebBrowserShown() const { return false; }
    // The main panel at its designed size, below the top panel when that is shown: what a first start opens at.
    QSize sizeHint() const override;

protected:
    QDialog* CreateDialogs() override;
    void PrepareMainPanel() override;
    void OnUpdate(win::WPARAM hint, win::LPARAM value) override;
    void resizeEvent(QResizeEvent* event) override;
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    CKvStreamerDoc* m_document;
    CMainDlg* m_mainPanel = nullptr;
    CTopPanelDlg* m_topPanel = nullptr;
    QRect m_topPanelRect;
    bool m_topPanelShown = false;
};
