// The main-frame base: the status bar (0xE801) with panes by id, the band area (0xE8FE) holding the menu bar
// (0xE80B, an unnamed band the band menu cannot hide) and the main tool bar (0xE80A, "&Main Toolbar"), the frame's
// place and the bars' state kept between runs (the main tool bar under "ToolbarMainStateU", the band layout under
// "RebarStateU", each through the bar's own state functions), commands offered to registered windows first, and
// the messages the framework's views and bars send to their frame. A frame that the application names with a window
// class can be found by a second start of the program (see CUIApp).
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "platform/win/message_target.h"

class CMenuBar;
class CSizableReBar;
class CToolBarEx;
class CUIStatusBar;
class QLabel;
class QMenu;
class QToolBar;

class CUIFrameWnd : public QMainWindow, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CUIFrameWnd(QWidget* parent = nullptr);
    ~CUIFrameWnd() override;

    // Builds the window: the stored size and place (when on a screen), status bar, the bars (when a tool-bar picture
    // or button list is configured), bar state.
    bool LoadFrame();
    void ActivateFrame(int showCmd);
    virtual void ShowFrame(int showCmd);
    // Takes the window away as the system would: bar state saved, reachable no more.
    void DestroyWindow();

    // Status panes.
    void AddPane(int paneId, bool visible = true);
    virtual void SetPaneHandCursor(int paneId, bool on);
    virtual bool SetPaneText(int paneId, const QString& text);
    virtual void SetPaneTextFit(int paneId, const QString& text);
    virtual void AddPaneIcon(int paneId, int iconId);
    virtual void RemovePaneIcon(int paneId, int iconId);
    virtual void RedrawStatusBar();
    virtual void ClearPaneIcons();
    QString GetPaneText(int paneId) const;
    // The icon resource ids shown on the pane, in the order they were added.
    std::vector<int> GetPaneIcons(int paneId) const;
    // The label of a shown pane; null for a hidden or unknown one.
    QLabel* GetPane(int paneId) const;

    // Commands: targets first, in the order they were added, then the frame's own handlers.
    virtual void AddCommandTarget(win::HWND window);
    bool OnCmdMsg(int commandId);
    // The notification code (high word of WM_COMMAND) of the command being routed: the mouse message of a pane
    // click, 0 for menus, buttons and keys.
    int GetCommandCode() const { return m_commandCode; }
    void SetCommandHandler(int commandId, std::function<void()> handler);
    bool HasCommandHandler(int commandId) const { return m_handlers.count(commandId) != 0; }
    QAction* CommandAction(int commandId);
    virtual void AddAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId);
    virtual bool ReplaceAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId);

    virtual void LoadBarState();
    virtual void SaveBarState();
    // The band area's picture (m_reBarBackground, from the skin folder when one is set); a picture that cannot
    // be loaded leaves the bands as they are. The frame is redrawn either way.
    virtual void LoadBackgroundBitmap();
    CUIStatusBar* GetStatusBar() const { return m_statusBar; }
    CToolBarEx* GetMainToolBar() const { return m_mainToolBar; }
    // Before LoadFrame: the tool bar to use as the main tool bar instead of a plain CToolBarEx.
    virtual void SetMainToolBar(CToolBarEx* toolbar) { m_mainToolBar = toolbar; }
    CSizableReBar* GetReBar() const { return m_reBar; }
    // The band menu of the bar area, as a right click on a band gives it.
    QMenu* createPopupMenu() override;
    CMenuBar* GetMenuBar() const { return m_menuBar; }
    virtual void OnCopyDataText(const QString&) { }
    virtual void CreateStatusBar();
    virtual void SetUpToolBar(QToolBar*) { }
    virtual void OnToolBarSkinChanged(QToolBar* toolbar, const QString& skinFolder);
    virtual win::LRESULT OnShellNotify(win::WPARAM, win::LPARAM) { return 0; }

    // The text of a WM_COPYDATA block: UTF-16 with its NUL, as every sender sends it; nothing for a block that is
    // not (odd size, no NUL at the end, or beyond the size limit).
    static std::optional<QString> DecodeCopyDataText(const void* data, win::DWORD size);

    // Bar configuration set by the derived frame before LoadFrame: the main tool bar's pictures (normal, hot and
    // disabled strips, small then large; file names in the skin folder when one is set), their sizes, the icon
    // option, its buttons (command ids, 0 = separator), the menu resource of the menu bar (0: none) and the
    // picture behind the bands (empty: none).
    QString m_smallBitmaps[3];
    QString m_largeBitmaps[3];
    QSize m_smallImageSize{16, 16};
    QSize m_largeImageSize{32, 32};
    int m_iconOption = 0;
    std::vector<int> m_toolBarButtons;
    int m_menuResourceId = 0;
    QString m_skinFolder;
    QString m_reBarBackground;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreateBars();
    void SaveBarStateOnce();
    bool IsFirstPane(int paneId) const;
    // Messages to the status bar's own handle.
    win::LRESULT StatusBarProc(const win::Message& msg);

    CUIStatusBar* m_statusBar = nullptr;
    CToolBarEx* m_mainToolBar = nullptr;
    CSizableReBar* m_reBar = nullptr;
    CMenuBar* m_menuBar = nullptr;
    std::map<int, std::vector<int>> m_paneIcons; // pane id -> icon resource ids
    std::vector<win::HWND> m_commandTargets;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    int m_commandCode = 0;
    bool m_built = false;
    bool m_barStateSaved = false;
    bool m_registered = false;
    bool m_restoreMaximized = false; // the state a minimised frame returns to
};
