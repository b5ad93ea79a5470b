// The frame's status bar: panes (CStatusBarPane) in order, of which only the visible ones are shown, each as a
// label that draws its icons before its text. The first pane takes the free width and shows one icon at a time;
// a fitted pane is as wide as its text plus 20 pixels per icon. A pane's tip shows once each time the mouse enters
// it (in the first pane instead, when tips go there), a left click or double click becomes WM_COMMAND (pane id |
// mouse message << 16) to the parent window that is a message target (PaneCommand too), and a right click opens the
// first popup of the pane's menu resource. The panes' visible flags are saved to "Settings\StatusBar" "Pane<n>".
// Messages sent to the bar's handle go to the handler its owner gives. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtGui/QIcon>
#include <QtWidgets/QStatusBar>

#include "platform/win/message_target.h"
#include "uiframework/bars/status_bar_pane.h"
#include "uiframework/controls/notify_tip.h"

class QLabel;
class QMenu;

class CUIStatusBar : public QStatusBar, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CUIStatusBar(QWidget* parent = nullptr);
    ~CUIStatusBar() override;

    void SetMessageHandler(std::function<win::LRESULT(const win::Message&)> handler) { m_handler = std::move(handler); }

    CStatusBarPane* AddPane(int id, bool visible = true);
    // Shows the visible panes in order, each with an empty text (the first keeps its own); saves with `save`.
    void RebuildPanes(bool save);
    void SaveState() const;

    // Id 0 stands for the first pane.
    CStatusBarPane* FindPane(int id) const;
    // The visible pane at that place, or null.
    CStatusBarPane* PaneAtIndex(int index) const;
    // The place of the visible pane under the point (bar coordinates), or -1.
    int PaneFromPoint(QPoint point) const;
    QLabel* GetPaneLabel(int id) const;
    int GetIndicatorCount() const { return int(m_indicators.size()); }

    bool SetPaneTip(int id, const QString& text);
    // False for a hidden pane, an unknown one, or a text the pane shows already.
    bool UpdatePaneText(int id, const QString& text, bool repaintNow = false, bool fitWidth = true);
    QString GetPaneText(int id) const;

    bool AddPaneIcon(int id, int iconResourceId, bool redraw = true);
    // The icon's place in the bar's icon list, loaded on first use; -1 when the resource has none.
    int LoadPaneIcon(int iconResourceId);
    void SetPaneIcon(int id, int image, bool redraw = true);
    void RemovePaneIcon(int id, int iconResourceId, bool redraw = true);
    void ClearPaneIcons(int id);
    CStatusBarPane* SetPaneHandCursor(int id, bool on);
    void SetPaneMenu(int id, int menuResourceId);
    void RedrawPane(int index);

    void SetTipsInFirstPane(bool on) { m_tipsInFirstPane = on; }
    virtual void ShowTip(const QString& text);
    // The pane tips' window, made at the first tip.
    CNotifyTip* GetTipWindow() const { return m_tip.get(); }
    // The popup a right click opened on a pane, while it shows.
    QMenu* GetOpenPaneMenu() const { return m_openMenu; }

    // What the bar's mouse handling does, callable without a mouse.
    void OnPaneClick(int index, win::UINT mouseMessage);
    void OnPaneHover(int index);
    void OnPaneContextMenu(int index, QPoint globalPos);

signals:
    void PaneCommand(int paneId, int mouseMessage);
    void TipShown(const QString& text);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitPane(CStatusBarPane& pane, QLabel* label);
    void RefreshIcons(CStatusBarPane& pane);
    int IndexOf(const CStatusBarPane* pane) const;

    std::vector<std::unique_ptr<CStatusBarPane>> m_panes;
    std::vector<CStatusBarPane*> m_indicators; // the visible panes, as shown
    std::map<CStatusBarPane*, QLabel*> m_labels;
    std::map<int, int> m_iconIndexes; // icon resource id -> image index
    std::vector<QIcon> m_images;
    CStatusBarPane* m_hovered = nullptr;
    std::unique_ptr<CNotifyTip> m_tip;
    bool m_tipsInFirstPane = false;
    QMenu* m_openMenu = nullptr;
    std::function<win::LRESULT(const win::Message&)> m_handler;
};
