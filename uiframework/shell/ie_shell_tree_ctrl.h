// The shell tree: a folder tree that fills a folder when it is first expanded, follows the disk (each filled
// folder is watched; a change refreshes that folder's level), and works on the items' files: rename in place (F2),
// delete (Delete to the trash, Shift+Delete for good after a question), move by dragging onto a folder, reload
// with F5. A move or rename never overwrites an item of the same name. UI thread only.
#pragma once

#include <QtCore/QFileSystemWatcher>

#include "uiframework/shell/ie_folder_tree_ctrl.h"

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

    bool ConfirmDelete(HTREEITEM item) override;
    bool OnEndLabelEdit(HTREEITEM item, const QString& text) override;
    int OnItemExpand(HTREEITEM item, bool expanded) override;
    void RefreshAll() override;
    void RefreshItem(HTREEITEM item) override;
    win::DWORD OnBeginDragData(const CTreeBeginDrag& notice, QMimeData& data) override;
    bool FillChildren(HTREEITEM item) override;
    // With files shown, a click on a folder opens or closes it.
    void OnItemClick(HTREEITEM item) override;

    // The folders being watched for changes.
    QStringList WatchedFolders() const { return m_watcher.directories(); }

    // Moves a file or folder into `targetFolder` under its own name without overwriting; a move across file
    // systems copies first and removes the source only when the copy is whole. False with the reason in `error`.
    static bool MoveOnDisk(const QString& source, const QString& targetFolder, QString* error);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Watch(const QString& folder);
    void OnFolderChanged(const QString& folder);

    QFileSystemWatcher m_watcher;
    bool m_watchRefusalLogged = false;
    bool m_shiftHeld = false;
};
