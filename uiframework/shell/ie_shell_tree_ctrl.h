// The shell tree: a folder tree that fills a folder when it is first expanded, follows the disk (each filled
// folder is watched; a change refreshes that folder's level), and works on the items' files: rename in place (F2),
// delete (Delete to the trash, Shift+Delete for good after a question, both through the shell views' one delete),
// move by dragging onto a folder, files dropped from other windows onto a folder (copied, moved or linked as the
// keys choose), reload with F5. A move or rename never overwrites an item of the same name; a copy or move across
// file systems runs on a worker with its progress and Cancel (shell_file_transfer.h).
//
// The item menu is the shell's (Open, Open Containing Folder, Rename, Move to Trash, Properties); a tree with a menu
// of its own shows that one, and the shell's only while Ctrl is held. UM_BROWSE_PATH (data: a path text) expands the
// tree along the path and selects its item, or says "%s was not found". UI thread only.
#pragma once

#include <QtCore/QFileSystemWatcher>

#include "uiframework/shell/ie_folder_tree_ctrl.h"
#include "uiframework/shell/shell_context_menu.h"

class CIEShellTreeCtrl : public CIEFolderTreeCtrl
{
public:
    explicit CIEShellTreeCtrl(QWidget* parent = nullptr);
    ~CIEShellTreeCtrl() override;

    // The folder as the tree's root, folders only.
    virtual bool LoadTreePath(const QString& folder);
    // The browser favourites: folders and their shortcuts, single clicks.
    virtual bool LoadFavorites();
    // Moves the item's file or folder into the target's folder; false (and a message) when the target holds an
    // item of that name or the move fails.
    virtual bool MoveItem(HTREEITEM item, HTREEITEM target) override;
    // Deletes the item's file or folder: to the trash, or for good after the person agreed.
    virtual bool DeleteItemOnDisk(HTREEITEM item, bool forGood);
    // Expands the tree along `path` and selects its item; "%s was not found" (a box) when it is not in the tree.
    // False for an empty path or one that is not found.
    virtual bool SelectPath(const QString& path);
    // The shell's menu of the item at the point.
    void ShowShellContextMenu(HTREEITEM item, const QPoint& global);

    bool ConfirmDelete(HTREEITEM item) override;
    bool OnEndLabelEdit(HTREEITEM item, const QString& text) override;
    int OnItemExpand(HTREEITEM item, bool expanded) override;
    void RefreshAll() override;
    void RefreshItem(HTREEITEM item) override;
    win::DWORD OnBeginDragData(const CTreeBeginDrag& notice, QMimeData& data) override;
    bool FillChildren(HTREEITEM item) override;
    // With files shown, a click on a folder opens or closes it.
    void OnItemClick(HTREEITEM item) override;
    // The tree's own menu, or the shell's when the tree has none or Ctrl is held.
    void ShowContextMenu(HTREEITEM item, const QPoint& global) override;
    // Files dragged from other windows: onto a folder item they are copied, moved or linked there.
    bool OnDragOverData(CDD_OleDropTargetInfo& info) override;
    bool OnDropData(CDD_OleDropTargetInfo& info) override;

    // The folders being watched for changes.
    QStringList WatchedFolders() const { return m_watcher.directories(); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A verb of the shell's menu on the item; true when the tree did it (rename and delete are the tree's).
    virtual bool OnShellVerb(HTREEITEM item, int verb);

private:
    void Watch(const QString& folder);
    void OnFolderChanged(const QString& folder);
    // The folder a drop on `item` goes into; empty for a file item.
    QString DropFolder(HTREEITEM item) const;

    QFileSystemWatcher m_watcher;
    CShellContextMenu m_shellMenu;
    QString m_shellMenuPath; // the item the shell's menu is open for
    bool m_watchRefusalLogged = false;
    bool m_shiftHeld = false;
};
