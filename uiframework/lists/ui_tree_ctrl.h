// The tree control every tree of the program derives from. Each item carries a record (CUIListCtrlData) made by
// CreateItemRecord: the caller's user data, colours, a font, an extra text drawn after the label, an own icon drawn
// left of it and a tip text. Callers see their user data (GetItemUserData); the record stays the tree's.
//
// Notices: a selection by mouse calls OnSelChanged at once; a selection by keyboard waits until the key is let go
// (a 100 ms check of the key's real release), then posts UM_TREE_SELCHANGED to itself, so scrolling through a
// tree with the arrow keys loads one item. OnSelChanged sends UM_VIEW_UPDATE (code 1001, a CRefresh that lives
// only during the send: a receiver copies what it keeps) to the parent. Shift+F10, Backspace, Enter, Delete, F2
// and F5 are posted to the tree as the UM_KEY_ messages and reach the hooks from there.
//
// Deleting an item releases its record: outside a drag the record goes (and the user data it owns); during a drag
// the user data is handed to FreeItemUserData and the record is kept until the drag ends, when it is freed.
// Drag and drop: CUIDragDropTree; the tree answers the drop-target messages through the On...Data hooks. An
// in-window move copies the branch under the target in sorted order, deletes the source and posts
// UM_TREE_ITEM_REFRESH for the target. UI thread only.
#pragma once

#include <map>
#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QIcon>

#include "uiframework/lists/ui_drag_drop_tree.h"
#include "uiframework/ui_color_scheme.h"

class CPopupText;

// The request of UM_VIEW_UPDATE: the newly selected item and its user data.
class CRefresh
{
public:
    virtual ~CRefresh() = default;
    void* m_userData = nullptr;
    HTREEITEM m_item = nullptr;
};

class CUITreeCtrl : public CUIDragDropTree
{
public:
    explicit CUITreeCtrl(bool dragDrop = false, QWidget* parent = nullptr);
    ~CUITreeCtrl() override;

    void InitControl() override;
    void EndDrag() override;
    void SelectDropTarget(HTREEITEM item) override;
    bool DeleteItem(HTREEITEM item) override;
    HTREEITEM InsertCopy(HTREEITEM newParent, HTREEITEM source) override;

    virtual void RefreshSelection();
    virtual int GetDefaultIconId() const;
    virtual int GetDefaultSelectedIconId() const;
    virtual void SetItemIcon(HTREEITEM item, const QIcon& icon);
    // image -1: the default image; selectedImage -1: the image. childrenButton: the item shows an expand button
    // before it has children.
    virtual HTREEITEM InsertItem(HTREEITEM parent, const QString& text, void* userData = nullptr,
                                 HTREEITEM after = TVI_LAST, int image = -1, int selectedImage = -1,
                                 bool childrenButton = false);
    virtual QString GetItemTipText(HTREEITEM item) const;
    virtual void SetItemTipText(HTREEITEM item, const QString& text);
    virtual void UpdateLanguage();
    virtual HTREEITEM FindItemBelow(HTREEITEM item, void* key, void* extra) const;
    virtual HTREEITEM FindChildByText(HTREEITEM parent, const QString& text) const;
    virtual bool ItemMatches(void* userData, void* key, void* extra) const;
    virtual void CreateImageLists();
    virtual void CreateFonts();
    virtual void CreateToolTips();
    virtual void FreeItemUserData(void* userData);
    virtual std::unique_ptr<CUIListCtrlData> CreateItemRecord(void* userData, HTREEITEM parent);
    virtual CUIListCtrlData* GetItemRecord(HTREEITEM item) const;
    virtual bool OnEndLabelEdit(HTREEITEM item, const QString& text);
    virtual HTREEITEM HitTestCursor(QPoint* point = nullptr) const;
    virtual int GetContextMenuId() const { return m_contextMenuId; }
    virtual QWidget* GetMenuOwner() const { return m_menuOwner; }
    virtual int OnItemExpand(HTREEITEM item, bool expanded);
    virtual int OnItemCollapse(HTREEITEM item, bool expanded);
    virtual bool PreventExpand(HTREEITEM item);
    virtual bool OnBeforeCollapse(HTREEITEM item);
    virtual win::LRESULT NotifyParent(int code, void* data);
    virtual void OnItemActivate(HTREEITEM item);
    virtual void OnItemClick(HTREEITEM item);
    virtual void OnSelChanged(HTREEITEM item, void* userData);
    virtual std::unique_ptr<CRefresh> CreateRefresh(HTREEITEM item, void* userData);
    virtual void PostItemRefresh(HTREEITEM item);
    virtual bool OnDropData(CDD_OleDropTargetInfo& info);
    virtual bool OnDragOverData(CDD_OleDropTargetInfo& info);
    virtual bool OnDragEnterData(CDD_OleDropTargetInfo& info);
    virtual bool OnDragLeaveData(CDD_OleDropTargetInfo& info);
    virtual win::DWORD OnBeginDragData(const CTreeBeginDrag& notice, QMimeData& data);
    virtual bool ConfirmDelete(HTREEITEM item);
    virtual void ShowContextMenu(HTREEITEM item, const QPoint& global);
    virtual void OnCommandKey(HTREEITEM item);
    virtual void RefreshAll();
    virtual void RefreshItem(HTREEITEM item);
    virtual void OnBackspace(HTREEITEM item);
    virtual void Populate();

    // The user data of the item's record, else its plain item data; null for no item.
    void* GetItemUserData(HTREEITEM item) const;
    // The item a context menu was opened for, else the selected item.
    HTREEITEM GetCommandItem() const;
    int AddIcon(const QIcon& icon);
    int AddIconResource(int iconResourceId);
    const QIcon* GetImage(int index) const;
    HTREEITEM FindItemByData(void* key, void* extra, bool select);
    void SetItemBold(HTREEITEM item, bool bold);
    void EnableToolTips(bool on) { m_toolTips = on; }
    void SetDeletePrompt(const QString& prompt) { m_deletePrompt = prompt; }
    void SetContextMenu(int menuId, QWidget* owner = nullptr);
    void SetSelectOnRightClick(bool on) { m_selectOnRightClick = on; }
    void SetItemEmphasis(HTREEITEM item, bool on);
    void RedrawItem(HTREEITEM item);

    bool m_customDraw = true;
    bool m_emphasiseSelection = true;
    bool m_menuOnlyOverItems = true;
    bool m_keyboardShortcuts = true;
    bool m_coolMenus = true;
    QFont m_boldFont;
    QFont m_italicFont;
    QFont m_italicStrikeOutFont;
    int m_defaultImage = 0;
    int m_defaultSelectedImage = 0;
    QSize m_iconSize;
    CUIColorScheme m_colorScheme;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void OnRightClick(const QPoint& point) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class CDelegate;
    win::LRESULT OnDropMessage(const win::Message& msg);
    void OnItemDeleted(CUITreeNode& node);
    void OnSelectionTimer();
    void OnExpanding(const QModelIndex& index, bool expanding);
    void ShowItemTip(const QPoint& point);

    QString m_deletePrompt;
    std::map<int, int> m_iconCache;
    std::vector<QIcon> m_images;
    bool m_imageListMade = false;
    HTREEITEM m_contextItem = nullptr;
    HTREEITEM m_savedSelection = nullptr;
    int m_lastKey = 0;
    bool m_keyHeld = false;
    bool m_keyboardChange = false;
    QTimer m_selectionTimer;
    bool m_setUp = false;
    bool m_toolTips = false;
    bool m_selectOnRightClick = true;
    int m_contextMenuId = 0;
    QPointer<QWidget> m_menuOwner;
    QPointer<CPopupText> m_tip;
};
