/*
 * Gathers the list, folder and drag-data helpers that work on item-ID lists. List operations
 * return new values and look at no disk; questions about names, attributes and order go on to a
 * CShellFolder. Where a method falls back to the desktop for a null folder, it uses the one
 * desktop folder bound in the constructor, and the list is then read as absolute. Dropped files
 * take the longest path: local URLs become absolute lists, then one parent with relative items,
 * which the drop-effect methods ask about.
 */
#include "platform/shell/shell_pidl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>

using namespace shell;

namespace {

QList<QUrl> LocalFileUrls(const QMimeData* data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // Web links can sit among the URLs of a drag, so each one is tested by itself.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    }
    return files;
}

bool IsWebAddress(const QUrl& url)
{
    // Requiring a host shuts out addresses such as "mailto:" ones, and requiring a scheme shuts
    // out plain words, which QUrl accepts as relative URLs.
    return url.isValid() && !url.isLocalFile() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

} // namespace

// Binds the desktop once and keeps it. IsDesktopFolder compares pointers, so this object must stay
// the one that BindToFolder hands out for the desktop.
CShellPidl::CShellPidl()
    : m_computer(shell::SpecialFolderLocation(CSIDL_DRIVES))
    , m_network(shell::SpecialFolderLocation(CSIDL_NETWORK))
    , m_empty(CItemIdList::Empty())
    , m_desktop(CShellFolder::Bind(CItemIdList::Empty()))
{
}

CShellPidl::~CShellPidl() = default;

int CShellPidl::GetSize(const CItemIdList& list)
{
    if (list.IsNull())
        return 0;
    // Starts with the terminator. "::computer", "/" counts 2 + (2 + 10) + (2 + 1) = 17. Bytes are
    // counted, not characters, so a name with accents takes more than its length.
    int size = 2;
    for (const QString& item : list.Items())
        size += 2 + item.toUtf8().size();
    return size;
}

int CShellPidl::GetItemCount(const CItemIdList& list)
{
    return list.Count();
}

CItemIdList CShellPidl::GetNextItemID(const CItemIdList& list)
{
    if (list.IsNull() || list.IsEmpty())
        return {};
    // Drops the first item; after the last one a list without items is left, which ends a walk
    // along the chain.
    return CItemIdList::FromItems(list.Items().mid(1));
}

CItemIdList CShellPidl::CopyItemIDList(const CItemIdList& list)
{
    return list;
}

CItemIdList CShellPidl::CopyItemID(const CItemIdList& list, int n)
{
    if (list.IsNull() || list.IsEmpty() || n < 0)
        return {};
    // `n` counts from 1, with 0 also meaning the first item, and stops at the last: with three
    // items, 0 and 1 give index 0, 2 gives 1 and 9 gives 2.
    const int index = n == 0 ? 0 : std::min(n, list.Count()) - 1;
    return CItemIdList::FromItems({list.Item(index)});
}

CItemIdList CShellPidl::CopyLastItemID(const CItemIdList& list)
{
    // Null stays null and empty stays empty, while CopyItemID answers null for both.
    if (list.IsNull() || list.IsEmpty())
        return list;
    return CItemIdList::FromItems({list.Last()});
}

CItemIdList CShellPidl::CopyFirstItemIDs(const CItemIdList& list, int n)
{
    if (list.IsNull() || n <= 0)
        return {};
    // An `n` beyond the end copies the whole list, as `mid` stops at the last item.
    return CItemIdList::FromItems(list.Items().mid(0, n));
}

CItemIdList CShellPidl::ConcatItemIDLists(const CItemIdList& first, const CItemIdList& second)
{
    // Only a null second list makes the result null; a null first list just adds no items.
    if (second.IsNull())
        return {};
    return CItemIdList::FromItems(first.Items() + second.Items());
}

bool CShellPidl::IsEqualItemIDList(const CItemIdList& first, const CItemIdList& second)
{
    // Two null lists are not equal here, although == on its own would say they are.
    return !first.IsNull() && !second.IsNull() && first == second;
}

void CShellPidl::FreeItemIDList(CItemIdList& list)
{
    list.Clear();
}

bool CShellPidl::IsDesktopFolder(const CShellFolderPtr& folder) const
{
    // True only for a null pointer or the very object held here; another folder bound from an
    // empty list does not match.
    return !folder || folder == m_desktop;
}

CShellFolderPtr CShellPidl::BindToFolder(const CItemIdList& absolute) const
{
    if (absolute.IsNull() || absolute.IsEmpty())
        return m_desktop;
    return CShellFolder::Bind(absolute);
}

CShellFolderPtr CShellPidl::BindToFolderByPath(const QString& path) const
{
    CItemIdList list;
    if (!Succeeded(ParseDisplayName(path, list)))
        return nullptr;
    // A text that names the desktop itself parses to an empty list and is refused here. A file
    // parses as well, but Bind then returns null for it.
    return list.IsEmpty() ? nullptr : CShellFolder::Bind(list);
}

HRESULT CShellPidl::ParseDisplayName(const QString& text, CItemIdList& list, const CShellFolderPtr& folder) const
{
    // The folder's own parser would answer E_INVALIDARG; callers of this method get E_FAIL
    // instead.
    if (text.isEmpty())
        return E_FAIL;
    const CShellFolderPtr& parser = folder ? folder : m_desktop;
    if (!parser)
        return E_FAIL;
    return parser->ParseDisplayName(text, list);
}

HRESULT CShellPidl::GetDisplayName(const CItemIdList& list, QString& text, const CShellFolderPtr& folder,
                                   unsigned flags) const
{
    const CShellFolderPtr& namer = folder ? folder : m_desktop;
    if (!namer)
        return E_FAIL;
    return namer->GetDisplayNameOf(list, flags, text);
}

bool CShellPidl::GetDisplayNameText(const CShellFolderPtr& folder, const CItemIdList& item, unsigned flags,
                                    QString& text) const
{
    // Unlike GetDisplayName, a null folder is a failure here and does not stand for the desktop.
    if (!folder || item.IsNull())
        return false;
    return Succeeded(folder->GetDisplayNameOf(item, flags, text));
}

bool CShellPidl::GetFileDisplayName(const CItemIdList& absolute, QString& text) const
{
    return !absolute.IsNull() && Succeeded(GetDisplayName(absolute, text, nullptr, SHGDN_NORMAL));
}

QString CShellPidl::GetPathFromIDList(const CItemIdList& absolute)
{
    return shell::PathFromIDList(absolute);
}

CItemIdList CShellPidl::GetSpecialFolderLocation(int csidl)
{
    return shell::SpecialFolderLocation(csidl);
}

bool CShellPidl::IsSameItem(const CShellFolderPtr& folder, const CItemIdList& first, const CItemIdList& second) const
{
    if (first.IsNull() || second.IsNull())
        return false;
    const CShellFolderPtr& comparer = folder ? folder : m_desktop;
    // Column 0 compares by name, with folders kept apart from files.
    const HRESULT hr = comparer->CompareIDs(0, first, second);
    // An error result carries no order, so success is checked before the compare code is read.
    return Succeeded(hr) && CompareCode(hr) == 0;
}

unsigned CShellPidl::GetDropEffects(const CShellFolderPtr& folder, const CItemIdList& item) const
{
    const CShellFolderPtr& asked = folder ? folder : m_desktop;
    // Passes the mask in and takes the answer out. When the item cannot be asked about, the full
    // mask is returned, so failure restricts nothing; GetAttributes answers 0 instead.
    unsigned attributes = SFGAO_DROPEFFECTS;
    if (!asked || !Succeeded(asked->GetAttributesOf(item, attributes)))
        return SFGAO_DROPEFFECTS;
    return attributes;
}

unsigned CShellPidl::GetAttributes(const CShellFolderPtr& folder, const CItemIdList& item, unsigned mask) const
{
    const CShellFolderPtr& asked = folder ? folder : m_desktop;
    unsigned attributes = mask;
    if (!asked || !Succeeded(asked->GetAttributesOf(item, attributes)))
        return 0;
    return attributes;
}

bool CShellPidl::GetItemsFromDataObject(const QMimeData* data, std::vector<CItemIdList>& items,
                                        CShellFolderPtr& parent) const
{
    std::vector<CItemIdList> absolute;
    for (const QUrl& url : LocalFileUrls(data)) {
        // Gives null for a path that does not exist, so such files are dropped while the rest of
        // the drag goes on.
        const CItemIdList list = shell::IDListFromPath(url.toLocalFile());
        if (!list.IsNull())
            absolute.push_back(list);
    }
    // Leaves before `items` and `parent` are touched, so both keep their old values on false.
    if (absolute.empty())
        return false;
    // The items are relative to one parent, as in the shell's array: the first item's folder when every item
    // shares it, else the desktop (the items then stay absolute).
    CItemIdList parentList = CopyFirstItemIDs(absolute.front(), absolute.front().Count() - 1);
    // "/usr/a" and "/usr/b" share the parent "::computer", "/", "usr" and become "a" and "b".
    // Adding "/etc/c" empties the parent, and all three keep their full lists. Once emptied it
    // stays so, because every list from IDListFromPath has at least two items and cannot be one
    // longer than an empty parent.
    for (const CItemIdList& list : absolute) {
        if (list.Count() != parentList.Count() + 1 || list.Items().mid(0, parentList.Count()) != parentList.Items())
            parentList = CItemIdList::Empty();
    }
    items.clear();
    for (const CItemIdList& list : absolute)
        items.push_back(CItemIdList::FromItems(list.Items().mid(parentList.Count())));
    // Can be null even though the method returns true, if the parent folder no longer binds, so
    // callers must test it.
    parent = BindToFolder(parentList);
    return true;
}

CItemIdList CShellPidl::GetParentAndFirstItem(const QMimeData* data, CShellFolderPtr& parent) const
{
    std::vector<CItemIdList> items;
    if (!GetItemsFromDataObject(data, items, parent))
        return {};
    // A true result means at least one item, so `front` has something to return.
    return items.front();
}

unsigned CShellPidl::GetCommonDropEffects(const QMimeData* data) const
{
    std::vector<CItemIdList> items;
    CShellFolderPtr parent;
    unsigned effects = SFGAO_DROPEFFECTS;
    if (!GetItemsFromDataObject(data, items, parent) || !parent)
        return effects;
    for (const CItemIdList& item : items) {
        unsigned attributes = SFGAO_DROPEFFECTS;
        // Effects are narrowed to what all answering items allow. An item that fails or answers 0
        // is passed over and does not clear the result.
        if (Succeeded(parent->GetAttributesOf(item, attributes)) && attributes != 0)
            effects &= attributes;
    }
    return effects;
}

HRESULT CShellPidl::GetUrlFromDataObject(const QMimeData* data, QString& url) const
{
    if (!data)
        return E_FAIL;
    const QString mozUrl = QStringLiteral("text/x-moz-url");
    if (data->hasFormat(mozUrl)) {
        // UTF-16: the address, a line break, the title.
        const QByteArray raw = data->data(mozUrl);
        // The length is in 16-bit units, hence half the bytes; an odd last byte is ignored.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
        // Takes the first line only; trimming also removes a carriage return left before the line
        // break.
        const QUrl found(text.section(u'\n', 0, 0).trimmed());
        if (IsWebAddress(found)) {
            url = found.toString();
            return S_OK;
        }
    }
    // Sources are tried from the most specific to the loosest, and one without a web address falls
    // through to the next.
    if (data->hasUrls()) {
        for (const QUrl& found : data->urls()) {
            if (IsWebAddress(found)) {
                url = found.toString();
                return S_OK;
            }
        }
    }
    if (data->hasText()) {
        const QUrl found(data->text().trimmed(), QUrl::StrictMode);
        if (IsWebAddress(found)) {
            url = found.toString();
            return S_OK;
        }
    }
    // `url` is written only on success, so it still has the caller's value here.
    return E_FAIL;
}
