/*
 * Fills and runs a combo box that shows one of two lists: addresses read from the profile, or
 * folders of the shell. ShowFolder chooses between them; the folder tree is built on its first
 * call and kept, while the rows are made anew from it each time. A folder row carries the address
 * of its CFolderRecord as a number, which RecordAt finds again among m_tree and m_pathItems, so
 * these must hold the record as long as the row is there. Picks and Enter leave through
 * NotifyOwners and SendToOwners; WindowProc takes what comes in. m_typedAddresses tells which list
 * the rows belong to.
 */
#include "uiframework/shell/ie_shell_combo_box.h"

#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

#include "platform/shell/shell_folder.h"
#include "uiframework/shell/shell_icons.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

namespace {

// The roles the base box keeps an entry's indent and data under (its FindItemText reads them).
constexpr int kIndentRole = Qt::UserRole + 1;
// Holds the record's address as a quintptr; rows of typed addresses leave it unset.
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kDataTextRole = Qt::UserRole + 3;

QString TypedValueName(int n)
{
    return QStringLiteral("url%1").arg(n);
}

// The program's typed addresses, newest first: up to the first gap, or the first value too long for the list.
QStringList ReadTypedAddresses()
{
    QStringList addresses;
    for (int n = 1;; ++n) {
        const QString value =
            CUIProfile::GetProfileString(QString::fromLatin1(CIEShellComboBox::kTypedSection), TypedValueName(n));
        // The loop has no other end. With url1, url2 and url4 stored, the empty url3 stops it and
        // two addresses are returned.
        if (value.isEmpty() || value.size() > CIEShellComboBox::kMaxTypedAddress)
            break;
        addresses << value;
    }
    return addresses;
}

// Shows the wait cursor as long as a local object lives, so that both ways out of ShowFolder put
// it back. Qt keeps override cursors on a stack, so each set needs exactly one restore.
class CWaitCursor
{
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

CIEShellComboBox::CIEShellComboBox(QWidget* parent)
    : CBaseComboBoxEx(parent)
{
    SetSelectLastOnLoad(false);
    // Qt emits activated for the user's choice only, not for setCurrentIndex, so refilling the
    // list tells the owners nothing. The flag is read when the signal arrives, not when it is
    // connected.
    connect(this, &QComboBox::activated, this, [this] { NotifyOwners(m_typedAddresses); });
}

CIEShellComboBox::~CIEShellComboBox()
{
    DestroyTarget();
}

void CIEShellComboBox::InitControl()
{
    CBaseComboBoxEx::InitControl();
    InitSystemImageList();
    SubclassEditPart();
}

void CIEShellComboBox::SubclassEditPart()
{
    // Repeated calls do no harm: an attached edit part stays, and a box that is not editable has
    // no line edit to attach to.
    if ((m_edit && m_edit->IsAttached()) || !lineEdit())
        return;
    // The edit object is made once and only attached again later, so one Enter posts one message.
    if (!m_edit) {
        m_edit = new CIEShellComboBoxEdit(this);
        // Enter goes to the box as a message, after the key has been handled.
        connect(m_edit, &CComboEditEx::textEntered, this,
                [this] { win::PostMessage(GetSafeHwnd(), ui::UM_SHELL_NOTIFY, 0, 0); });
    }
    m_edit->Attach(lineEdit());
}

void CIEShellComboBox::InitSystemImageList()
{
    // Keeps ShowFolder from loading the images again; it does so itself only when InitControl has
    // not run yet.
    m_systemImages = true;
    m_pageIcon = GetImageList().value(GetFileTypeIcon(QStringLiteral("page.html")));
}

// Gives the icon's position in m_icons, adding the icon when none of that name is there. Icons
// without a name cannot be compared and are appended each time. Positions stay valid because the
// list only grows.
int CIEShellComboBox::IconIndex(const CItemIdList& absolute)
{
    const QIcon icon = ShellItemIcon(absolute);
    for (int i = 0; i < m_icons.size(); ++i)
        if (!icon.name().isEmpty() && m_icons.at(i).name() == icon.name())
            return i;
    m_icons << icon;
    return int(m_icons.size()) - 1;
}

int CIEShellComboBox::InsertItemRecord(const CShCMSort& record)
{
    const QString typed = lineEdit() ? lineEdit()->text() : QString();
    const int before = currentIndex();
    // Valid data marks a folder row, whose image number counts in m_icons; otherwise the number is
    // looked up in the box's image list.
    addItem(record.data.isValid() ? m_icons.value(record.image) : GetImageList().value(record.image), record.text);
    const int index = count() - 1;
    setItemData(index, record.indent, kIndentRole);
    if (record.data.isValid()) {
        setItemData(index, record.data, kDataRole);
        setItemData(index, record.text, kDataTextRole);
    }
    // Appending to an empty box would select the entry and replace what the edit part shows.
    if (currentIndex() != before) {
        // Going back to index -1 empties the edit part, so the typed text must be written after
        // it.
        setCurrentIndex(before);
        if (lineEdit())
            lineEdit()->setText(typed);
    }
    return index;
}

// The row stores the record's address, so the record has to stay in place on the heap. Growing a
// vector moves only the unique_ptr, not the record.
int CIEShellComboBox::AppendRecord(const CFolderRecord& record)
{
    CShCMSort sort = record.sort;
    sort.data = QVariant::fromValue(quintptr(&record));
    return InsertItemRecord(sort);
}

// The stored number is compared with the records held and never turned back into a pointer. A row
// without data reads as 0 and gives null, as does an index out of range.
const CIEShellComboBox::CFolderRecord* CIEShellComboBox::RecordAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const quintptr key = itemData(index, kDataRole).value<quintptr>();
    for (const auto* records : {&m_tree, &m_pathItems})
        for (const auto& record : *records)
            if (quintptr(record.get()) == key)
                return record.get();
    return nullptr;
}

void CIEShellComboBox::ShowInternetAddresses()
{
    // Must be set before ShowFolder, which reads it to choose the list.
    m_addressMode = true;
    const CItemIdList internet = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_INTERNET);
    if (!internet.IsNull())
        ShowFolder(internet);
    // Needed here too, because ShowFolder is not called when the Internet folder has no item list.
    setCurrentIndex(-1);
    setEditText(QString());
}

void CIEShellComboBox::ShowFolder(const CItemIdList& folder)
{
    const CWaitCursor wait;
    const CItemIdList list = folder.IsNull() ? CShellPidl::GetSpecialFolderLocation(shell::CSIDL_DRIVES) : folder;
    if (!m_systemImages)
        InitSystemImageList();
    // Has to come before the comparison below, which needs the m_internet that BuildFolderTree
    // fetches.
    if (m_tree.empty())
        BuildFolderTree(list);
    if (m_addressMode && m_pidl.IsSameItem(m_pidl.GetDesktopFolder(), list, m_internet)) {
        ShowTypedAddresses();
        return;
    }
    ShowFolderPath(list);
}

void CIEShellComboBox::ShowTypedAddresses()
{
    clear();
    for (const QString& address : ReadTypedAddresses())
        addItem(m_pageIcon, address);
    setCurrentIndex(-1);
    // From here a pick sends the edit text instead of a folder, and showPopup leaves the rows as
    // they are.
    m_typedAddresses = true;
}

void CIEShellComboBox::RecordTypedAddress(const QString& address)
{
    // A longer address would stop ReadTypedAddresses at its place and hide the ones after it, so
    // it is not stored.
    if (address.isEmpty() || address.size() > kMaxTypedAddress)
        return;
    QStringList addresses = ReadTypedAddresses();
    // Typing an address again moves it to the front: with a, b, c stored, b gives b, a, c. The
    // comparison is case-sensitive.
    addresses.removeAll(address);
    addresses.prepend(address);
    const QString section = QString::fromLatin1(kTypedSection);
    // Emptied first, so that no value with a higher number is left over from a longer list.
    CUIProfile::DeleteProfileSection(section);
    for (int i = 0; i < addresses.size() && i < kHistoryCount; ++i)
        CUIProfile::WriteProfileString(section, TypedValueName(i + 1), addresses.at(i));
}

// The argument is not used: the tree starts at the desktop whatever folder is to be shown. The
// three special folders are fetched first because AddFolderLevel compares with m_computer.
void CIEShellComboBox::BuildFolderTree(const CItemIdList&)
{
    const CShellFolderPtr& desktop = m_pidl.GetDesktopFolder();
    m_computer = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_DRIVES);
    m_documents = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_PERSONAL);
    m_internet = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_INTERNET);
    auto root = std::make_unique<CFolderRecord>();
    const CItemIdList desktopList = CItemIdList::Empty();
    m_pidl.GetFileDisplayName(desktopList, root->sort.text);
    root->sort.image = root->sort.selectedImage = IconIndex(desktopList);
    root->absolute = desktopList;
    m_tree.push_back(std::move(root));
    AddFolderLevel(desktop, desktopList, 1);
}

// Adds one sorted level to m_tree, which is flat and depth-first with the indent as depth: the
// desktop, then Computer at 1, its volumes at 2, then the next desktop folder at 1 again.
void CIEShellComboBox::AddFolderLevel(const CShellFolderPtr& folder, const CItemIdList& parentList, int level)
{
    std::vector<std::unique_ptr<CFolderRecord>> records;
    EnumSubfolders(records, folder, parentList, level);
    std::stable_sort(records.begin(), records.end(), [&folder](const auto& a, const auto& b) {
        const shell::HRESULT hr = folder->CompareIDs(0, a->item, b->item);
        return shell::Succeeded(hr) && shell::CompareCode(hr) < 0;
    });
    for (auto& record : records) {
        const bool computer = m_pidl.IsSameItem(m_pidl.GetDesktopFolder(), record->absolute, m_computer);
        // Copied before the move, which leaves `record` null while the level below still needs the
        // list.
        const CItemIdList absolute = record->absolute;
        m_tree.push_back(std::move(record));
        // Computer's volumes follow it directly; no other folder is opened.
        if (computer) {
            std::shared_ptr<CShellFolder> sub;
            if (shell::Succeeded(folder->BindToObject(m_tree.back()->item, sub)) && sub)
                AddFolderLevel(sub, absolute, level + 1);
        }
    }
}

void CIEShellComboBox::EnumSubfolders(std::vector<std::unique_ptr<CFolderRecord>>& records,
                                      const CShellFolderPtr& folder, const CItemIdList& parentList, int level)
{
    std::vector<CItemIdList> items;
    if (!folder || !shell::Succeeded(folder->EnumObjects(shell::SHCONTF_FOLDERS | shell::SHCONTF_NONFOLDERS, items)))
        return;
    for (const CItemIdList& item : items) {
        if (item.IsNull())
            break;
        QString name;
        folder->GetDisplayNameOf(item, shell::SHGDN_INFOLDER, name);
        // Goes in as the attributes asked for and comes back as those the item has.
        unsigned attributes = shell::SFGAO_FOLDER | shell::SFGAO_HASSUBFOLDER;
        const shell::HRESULT hr = folder->GetAttributesOf(item, attributes);
        if (attributes & shell::SFGAO_FOLDER)
            AddFolderRecord(records, name, parentList, item, folder, level);
        if (hr != shell::S_OK)
            break;
    }
}

void CIEShellComboBox::AddFolderRecord(std::vector<std::unique_ptr<CFolderRecord>>& records, const QString& name,
                                       const CItemIdList& parentList, const CItemIdList& item,
                                       const CShellFolderPtr& folder, int level)
{
    auto record = std::make_unique<CFolderRecord>();
    record->parent = folder;
    record->item = item;
    record->absolute = CShellPidl::ConcatItemIDLists(parentList, item);
    record->sort.idList = QVariant::fromValue(item.Items());
    record->sort.indent = level;
    record->sort.text = name;
    record->sort.image = record->sort.selectedImage = IconIndex(record->absolute);
    records.push_back(std::move(record));
}

void CIEShellComboBox::ClearPathItems()
{
    m_pathItems.clear();
}

void CIEShellComboBox::ShowFolderPath(const CItemIdList& list)
{
    const QString shown = currentText();
    // The rows go before the path records they refer to. Clearing also empties the edit part,
    // hence the text saved above and put back at the end.
    clear();
    ClearPathItems();
    // For a list of four items (Computer, a volume, two folders) the volume's row has depth 2 and
    // equals item 2, so k runs over 3 and 4 and adds two rows below it.
    const int n = CShellPidl::GetItemCount(list);
    for (const auto& record : m_tree) {
        AppendRecord(*record);
        // Items are counted from 1, so the desktop's row must not ask for a lower one.
        const int depth = std::max(record->sort.indent, 1);
        if (n == 0 || (n == 1 && m_pidl.IsSameItem(m_pidl.GetDesktopFolder(), record->absolute, list)))
            continue;
        // Computer is left out because its volumes are in the tree already; the matching volume
        // starts the chain, which would otherwise appear twice.
        if (record->parent && CShellPidl::IsEqualItemIDList(record->item, CShellPidl::CopyItemID(list, depth)) &&
            !m_pidl.IsSameItem(m_pidl.GetDesktopFolder(), record->absolute, m_computer)) {
            // The chain of folders below this one down to the folder shown.
            for (int k = depth + 1; k <= n; ++k) {
                auto path = std::make_unique<CFolderRecord>();
                path->absolute = CShellPidl::CopyFirstItemIDs(list, k);
                path->parent = record->parent;
                path->item = CShellPidl::CopyItemID(path->absolute, 1);
                m_pidl.GetFileDisplayName(path->absolute, path->sort.text);
                path->sort.indent = k;
                path->sort.image = path->sort.selectedImage = IconIndex(path->absolute);
                m_pathItems.push_back(std::move(path));
                AppendRecord(*m_pathItems.back());
            }
        }
    }
    m_typedAddresses = false;
    setEditText(shown);
}

// The first matching row wins; without a match the selection stays as it is.
void CIEShellComboBox::SelectFolderItem(const CItemIdList& list)
{
    for (int i = 0; i < count(); ++i) {
        const CFolderRecord* record = RecordAt(i);
        if (record && m_pidl.IsSameItem(m_pidl.GetDesktopFolder(), record->absolute, list)) {
            setCurrentIndex(i);
            return;
        }
    }
}

CItemIdList CIEShellComboBox::GetSelectedFolder() const
{
    if (m_typedAddresses)
        return {};
    const CFolderRecord* record = RecordAt(currentIndex());
    return record ? record->absolute : CItemIdList();
}

// `typed` picks the message and what it carries, but wParam comes from m_typedAddresses, so Enter
// over the folder list sends 0.
void CIEShellComboBox::NotifyOwners(bool typed)
{
    CShellAddressNotice notice;
    win::UINT message = ui::UM_SHELL_NOTIFY;
    if (typed) {
        notice.address = lineEdit() ? lineEdit()->text() : currentText();
    } else {
        notice.folder = GetSelectedFolder();
        m_pidl.GetDisplayName(notice.folder, notice.address, nullptr, shell::SHGDN_FORPARSING);
        message = ui::UM_SHELL_FOLDER_PICKED;
    }
    m_address = notice.address;
    SendToOwners(message, message == ui::UM_SHELL_NOTIFY ? win::WPARAM(m_typedAddresses) : 0, notice);
}

void CIEShellComboBox::SendToOwners(win::UINT message, win::WPARAM wParam, const CShellAddressNotice& notice)
{
    // Only the last entry decides: with owners A, null the main window is told after A; with null,
    // A it is not.
    bool mainWindow = m_owners.empty() || !m_owners.back();
    for (const win::HWND owner : m_owners) {
        // Owners are kept as bare handles, so one whose window is gone by now is passed over.
        if (owner && win::IsWindow(owner))
            win::SendMessage(owner, message, wParam, 0, notice);
    }
    if (const win::HWND main = GetMainWindowHwnd(); mainWindow && main)
        win::SendMessage(main, message, wParam, 0, notice);
}

void CIEShellComboBox::showPopup()
{
    // The folder rows are made when the list drops down, so UM_SHELL_FOLDER_CHANGED only has to
    // store the folder and set the text.
    if (!m_typedAddresses && !m_current.IsNull()) {
        ShowFolder(m_current);
        SelectFolderItem(m_current);
    }
    CBaseComboBoxEx::showPopup();
}

win::LRESULT CIEShellComboBox::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case ui::UM_SHELL_NOTIFY:
        // Recorded before the owners are told. Outside address mode the text is passed on but not
        // kept.
        if (m_addressMode && lineEdit())
            RecordTypedAddress(lineEdit()->text());
        NotifyOwners(true);
        return 1;
    case ui::UM_SHELL_FOLDER_CHANGED: {
        const auto* list = std::any_cast<CItemIdList>(&msg.data);
        if (!list || list->IsNull())
            return 0;
        m_current = *list;
        QString text;
        m_pidl.GetDisplayName(m_current, text, nullptr, shell::SHGDN_FORPARSING);
        // A parsing name starting with "::" is a class identifier rather than a path, so the
        // normal name is shown instead.
        if (text.startsWith(QStringLiteral("::")))
            m_pidl.GetDisplayName(m_current, text, nullptr, shell::SHGDN_NORMAL);
        setEditText(text);
        return 1;
    }
    case ui::UM_SHELL_ADDRESS_TEXT: {
        const auto* text = std::any_cast<QString>(&msg.data);
        if (!text)
            return 0;
        setEditText(*text);
        return 1;
    }
    default: return 0;
    }
}
