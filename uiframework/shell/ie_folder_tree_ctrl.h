// A tree of one folder of the file system under a single root item, as the shell shows it: folders (and, for a
// special folder such as the favourites, files too) with the desktop's icons, hidden items left out (names
// starting with "." and the names the folder's ".hidden" file lists). Refreshing brings a level in line with the
// disk: items gone are deleted, new ones are added in the tree's order, the others stay (with their expansion).
// The base of the shell tree (CIEShellTreeCtrl), which adds lazy filling, change watching and the file commands.
#pragma once

#include <map>
#include <memory>

#include <QtCore/QStringList>

#include "uiframework/lists/ui_tree_ctrl.h"

class CIEFolderTreeCtrl : public CUITreeCtrl
{
public:
    // What every item carries: its path, and whether its children were listed.
    struct CItemData
    {
        QString path;
        bool filled = false;
    };

    explicit CIEFolderTreeCtrl(QWidget* parent = nullptr);
    ~CIEFolderTreeCtrl() override;

    // Rebuilds the tree with `folder` as its root, shown as `rootName` (the folder's name when empty); with
    // `showFiles` files are listed too. False (and an empty tree) when the folder does not exist.
    virtual bool LoadTree(const QString& folder, bool showFiles, const QString& rootName = QString());
    virtual void ExpandRoot();
    // Inserts the item at `path` under `parent` in the tree's order; answers it.
    virtual HTREEITEM AddItem(HTREEITEM parent, const QString& path);
    // Lists the item's folder into child items; false when the folder cannot be read (logged, no box).
    virtual bool FillChildren(HTREEITEM item);
    // Gives a collapsed folder item its expand button back.
    virtual void UpdateChildrenFlag(HTREEITEM item);
    // Brings the children of `parent` in line with its folder.
    virtual void RefreshChildren(HTREEITEM parent);
    // Refreshes `item`'s level from it on, and every filled level below.
    virtual void RefreshTree(HTREEITEM first);
    // Refreshes the subtree of the item at `path`, or the root's children when no item has that path.
    virtual void RefreshPath(const QString& path);
    virtual QIcon GetItemIcon(const QString& path) const;
    // Items with the same key share one picture of the tree's list.
    virtual QString GetItemIconKey(const QString& path) const;

    bool IsFolderItem(HTREEITEM item) const;
    // The item's path; empty for no item.
    QString GetItemPath(HTREEITEM item) const;
    HTREEITEM FindItemByPath(const QString& path) const;
    bool GetShowFiles() const { return m_showFiles; }
    QString GetRootPath() const { return m_rootPath; }
    bool IsRefreshAllowed() const { return m_refreshAllowed; }
    // The names a folder shows, in the tree's order.
    QStringList ListFolder(const QString& folder) const { return ListFolderEntries(folder, m_showFiles); }
    // The same for any thread: folders, and with `showFiles` files, without the hidden ones.
    static QStringList ListFolderEntries(const QString& folder, bool showFiles);

    // Marks a name of `folder` hidden: it joins the folder's ".hidden" list.
    static bool HideName(const QString& folder, const QString& name);

protected:
    CItemData* GetItemData(HTREEITEM item) const;
    void FreeItemUserData(void* userData) override;
    // Where a new item with this path goes among `parent`'s children (TVI_FIRST or the sibling before it).
    HTREEITEM InsertAfter(HTREEITEM parent, const QString& path) const;

    bool m_refreshAllowed = true;

private:
    HTREEITEM FindBelow(HTREEITEM item, const QString& path) const;
    int ImageOf(const QString& path);

    std::map<CItemData*, std::unique_ptr<CItemData>> m_itemData;
    std::map<QString, int> m_imageByKey;
    bool m_showFiles = false;
    QString m_rootPath;
};
