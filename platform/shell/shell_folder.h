// A folder of the shell stand-in, bound from an absolute item-ID list: the desktop (home, the desktop folder and
// Computer), Computer ("/" and the mounted volumes), the Internet folder (empty) or a folder of the file system.
// It answers what the shell's folder object answers the views: its items, their names, attributes and detail
// columns, the order of two items, and the folders below it.
//
// Listings go by name without regard to case, folders first; dot files count as hidden and are listed only when
// asked for. Types are the MIME database's descriptions by file name (no file is read). Every call reads the file
// system afresh; nothing is cached, so a folder object stays right while files come and go. Any thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "platform/shell/item_id_list.h"
#include "platform/shell/shell_types.h"

class QDateTime;
class QFileInfo;

class CShellFolder
{
public:
    enum class EKind { Desktop, Computer, Internet, FileSystem };

    // Null when the list names no folder (a file, a missing path, a null list).
    static std::shared_ptr<CShellFolder> Bind(const CItemIdList& absolute);

    EKind GetKind() const { return m_kind; }
    const CItemIdList& GetIDList() const { return m_idList; }
    // The file-system path; empty for a virtual folder.
    const QString& GetPath() const { return m_path; }

    // A name or path inside this folder (from the desktop: any absolute path or "::" name) as a list relative to
    // it. E_INVALIDARG for an empty text, E_FAIL for a name that is not there.
    shell::HRESULT ParseDisplayName(const QString& text, CItemIdList& item) const;
    // The items (one-item lists) that the SHCONTF flags ask for. E_FAIL when the folder cannot be read.
    shell::HRESULT EnumObjects(unsigned flags, std::vector<CItemIdList>& items) const;
    // The name of a relative item (the folder itself for an empty list): SHGDN_FORPARSING gives the full path
    // (or "::" name), with SHGDN_INFOLDER the name inside the folder; SHGDN_NORMAL the name a person reads.
    shell::HRESULT GetDisplayNameOf(const CItemIdList& item, unsigned flags, QString& name) const;
    // `attributes` holds the mask asked for and receives the item's attributes within it. E_FAIL for an item
    // that is not there.
    shell::HRESULT GetAttributesOf(const CItemIdList& item, unsigned& attributes) const;
    shell::HRESULT BindToObject(const CItemIdList& item, std::shared_ptr<CShellFolder>& folder) const;
    // The order of two items by a detail column, as a comparison result (shell::CompareCode reads it).
    shell::HRESULT CompareIDs(int column, const CItemIdList& first, const CItemIdList& second) const;
    // A column's heading (item null) or an item's cell. E_FAIL past the last column.
    shell::HRESULT GetDetailsOf(const CItemIdList* item, int column, shell::SHELLDETAILS& details) const;
    shell::HRESULT GetDefaultColumnState(int column, unsigned& state) const;
    shell::HRESULT GetDefaultColumn(int& sortColumn, int& displayColumn) const;

    // The file-system path of a relative item; empty for a virtual one or a list that names nothing.
    QString GetItemPath(const CItemIdList& item) const;
    CItemIdList GetAbsolute(const CItemIdList& item) const;

private:
    CShellFolder(EKind kind, CItemIdList idList, QString path);

    EKind m_kind;
    CItemIdList m_idList;
    QString m_path;
};

namespace shell {

// The file-system path that an absolute list names ("/" for "/"), empty for a virtual item or a bad list.
QString PathFromIDList(const CItemIdList& absolute);
// The absolute list of an existing file-system path (below Computer and "/"); null for a path that is not there.
CItemIdList IDListFromPath(const QString& path);
// The list of a special folder (CSIDL_*); null for one this system has no counterpart of.
CItemIdList SpecialFolderLocation(int csidl);
// True when the absolute list is Computer itself.
bool IsComputer(const CItemIdList& absolute);
// The size column's text: the kilobytes needed to hold the size, at least 1, followed by " KB".
QString FormatKilobytes(qint64 bytes);
// The attributes of a file-system item from one look at it; `parentWritable` tells whether its folder takes
// renames and deletes.
unsigned FileSystemAttributes(const QFileInfo& info, bool parentWritable);

// One item of a file-system folder as a listing reads it: its name, attributes, size (0 for a folder) and
// last-write time (milliseconds since the epoch).
struct CListedItem
{
    QString name;
    unsigned attributes = 0;
    qint64 size = 0;
    qint64 modified = 0;
};
// The items of a file-system folder that the SHCONTF flags ask for, each looked at once, in EnumObjects' order.
// False when the folder cannot be read or `stop` turned true on the way. Any thread.
bool ListFolderItems(const QString& path, unsigned flags, const std::atomic<bool>& stop,
                     std::vector<CListedItem>& items);
// The modified column's text: the user's short date and time.
QString FormatModified(const QDateTime& time);
// The type description of a file name (folders: the folder type).
QString TypeName(const QString& path, bool isFolder);

} // namespace shell
