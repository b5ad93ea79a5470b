// The drag-and-drop base of the tree control: the items (CUITreeModel) shown through a QTreeView, and the two
// kinds of drag a tree starts.
//
// A drag starts by moving the pointer with a button held on an item other than the first top-level one. The tree
// sends UM_DD_BEGINDRAG (a CTreeBeginDrag and the drag's QMimeData) to itself, then its parent; whoever answers
// with drop effects fills the data and the drag runs as a QDrag to any window. When nobody answers, the tree runs
// its own drag inside the window: the pointer is grabbed, an image of the item follows it, UM_DD_DRAGOVER asks
// for each item passed, and releasing over the tree drops the branch (a right-button drag first asks with the drop
// menu: "Move Here", "Copy Here", "Cancel"). A release anywhere else, Escape, or losing the grab ends the drag
// and drops nothing. An item may not be dropped on itself, its own branch or its current parent.
//
// Records of items deleted while a drag runs stay alive until it ends (KeepUntilDragEnds): the drag may still
// name them. Near the top and bottom edges the tree scrolls every 75 ms tick (fast) or every third (slow).
// UI thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QTreeView>

#include "platform/win/message_target.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/lists/tree_types.h"
#include "uiframework/lists/ui_tree_model.h"

class CUI_TreeDropTarget;
class QLabel;
class QMenu;

class CUIDragDropTree : public QTreeView, public win::CMessageTarget
{
public:
    explicit CUIDragDropTree(bool dragDrop, QWidget* parent = nullptr);
    ~CUIDragDropTree() override;

    // Item access, as the tree view's callers use it.
    CUITreeModel& Model() const { return *m_model; }
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    bool SelectItem(HTREEITEM item);
    QString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const QString& text);
    bool ItemHasChildren(HTREEITEM item) const;
    bool Expand(HTREEITEM item, int action);
    // The label's rectangle in the viewport; empty for an item not on screen.
    QRect GetItemRect(HTREEITEM item) const;
    // The item at a viewport point, with the TVHT_ flags of where on it the point is.
    HTREEITEM HitTest(const QPoint& point, unsigned* flags = nullptr) const;
    HTREEITEM GetDropHilightItem() const { return m_dropHighlight; }
    bool IsDragging() const { return m_draggedItem != nullptr || m_inWindowDrag; }
    bool IsInWindowDrag() const { return m_inWindowDrag; }
    HTREEITEM GetDraggedItem() const { return m_draggedItem; }
    void KeepUntilDragEnds(std::unique_ptr<CUIListCtrlData> record);

    virtual win::DWORD DragOverItem(CDD_OleDropTargetInfo& info);
    virtual bool MoveItem(HTREEITEM item, HTREEITEM newParent);
    virtual void EndDrag();
    // Gives the item the drop highlight; null removes it.
    virtual void SelectDropTarget(HTREEITEM item);
    virtual bool IsDescendantOf(HTREEITEM item, HTREEITEM ancestor) const;
    virtual bool InScrollZone(int x, int y) const;
    virtual int ScrollDirection(int x, int y) const;
    virtual bool CopyBranch(HTREEITEM item, HTREEITEM newParent);
    virtual void DropItem(bool move);
    virtual void OnDropFile(HTREEITEM item, const QString& path, unsigned hitFlags);
    virtual void OnBeginDrag(HTREEITEM item, const QPoint& point, bool rightButton);
    virtual bool CanShowDropMenu(QMenu& menu);
    virtual void OnDragButtonUp(win::DWORD keys, const QPoint& point, bool rightButton);
    virtual void BeforeMove(HTREEITEM item, HTREEITEM newParent);
    virtual void AfterMove(HTREEITEM item, HTREEITEM newParent);
    virtual void OnItemCopied(HTREEITEM oldItem, HTREEITEM newParent, HTREEITEM newItem);
    virtual HTREEITEM InsertCopy(HTREEITEM newParent, HTREEITEM source);
    virtual void InitControl();
    virtual bool DeleteItem(HTREEITEM item);
    // The drop menu's choice (a command id, 0 for none); shown at a screen point.
    virtual int TrackDropMenu(QMenu& menu, const QPoint& global);

    void StartAutoScroll(bool inWindowDrag);
    void StopAutoScroll();
    // Where the pointer is during a drag, in screen coordinates (drag events and mouse moves keep it).
    void SetDragCursor(const QPoint& global) { m_dragCursor = global; }

    bool m_dragDrop;
    bool m_noOle;
    // Takes drops from other windows even while its own drags stay inside it (m_noOle).
    bool m_oleDropTarget = false;
    bool m_acceptFiles = true;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    // A right click that started no drag (a viewport point).
    virtual void OnRightClick(const QPoint& point);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    CUITreeModel* m_model;

private:
    void OnScrollTick();
    void FinishDrag();
    void MoveDragImage(const QPoint& global);

    std::unique_ptr<CUI_TreeDropTarget> m_dropTarget;
    bool m_inWindowDrag = false;
    bool m_rightDrag = false;
    HTREEITEM m_draggedItem = nullptr;
    HTREEITEM m_dropTargetItem = nullptr;
    HTREEITEM m_dropHighlight = nullptr;
    QPointer<QLabel> m_dragImage;
    QTimer m_scrollTimer;
    bool m_scrollInWindow = false;
    int m_slowScrollCount = 0;
    int m_scrollTop = 0;
    int m_scrollBottom = 0;
    int m_scrollMargin;
    QPoint m_dragCursor;
    // The press that may start a drag.
    QPoint m_pressPoint;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    std::vector<std::unique_ptr<CUIListCtrlData>> m_recordsOfDeletedItems;
};
