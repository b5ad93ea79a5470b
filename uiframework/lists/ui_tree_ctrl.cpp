/*
 * Runs a tree whose nodes carry a record with their user data, colours, font, icon and tip, which
 * the delegate reads to paint them. Shortcut keys are posted as window messages and come back
 * through WindowProc, which calls the matching handler. A selection made by mouse or code is
 * reported to the parent at once, while one made by keyboard waits in m_savedSelection until the
 * key is up. m_contextItem and m_savedSelection point at nodes they do not own, so OnItemDeleted
 * clears them when their node goes.
 */
#include "uiframework/lists/ui_tree_ctrl.h"

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>

#include "uiframework/browser/popup_text.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_ids.h"

using namespace dragdrop;
using namespace lists;

namespace {

constexpr int kOwnIconOffset = 19;
constexpr int kExtraTextGap = 2;
constexpr int kLabelTextInset = 2;

} // namespace

// Paints an item as the tree draws its records: the record's colours and font, the highlight of the colour
// scheme for a selected (or drop-highlighted) item, the record's own icon left of the label and its extra text
// after it.
class CUITreeCtrl::CDelegate : public QStyledItemDelegate
{
public:
    explicit CDelegate(CUITreeCtrl& tree)
        : QStyledItemDelegate(&tree)
        , m_tree(tree)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        HTREEITEM item = m_tree.Model().ItemOf(index);
        if (!item || !m_tree.m_customDraw)
            return QStyledItemDelegate::paint(painter, option, index);
        const CUIListCtrlData* record = m_tree.GetItemRecord(item);
        const HTREEITEM highlight = m_tree.GetDropHilightItem();
        // While an item is the drop highlight, it alone is drawn as selected, and the item that is
        // really selected loses its highlight until the drop highlight goes.
        const bool selected = highlight ? highlight == item : bool(option.state & QStyle::State_Selected);

        painter->save();
        // The order decides which font wins: the record's own font replaces the bold one, so a
        // bold item with its own font is as bold as that font. Italic for emphasis is then added
        // to whichever was chosen.
        QFont font = item->bold ? m_tree.m_boldFont : m_tree.font();
        if (record) {
            if (const std::optional<QFont> own = record->GetCellFont(0))
                font = *own;
        }
        if (item->emphasised)
            font.setItalic(true);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        const QRect row = option.rect;
        int x = row.left();
        const QIcon* image = m_tree.GetImage(selected ? item->selectedImage : item->image);
        if (image && !image->isNull()) {
            // Centres the image in the row: a 16-pixel icon in a row of 20 moves down by (20 - 16)
            // / 2 = 2.
            image->paint(painter,
                         QRect(QPoint(x, row.top()), m_tree.m_iconSize)
                             .translated(0, (row.height() - m_tree.m_iconSize.height()) / 2));
            x += m_tree.m_iconSize.width() + 3;
        }
        const QIcon ownIcon = record ? record->GetIcon(0) : QIcon();
        if (!ownIcon.isNull()) {
            // The own icon stands before the label, over the place of the item's image.
            const QRect cell(x - kOwnIconOffset, row.top(), m_tree.m_iconSize.width(), row.height());
            // Painted over first, so that the item's image does not show through the clear parts
            // of the own icon. With 16-pixel icons the image moved x by 16 + 3 = 19, and
            // kOwnIconOffset takes it back to the row's left edge.
            painter->fillRect(cell, ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
            ownIcon.paint(painter, cell);
        }
        const QRect label(x, row.top(), metrics.horizontalAdvance(item->text) + 2 * kLabelTextInset, row.height());
        QColor fill = record ? ColorRefToQColor(record->GetBackColor(0)) : QColor();
        QColor ink = record ? ColorRefToQColor(record->GetTextColor(0)) : QColor();
        // Selection wins over the record's colours: the back colour is not painted, and the ink
        // comes from the scheme or, if that has none, from the palette.
        if (selected) {
            m_tree.m_colorScheme.DrawHighlight(*painter, m_tree.hasFocus() ? nullptr : &m_tree, label);
            ink = m_tree.m_colorScheme.m_text.isValid() ? m_tree.m_colorScheme.m_text : option.palette.text().color();
        } else if (fill.isValid()) {
            painter->fillRect(label, fill);
        }
        painter->setPen(ink.isValid() ? ink : option.palette.text().color());
        painter->drawText(label.adjusted(kLabelTextInset, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->text);
        const QString extra = record ? record->GetExtraText() : QString();
        if (!extra.isEmpty()) {
            // The extra text goes back to the tree's plain or bold font, so the record's own font
            // and the emphasis do not reach it.
            painter->setFont(item->bold ? m_tree.m_boldFont : m_tree.font());
            painter->setPen(ColorRefToQColor(record->m_extraTextColor));
            painter->drawText(
                QRect(label.right() + kExtraTextGap, row.top(), row.right() - label.right(), row.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, extra);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Leaves room for the icon whatever the font: a 16-pixel icon needs a row of at least 18.
        size.setHeight(std::max(size.height(), m_tree.m_iconSize.height() + 2));
        return size;
    }

private:
    CUITreeCtrl& m_tree;
};

CUITreeCtrl::CUITreeCtrl(bool dragDrop, QWidget* parent)
    : CUIDragDropTree(dragDrop, parent)
    , m_iconSize(GetUIVisualSettings().m_smallIconWidth, GetUIVisualSettings().m_smallIconHeight)
{
    setItemDelegate(new CDelegate(*this));
    setIconSize(m_iconSize);
    // The callbacks capture this tree, so the destructor has to clear them before the tree is
    // gone.
    m_model->m_onDeleteItem = [this](CUITreeNode& node) { OnItemDeleted(node); };
    m_model->m_onEndLabelEdit = [this](HTREEITEM item, const QString& text) { return OnEndLabelEdit(item, text); };
    m_selectionTimer.setInterval(kTreeSelectionDelayMs);
    QObject::connect(&m_selectionTimer, &QTimer::timeout, this, [this] { OnSelectionTimer(); });
    QObject::connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { OnExpanding(index, true); });
    QObject::connect(this, &QTreeView::collapsed, this,
                     [this](const QModelIndex& index) { OnExpanding(index, false); });
    CreateFonts();
}

CUITreeCtrl::~CUITreeCtrl()
{
    DestroyTarget();
    // The records go while the tree's members still exist; the model outlives this destructor.
    m_model->Delete(TVI_ROOT);
    // Cleared after the delete above and not before it, so that the nodes removed there are still
    // reported to OnItemDeleted.
    m_model->m_onDeleteItem = nullptr;
    m_model->m_onEndLabelEdit = nullptr;
    delete m_tip.data();
}

void CUITreeCtrl::InitControl()
{
    // Later calls do nothing. Items inserted before the first call without an image of their own
    // get the m_defaultImage of that moment, as CreateImageLists has not set it yet.
    if (m_setUp)
        return;
    CUIDragDropTree::InitControl();
    CreateImageLists();
    CreateFonts();
    CreateToolTips();
    m_setUp = true;
}

void CUITreeCtrl::EndDrag()
{
    CUIDragDropTree::EndDrag();
}

void CUITreeCtrl::SelectDropTarget(HTREEITEM item)
{
    CUIDragDropTree::SelectDropTarget(item);
}

bool CUITreeCtrl::DeleteItem(HTREEITEM item)
{
    return CUIDragDropTree::DeleteItem(item);
}

// Copies the text, user data and images of one node, not its children, bold state or the looks set
// on its record. Both items then refer to the same user data. The source must not be null, as its
// fields are read at once.
HTREEITEM CUITreeCtrl::InsertCopy(HTREEITEM newParent, HTREEITEM source)
{
    return InsertItem(newParent, source->text, GetItemUserData(source), TVI_SORT, source->image, source->selectedImage);
}

void CUITreeCtrl::RefreshSelection()
{
    if (HTREEITEM item = GetSelectedItem())
        OnSelChanged(item, GetItemUserData(item));
}

int CUITreeCtrl::GetDefaultIconId() const
{
    return kTreeDefaultIconId;
}

int CUITreeCtrl::GetDefaultSelectedIconId() const
{
    return kTreeDefaultIconId;
}

void CUITreeCtrl::SetItemIcon(HTREEITEM item, const QIcon& icon)
{
    if (CUIListCtrlData* record = GetItemRecord(item)) {
        record->SetIcon(0, icon);
        RedrawItem(item);
    }
}

// Adds a node and gives it a record made by CreateItemRecord; returns null when the model refuses
// the insert. A negative image means the default one, and a negative selected image means the
// item's own: 5 and -1 give 5 for both, while -1 and -1 give m_defaultImage for both.
HTREEITEM CUITreeCtrl::InsertItem(HTREEITEM parent, const QString& text, void* userData, HTREEITEM after, int image,
                                  int selectedImage, bool childrenButton)
{
    HTREEITEM item = m_model->Insert(parent, after, text);
    if (!item)
        return nullptr;
    item->image = image < 0 ? m_defaultImage : image;
    item->selectedImage = selectedImage < 0 ? item->image : selectedImage;
    item->hasChildrenButton = childrenButton;
    item->record = CreateItemRecord(userData, parent);
    // With a record, itemData points at the record and not at the caller's data. Read user data
    // through GetItemUserData, which knows the difference.
    item->itemData = item->record ? item->record.get() : userData;
    return item;
}

QString CUITreeCtrl::GetItemTipText(HTREEITEM item) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    return record ? record->GetToolTip() : QString();
}

void CUITreeCtrl::SetItemTipText(HTREEITEM item, const QString& text)
{
    if (CUIListCtrlData* record = GetItemRecord(item))
        record->SetToolTip(text);
}

void CUITreeCtrl::UpdateLanguage()
{
}

// Searches depth first and tests a child before its own children, so the first match in display
// order is returned. The starting item itself is not tested.
HTREEITEM CUITreeCtrl::FindItemBelow(HTREEITEM item, void* key, void* extra) const
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        if (ItemMatches(GetItemUserData(child), key, extra))
            return child;
        if (HTREEITEM found = FindItemBelow(child, key, extra))
            return found;
    }
    return nullptr;
}

// Looks through all levels below the parent, not just its direct children. A match deep under the
// first child is returned before a second child with the same text. The comparison is exact and
// heeds case.
HTREEITEM CUITreeCtrl::FindChildByText(HTREEITEM parent, const QString& text) const
{
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
        if (child->text == text)
            return child;
        if (HTREEITEM found = FindChildByText(child, text))
            return found;
    }
    return nullptr;
}

bool CUITreeCtrl::ItemMatches(void* userData, void* key, void*) const
{
    return userData == key;
}

void CUITreeCtrl::CreateImageLists()
{
    if (m_imageListMade)
        return;
    // AddIconResource gives -1 for an icon that cannot be loaded, and max turns that into 0. With
    // no images at all, GetImage(0) returns null and the item is drawn without one.
    m_imageListMade = true;
    m_defaultImage = std::max(AddIconResource(GetDefaultIconId()), 0);
    m_defaultSelectedImage = std::max(AddIconResource(GetDefaultSelectedIconId()), 0);
}

// Derives the variants from the tree's present font, so they must be made again whenever that font
// changes; changeEvent does so.
void CUITreeCtrl::CreateFonts()
{
    m_boldFont = font();
    m_boldFont.setWeight(QFont::Bold);
    m_italicFont = font();
    m_italicFont.setWeight(QFont::Normal);
    m_italicFont.setItalic(true);
    m_italicStrikeOutFont = m_italicFont;
    m_italicStrikeOutFont.setStrikeOut(true);
}

void CUITreeCtrl::CreateToolTips()
{
    if (m_toolTips && !m_tip)
        m_tip = new CPopupText(CPopupText::kKindHtml);
}

void CUITreeCtrl::FreeItemUserData(void*)
{
}

std::unique_ptr<CUIListCtrlData> CUITreeCtrl::CreateItemRecord(void* userData, HTREEITEM)
{
    auto record = std::make_unique<CUIListCtrlData>(1);
    record->SetUserData(userData);
    return record;
}

CUIListCtrlData* CUITreeCtrl::GetItemRecord(HTREEITEM item) const
{
    return item ? item->record.get() : nullptr;
}

bool CUITreeCtrl::OnEndLabelEdit(HTREEITEM, const QString&)
{
    return false;
}

// Gives the item under the mouse when the pointer is on its label or icon, else null. The point is
// filled in the viewport's coordinates in either case.
HTREEITEM CUITreeCtrl::HitTestCursor(QPoint* point) const
{
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    if (point)
        *point = local;
    unsigned flags = 0;
    HTREEITEM item = HitTest(local, &flags);
    return (flags & (tree::TVHT_ONITEMLABEL | tree::TVHT_ONITEMICON)) ? item : nullptr;
}

// Zero lets the expansion stand; any other value makes OnExpanding close the item again.
// OnItemCollapse works the same way for closing.
int CUITreeCtrl::OnItemExpand(HTREEITEM, bool)
{
    return 0;
}

int CUITreeCtrl::OnItemCollapse(HTREEITEM, bool)
{
    return 0;
}

bool CUITreeCtrl::PreventExpand(HTREEITEM)
{
    return false;
}

bool CUITreeCtrl::OnBeforeCollapse(HTREEITEM)
{
    return true;
}

// SendMessage returns after the parent has handled the message, so data may point at something
// that lives just for the call. Without a parent window the result is 0.
win::LRESULT CUITreeCtrl::NotifyParent(int code, void* data)
{
    const win::HWND parent = HwndOf(parentWidget());
    return parent ? win::SendMessage(parent, ui::UM_VIEW_UPDATE, win::WPARAM(code), win::LPARAM(data)) : 0;
}

void CUITreeCtrl::OnItemActivate(HTREEITEM)
{
}

void CUITreeCtrl::OnItemClick(HTREEITEM item)
{
    if (item && item == GetSelectedItem())
        OnSelChanged(item, GetItemUserData(item));
}

void CUITreeCtrl::OnSelChanged(HTREEITEM item, void* userData)
{
    // The refresh object is destroyed when this method returns, so a parent that needs it longer
    // has to copy what it wants while handling the message.
    std::unique_ptr<CRefresh> refresh = CreateRefresh(item, userData);
    refresh->m_item = item;
    refresh->m_userData = userData;
    NotifyParent(kTreeSelChangedCode, refresh.get());
}

std::unique_ptr<CRefresh> CUITreeCtrl::CreateRefresh(HTREEITEM, void*)
{
    return std::make_unique<CRefresh>();
}

void CUITreeCtrl::PostItemRefresh(HTREEITEM item)
{
    win::PostMessage(GetSafeHwnd(), UM_TREE_ITEM_REFRESH, win::WPARAM(item), 0);
}

bool CUITreeCtrl::OnDropData(CDD_OleDropTargetInfo&)
{
    return false;
}

bool CUITreeCtrl::OnDragOverData(CDD_OleDropTargetInfo& info)
{
    if (!GetClipboardFormatTable().HasOwnFormat(info.m_data))
        return false;
    // Shift asks for a move; without it the drop is a copy.
    info.m_effect = (info.m_keys & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    return true;
}

bool CUITreeCtrl::OnDragEnterData(CDD_OleDropTargetInfo&)
{
    return false;
}

bool CUITreeCtrl::OnDragLeaveData(CDD_OleDropTargetInfo&)
{
    return false;
}

// Offers the item in two forms: its text, and its user data pointer together with this tree's
// window.
win::DWORD CUITreeCtrl::OnBeginDragData(const CTreeBeginDrag& notice, QMimeData& data)
{
    CacheClipboardObject(&data, CCF_Text(GetItemText(notice.item)), CF_INDEX_TEXT);
    CCF_ItemData items(GetSafeHwnd());
    items.AddValue(GetItemUserData(notice.item));
    CacheClipboardObject(&data, items, CF_INDEX_ITEMDATA);
    return DROPEFFECT_ALL;
}

bool CUITreeCtrl::ConfirmDelete(HTREEITEM item)
{
    if (!item)
        return false;
    // The wording comes from the prompt set on the tree, then the string resource, then the
    // built-in text, whichever is first not empty.
    QString prompt = m_deletePrompt;
    if (prompt.isEmpty())
        prompt = LoadStringResource(kTreeDeletePromptId);
    if (prompt.isEmpty())
        prompt = QString::fromLatin1(kTreeDeletePrompt);
    // No and Cancel both leave the item alone and return false.
    if (AppMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION, this) != IDYES)
        return false;
    return DeleteItem(item);
}

void CUITreeCtrl::ShowContextMenu(HTREEITEM, const QPoint& global)
{
    const int menuId = GetContextMenuId();
    if (menuId == 0)
        return;
    QMenu bar;
    if (!LoadMenuResource(menuId, bar))
        return;
    QMenu* menu = GetSubMenu(bar, 0);
    if (!menu)
        return;
    if (m_coolMenus)
        GetCoolMenuManager().ConvertPopupMenu(menu);
    // exec waits for the choice, so the local bar that the menu came from outlives it. The command
    // is posted and not sent, so its handler runs after this method has returned; it can still ask
    // GetCommandItem for the item.
    QAction* chosen = menu->exec(global);
    if (!chosen)
        return;
    QWidget* owner = GetMenuOwner() ? GetMenuOwner() : this;
    if (const win::HWND target = HwndOf(owner))
        win::PostMessage(target, win::WM_COMMAND, win::WPARAM(GetActionCommandId(chosen)), 0);
}

void CUITreeCtrl::OnCommandKey(HTREEITEM)
{
}

void CUITreeCtrl::RefreshAll()
{
}

void CUITreeCtrl::RefreshItem(HTREEITEM)
{
}

void CUITreeCtrl::OnBackspace(HTREEITEM)
{
}

void CUITreeCtrl::Populate()
{
}

void* CUITreeCtrl::GetItemUserData(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    if (const CUIListCtrlData* record = GetItemRecord(item))
        return record->GetUserData();
    return item->itemData;
}

// The item a menu was opened for goes before the selected one, as a right click need not select.
// currentChanged drops it when the current item moves.
HTREEITEM CUITreeCtrl::GetCommandItem() const
{
    return m_contextItem ? m_contextItem : GetSelectedItem();
}

int CUITreeCtrl::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_images.push_back(icon);
    return int(m_images.size()) - 1;
}

// Loads an icon resource once and returns the same index for later requests. A failed load is not
// remembered, so the next call tries again.
int CUITreeCtrl::AddIconResource(int iconResourceId)
{
    const auto cached = m_iconCache.find(iconResourceId);
    if (cached != m_iconCache.end())
        return cached->second;
    const int index = AddIcon(LoadResourceIcon(iconResourceId));
    if (index >= 0)
        m_iconCache[iconResourceId] = index;
    return index;
}

// Null for an index outside the images, such as the -1 of a failed AddIcon. The pointer leads into
// m_images, so do not keep it past the next AddIcon.
const QIcon* CUITreeCtrl::GetImage(int index) const
{
    return index >= 0 && index < int(m_images.size()) ? &m_images[index] : nullptr;
}

HTREEITEM CUITreeCtrl::FindItemByData(void* key, void* extra, bool select)
{
    HTREEITEM root = GetRootItem();
    // FindItemBelow leaves out the item it starts from, so the root is tested here first.
    HTREEITEM found = root && ItemMatches(GetItemUserData(root), key, extra) ? root : FindItemBelow(root, key, extra);
    if (select && found && found != GetSelectedItem()) {
        // Opens the ancestors first so that the selected item can be seen. An item that is already
        // selected is returned without opening anything.
        for (HTREEITEM up = GetParentItem(found); up; up = GetParentItem(up))
            Expand(up, tree::TVE_EXPAND);
        SelectItem(found);
    }
    return found;
}

void CUITreeCtrl::SetItemBold(HTREEITEM item, bool bold)
{
    if (item) {
        item->bold = bold;
        RedrawItem(item);
    }
}

void CUITreeCtrl::SetContextMenu(int menuId, QWidget* owner)
{
    m_contextMenuId = menuId;
    m_menuOwner = owner;
}

void CUITreeCtrl::SetItemEmphasis(HTREEITEM item, bool on)
{
    // The item may have been deleted since the caller got hold of it, for example by a command run
    // while its context menu was open, so the model is asked before the node is touched.
    if (!item || !m_model->Contains(item))
        return;
    // Kept beside the record, so the record's own font survives the emphasis.
    item->emphasised = on;
    RedrawItem(item);
}

void CUITreeCtrl::RedrawItem(HTREEITEM item)
{
    m_model->ItemChanged(item);
}

win::LRESULT CUITreeCtrl::WindowProc(const win::Message& msg)
{
    // Read when the message is handled and not when the key was pressed, so a posted shortcut acts
    // on the item selected by then.
    HTREEITEM selected = GetSelectedItem();
    switch (msg.message) {
    case UM_KEY_CONTEXT_MENU:
        if (selected) {
            m_contextItem = selected;
            const QRect row = visualRect(m_model->IndexOf(selected));
            ShowContextMenu(selected, viewport()->mapToGlobal(row.center()));
        }
        return 0;
    case UM_KEY_BACKSPACE: OnBackspace(selected); return 0;
    case UM_KEY_EDIT:
        if (selected)
            edit(m_model->IndexOf(selected));
        return 0;
    case UM_KEY_REFRESH:
        // keyPressEvent posts F5 with a wParam of 0, which refreshes one item; a sender that wants
        // the whole tree passes 1.
        if (msg.wParam == 1)
            RefreshAll();
        else
            RefreshItem(nullptr);
        return 0;
    case UM_KEY_DELETE: ConfirmDelete(selected); return 0;
    case UM_KEY_PROPERTIES: OnCommandKey(selected); return 0;
    case UM_KEY_ENTER: OnItemActivate(selected); return 0;
    case UM_TREE_SELCHANGED:
        // The message was posted, so the item may have been deleted in the meantime. OnItemDeleted
        // then cleared the pointer, and Contains guards against a node the model no longer holds.
        if (m_savedSelection && m_model->Contains(m_savedSelection))
            OnSelChanged(m_savedSelection, GetItemUserData(m_savedSelection));
        return 0;
    case UM_LIST_LANGUAGE_CHANGED: UpdateLanguage(); return 0;
    case UM_DD_DRAGENTER:
    case UM_DD_DRAGLEAVE:
    case UM_DD_DROP:
    case UM_DD_DRAGOVER:
    case UM_DD_BEGINDRAG: return OnDropMessage(msg);
    default: return CUIDragDropTree::WindowProc(msg);
    }
}

win::LRESULT CUITreeCtrl::OnDropMessage(const win::Message& msg)
{
    if (!m_dragDrop)
        return 1;
    // This message carries the notice in wParam and the data in lParam, while the others carry the
    // target info in wParam. It must be handled before wParam is read as target info.
    if (msg.message == UM_DD_BEGINDRAG) {
        auto* data = reinterpret_cast<QMimeData*>(msg.lParam);
        const auto* notice = reinterpret_cast<const CTreeBeginDrag*>(msg.wParam);
        return notice && data ? win::LRESULT(OnBeginDragData(*notice, *data)) : 0;
    }
    auto& info = *reinterpret_cast<CDD_OleDropTargetInfo*>(msg.wParam);
    switch (msg.message) {
    case UM_DD_DRAGENTER: return info.m_data ? OnDragEnterData(info) : 1;
    case UM_DD_DRAGLEAVE: return OnDragLeaveData(info);
    case UM_DD_DRAGOVER: return info.m_data ? OnDragOverData(info) : 1;
    case UM_DD_DROP: {
        viewport()->repaint();
        // A drop that brings a data object goes to OnDropData. One without it is treated as a drag
        // of this tree's own item.
        if (info.m_data)
            return OnDropData(info);
        if (info.m_effect & DROPEFFECT_MOVE) {
            HTREEITEM dragged = GetDraggedItem();
            // The dragged item is deleted only after MoveItem has succeeded, so a failed move
            // leaves it where it was.
            if (dragged && MoveItem(dragged, info.m_item))
                DeleteItem(dragged);
        } else {
            AppMessageBox(QString::fromLatin1(kTreeCopyNotSupported), MB_OK, this);
        }
        PostItemRefresh(info.m_item);
        return 1;
    }
    default: return 0;
    }
}

void CUITreeCtrl::OnItemDeleted(CUITreeNode& node)
{
    // Done before the check for a record, as a node without one can be remembered too. A selection
    // message still waiting in the queue then finds null and does nothing.
    if (m_contextItem == &node)
        m_contextItem = nullptr;
    if (m_savedSelection == &node)
        m_savedSelection = nullptr;
    if (!node.record)
        return;
    if (IsDragging() || !node.record->OwnsUserData())
        FreeItemUserData(node.record->GetUserData());
    // During a drag the drop may still name the record: it is freed when the drag ends.
    if (IsDragging())
        KeepUntilDragEnds(std::move(node.record));
}

void CUITreeCtrl::OnRightClick(const QPoint& point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (!(flags & (tree::TVHT_ONITEMLABEL | tree::TVHT_ONITEMICON)))
        item = nullptr;
    // With m_menuOnlyOverItems set, a click beside the labels and icons opens no menu; otherwise
    // the menu opens with a null item.
    if (!item && m_menuOnlyOverItems)
        return;
    if (item && m_selectOnRightClick)
        SelectItem(item);
    const bool emphasis = m_emphasiseSelection;
    SetItemEmphasis(item, true);
    // Must come after SelectItem, because the change of the current item runs currentChanged,
    // which sets m_contextItem to null.
    m_contextItem = item;
    ShowContextMenu(item, viewport()->mapToGlobal(point));
    SetItemEmphasis(item, false);
    m_emphasiseSelection = emphasis;
}

void CUITreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // While a label is being edited, Delete, Backspace, Enter and the rest belong to the editor
    // and are not taken as shortcuts.
    if (m_keyboardShortcuts && state() != QAbstractItemView::EditingState) {
        win::UINT message = 0;
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        switch (event->key()) {
        // F10 without Shift leaves the message at 0 and goes on to the base class.
        case Qt::Key_F10: message = modifiers == Qt::ShiftModifier ? UM_KEY_CONTEXT_MENU : 0; break;
        case Qt::Key_Backspace: message = UM_KEY_BACKSPACE; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: message = modifiers & Qt::AltModifier ? UM_KEY_PROPERTIES : UM_KEY_ENTER; break;
        case Qt::Key_Delete: message = UM_KEY_DELETE; break;
        case Qt::Key_F2: message = UM_KEY_EDIT; break;
        case Qt::Key_F5: message = UM_KEY_REFRESH; break;
        default: break;
        }
        if (message) {
            // Posted so that the action, which may open a message box or delete the item, runs
            // after this key event is finished.
            win::PostMessage(GetSafeHwnd(), message, 0, 0);
            event->accept();
            return;
        }
    }
    // Repeats of a held key are not noted again; m_keyHeld stays set from the first press until
    // keyReleaseEvent.
    if (!event->isAutoRepeat()) {
        m_lastKey = event->key();
        m_keyHeld = true;
    }
    // Set just while the base class handles the key, so that currentChanged can tell a move by
    // keyboard from one by mouse or code.
    m_keyboardChange = true;
    CUIDragDropTree::keyPressEvent(event);
    m_keyboardChange = false;
}

void CUITreeCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // Qt also sends releases while a held key repeats. Taking those for real ones would end the
    // wait in OnSelectionTimer too early.
    if (!event->isAutoRepeat() && event->key() == m_lastKey)
        m_keyHeld = false;
    CUIDragDropTree::keyReleaseEvent(event);
}

void CUITreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    CUIDragDropTree::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        OnItemActivate(GetSelectedItem());
}

void CUITreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Asked before the base class handles the release, which may end the drag. The release that
    // ends a drag must not count as a click.
    const bool wasDragging = IsInWindowDrag();
    HTREEITEM before = GetSelectedItem();
    CUIDragDropTree::mouseReleaseEvent(event);
    if (wasDragging || event->button() != Qt::LeftButton)
        return;
    unsigned flags = 0;
    HTREEITEM item = HitTest(event->position().toPoint(), &flags);
    // A click on the item that was already selected loads it again.
    if (item && item == before && (flags & (tree::TVHT_ONITEMLABEL | tree::TVHT_ONITEMICON)))
        OnItemClick(item);
}

void CUITreeCtrl::changeEvent(QEvent* event)
{
    CUIDragDropTree::changeEvent(event);
    // The base class goes first, so font() already gives the new font here.
    if (event->type() == QEvent::FontChange)
        CreateFonts();
}

bool CUITreeCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (!IsInWindowDrag())
            ShowItemTip(static_cast<QHelpEvent*>(event)->pos());
        // Reports the event as handled even when no tip is shown, which keeps Qt's own tool tip
        // from appearing.
        return true;
    }
    return CUIDragDropTree::viewportEvent(event);
}

void CUITreeCtrl::ShowItemTip(const QPoint& point)
{
    if (!m_toolTips)
        return;
    HTREEITEM item = HitTest(point);
    const QString tip = GetItemTipText(item);
    if (tip.isEmpty()) {
        if (m_tip)
            m_tip->Hide();
        return;
    }
    // m_tip may be null when InitControl has not run, or when the tip window has been destroyed
    // since. m_toolTips was checked above, so this call leaves a tip to show.
    CreateToolTips();
    const QPoint global = viewport()->mapToGlobal(GetItemRect(item).bottomLeft());
    m_tip->ShowAt(global.x(), global.y(), this, tip, kTreeToolTipShowMs);
}

void CUITreeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    CUIDragDropTree::currentChanged(current, previous);
    m_contextItem = nullptr;
    HTREEITEM item = m_model->ItemOf(current);
    if (!item)
        return;
    if (m_emphasiseSelection) {
        // Off while the emphasis moves from the old item to the new one, and on again afterwards.
        // The old item may be null or deleted, which SetItemEmphasis checks.
        m_emphasiseSelection = false;
        SetItemEmphasis(m_model->ItemOf(previous), false);
        SetItemEmphasis(item, true);
        m_emphasiseSelection = true;
    }
    if (!m_keyboardChange) {
        OnSelChanged(item, GetItemUserData(item));
        return;
    }
    // Holding Down over ten items overwrites this ten times while the timer waits for the release,
    // so the parent loads the last item alone. The timer is not restarted while it runs.
    m_savedSelection = item;
    if (m_lastKey != 0 && !m_selectionTimer.isActive())
        m_selectionTimer.start();
}

void CUITreeCtrl::OnSelectionTimer()
{
    // The timer keeps ticking while the key is down and reports at the first tick after its
    // release. The report is posted and reads m_savedSelection when it arrives.
    if (m_keyHeld)
        return;
    m_selectionTimer.stop();
    m_lastKey = 0;
    win::PostMessage(GetSafeHwnd(), UM_TREE_SELCHANGED, 0, 0);
}

// Qt sends these signals after the item has opened or closed, so a refusal has to undo the change.
// The undo sends the opposite signal and enters this method again: refusing to expand an item also
// calls OnItemCollapse for it. Each entry sets one override cursor and takes it off again, so
// nested calls leave the cursor as it was.
void CUITreeCtrl::OnExpanding(const QModelIndex& index, bool expanding)
{
    HTREEITEM item = m_model->ItemOf(index);
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (expanding) {
        if (PreventExpand(item) || OnItemExpand(item, true) != 0)
            collapse(index);
    } else {
        OnBeforeCollapse(item);
        if (OnItemCollapse(item, false) != 0)
            expand(index);
    }
    QApplication::restoreOverrideCursor();
}
