// The address box of a browser bar: a history combo box (CBaseComboBoxEx) that lists either the addresses typed in
// this program or an explorer-style path of folders (the desktop, the desktop's folders, Computer's volumes, and the
// chain of folders down to the current folder, indented by depth).
//
// What is typed (Enter) or picked goes to the box's owner windows: an address as UM_SHELL_NOTIFY (wParam: 1 while
// the typed addresses are shown, else 0), a folder picked from the folder list as UM_SHELL_FOLDER_PICKED with the
// folder and its parsing name; both carry a CShellAddressNotice. Without owners, or after a null owner, the
// program's main window is told. The box learns the current folder from UM_SHELL_FOLDER_CHANGED (data: the
// absolute CItemIdList) and the current address from UM_SHELL_ADDRESS_TEXT (data: QString).
//
// The typed addresses are the program's own: section "TypedURLs" of its profile, values "url1".."url<n>", newest
// first, read up to the first gap or the first value over 518 characters; Enter records the typed address there.
// The desktop's browsing history is never read. UI thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/shell/shell_pidl.h"
#include "platform/win/message_target.h"
#include "uiframework/shell/base_combo_box_ex.h"
#include "uiframework/shell/combo_edit_ex.h"
#include "uiframework/shell/ui_document.h"

// The edit part of the address box: the clipboard keys of CComboEditEx, and Enter tells the box (UM_SHELL_NOTIFY)
// instead of adding to the list.
class CIEShellComboBoxEdit : public CComboEditEx
{
    Q_OBJECT
public:
    using CComboEditEx::CComboEditEx;
};

class CIEShellComboBox : public CBaseComboBoxEx, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kMaxTypedAddress = 518;
    static constexpr char kTypedSection[] = "TypedURLs";

    // One folder of the list: its record, the folder that lists it (null for the desktop), the item in that folder
    // (the first item of the absolute list for the desktop and the chain) and its absolute list.
    struct CFolderRecord
    {
        CShCMSort sort;
        CShellFolderPtr parent;
        CItemIdList item;
        CItemIdList absolute;
    };

    explicit CIEShellComboBox(QWidget* parent = nullptr);
    ~CIEShellComboBox() override;

    virtual void SelectFolderItem(const CItemIdList& list);
    virtual void AddFolderLevel(const CShellFolderPtr& folder, const CItemIdList& parentList, int level);
    virtual void BuildFolderTree(const CItemIdList& list);
    virtual void ShowFolderPath(const CItemIdList& list);
    virtual void ShowTypedAddresses();
    virtual void InitSystemImageList();
    virtual void ClearPathItems();
    virtual void EnumSubfolders(std::vector<std::unique_ptr<CFolderRecord>>& records, const CShellFolderPtr& folder,
                                const CItemIdList& parentList, int level);
    virtual void AddFolderRecord(std::vector<std::unique_ptr<CFolderRecord>>& records, const QString& name,
                                 const CItemIdList& parentList, const CItemIdList& item, const CShellFolderPtr& folder,
                                 int level);
    virtual void NotifyOwners(bool typed);

    // Every record is appended, with no duplicate test.
    int InsertItemRecord(const CShCMSort& record) override;
    void SubclassEditPart() override;
    void InitControl() override;

    // The typed-address list from now on; a box showing folders switches to it.
    void ShowInternetAddresses();
    // The folder list around `list` (null: Computer); in address mode the Internet folder shows the typed list.
    void ShowFolder(const CItemIdList& list);
    void AddOwnerWindow(win::HWND window) { m_owners.push_back(window); }
    // The selected folder's absolute list; null while the typed addresses are shown or no folder is selected.
    CItemIdList GetSelectedFolder() const;

    bool IsShowingTypedAddresses() const { return m_typedAddresses; }
    bool IsAddressMode() const { return m_addressMode; }
    const CItemIdList& GetCurrentFolder() const { return m_current; }
    const QString& GetAddressText() const { return m_address; }
    const std::vector<std::unique_ptr<CFolderRecord>>& GetFolderTree() const { return m_tree; }
    CIEShellComboBoxEdit* GetShellEditPart() const { return m_edit; }

    // Records `address` at the head of the program's typed addresses (once; at most 50 kept).
    static void RecordTypedAddress(const QString& address);

    void showPopup() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    const CFolderRecord* RecordAt(int index) const;
    int AppendRecord(const CFolderRecord& record);
    int IconIndex(const CItemIdList& absolute);
    void SendToOwners(win::UINT message, win::WPARAM wParam, const CShellAddressNotice& notice);

    CShellPidl m_pidl;
    CItemIdList m_computer;
    CItemIdList m_documents;
    CItemIdList m_internet;
    CItemIdList m_current;
    std::vector<std::unique_ptr<CFolderRecord>> m_pathItems;
    std::vector<std::unique_ptr<CFolderRecord>> m_tree;
    QList<QIcon> m_icons;
    bool m_systemImages = false;
    CIEShellComboBoxEdit* m_edit = nullptr;
    QString m_address;
    bool m_typedAddresses = false;
    bool m_addressMode = false;
    QIcon m_pageIcon;
    std::vector<win::HWND> m_owners;
};
