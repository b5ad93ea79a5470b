// The items of a tree control: a node per item holding its label, images, bold state and item data (the record the
// tree made for it), and the item model a QTreeView shows them through. An item handle (HTREEITEM) is the node's
// address: it stays valid until the item is deleted. Deleting an item tells the owner about it and every item
// below it (children first) before the nodes go, so the owner can release their records. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QString>

#include "uiframework/lists/tree_types.h"
#include "uiframework/lists/ui_list_ctrl_data.h"

struct CUITreeNode
{
    QString text;
    int image = 0;
    int selectedImage = 0;
    // The item shows an expand button before its children are there (populated when it expands).
    bool hasChildrenButton = false;
    bool bold = false;
    // Selected or under a context menu: drawn in the italic font.
    bool emphasised = false;
    // The caller's item data when the tree made no record for the item.
    void* itemData = nullptr;
    std::unique_ptr<CUIListCtrlData> record;
    CUITreeNode* parent = nullptr;
    std::vector<std::unique_ptr<CUITreeNode>> children;
};

class CUITreeModel : public QAbstractItemModel
{
public:
    explicit CUITreeModel(QObject* parent = nullptr);
    ~CUITreeModel() override;

    // The invisible node above the top-level items.
    HTREEITEM Root() const { return m_root.get(); }
    // TVI_ROOT stands for Root(); `after` is an item among the parent's children, TVI_FIRST, TVI_LAST or
    // TVI_SORT (by label, case ignored). Answers null for a parent that is no item of this tree.
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const QString& text);
    // Deletes the item and its branch; TVI_ROOT deletes every item.
    bool Delete(HTREEITEM item);
    bool Contains(HTREEITEM item) const;

    QModelIndex IndexOf(HTREEITEM item) const;
    HTREEITEM ItemOf(const QModelIndex& index) const;
    // Repaints the item.
    void ItemChanged(HTREEITEM item);

    // Called for every node of a deleted branch, children first, while the node still exists.
    std::function<void(CUITreeNode&)> m_onDeleteItem;
    // A label edit: answers whether the new text is taken.
    std::function<bool(HTREEITEM, const QString&)> m_onEndLabelEdit;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    HTREEITEM Resolve(HTREEITEM item) const;
    static int RowOf(const CUITreeNode* node);
    void NotifyDeleted(CUITreeNode& node);

    std::unique_ptr<CUITreeNode> m_root;
};
