// The folder tree of the favourites organiser: the root "Favorites" and one child per favourites folder, the
// folder ID as the child's data. Selecting a folder shows its stations in the organiser's list; stations dragged
// from a stations list (text "{ID|...|}" per station) onto a folder go into it. New, delete and rename work on
// the catalogue's folder table and then on the tree, item by item. UI thread only.
#pragma once

#include <functional>

#include "uiframework/lists/ui_tree_ctrl.h"

class CFavoritesTreeCtrl : public CUITreeCtrl
{
    Q_OBJECT
public:
    explicit CFavoritesTreeCtrl(QWidget* parent = nullptr);

    void InitControl() override;
    void Populate() override;
    void OnSelChanged(HTREEITEM item, void* userData) override;
    bool OnDropData(CDD_OleDropTargetInfo& info) override;
    bool OnDragOverData(CDD_OleDropTargetInfo& info) override;
    virtual HTREEITEM AddFolderItem(const QString& name, int folderID);

    // The station IDs of the lists' drag text: "{" fields separated by "|" "}" per station, the ID first.
    static QStringList ParseDroppedStations(const QString& text);

    bool NewFolder();
    bool DeleteFolder();
    bool RenameFolder();
    static int FolderID(void* userData);

    // The organiser's side: a folder was chosen (empty name: the root), stations were dropped on a folder.
    std::function<void(const QString& folder)> m_onSelect;
    std::function<void(const QString& folder, const QString& stationID)> m_onDrop;

private:
    HTREEITEM m_root = nullptr;
    int m_folderImage = -1;
};
