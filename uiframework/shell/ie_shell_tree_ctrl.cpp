#include "uiframework/shell/ie_shell_tree_ctrl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

#include "core/system/user_prompts.h"
#include "platform/shell/shell_pidl.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_tree_model.h"
#include "uiframework/shell/ie_shell_drag_drop.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"

CIEShellTreeCtrl::CIEShellTreeCtrl(QWidget* parent)
    : CIEFolderTreeCtrl(parent)
{
    m_dragDrop = true;
    // Items move inside the tree by its own drag; files from other windows come as drops.
    m_noOle = true;
    m_oleDropTarget = true;
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_shellMenu.SetVerbHandler([this](int verb, const QStringList&) {
        HTREEITEM item = FindItemByPath(m_shellMenuPath);
        return item && OnShellVerb(item, verb);
    });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString& folder) { OnFolderChanged(folder); });
}

CIEShellTreeCtrl::~CIEShellTreeCtrl()
{
    DestroyTarget();
}

bool CIEShellTreeCtrl::LoadTreePath(const QString& folder)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    return LoadTree(folder, false);
}

bool CIEShellTreeCtrl::LoadFavorites()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    setRootIsDecorated(false);
    return LoadTree(CDlgFavorites::GetFavoritesFolder(), true, shellui::LangText(shellui::L_FAV_TITLE));
}

bool CIEShellTreeCtrl::FillChildren(HTREEITEM item)
{
    if (!CIEFolderTreeCtrl::FillChildren(item))
        return false;
    Watch(GetItemPath(item));
    return true;
}

void CIEShellTreeCtrl::Watch(const QString& folder)
{
    if (folder.isEmpty() || m_watcher.directories().contains(folder))
        return;
    if (!m_watcher.addPath(folder) && !m_watchRefusalLogged) {
        // The system's limit of watches: the folder still refreshes on F5.
        m_watchRefusalLogged = true;
        qWarning().noquote() << QStringLiteral("Cannot watch %1 for changes").arg(folder);
    }
}

void CIEShellTreeCtrl::OnFolderChanged(const QString& folder)
{
    if (!m_refreshAllowed)
        return;
    HTREEITEM item = FindItemByPath(folder);
    if (!item) {
        m_watcher.removePath(folder);
        return;
    }
    m_refreshAllowed = false;
    RefreshChildren(item);
    m_refreshAllowed = true;
}

int CIEShellTreeCtrl::OnItemExpand(HTREEITEM item, bool expanded)
{
    // A folder is listed the first time it opens; a second expansion lists nothing.
    if (expanded && item != GetRootItem()) {
        CItemData* data = GetItemData(item);
        if (data && !data->filled && !FillChildren(item))
            UpdateChildrenFlag(item);
    }
    return 0;
}

void CIEShellTreeCtrl::OnItemClick(HTREEITEM item)
{
    CIEFolderTreeCtrl::OnItemClick(item);
    if (item && GetShowFiles() && IsFolderItem(item) && item != GetRootItem())
        Expand(item, tree::TVE_TOGGLE);
}

void CIEShellTreeCtrl::RefreshAll()
{
    if (HTREEITEM root = GetRootItem())
        RefreshPath(GetItemPath(root));
}

void CIEShellTreeCtrl::RefreshItem(HTREEITEM item)
{
    if (item && Model().Contains(item))
        RefreshPath(GetItemPath(item));
}

win::LRESULT CIEShellTreeCtrl::WindowProc(const win::Message& msg)
{
    if (msg.message == lists::UM_TREE_ITEM_REFRESH) {
        RefreshItem(reinterpret_cast<HTREEITEM>(msg.wParam));
        return 0;
    }
    if (msg.message == shellui::UM_BROWSE_PATH) {
        const auto* path = std::any_cast<QString>(&msg.data);
        if (!path || path->trimmed().isEmpty())
            return 0;
        SelectPath(*path);
        return 1;
    }
    return CIEFolderTreeCtrl::WindowProc(msg);
}

void CIEShellTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        m_shiftHeld = event->modifiers() & Qt::ShiftModifier;
    CIEFolderTreeCtrl::keyPressEvent(event);
}

bool CIEShellTreeCtrl::ConfirmDelete(HTREEITEM item)
{
    const bool forGood = m_shiftHeld;
    m_shiftHeld = false;
    return DeleteItemOnDisk(item, forGood);
}

bool CIEShellTreeCtrl::DeleteItemOnDisk(HTREEITEM item, bool forGood)
{
    if (!item || item == GetRootItem())
        return false;
    const QString path = GetItemPath(item);
    // The shell views' one delete: the question before a delete for good, the refusals with their reasons.
    if (shellui::DeleteShellItems({path}, forGood) == 0)
        return false;
    // The question may have let the tree change meanwhile: the item is found again by its path.
    item = FindItemByPath(path);
    if (!item)
        return true;
    m_refreshAllowed = false;
    CUITreeCtrl::DeleteItem(item);
    m_refreshAllowed = true;
    return true;
}

bool CIEShellTreeCtrl::OnEndLabelEdit(HTREEITEM item, const QString& text)
{
    const QString path = GetItemPath(item);
    if (path.isEmpty() || item == GetRootItem() || text.trimmed() == GetItemText(item))
        return false;
    // The shell views' one rename: a file's label is its name without the extension, which stays; nothing is
    // overwritten and every refusal says why. The refresh flag stays set: changes on disk are still followed.
    const QString target = shellui::RenameShellItem(path, text, true);
    if (target.isEmpty())
        return false;
    GetItemData(item)->path = target;
    SetItemText(item, QFileInfo(target).isDir() ? QFileInfo(target).fileName() : QFileInfo(target).completeBaseName());
    return true;
}

bool CIEShellTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM target)
{
    if (!item || !target || !IsFolderItem(target) || item == GetRootItem())
        return false;
    m_refreshAllowed = false;
    const bool moved =
        shellui::TransferShellItems({GetItemPath(item)}, GetItemPath(target), dragdrop::DROPEFFECT_MOVE) == 1;
    m_refreshAllowed = true;
    return moved;
}

win::DWORD CIEShellTreeCtrl::OnBeginDragData(const CTreeBeginDrag&, QMimeData&)
{
    // Items move inside the tree only: the in-window drag carries them.
    return dragdrop::DROPEFFECT_NONE;
}

QString CIEShellTreeCtrl::DropFolder(HTREEITEM item) const
{
    return item && IsFolderItem(item) ? GetItemPath(item) : QString();
}

bool CIEShellTreeCtrl::OnDragOverData(CDD_OleDropTargetInfo& info)
{
    info.m_effect = dragdrop::DROPEFFECT_NONE;
    const QString folder = DropFolder(info.m_item);
    if (folder.isEmpty())
        return false;
    CShellDropInfo drop = CShellDropInfo::Of(this, info);
    CIEShellDragDrop().DragOver(drop, CShellPidl().BindToFolderByPath(folder), CItemIdList());
    info.m_effect = drop.effect;
    return drop.effect != 0;
}

bool CIEShellTreeCtrl::OnDropData(CDD_OleDropTargetInfo& info)
{
    const QString folder = DropFolder(info.m_item);
    if (folder.isEmpty())
        return false;
    CShellDropInfo drop = CShellDropInfo::Of(this, info);
    // The effect the drag settled on decides, as the keys did while it moved.
    if (info.m_effect == dragdrop::DROPEFFECT_COPY || info.m_effect == dragdrop::DROPEFFECT_LINK)
        drop.control = true;
    if (info.m_effect == dragdrop::DROPEFFECT_MOVE || info.m_effect == dragdrop::DROPEFFECT_LINK)
        drop.shift = true;
    m_refreshAllowed = false;
    CIEShellDragDrop().Drop(drop, CShellPidl().BindToFolderByPath(folder), CItemIdList());
    m_refreshAllowed = true;
    RefreshPath(folder);
    info.m_effect = drop.effect;
    return drop.effect != 0;
}

void CIEShellTreeCtrl::ShowContextMenu(HTREEITEM item, const QPoint& global)
{
    const bool control = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    if (GetContextMenuId() != 0 && !control) {
        CIEFolderTreeCtrl::ShowContextMenu(item, global);
        return;
    }
    ShowShellContextMenu(item, global);
}

void CIEShellTreeCtrl::ShowShellContextMenu(HTREEITEM item, const QPoint& global)
{
    const QString path = GetItemPath(item);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    CShellPidl pidl;
    const CShellFolderPtr folder = pidl.BindToFolderByPath(info.absolutePath());
    if (!folder)
        return;
    m_shellMenuPath = info.absoluteFilePath();
    QMenu popup(this);
    m_shellMenu.QueryMenu(path, {CItemIdList::FromItems({info.fileName()})}, folder, &popup, 0);
    m_shellMenu.TrackMenu(&popup, this, global);
    m_shellMenuPath.clear();
}

bool CIEShellTreeCtrl::OnShellVerb(HTREEITEM item, int verb)
{
    switch (verb) {
    case shellui::kVerbRename:
        if (item != GetRootItem()) {
            SelectItem(item);
            edit(Model().IndexOf(item));
        }
        return true;
    case shellui::kVerbDelete: DeleteItemOnDisk(item, false); return true;
    default: return false;
    }
}

bool CIEShellTreeCtrl::SelectPath(const QString& text)
{
    const QString path = text.trimmed();
    if (path.isEmpty())
        return false;
    const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    HTREEITEM root = GetRootItem();
    const QString rootPath = GetItemPath(root);
    HTREEITEM found = nullptr;
    setUpdatesEnabled(false);
    if (root && (wanted == rootPath || wanted.startsWith(rootPath + u'/'))) {
        // Each folder on the way is expanded (and so filled) before the next one is looked for.
        found = root;
        QString prefix = rootPath;
        const QStringList parts = wanted.mid(rootPath.size()).split(u'/', Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            Expand(found, tree::TVE_EXPAND);
            prefix += u'/' + part;
            found = FindItemByPath(prefix);
            if (!found)
                break;
        }
    }
    setUpdatesEnabled(true);
    if (!found) {
        ShowUserMessageBox(QString(), QStringLiteral("%1 was not found").arg(path), EMessageBoxIcon::Error);
        return false;
    }
    SelectItem(found);
    scrollTo(Model().IndexOf(found));
    return true;
}
