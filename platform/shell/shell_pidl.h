// The shell views' access to item-ID lists and the shell namespace: list arithmetic, names and parsing, binding
// folders, attributes, and the items and addresses that a drag or the clipboard carries. Each view keeps its own
// instance; it holds the lists of Computer and Network, the empty list and the desktop folder, and nothing else.
//
// Ownership as the shell has it: every list an operation returns belongs to the caller (who may free it with
// FreeItemIDList); the desktop folder that GetDesktopFolder, and BindToFolder for a null or empty list, hand out is
// the object's own (IsDesktopFolder tells it apart). Operations with a missing argument answer null, false or
// E_FAIL without touching the namespace, and none of them reports to the user. Synchronous; any thread.
//
// A drag's "Shell IDList Array" is its file URLs (text/uri-list); "UniformResourceLocator" is a web address the
// data carries (text/x-moz-url, a non-file URL, or a URL as text).
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "platform/shell/item_id_list.h"
#include "platform/shell/shell_folder.h"
#include "platform/shell/shell_types.h"

class QMimeData;

using CShellFolderPtr = std::shared_ptr<CShellFolder>;

class CShellPidl
{
public:
    CShellPidl();
    virtual ~CShellPidl();

    CShellPidl(const CShellPidl&) = delete;
    CShellPidl& operator=(const CShellPidl&) = delete;

    // List arithmetic.
    static int GetSize(const CItemIdList& list);
    static int GetItemCount(const CItemIdList& list);
    // The list after its first item; null for a null or empty list.
    static CItemIdList GetNextItemID(const CItemIdList& list);
    static CItemIdList CopyItemIDList(const CItemIdList& list);
    static CItemIdList CopyItemID(const CItemIdList& list, int n);
    static CItemIdList CopyLastItemID(const CItemIdList& list);
    static CItemIdList CopyFirstItemIDs(const CItemIdList& list, int n);
    static CItemIdList ConcatItemIDLists(const CItemIdList& first, const CItemIdList& second);
    static bool IsEqualItemIDList(const CItemIdList& first, const CItemIdList& second);
    static void FreeItemIDList(CItemIdList& list);
    const CItemIdList& GetDesktopItemIDList() const { return m_empty; }
    const CItemIdList& GetComputerItemIDList() const { return m_computer; }
    const CItemIdList& GetNetworkItemIDList() const { return m_network; }

    // Folders, names and attributes.
    const CShellFolderPtr& GetDesktopFolder() const { return m_desktop; }
    bool IsDesktopFolder(const CShellFolderPtr& folder) const;
    CShellFolderPtr BindToFolder(const CItemIdList& absolute) const;
    CShellFolderPtr BindToFolderByPath(const QString& path) const;
    virtual shell::HRESULT ParseDisplayName(const QString& text, CItemIdList& list,
                                            const CShellFolderPtr& folder = nullptr) const;
    virtual shell::HRESULT GetDisplayName(const CItemIdList& list, QString& text,
                                          const CShellFolderPtr& folder = nullptr,
                                          unsigned flags = shell::SHGDN_NORMAL) const;
    bool GetDisplayNameText(const CShellFolderPtr& folder, const CItemIdList& item, unsigned flags,
                            QString& text) const;
    // The name a person reads for an absolute list.
    bool GetFileDisplayName(const CItemIdList& absolute, QString& text) const;
    // The file-system path of an absolute list (the shell's SHGetPathFromIDList); empty for a virtual item.
    static QString GetPathFromIDList(const CItemIdList& absolute);
    static CItemIdList GetSpecialFolderLocation(int csidl);
    bool IsSameItem(const CShellFolderPtr& folder, const CItemIdList& first, const CItemIdList& second) const;
    unsigned GetDropEffects(const CShellFolderPtr& folder, const CItemIdList& item) const;
    // The attributes within `mask` of an item of the folder (the desktop when null); 0 when it cannot be read.
    unsigned GetAttributes(const CShellFolderPtr& folder, const CItemIdList& item, unsigned mask) const;

    // Drags and the clipboard.
    bool GetItemsFromDataObject(const QMimeData* data, std::vector<CItemIdList>& items, CShellFolderPtr& parent) const;
    CItemIdList GetParentAndFirstItem(const QMimeData* data, CShellFolderPtr& parent) const;
    unsigned GetCommonDropEffects(const QMimeData* data) const;
    virtual shell::HRESULT GetUrlFromDataObject(const QMimeData* data, QString& url) const;

private:
    CItemIdList m_computer;
    CItemIdList m_network;
    CItemIdList m_empty;
    CShellFolderPtr m_desktop;
};
