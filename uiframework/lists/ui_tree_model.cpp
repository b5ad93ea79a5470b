/*
 * Holds the items as an owning tree of nodes under a hidden root and answers Qt's model queries
 * straight from it. Each index carries the node's address as its internal pointer, while its row
 * is searched for among the siblings on demand, so nothing has to be renumbered after a change.
 * Insert and Delete change the child vectors only between Qt's begin and end calls, which keeps
 * attached views and persistent indexes in step. The owner takes part through two callbacks, one
 * that hears of deleted nodes and one that accepts or refuses a label edit.
 */
#include "uiframework/lists/ui_tree_model.h"

#include <algorithm>

CUITreeModel::CUITreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<CUITreeNode>())
{
}

CUITreeModel::~CUITreeModel() = default;

HTREEITEM CUITreeModel::Resolve(HTREEITEM item) const
{
    return item == TVI_ROOT || item == nullptr ? m_root.get() : item;
}

bool CUITreeModel::Contains(HTREEITEM item) const
{
    if (!item || item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT)
        return false;
    // Handles of deleted items must not be followed: search from the root instead of reading the node.
    std::vector<const CUITreeNode*> pending{m_root.get()};
    while (!pending.empty()) {
        const CUITreeNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            if (child.get() == item)
                return true;
            pending.push_back(child.get());
        }
    }
    return false;
}

// Needs a node that has a parent; the root has none, so IndexOf sorts it out beforehand. The
// search is linear in the number of siblings.
int CUITreeModel::RowOf(const CUITreeNode* node)
{
    const auto& siblings = node->parent->children;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(), [node](const auto& sibling) { return sibling.get() == node; });
    return int(found - siblings.begin());
}

HTREEITEM CUITreeModel::Insert(HTREEITEM parent, HTREEITEM after, const QString& text)
{
    CUITreeNode* owner = Resolve(parent);
    if (owner != m_root.get() && !Contains(owner))
        return nullptr;
    auto& siblings = owner->children;
    int row = int(siblings.size());
    if (after == TVI_FIRST) {
        row = 0;
    } else if (after == TVI_SORT) {
        // Steps past equal labels too, so a duplicate lands after the existing ones: "BETA" put
        // into "Alpha", "beta" gets row 2. The scan stops at the first greater label and so relies
        // on siblings already being in order.
        row = 0;
        while (row < int(siblings.size()) && siblings[row]->text.compare(text, Qt::CaseInsensitive) <= 0)
            ++row;
    } else if (after && after != TVI_LAST && after->parent == owner) {
        row = RowOf(after) + 1;
    }
    auto node = std::make_unique<CUITreeNode>();
    node->text = text;
    node->parent = owner;
    HTREEITEM item = node.get();
    // Qt must hear of the row before the vector changes, with the parent's index and the position
    // the new node will take.
    beginInsertRows(IndexOf(owner), row, row);
    siblings.insert(siblings.begin() + row, std::move(node));
    endInsertRows();
    // The parent's expand button follows its children.
    if (owner != m_root.get())
        ItemChanged(owner);
    return item;
}

void CUITreeModel::NotifyDeleted(CUITreeNode& node)
{
    for (auto& child : node.children)
        NotifyDeleted(*child);
    if (m_onDeleteItem)
        m_onDeleteItem(node);
}

bool CUITreeModel::Delete(HTREEITEM item)
{
    // Here the nodes are still attached while the callback runs. The root itself is neither
    // reported nor destroyed, so Root() stays valid.
    if (item == TVI_ROOT) {
        beginResetModel();
        for (auto& child : m_root->children)
            NotifyDeleted(*child);
        m_root->children.clear();
        endResetModel();
        return true;
    }
    if (!Contains(item))
        return false;
    CUITreeNode* owner = item->parent;
    const int row = RowOf(item);
    beginRemoveRows(IndexOf(owner), row, row);
    // Taking ownership out first keeps the branch alive past the erase. The callback then runs
    // after the view has dropped the row: Contains already answers false for the item, though its
    // parent pointer still names the old owner.
    std::unique_ptr<CUITreeNode> node = std::move(owner->children[row]);
    owner->children.erase(owner->children.begin() + row);
    endRemoveRows();
    NotifyDeleted(*node);
    return true;
}

QModelIndex CUITreeModel::IndexOf(HTREEITEM item) const
{
    if (!item || item == m_root.get() || item == TVI_ROOT)
        return {};
    return createIndex(RowOf(item), 0, item);
}

HTREEITEM CUITreeModel::ItemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<CUITreeNode*>(index.internalPointer()) : nullptr;
}

void CUITreeModel::ItemChanged(HTREEITEM item)
{
    const QModelIndex index = IndexOf(item);
    if (index.isValid())
        emit dataChanged(index, index);
}

QModelIndex CUITreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const CUITreeNode* owner = parent.isValid() ? ItemOf(parent) : m_root.get();
    if (column != 0 || row < 0 || row >= int(owner->children.size()))
        return {};
    return createIndex(row, 0, owner->children[row].get());
}

QModelIndex CUITreeModel::parent(const QModelIndex& child) const
{
    const CUITreeNode* node = ItemOf(child);
    // A top-level node's parent is the hidden root, which IndexOf turns into the invalid index Qt
    // expects there.
    return node ? IndexOf(node->parent) : QModelIndex();
}

int CUITreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const CUITreeNode* owner = parent.isValid() ? ItemOf(parent) : m_root.get();
    return int(owner->children.size());
}

int CUITreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CUITreeModel::hasChildren(const QModelIndex& parent) const
{
    const CUITreeNode* owner = parent.isValid() ? ItemOf(parent) : m_root.get();
    // Can be true while rowCount is 0, which lets a view offer to expand an item whose children
    // are yet to be inserted.
    return !owner->children.empty() || owner->hasChildrenButton;
}

QVariant CUITreeModel::data(const QModelIndex& index, int role) const
{
    const CUITreeNode* node = ItemOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->text;
    return {};
}

bool CUITreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CUITreeNode* node = ItemOf(index);
    if (!node || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // With no callback set every edit is refused, and the label changes only after the callback
    // agrees.
    if (!m_onEndLabelEdit || !m_onEndLabelEdit(node, text))
        return false;
    node->text = text;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CUITreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}
