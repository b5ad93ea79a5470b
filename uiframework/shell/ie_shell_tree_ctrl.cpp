/*
 * Keeps a folder tree and the disk in step, in both directions. Expanding an item lists its folder
 * once and puts a watch on it; a signal from the watcher is then led back to the item by its path
 * and refreshes that item's children. Delete, rename and move go the other way: the file is
 * changed first, and a failure there ends in a message with the item left as it was. Both
 * directions share m_refreshAllowed: while it is false, change signals are dropped. Loading
 * another folder or the favourites first gives up the watches of the tree shown before.
 */
#include "uiframework/shell/ie_shell_tree_ctrl.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>

#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_tree_model.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"

namespace {

// Stops at the first failure and leaves behind what was copied up to then; MoveOnDisk clears that
// away. The target must not exist yet, as both mkdir and QFile::copy fail on an existing one.
bool CopyRecursively(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    if (!info.isDir())
        return QFile::copy(source, target);
    if (!QDir().mkdir(target))
        return false;
    // Hidden entries have to be asked for, or they would be missing from the copy and then lost
    // when the source is removed. Without NoDotAndDotDot the recursion would enter the same folder
    // again.
    for (const QString& name : QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!CopyRecursively(QDir(source).filePath(name), QDir(target).filePath(name)))
            return false;
    return true;
}

// A link to a folder also answers true to isDir, so it is tested apart: only the link goes, and
// the contents of the folder it points to stay.
bool RemoveRecursively(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

} // namespace

CIEShellTreeCtrl::CIEShellTreeCtrl(QWidget* parent)
    : CIEFolderTreeCtrl(parent)
{
    m_dragDrop = true;
    m_noOle = true;
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                     [this](const QString& folder) { OnFolderChanged(folder); });
}

CIEShellTreeCtrl::~CIEShellTreeCtrl()
{
    DestroyTarget();
}

bool CIEShellTreeCtrl::LoadTreePath(const QString& folder)
{
    // Old watches would go on reporting folders the new tree does not show. The test for empty is
    // there because removePaths warns when it is given an empty list.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    return LoadTree(folder, false);
}

bool CIEShellTreeCtrl::LoadFavorites()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    setRootIsDecorated(false);
    return LoadTree(CDlgFavorites::GetFavoritesFolder(), true, QStringLiteral("Favorites"));
}

bool CIEShellTreeCtrl::FillChildren(HTREEITEM item)
{
    if (!CIEFolderTreeCtrl::FillChildren(item))
        return false;
    // Reached only after a successful listing, so a folder that could not be read gets no watch.
    Watch(GetItemPath(item));
    return true;
}

void CIEShellTreeCtrl::Watch(const QString& folder)
{
    // addPath also returns false for a folder already watched, which would then be logged as a
    // refusal below.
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
    // The folder has no item any more, so its watch is given back instead of using up one of the
    // system's limited number.
    if (!item) {
        m_watcher.removePath(folder);
        return;
    }
    // A signal that arrives while the level is being rebuilt is dropped, so one refresh cannot
    // start inside another.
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
    // The root is left out, so a click on it cannot fold up the whole tree.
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
    // The handle may come from a message (WindowProc) and its item may have gone since, so the
    // model is asked before the path is read.
    if (item && Model().Contains(item))
        RefreshPath(GetItemPath(item));
}

win::LRESULT CIEShellTreeCtrl::WindowProc(const win::Message& msg)
{
    if (msg.message == lists::UM_TREE_ITEM_REFRESH) {
        RefreshItem(reinterpret_cast<HTREEITEM>(msg.wParam));
        return 0;
    }
    return CIEFolderTreeCtrl::WindowProc(msg);
}

void CIEShellTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Noted before the base class handles the key, so that ConfirmDelete finds the state of Shift
    // that belongs to this key press.
    if (event->key() == Qt::Key_Delete)
        m_shiftHeld = event->modifiers() & Qt::ShiftModifier;
    CIEFolderTreeCtrl::keyPressEvent(event);
}

bool CIEShellTreeCtrl::ConfirmDelete(HTREEITEM item)
{
    const bool forGood = m_shiftHeld;
    // Used once: left set, it would make a later delete without Shift permanent.
    m_shiftHeld = false;
    return DeleteItemOnDisk(item, forGood);
}

bool CIEShellTreeCtrl::DeleteItemOnDisk(HTREEITEM item, bool forGood)
{
    if (!item || item == GetRootItem())
        return false;
    const QString path = GetItemPath(item);
    const QString name = QFileInfo(path).fileName();
    bool done = false;
    if (forGood) {
        if (AskUser(QStringLiteral("Delete"),
                    QStringLiteral("Are you sure you want to permanently delete '%1'?").arg(name),
                    EQuestionButtons::YesNo) != kAnswerYes)
            return false;
        done = RemoveRecursively(path);
    } else {
        done = QFile::moveToTrash(path);
    }
    if (!done) {
        ShowUserMessageBox(QStringLiteral("Delete"), QStringLiteral("Cannot delete '%1'").arg(name),
                           EMessageBoxIcon::Error);
        return false;
    }
    // The item goes only now that the file is gone. The qualified call runs CUITreeCtrl's own
    // DeleteItem and bypasses any override of it.
    m_refreshAllowed = false;
    CUITreeCtrl::DeleteItem(item);
    m_refreshAllowed = true;
    return true;
}

bool CIEShellTreeCtrl::OnEndLabelEdit(HTREEITEM item, const QString& text)
{
    const QString path = GetItemPath(item);
    const QString label = text.trimmed();
    if (path.isEmpty() || item == GetRootItem())
        return false;
    if (!shellui::IsAcceptableItemName(label)) {
        ShowUserMessageBox(
            QString(),
            FormatPrintfText(shellui::LangText(shellui::L_MESS_SHELL_BAD_NAME), {ShowControlCharacters(text)}),
            EMessageBoxIcon::Warning);
        return false;
    }
    const QFileInfo info(path);
    // A shortcut's label is its name without the extension: the extension stays.
    const QString suffix = info.isDir() || info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString target = info.dir().filePath(label + suffix);
    if (target == path)
        return false;
    if (QFileInfo::exists(target) || !QFile::rename(path, target)) {
        // The refresh flag stays set: changes on disk are still followed after a refused rename.
        ShowUserMessageBox(QStringLiteral("Rename"),
                           QStringLiteral("Cannot rename '%1' to '%2'").arg(info.fileName(), label + suffix),
                           EMessageBoxIcon::Error);
        return false;
    }
    // The stored path has to follow the file, as later operations on the item find the file
    // through it.
    GetItemData(item)->path = target;
    SetItemText(item, label);
    return true;
}

bool CIEShellTreeCtrl::MoveOnDisk(const QString& source, const QString& targetFolder, QString* error)
{
    const QFileInfo info(source);
    const QString target = QDir(targetFolder).filePath(info.fileName());
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // exists follows links and answers false for one whose target is missing; the second test
    // finds such a link, so its name counts as taken too.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return fail(QStringLiteral("'%1' already holds an item named '%2'").arg(targetFolder, info.fileName()));
    if (QFile::rename(source, target))
        return true;
    // Another file system: the source goes only once its copy is whole.
    if (!CopyRecursively(source, target)) {
        // Takes away the partial copy. The source has not been touched at this point, so a failed
        // copy loses nothing.
        RemoveRecursively(target);
        return fail(QStringLiteral("Cannot move '%1' to '%2'").arg(info.fileName(), targetFolder));
    }
    if (!RemoveRecursively(source))
        return fail(QStringLiteral("'%1' was copied to '%2' but cannot be removed").arg(info.fileName(), targetFolder));
    return true;
}

bool CIEShellTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM target)
{
    if (!item || !target || !IsFolderItem(target) || item == GetRootItem())
        return false;
    QString error;
    m_refreshAllowed = false;
    const bool moved = MoveOnDisk(GetItemPath(item), GetItemPath(target), &error);
    m_refreshAllowed = true;
    if (!moved) {
        ShowUserMessageBox(QStringLiteral("Move"), error, EMessageBoxIcon::Error);
        return false;
    }
    return true;
}

win::DWORD CIEShellTreeCtrl::OnBeginDragData(const CTreeBeginDrag&, QMimeData&)
{
    // Items move inside the tree only: the in-window drag carries them.
    return dragdrop::DROPEFFECT_NONE;
}
