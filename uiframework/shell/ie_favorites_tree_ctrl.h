// The browser favourites as a shell tree: a click on a favourite hands its address to the owner (the favourites
// pane, which opens it in the view), a click on a folder hands its path (WM_UIHTML_SHOWFOLDER: the view shows the
// folder's list in its place); the item menu opens a favourite, updates the icons and/or titles of the favourites
// below an item in the background (CProcessFavIcons), or deletes one (Shift: for good, after the question); with
// Ctrl held the shell's menu shows instead. Each updated favourite keeps a short report as its tooltip; a favourite
// that was never updated shows its address there.
//
// While the updater runs the tree takes no clicks and no focus, so the selection cannot change under it; choosing
// an update command again asks it to stop, and once more offers to end it at once.
#pragma once

#include <memory>

#include "uiframework/shell/ie_shell_tree_ctrl.h"

class CProcessFavIcons;

class CIEFavoritesTreeCtrl : public CIEShellTreeCtrl
{
public:
    static constexpr int kItemMenu = 12252;
    static constexpr int ID_FAV_OPEN = 42830;
    static constexpr int ID_FAV_UPDATE_ICONS = 42829;
    static constexpr int ID_FAV_UPDATE_TITLES = 42843;
    static constexpr int ID_FAV_UPDATE_BOTH = 42837;
    static constexpr int ID_FAV_DELETE = 42831;

    explicit CIEFavoritesTreeCtrl(QWidget* parent = nullptr);
    ~CIEFavoritesTreeCtrl() override;

    // Loads the favourites folder.
    void Initialize();
    // Where clicked addresses go (the pane); none: the parent.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    // Sends `message` with `text` (as the message's value and wParam) to the owner, else the parent.
    win::LRESULT NotifyOwner(win::UINT message, const QString& text);
    void OnItemClick(HTREEITEM item) override;
    QString GetItemTipText(HTREEITEM item) const override;
    void ShowContextMenu(HTREEITEM item, const QPoint& global) override;
    // The item menu's commands on the command item.
    bool OnCommand(int commandId);
    // Prepares the item menu as it pops up (texts, greyed items, the default item).
    void PrepareMenu(QMenu& menu);

    // From the start of a run until the tree has heard its end (every change of the run is shown by then).
    bool IsUpdating() const { return m_updating; }
    // A shortcut with an icon file of its own shows that picture.
    QIcon GetItemIcon(const QString& path) const override;
    QString GetItemIconKey(const QString& path) const override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    bool OnShellVerb(HTREEITEM item, int verb) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A tree that goes out of sight (its pane or panel closed) ends its run after the favourite in hand.
    void hideEvent(QHideEvent* event) override;

private:
    void StartOrStop(int mode);
    void OnUpdaterEnded();
    void ApplyUpdate(int kind, const QString& path, const QString& text);

    QWidget* m_owner = nullptr;
    std::shared_ptr<CProcessFavIcons> m_updater;
    int m_runNumber = 0;
    bool m_updating = false;
    bool m_clickHandled = false;
    Qt::FocusPolicy m_focusPolicy = Qt::StrongFocus;
};
