/*
 * Shows a folder of the disk as a tree whose items carry a path and a "filled" flag, and brings
 * that tree up to date without rebuilding it. LoadTree makes the root and adds one level below it;
 * a deeper item gets just an expand button until FillChildren runs for it. RefreshPath then walks
 * down from an item, comparing filled folders with the disk and only checking the button of the
 * others. m_itemData owns the data of the items, which hold plain pointers into it.
 */
#include "uiframework/shell/ie_folder_tree_ctrl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileIconProvider>

#include "core/system/status_text.h"
#include "uiframework/lists/ui_tree_model.h"
#include "uiframework/shell/shell_pidl_compare.h"

namespace {

const QString kHiddenList = QStringLiteral(".hidden");

// Reads one name per line, trimmed, so blank lines and CR LF line ends do no harm. A missing or
// unreadable list gives an empty set, and nothing is hidden by it.
QSet<QString> HiddenNames(const QString& folder)
{
    QSet<QString> names;
    QFile list(QDir(folder).filePath(kHiddenList));
    if (list.open(QIODevice::ReadOnly))
        for (const QByteArray& line : list.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                names.insert(QString::fromUtf8(line.trimmed()));
    return names;
}

CShellPidlCompare KeyOf(const QString& path)
{
    // Asks the disk whether the path is a folder, so the key of a path that has vanished is built
    // as a file's.
    return CShellPidlCompare(path, QFileInfo(path).isDir());
}

} // namespace

CIEFolderTreeCtrl::CIEFolderTreeCtrl(QWidget* parent)
    : CUITreeCtrl(false, parent)
{
    setRootIsDecorated(true);
    setItemsExpandable(true);
}

CIEFolderTreeCtrl::~CIEFolderTreeCtrl()
{
    // Runs while m_itemData and this class's FreeItemUserData still exist; by the time the base
    // destructor runs, virtual calls no longer reach this class.
    DestroyTarget();
}

CIEFolderTreeCtrl::CItemData* CIEFolderTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item ? static_cast<CItemData*>(GetItemUserData(item)) : nullptr;
}

void CIEFolderTreeCtrl::FreeItemUserData(void* userData)
{
    m_itemData.erase(static_cast<CItemData*>(userData));
}

QString CIEFolderTreeCtrl::GetItemPath(HTREEITEM item) const
{
    const CItemData* data = GetItemData(item);
    return data ? data->path : QString();
}

bool CIEFolderTreeCtrl::IsFolderItem(HTREEITEM item) const
{
    const CItemData* data = GetItemData(item);
    // Checked on the disk at each call, so an item whose folder has been deleted no longer counts
    // as one.
    return data && QFileInfo(data->path).isDir();
}

QStringList CIEFolderTreeCtrl::ListFolderEntries(const QString& folder, bool showFiles)
{
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (showFiles)
        filters |= QDir::Files;
    const QSet<QString> hidden = HiddenNames(folder);
    // The map does the sorting, which is why the directory is read unsorted; it keeps one name per
    // key.
    std::map<CShellPidlCompare, QString> sorted;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(filters, QDir::Unsorted)) {
        if (entry.fileName().startsWith(u'.') || hidden.contains(entry.fileName()))
            continue;
        sorted.emplace(CShellPidlCompare(entry.filePath(), entry.isDir()), entry.fileName());
    }
    QStringList names;
    for (const auto& [key, name] : sorted)
        names << name;
    return names;
}

// Returns true when the name is listed afterwards, whether it was there before or has just been
// added; the check avoids duplicate lines. Append creates the list if the folder has none.
bool CIEFolderTreeCtrl::HideName(const QString& folder, const QString& name)
{
    QSet<QString> names = HiddenNames(folder);
    if (names.contains(name))
        return true;
    QFile list(QDir(folder).filePath(kHiddenList));
    if (!list.open(QIODevice::Append))
        return false;
    return list.write((name + u'\n').toUtf8()) > 0;
}

QIcon CIEFolderTreeCtrl::GetItemIcon(const QString& path) const
{
    static QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

QString CIEFolderTreeCtrl::GetItemIconKey(const QString& path) const
{
    static const QMimeDatabase mimes;
    const QFileInfo info(path);
    return info.isDir() ? QStringLiteral("inode/directory") : mimes.mimeTypeForFile(info).name();
}

// Calls GetItemIcon only for the first path with a given key and reuses that picture for the rest:
// two text files both keyed "text/plain" share one image, as do all folders here. An override
// whose icons differ by file needs keys that differ too.
int CIEFolderTreeCtrl::ImageOf(const QString& path)
{
    const QString key = GetItemIconKey(path);
    const auto known = m_imageByKey.find(key);
    if (known != m_imageByKey.end())
        return known->second;
    const int image = AddIcon(GetItemIcon(path));
    m_imageByKey.emplace(key, image);
    return image;
}

// Replaces the whole tree. When the folder does not exist it returns false and leaves the tree
// empty and m_rootPath cleared.
bool CIEFolderTreeCtrl::LoadTree(const QString& folder, bool showFiles, const QString& rootName)
{
    InitControl();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (HTREEITEM top = GetRootItem())
        DeleteItem(top);
    // Set before any item is added, because AddItem reads it.
    m_showFiles = showFiles;
    m_rootPath.clear();
    const QFileInfo info(folder);
    const bool found = info.isDir();
    if (found) {
        m_rootPath = info.absoluteFilePath();
        auto data = std::make_unique<CItemData>();
        data->path = m_rootPath;
        // The pointer is taken before the move empties the unique_ptr; it is both the map key and
        // the item's user data, which lets FreeItemUserData find the owner again.
        CItemData* raw = data.get();
        m_itemData.emplace(raw, std::move(data));
        // The file system root has an empty fileName, so it gets a label only through rootName.
        const QString name = rootName.isEmpty() ? info.fileName() : rootName;
        HTREEITEM root = InsertItem(TVI_ROOT, name, raw, TVI_LAST, ImageOf(m_rootPath));
        FillChildren(root);
        ExpandRoot();
    }
    QApplication::restoreOverrideCursor();
    return found;
}

void CIEFolderTreeCtrl::ExpandRoot()
{
    if (HTREEITEM root = GetRootItem())
        Expand(root, tree::TVE_EXPAND);
}

// Finds the last child that does not sort after the new path, relying on the children being in
// order already. With folders A, C and E, a new D passes A and C, stops at E and goes after C; a
// new first entry gives TVI_FIRST.
HTREEITEM CIEFolderTreeCtrl::InsertAfter(HTREEITEM parent, const QString& path) const
{
    const CShellPidlCompare key = KeyOf(path);
    HTREEITEM after = TVI_FIRST;
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
        if (key < KeyOf(GetItemPath(child)))
            break;
        after = child;
    }
    return after;
}

HTREEITEM CIEFolderTreeCtrl::AddItem(HTREEITEM parent, const QString& path)
{
    const QFileInfo info(path);
    auto data = std::make_unique<CItemData>();
    data->path = info.absoluteFilePath();
    CItemData* raw = data.get();
    m_itemData.emplace(raw, std::move(data));
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_showFiles)
        filters |= QDir::Files;
    // Only decides whether the expand button shows; the entries themselves are left to
    // FillChildren.
    const bool button = info.isDir() && !QDir(path).entryList(filters).isEmpty();
    const int image = ImageOf(path);
    // A folder keeps its full name, a file loses its last extension: folder "a.b" and file
    // "a.b.url" both read "a.b".
    const QString name = info.isDir() ? info.fileName() : info.completeBaseName();
    return InsertItem(parent, name, raw, InsertAfter(parent, path), image, image, button);
}

// Expects an item without children, as it does not look for existing ones and a second call would
// add them twice. An unreadable folder returns false without setting the flag, so it can be tried
// again.
bool CIEFolderTreeCtrl::FillChildren(HTREEITEM item)
{
    CItemData* data = GetItemData(item);
    if (!data)
        return false;
    const QDir folder(data->path);
    if (!folder.isReadable()) {
        qWarning().noquote() << QStringLiteral("Cannot list %1").arg(data->path);
        return false;
    }
    // An empty folder counts as filled too, so RefreshChildren will pick up entries that appear in
    // it later.
    data->filled = true;
    for (const QString& name : ListFolder(data->path))
        AddItem(item, folder.filePath(name));
    return true;
}

void CIEFolderTreeCtrl::UpdateChildrenFlag(HTREEITEM item)
{
    if (!IsFolderItem(item) || GetChildItem(item))
        return;
    if (!ListFolder(GetItemPath(item)).isEmpty()) {
        item->hasChildrenButton = true;
        RedrawItem(item);
    }
}

// Compares the children with the disk and touches only the differences, so surviving items keep
// their subtrees. With a, b and c shown and b, c and d on disk, b and c are struck from the map, a
// is left over and deleted, and d is added.
void CIEFolderTreeCtrl::RefreshChildren(HTREEITEM parent)
{
    CItemData* data = GetItemData(parent);
    if (!data || !data->filled)
        return;
    std::map<QString, HTREEITEM> shown;
    // Keyed by the file name from the path, since a file's label lacks the extension.
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child))
        shown.emplace(QFileInfo(GetItemPath(child)).fileName(), child);
    QStringList added;
    for (const QString& name : ListFolder(data->path)) {
        if (shown.erase(name) == 0)
            added << name;
    }
    // Deletion waits until the sibling walk is over, as it would remove items the walk still steps
    // through.
    for (const auto& [name, gone] : shown)
        DeleteItem(gone);
    const QDir folder(data->path);
    for (const QString& name : added)
        AddItem(parent, folder.filePath(name));
}

void CIEFolderTreeCtrl::RefreshTree(HTREEITEM first)
{
    SetMainStatusText(QStringLiteral("Refreshing Tree..."), 1);
    for (HTREEITEM item = first; item; item = GetNextSiblingItem(item)) {
        if (GetItemData(item) && GetItemData(item)->filled)
            RefreshChildren(item);
        else
            UpdateChildrenFlag(item);
        // Fetched after the refresh, so the recursion starts from a child that still exists.
        if (HTREEITEM child = GetChildItem(item))
            RefreshTree(child);
    }
    SetMainStatusText(QStringLiteral("Ready"), 1);
}

HTREEITEM CIEFolderTreeCtrl::FindBelow(HTREEITEM item, const QString& path) const
{
    for (HTREEITEM child = item ? GetChildItem(item) : GetRootItem(); child; child = GetNextSiblingItem(child)) {
        const QString childPath = GetItemPath(child);
        if (childPath == path)
            return child;
        // The added slash keeps "/a/bc" from being looked for under "/a/b". A path can lie below
        // only one sibling, so the result of that branch is final, even when it is null.
        if (path.startsWith(childPath + u'/'))
            return FindBelow(child, path);
    }
    return nullptr;
}

HTREEITEM CIEFolderTreeCtrl::FindItemByPath(const QString& path) const
{
    // Items store absolute paths, so a relative one has to be made absolute before comparing.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    HTREEITEM root = GetRootItem();
    if (root && GetItemPath(root) == wanted)
        return root;
    return root ? FindBelow(root, wanted) : nullptr;
}

void CIEFolderTreeCtrl::RefreshPath(const QString& path)
{
    m_refreshAllowed = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    HTREEITEM item = FindItemByPath(path);
    // A path the tree does not hold refreshes everything from the root; an empty tree just passes
    // through to the restoring steps below.
    if (!item)
        item = GetRootItem();
    if (item) {
        // The item's own level is its parent's children: refreshing from the item refreshes its subtree.
        if (GetItemData(item)->filled)
            RefreshChildren(item);
        else
            UpdateChildrenFlag(item);
        if (HTREEITEM child = GetChildItem(item))
            RefreshTree(child);
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    m_refreshAllowed = true;
}
