/*
 * Answers a view's questions about one folder by turning item-ID lists into file-system paths and
 * asking Qt about those paths. Resolve is the shared step: folder methods start it from their own
 * kind and path, while Bind and PathFromIDList start it from the desktop; its result tells a
 * virtual folder from a real path. IDListFromPath goes the other way, from a path to a list. A
 * folder object holds its kind, absolute list and path, which no method here changes after
 * construction. ListFolderItems works without a folder object, straight from a path to plain
 * records.
 */
#include "platform/shell/shell_folder.h"

#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeDatabase>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>

using namespace shell;

namespace {

// Where a chain of items leads. A default-made value has `ok` false, which is how Resolve reports
// a chain that breaks the rules; `path` is filled only for the FileSystem kind.
struct CResolved
{
    bool ok = false;
    CShellFolder::EKind kind = CShellFolder::EKind::Desktop;
    QString path;
};

QString JoinPath(const QString& folder, const QString& name)
{
    // The root already ends with a slash: "/" and "usr" must give "/usr", not "//usr".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool IsPlainName(const QString& name)
{
    // Refusing slashes, "." and ".." keeps one item equal to one step down, so a chain cannot
    // climb out of its folder.
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// Walks the items from a starting folder; the chain rules are the ones the module header gives.
CResolved Resolve(CShellFolder::EKind kind, QString path, const QStringList& items)
{
    using EKind = CShellFolder::EKind;
    // From the desktop, "::computer", "/", "usr", "lib" goes to Computer, then to "/", "/usr" and
    // "/usr/lib". No items at all leave the starting folder as the answer. A null list has no
    // items either and would resolve the same way, so callers that must refuse null test for it
    // themselves. Nothing here looks at the disk.
    for (const QString& item : items) {
        if (kind == EKind::Desktop && item == kComputerItem)
            kind = EKind::Computer;
        else if (kind == EKind::Desktop && item == kInternetItem)
            kind = EKind::Internet;
        else if ((kind == EKind::Desktop || kind == EKind::Computer) && item.startsWith(u'/'))
            kind = EKind::FileSystem, path = QDir::cleanPath(item);
        else if (kind == EKind::FileSystem && IsPlainName(item))
            path = JoinPath(path, item);
        else
            return {};
        if (kind != EKind::FileSystem)
            path.clear();
    }
    // A resolved path only obeys the chain rules; whether something exists there is for the caller
    // to find out.
    return {true, kind, path};
}

bool Exists(const QFileInfo& info)
{
    // QFileInfo::exists follows links, so a link with a missing target counts as absent; the
    // second test keeps such links as items.
    return info.exists() || info.isSymLink();
}

QStringList DesktopItems()
{
    QStringList items{QString::fromUtf16(kComputerItem), QDir::homePath()};
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop location can be the home folder itself; without the comparison, home would be
    // listed twice.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir() && QDir::cleanPath(desktop) != QDir::homePath())
        items.append(QDir::cleanPath(desktop));
    return items;
}

QStringList VolumeRoots()
{
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        // "/" is among the mounted volumes too, and one root can be reported more than once; the
        // `contains` test keeps each root single.
        if (volume.isValid() && volume.isReady() && QFileInfo(root).isDir() && !roots.contains(root))
            roots.append(root);
    }
    // Sorting starts at the second entry so that "/" stays first whatever the other roots are
    // called.
    std::sort(roots.begin() + 1, roots.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return roots;
}

QString VirtualName(CShellFolder::EKind kind)
{
    switch (kind) {
    case CShellFolder::EKind::Desktop: return QStringLiteral("Desktop");
    case CShellFolder::EKind::Computer: return QStringLiteral("Computer");
    case CShellFolder::EKind::Internet: return QStringLiteral("Internet");
    case CShellFolder::EKind::FileSystem: break;
    }
    return {};
}

QString VirtualParsingName(CShellFolder::EKind kind)
{
    switch (kind) {
    case CShellFolder::EKind::Desktop: return QString::fromUtf16(kDesktopParsingName);
    case CShellFolder::EKind::Computer: return QString::fromUtf16(kComputerItem);
    case CShellFolder::EKind::Internet: return QString::fromUtf16(kInternetItem);
    case CShellFolder::EKind::FileSystem: break;
    }
    return {};
}

QString FileNameOf(const QString& path)
{
    // QFileInfo gives an empty file name for "/", so the root serves as its own name.
    return path == u"/" ? path : QFileInfo(path).fileName();
}

int Sign(qint64 value)
{
    // Takes 64 bits because callers pass differences of sizes and times. Cut to an int, a
    // difference of 4294967296 would become 0 and read as equal.
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

CShellFolder::CShellFolder(EKind kind, CItemIdList idList, QString path)
    : m_kind(kind)
    , m_idList(std::move(idList))
    , m_path(std::move(path))
{
}

std::shared_ptr<CShellFolder> CShellFolder::Bind(const CItemIdList& absolute)
{
    // Must come before Resolve, which would take a null list for the desktop.
    if (absolute.IsNull())
        return nullptr;
    const CResolved resolved = Resolve(EKind::Desktop, {}, absolute.Items());
    if (!resolved.ok)
        return nullptr;
    // isDir follows links, so a link to a folder binds while a file or a missing path does not.
    // The folder keeps the link's own path, not its target's.
    if (resolved.kind == EKind::FileSystem && !QFileInfo(resolved.path).isDir())
        return nullptr;
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<CShellFolder>(new CShellFolder(resolved.kind, absolute, resolved.path));
}

QString CShellFolder::GetItemPath(const CItemIdList& item) const
{
    const CResolved resolved = Resolve(m_kind, m_path, item.Items());
    return resolved.ok && resolved.kind == EKind::FileSystem ? resolved.path : QString();
}

CItemIdList CShellFolder::GetAbsolute(const CItemIdList& item) const
{
    // The desktop's own list has no items, so an item relative to the desktop is already absolute.
    return CItemIdList::FromItems(m_idList.Items() + item.Items());
}

HRESULT CShellFolder::ParseDisplayName(const QString& text, CItemIdList& item) const
{
    if (text.isEmpty())
        return E_INVALIDARG;
    if (m_kind == EKind::Desktop) {
        if (text == kDesktopParsingName) {
            item = CItemIdList::Empty();
            return S_OK;
        }
        if (text == kComputerItem || text == kInternetItem) {
            item = CItemIdList::FromItems({text});
            return S_OK;
        }
        if (text.startsWith(u'/')) {
            // On failure this leaves `item` null, whereas the other failing branches do not touch
            // it.
            item = IDListFromPath(text);
            return item.IsNull() ? E_FAIL : S_OK;
        }
        return E_FAIL;
    }
    if (m_kind == EKind::Computer) {
        if (!text.startsWith(u'/'))
            return E_FAIL;
        const CItemIdList absolute = IDListFromPath(text);
        if (absolute.IsNull())
            return E_FAIL;
        // IDListFromPath starts at the desktop, so the leading Computer item is dropped to make
        // the list relative to this folder: "/usr/lib" gives "::computer", "/", "usr", "lib" and
        // leaves "/", "usr", "lib".
        item = CItemIdList::FromItems(absolute.Items().mid(1));
        return S_OK;
    }
    if (m_kind != EKind::FileSystem)
        return E_FAIL;
    // Empty parts are skipped, so "a//b/" gives "a", "b". A leading slash would vanish in the same
    // way, which is why the next test looks at the text itself.
    const QStringList names = text.split(u'/', Qt::SkipEmptyParts);
    if (names.isEmpty() || text.startsWith(u'/') || !std::all_of(names.begin(), names.end(), IsPlainName))
        return E_FAIL;
    // Checking the whole path once is enough: it can exist only if the folders on the way do.
    if (!Exists(QFileInfo(JoinPath(m_path, names.join(u'/')))))
        return E_FAIL;
    item = CItemIdList::FromItems(names);
    return S_OK;
}

HRESULT CShellFolder::EnumObjects(unsigned flags, std::vector<CItemIdList>& items) const
{
    items.clear();
    const bool folders = flags & SHCONTF_FOLDERS;
    const bool files = flags & SHCONTF_NONFOLDERS;
    if (m_kind == EKind::Desktop || m_kind == EKind::Computer) {
        // What the desktop and Computer hold are all folders, so a request for files alone
        // succeeds with no items.
        if (folders) {
            for (const QString& item : m_kind == EKind::Desktop ? DesktopItems() : VolumeRoots())
                items.push_back(CItemIdList::FromItems({item}));
        }
        return S_OK;
    }
    if (m_kind == EKind::Internet)
        return S_OK;
    QDir dir(m_path);
    // entryList returns nothing for a folder it cannot read, which would pass for an empty one;
    // this test makes it an error.
    if (!dir.exists() || !QFileInfo(m_path).isReadable())
        return E_FAIL;
    // On Unix, QDir::System adds broken links, sockets, pipes and device files, which Qt otherwise
    // leaves out.
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::System;
    if (folders)
        filters |= QDir::Dirs;
    if (files)
        filters |= QDir::Files;
    if (flags & SHCONTF_INCLUDEHIDDEN)
        filters |= QDir::Hidden;
    for (const QString& name : dir.entryList(filters, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase))
        items.push_back(CItemIdList::FromItems({name}));
    return S_OK;
}

HRESULT CShellFolder::GetDisplayNameOf(const CItemIdList& item, unsigned flags, QString& name) const
{
    if (item.IsNull())
        return E_INVALIDARG;
    // An empty list resolves to this folder, which then gets named itself. The disk is not
    // consulted, so an item that has since been deleted still has a name.
    const CResolved resolved = Resolve(m_kind, m_path, item.Items());
    if (!resolved.ok)
        return E_FAIL;
    if (resolved.kind != EKind::FileSystem) {
        name = (flags & SHGDN_FORPARSING) ? VirtualParsingName(resolved.kind) : VirtualName(resolved.kind);
        return S_OK;
    }
    // For "/usr/lib", SHGDN_FORPARSING alone gives "/usr/lib"; with SHGDN_INFOLDER, or without
    // SHGDN_FORPARSING, the name is "lib".
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER))
        name = resolved.path;
    else
        name = FileNameOf(resolved.path);
    return S_OK;
}

HRESULT CShellFolder::GetAttributesOf(const CItemIdList& item, unsigned& attributes) const
{
    // The caller's mask is saved first because the same variable carries the answer out. On
    // failure it still holds the mask, so callers must check the result before reading it.
    const unsigned mask = attributes;
    const CResolved resolved = Resolve(m_kind, m_path, item.Items());
    if (item.IsNull() || !resolved.ok)
        return E_FAIL;
    unsigned found = SFGAO_CANLINK;
    if (resolved.kind != EKind::FileSystem) {
        found |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | (resolved.kind == EKind::Internet ? 0 : SFGAO_HASSUBFOLDER);
    } else {
        const QFileInfo info(resolved.path);
        if (!Exists(info))
            return E_FAIL;
        // Moving, renaming and deleting depend on the parent folder. "/" has none, and
        // absolutePath would hand back "/" itself, so it is ruled out before the test.
        found = FileSystemAttributes(info, resolved.path != u"/" && QFileInfo(info.absolutePath()).isWritable());
    }
    attributes = found & mask;
    return S_OK;
}

HRESULT CShellFolder::BindToObject(const CItemIdList& item, std::shared_ptr<CShellFolder>& folder) const
{
    // An empty list would lead back to this very folder, so it is refused as a child.
    if (item.IsNull() || item.IsEmpty())
        return E_INVALIDARG;
    // Goes through the absolute list, so the new folder is resolved from the desktop and holds a
    // complete list of its own.
    folder = Bind(GetAbsolute(item));
    return folder ? S_OK : E_FAIL;
}

HRESULT CShellFolder::CompareIDs(int column, const CItemIdList& first, const CItemIdList& second) const
{
    const CResolved a = Resolve(m_kind, m_path, first.Items());
    const CResolved b = Resolve(m_kind, m_path, second.Items());
    if (first.IsNull() || second.IsNull() || !a.ok || !b.ok)
        return E_INVALIDARG;
    QString nameA, nameB;
    GetDisplayNameOf(first, SHGDN_NORMAL, nameA);
    GetDisplayNameOf(second, SHGDN_NORMAL, nameB);
    const auto byName = [&] {
        const int order = nameA.compare(nameB, Qt::CaseInsensitive);
        // Case decides only between names that are otherwise equal: "README" and "readme" tie at
        // first, then "README" goes first. The result is 0 only for identical names.
        return order != 0 ? order : nameA.compare(nameB);
    };
    // A virtual item has no path to take a size, type or date from, so the name decides whatever
    // the column.
    if (a.kind != EKind::FileSystem || b.kind != EKind::FileSystem)
        return MakeCompareResult(Sign(byName()));
    const QFileInfo infoA(a.path);
    const QFileInfo infoB(b.path);
    // Folders come before files in every column, as the shell's own views show them.
    if (infoA.isDir() != infoB.isDir())
        return MakeCompareResult(infoA.isDir() ? -1 : 1);
    int order = 0;
    const bool computer = m_kind == EKind::Computer;
    // Computer's columns mean other things, so they are renumbered into one switch: its column 1
    // (type) becomes 2, 2 (total size) becomes 12 and 3 (free space) becomes 13. Column 0 becomes
    // 10 there and, like 0 in other folders, falls to the default, which leaves the order to the
    // names.
    switch (computer ? (column == 1 ? 2 : column + 10) : column) {
    case 1: order = Sign(infoA.size() - infoB.size()); break;
    case 2:
        order = TypeName(a.path, infoA.isDir()).compare(TypeName(b.path, infoB.isDir()), Qt::CaseInsensitive);
        break;
    case 3: order = Sign(infoA.lastModified().toMSecsSinceEpoch() - infoB.lastModified().toMSecsSinceEpoch()); break;
    case 12: order = Sign(QStorageInfo(a.path).bytesTotal() - QStorageInfo(b.path).bytesTotal()); break;
    case 13: order = Sign(QStorageInfo(a.path).bytesAvailable() - QStorageInfo(b.path).bytesAvailable()); break;
    default: break;
    }
    // Equal cells fall back to the names, so items with the same size or type still have a fixed
    // order.
    return MakeCompareResult(Sign(order != 0 ? order : byName()));
}

HRESULT CShellFolder::GetDetailsOf(const CItemIdList* item, int column, SHELLDETAILS& details) const
{
    const bool computer = m_kind == EKind::Computer;
    static const char* const kFileColumns[] = {"Name", "Size", "Type", "Modified"};
    static const char* const kComputerColumns[] = {"Name", "Type", "Total Size", "Free Space"};
    // Also guards the two heading arrays, which have four entries each and are indexed by `column`
    // below.
    if (column < 0 || column >= 4)
        return E_FAIL;
    const bool rightAligned = computer ? column >= 2 : column == 1;
    details.fmt = rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    details.cxChar = column == 0 ? 30 : 15;
    // The heading call gets the same alignment and width as the cells, since both were set above.
    if (!item) {
        details.str = QString::fromLatin1(computer ? kComputerColumns[column] : kFileColumns[column]);
        return S_OK;
    }
    details.str.clear();
    if (column == 0)
        return GetDisplayNameOf(*item, SHGDN_NORMAL, details.str);
    const CResolved resolved = Resolve(m_kind, m_path, item->Items());
    if (!resolved.ok)
        return E_FAIL;
    if (resolved.kind != EKind::FileSystem) {
        // The type column is 1 in Computer and 2 elsewhere; a virtual item's other cells stay
        // blank.
        if ((computer ? 1 : 2) == column)
            details.str = QStringLiteral("System Folder");
        return S_OK;
    }
    const QFileInfo info(resolved.path);
    if (computer) {
        const QStorageInfo volume(resolved.path);
        if (column == 1)
            details.str = volume.fileSystemType().isEmpty() ? QStringLiteral("Local Disk")
                                                            : QString::fromUtf8(volume.fileSystemType());
        else if (volume.isValid())
            details.str =
                QLocale::system().formattedDataSize(column == 2 ? volume.bytesTotal() : volume.bytesAvailable());
        return S_OK;
    }
    // A folder's size and the modified time of "/" match no branch, so those cells stay empty and
    // the call still succeeds.
    if (column == 1 && !info.isDir())
        details.str = FormatKilobytes(info.size());
    else if (column == 2)
        details.str = TypeName(resolved.path, info.isDir());
    else if (column == 3 && resolved.path != u"/")
        details.str = FormatModified(info.lastModified());
    return S_OK;
}

HRESULT CShellFolder::GetDefaultColumnState(int column, unsigned& state) const
{
    if (column < 0 || column >= 4)
        return E_FAIL;
    // Must agree with the columns of GetDetailsOf: column 3 is a date in a file folder but free
    // space, a number, in Computer.
    const bool number = m_kind == EKind::Computer ? column >= 2 : column == 1;
    state = SHCOLSTATE_ONBYDEFAULT |
        (number ? SHCOLSTATE_TYPE_INT
                : (column == 3 && m_kind != EKind::Computer ? SHCOLSTATE_TYPE_DATE : SHCOLSTATE_TYPE_STR));
    return S_OK;
}

HRESULT CShellFolder::GetDefaultColumn(int& sortColumn, int& displayColumn) const
{
    sortColumn = 0;
    displayColumn = 0;
    return S_OK;
}

namespace shell {

QString PathFromIDList(const CItemIdList& absolute)
{
    if (absolute.IsNull())
        return {};
    const CResolved resolved = Resolve(CShellFolder::EKind::Desktop, {}, absolute.Items());
    return resolved.ok && resolved.kind == CShellFolder::EKind::FileSystem ? resolved.path : QString();
}

CItemIdList IDListFromPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return {};
    // Cleaning works on the text alone: "/usr//lib/../bin" becomes "/usr/bin", and links are not
    // resolved.
    const QString clean = QDir::cleanPath(path);
    if (!Exists(QFileInfo(clean)))
        return {};
    // "/" is an item of its own because splitting drops it: "/usr/lib" gives "::computer", "/",
    // "usr", "lib", and "/" gives just the first two. EnumObjects on the desktop lists home as a
    // single path item instead, so two lists can name one folder and still differ under ==.
    QStringList items{QString::fromUtf16(kComputerItem), QStringLiteral("/")};
    items += clean.split(u'/', Qt::SkipEmptyParts);
    return CItemIdList::FromItems(items);
}

CItemIdList SpecialFolderLocation(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP: return CItemIdList::Empty();
    case CSIDL_INTERNET: return CItemIdList::FromItems({QString::fromUtf16(kInternetItem)});
    case CSIDL_DRIVES: return CItemIdList::FromItems({QString::fromUtf16(kComputerItem)});
    // This folder and the desktop folder are looked up on disk, so either gives a null list when
    // it does not exist.
    case CSIDL_PERSONAL: return IDListFromPath(QDir::homePath());
    case CSIDL_DESKTOPDIRECTORY:
        return IDListFromPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    default: return {};
    }
}

bool IsComputer(const CItemIdList& absolute)
{
    // The count is tested first because a null or empty list has no item 0 to read.
    return absolute.Count() == 1 && absolute.Item(0) == kComputerItem;
}

QString FormatKilobytes(qint64 bytes)
{
    // Rounds up: 1025 bytes give 2048 / 1024 = 2, and 1024 give 2047 / 1024 = 1. An empty file
    // gives 0, which the maximum lifts to 1.
    const qint64 kilobytes = std::max<qint64>(1, (bytes + 1023) / 1024);
    return QLocale::system().toString(kilobytes) + QStringLiteral(" KB");
}

QString FormatModified(const QDateTime& time)
{
    return QLocale::system().toString(time.toLocalTime(), QLocale::ShortFormat);
}

unsigned FileSystemAttributes(const QFileInfo& info, bool parentWritable)
{
    unsigned found = SFGAO_CANLINK | SFGAO_CANCOPY | SFGAO_FILESYSTEM | SFGAO_HASPROPSHEET;
    // isDir follows links, so a link to a folder gets these flags and SFGAO_LINK as well.
    if (info.isDir())
        found |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_DROPTARGET;
    if (info.isSymLink())
        found |= SFGAO_LINK;
    if (info.fileName().startsWith(u'.'))
        found |= SFGAO_HIDDEN | SFGAO_GHOSTED;
    // isWritable asks about a link's target, so links are left out; a broken one would otherwise
    // show as read-only.
    if (!info.isWritable() && !info.isSymLink())
        found |= SFGAO_READONLY;
    if (parentWritable)
        found |= SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE;
    return found;
}

bool ListFolderItems(const QString& path, unsigned flags, const std::atomic<bool>& stop,
                     std::vector<CListedItem>& items)
{
    items.clear();
    const QFileInfo folder(path);
    // Returning false here keeps an unreadable folder apart from an empty one, which returns true
    // with no items.
    if (!folder.isDir() || !folder.isReadable())
        return false;
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::System;
    if (flags & SHCONTF_FOLDERS)
        filters |= QDir::Dirs;
    if (flags & SHCONTF_NONFOLDERS)
        filters |= QDir::Files;
    if (flags & SHCONTF_INCLUDEHIDDEN)
        filters |= QDir::Hidden;
    // Asked once for the whole listing, since the entries share this parent.
    const bool parentWritable = path != u"/" && folder.isWritable();
    // The iterator hands out entries one by one, so `stop` can be checked between them; they come
    // in no set order and are sorted at the end.
    QDirIterator entries(path, filters);
    while (entries.hasNext()) {
        // Relaxed order is enough because the flag guards no other data. `items` keeps the
        // unsorted entries read so far, so a caller must not use them after false.
        if (stop.load(std::memory_order_relaxed))
            return false;
        const QFileInfo info = entries.nextFileInfo();
        CListedItem item;
        item.name = info.fileName();
        item.attributes = FileSystemAttributes(info, parentWritable);
        item.size = info.isDir() ? 0 : info.size();
        item.modified = info.lastModified().toMSecsSinceEpoch();
        items.push_back(std::move(item));
    }
    // As EnumObjects gives them: folders first, then by name without case (with case between equal names).
    std::sort(items.begin(), items.end(), [](const CListedItem& a, const CListedItem& b) {
        const bool folderA = a.attributes & SFGAO_FOLDER;
        const bool folderB = b.attributes & SFGAO_FOLDER;
        if (folderA != folderB)
            return folderA;
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return true;
}

QString TypeName(const QString& path, bool isFolder)
{
    // Shared by all calls; C++ makes the first construction of a local static thread-safe.
    static const QMimeDatabase database;
    // A name alone cannot tell a folder: one called "photos.png" would be described as an image,
    // so the caller says which it is.
    const QMimeType type = isFolder
        ? database.mimeTypeForName(QStringLiteral("inode/directory"))
        : database.mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension);
    return type.comment();
}

} // namespace shell
