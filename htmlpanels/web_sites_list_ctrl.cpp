/*
 * Shows network entries as rows of a two-column list, each row carrying a raw CNetwork pointer as
 * its user data. Fill decides who owns the entries: with copy set they live in m_own, otherwise
 * they belong to the caller's list, which must then outlive the rows. Opening, editing and
 * deleting all go from a row back to its entry through GetEntry. Changes to copies wait under
 * m_changed until SaveIfModified writes them, while a deletion or edit in the other mode goes to
 * the settings straight away.
 */
#include "htmlpanels/web_sites_list_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QMenu>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/web_site_dlg.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

CWebSitesListCtrl::CWebSitesListCtrl(QWidget* parent)
    : CBaseListCtrl(false, parent)
{
    SetProfileSection(QStringLiteral("CWebSitesListCtrl"), true);
}

CWebSitesListCtrl::~CWebSitesListCtrl()
{
    // Called here while m_own and the other members still exist; they are gone by the time the
    // base destructor runs.
    OnDestroy();
}

void CWebSitesListCtrl::InitControl()
{
    // Fill comes through here every time, so a second call must not add the columns again.
    if (IsInitialised())
        return;
    CBaseListCtrl::InitControl();
    SetFullRowSelection(true);
    SetEditLabels(false);
    SetCellEditing(false);
    SetMultiSelect(false);
    m_defaultImage = LoadIconResource(kDefaultIconId);
    m_nameColumn = AddColumn(Text("IDC_STATIC_NAME"));
    m_addressColumn = AddColumn(Text("COL_WEBSITE"));
    LoadStateAndOrder();
}

void CWebSitesListCtrl::UpdateLanguage()
{
    CBaseListCtrl::UpdateLanguage();
    // The column numbers are -1 until InitControl has run, so an earlier language change leaves
    // the headers alone.
    if (m_nameColumn >= 0)
        SetHeaderText(m_nameColumn, Text("IDC_STATIC_NAME"));
    if (m_addressColumn >= 0)
        SetHeaderText(m_addressColumn, Text("COL_WEBSITE"));
}

void CWebSitesListCtrl::Fill(CNetworks& list, bool copy)
{
    InitControl();
    // The rows go first: after an earlier copying Fill they point at the entries that
    // m_own.clear() destroys.
    DeleteAllItems();
    m_own.clear();
    m_copyMode = copy;
    m_changed = false;
    for (const std::unique_ptr<CNetwork>& entry : list) {
        if (!entry)
            continue;
        if (copy) {
            auto site = std::make_unique<CNetwork>(*entry);
            CNetwork* kept = site.get();
            m_own.push_back(std::move(site));
            AddSiteItem(kept);
        } else {
            AddSiteItem(entry.get());
        }
    }
    SetSortColumn(0);
    SetSortAscending(true, true);
    Resort();
    // Selected after the sort, so the selection lands on the row shown at the top.
    if (GetItemCount() > 0)
        SelectRow(0);
    const bool filled = GetItemCount() > 0;
    for (const int column : {m_nameColumn, m_addressColumn})
        SetColumnWidth(column, filled ? lists::LVSCW_AUTOSIZE : lists::LVSCW_AUTOSIZE_USEHEADER);
}

void CWebSitesListCtrl::SetRowIcon(int row, const CNetwork& entry)
{
    int image = m_defaultImage;
    if (!entry.m_favIcon.isEmpty()) {
        // Only the file name counts: a name from the file never reaches outside the folder.
        const QString path = streams::StreamSettings().GetImageFolder(6) + u'/' + QFileInfo(entry.m_favIcon).fileName();
        const int loaded = AddImageFile(path);
        // A negative answer from AddImageFile is no usable picture number; the row then takes
        // image 0.
        image = loaded >= 0 ? loaded : 0;
    }
    SetItemImage(row, image);
}

int CWebSitesListCtrl::AddSiteItem(CNetwork* entry)
{
    const int row = AddItem(m_defaultImage);
    if (row < 0)
        return row;
    SetRowIcon(row, *entry);
    SetItem(row, entry);
    return row;
}

// Serves new rows and edited ones alike: it rewrites both texts and the pointer, but leaves the
// icon as it is.
void CWebSitesListCtrl::SetItem(int row, CNetwork* entry)
{
    SetCellText(row, m_nameColumn, entry->m_name);
    SetCellText(row, m_addressColumn, entry->m_url);
    SetItemUserData(row, entry, false);
}

int CWebSitesListCtrl::AddNew(const QString& name, const QString& address)
{
    auto site = std::make_unique<CNetwork>(name, address, 1);
    CNetwork* kept = site.get();
    m_own.push_back(std::move(site));
    m_changed = true;
    return AddSiteItem(kept);
}

// Any row outside the list gives null, so callers can pass on a selection result of -1 without
// testing it first.
CNetwork* CWebSitesListCtrl::GetEntry(int row) const
{
    return row < 0 || row >= GetItemCount() ? nullptr : static_cast<CNetwork*>(GetItemUserData(row));
}

void CWebSitesListCtrl::SelectRow(int row)
{
    if (CUIODListTreeView* rows = GetTreeView(); rows && rows->selectionModel())
        rows->selectionModel()->clearSelection();
    SelectItem(row);
}

bool CWebSitesListCtrl::HasEntry(const CNetwork* entry) const
{
    // Only pointers are compared and none is followed, so the entry asked about may already be
    // gone, as can happen in CWebsitesDlg::FaviconFetched.
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetEntry(row) == entry)
            return true;
    return false;
}

CNetwork* CWebSitesListCtrl::GetSelectedItemData() const
{
    return GetEntry(GetNextSelectedItem(-1));
}

bool CWebSitesListCtrl::DeleteSelected(bool removeRow)
{
    const int row = GetNextSelectedItem(-1);
    const CNetwork* selected = GetEntry(row);
    if (!selected)
        return false;
    const QString name = selected->m_name;
    const QString url = selected->m_url;
    for (auto it = m_own.begin(); it != m_own.end(); ++it) {
        if ((*it)->m_name == name && (*it)->m_url == url) {
            // The row goes before the erase, because its user data points at the entry being
            // destroyed. Without removeRow the row is left to the caller.
            if (removeRow)
                DeleteItem(row);
            m_own.erase(it);
            m_changed = true;
            break;
        }
    }
    return true;
}

// More than a question: the entry itself is removed here, and a true answer leaves the row to the
// caller.
bool CWebSitesListCtrl::CanDeleteItem(int item)
{
    CNetwork* entry = GetEntry(item);
    if (!entry)
        return false;
    if (m_copyMode) {
        // DeleteSelected works on the selection, not on a row number, so the asked row has to be
        // selected first.
        SelectRow(item);
        return DeleteSelected(false);
    }
    // The settings' own list: the deletion is kept in the web-site file, not only until the program ends.
    CAppSettings& settings = streams::StreamSettings();
    // The row lets go of its pointer before the settings remove the entry it points at.
    SetItemUserData<CNetwork>(item, nullptr, false);
    settings.RemoveWebsite(entry, true);
    return true;
}

void CWebSitesListCtrl::OnItemActivate(int item)
{
    if (const CNetwork* entry = GetEntry(item))
        if (const win::HWND frame = GetMainWindowHwnd())
            win::PostMessage(frame, UM_OPEN_WEB_ADDRESS, 0, 0, entry->m_url);
}

bool CWebSitesListCtrl::OnCommand(int id)
{
    switch (id) {
    case ID_GO_TO_WEBSITE: GoToWebsite(); return true;
    case ID_PROPERTIES: EditProperties(); return true;
    default: return CBaseListCtrl::OnCommand(id);
    }
}

void CWebSitesListCtrl::ShowContextMenu(int item, int column, const QPoint& global)
{
    // The dialog's copies are edited by its own buttons.
    if (m_copyMode || !GetEntry(item)) {
        CBaseListCtrl::ShowContextMenu(item, column, global);
        return;
    }
    // Both menu commands act on the selected row, so the clicked one must be selected before
    // either can run.
    SelectRow(item);
    QMenu menu(this);
    SetActionCommandId(menu.addAction(Text("ID_STATION_GO_WEBSITE")), win::UINT(ID_GO_TO_WEBSITE));
    SetActionCommandId(menu.addAction(Text("ID_PROPERTIES")), win::UINT(ID_PROPERTIES));
    if (const int command = TrackPopupMenu(menu, global))
        OnCommand(command);
}

// Posts the same message as OnItemActivate, but with 1 instead of 0 as its last number, which
// tells the two requests apart.
void CWebSitesListCtrl::GoToWebsite()
{
    if (const CNetwork* entry = GetSelectedItemData())
        if (const win::HWND frame = GetMainWindowHwnd())
            win::PostMessage(frame, UM_OPEN_WEB_ADDRESS, 0, 1, entry->m_url);
}

void CWebSitesListCtrl::EditProperties()
{
    const int row = GetNextSelectedItem(-1);
    CNetwork* entry = GetEntry(row);
    if (!entry)
        return;
    CWebSiteDlg dialog(this);
    dialog.m_name = entry->m_name;
    dialog.m_address = entry->m_url;
    // Events go on while the dialog is open, so the row may have gone or hold another entry by
    // now; the edit is then dropped.
    if (dialog.exec() != QDialog::Accepted || GetEntry(row) != entry)
        return;
    entry->m_name = dialog.m_name;
    entry->m_url = dialog.m_address;
    SetItem(row, entry);
    if (m_tree)
        win::PostMessage(m_tree, UM_REFRESH_NODE, kWebSitesNode, 0);
    streams::StreamSettings().SaveWebsites();
}

// Ends the life of the copies: m_own is emptied even when writing fails, while the rows keep their
// pointers. Call it when the list is finished with, or before another Fill.
bool CWebSitesListCtrl::SaveIfModified()
{
    if (!m_changed)
        return false;
    CAppSettings& settings = streams::StreamSettings();
    const bool saved = m_own.SaveToFile(settings.GetWebsitesFilePath());
    m_own.clear();
    m_changed = false;
    return saved;
}
