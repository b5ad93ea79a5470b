// The main-frame base: status bar with panes by id, a menu bar and the main toolbar, the frame's place and the
// bar layout kept between runs, commands offered to registered windows first, and the messages the framework's
// views and bars send to their frame. A frame that the application names with a window class can be found by a
// second start of the program (see CUIApp).
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "platform/win/message_target.h"

class QLabel;
class QToolBar;
struct QtStatusPane;

class CUIFrameWnd : public QMainWindow, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CUIFrameWnd(QWidget* parent = nullptr);
    ~CUIFrameWnd() override;

    // Builds the window: the stored size and place (when on a screen), status bar, main toolbar, bar state.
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
    std::vector<int> GetPaneIcons(int paneId) const;
    QLabel* GetPane(int paneId) const;

    // Commands: targets first, in the order they were added, then the frame's own handlers.
    virtual void AddCommandTarget(win::HWND window);
    bool OnCmdMsg(int commandId);
    void SetCommandHandler(int commandId, std::function<void()> handler);
    QAction* CommandAction(int commandId);
    virtual void AddAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId);
    virtual bool ReplaceAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId);

    virtual void LoadBarState();
    virtual void SaveBarState();
    virtual void LoadBackgroundBitmap() { }
    QStatusBar* GetStatusBar() const { return statusBar(); }
    QToolBar* GetMainToolBar() const { return m_mainToolBar; }
    virtual void SetMainToolBar(QToolBar* toolbar) { m_mainToolBar = toolbar; }
    virtual void OnCopyDataText(const QString&) { }
    virtual void CreateStatusBar();
    virtual void SetUpToolBar(QToolBar*) { }
    virtual void OnToolBarSkinChanged(QToolBar* toolbar, const QString& skinFolder);
    virtual win::LRESULT OnShellNotify(win::WPARAM, win::LPARAM) { return 0; }

    // The text of a WM_COPYDATA block: UTF-16 with its NUL, as every sender sends it; nothing for a block that is
    // not (odd size, no NUL at the end, or beyond the size limit).
    static std::optional<QString> DecodeCopyDataText(const void* data, win::DWORD size);

    // Bar configuration set by the derived frame before LoadFrame: the main toolbar's buttons (command ids,
    // 0 = separator) and whether there is a menu bar.
    std::vector<int> m_toolBarButtons;
    bool m_hasMenuBar = false;
    QString m_skinFolder;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane
    {
        QLabel* label = nullptr;
        std::vector<int> icons;
        QString lastFitText;
    };

    void SaveBarStateOnce();
    // Messages to the status bar's own handle.
    win::LRESULT StatusBarProc(const win::Message& msg);

    QToolBar* m_mainToolBar = nullptr;
    std::map<int, Pane> m_panes;
    std::vector<int> m_paneOrder;
    std::vector<win::HWND> m_commandTargets;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    bool m_built = false;
    bool m_barStateSaved = false;
    bool m_registered = false;
    bool m_restoreMaximized = false; // the state a minimised frame returns to
};
