// The drop target of a tree for drags from anywhere (QDrag): enter starts the tree's auto-scroll and sends
// UM_DD_DRAGENTER; over asks the tree (DragOverItem) for the item under the pointer; a drop on a highlighted item
// sends UM_DD_DROP with that item; leave and drop stop the scrolling and remove the highlight. Each message goes
// to the tree, then its parent. A handled drop reports effect 0 to the source. UI thread only.
#pragma once

#include "uiframework/dragdrop/ui_image_drop_target.h"

class CUIDragDropTree;

class CUI_TreeDropTarget : public CUI_ImageDropTarget
{
public:
    explicit CUI_TreeDropTarget(CUIDragDropTree& tree);

protected:
    bool OnDragEnter(QDragEnterEvent* event) override;
    void OnDragMove(QDragMoveEvent* event) override;
    void OnDrop(QDropEvent* event) override;
    void OnDragLeave(QDragLeaveEvent* event) override;

private:
    CUIDragDropTree& m_tree;
    win::DWORD m_lastKeys = 0;
};
