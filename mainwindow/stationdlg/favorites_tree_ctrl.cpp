/*
 * Keeps a tree of favourites folders in step with the database and turns drops into calls for the
 * organiser. The user data tells the two kinds of node apart: null is the root, anything else is a
 * folder ID held in the pointer value. OnSelChanged, OnDropData, DeleteFolder and RenameFolder all
 * rest on this, so a folder must never be added with ID 0. Folder changes go to the database first
 * and reach the tree only when they succeed.
 */
#include "mainwindow/stationdlg/favorites_tree_ctrl.h"

#include <cstdint>

#include <QtCore/QMimeData>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "mainwindow/stationdlg/add_to_favs_dlg.h"
#include "stations/db_stations.h"
#include "stations/fav_folder.h"
#include "stations/fav_folders_record_set.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"

CFavoritesTreeCtrl::CFavoritesTreeCtrl(QWidget* parent)
    : CUITreeCtrl(true, parent)
{
}

// The pointer is a number in disguise and must not be dereferenced. AddFolderItem does the
// opposite conversion.
int CFavoritesTreeCtrl::FolderID(void* userData)
{
    return int(reinterpret_cast<std::intptr_t>(userData));
}

void CFavoritesTreeCtrl::InitControl()
{
    CUITreeCtrl::InitControl();
    // Must precede Populate, which gives this image to the root item.
    m_folderImage = AddIconResource(238);
    Populate();
}

// Rebuilds everything from the database, so it can be called again: the old items are deleted from
// the top until no root is left.
void CFavoritesTreeCtrl::Populate()
{
    while (HTREEITEM item = GetRootItem())
        DeleteItem(item);
    CWaitCursor wait;
    QList<CFavFolder> folders;
    CDBStations().GetFavFolders(folders, true);
    m_root = InsertItem(TVI_ROOT, GetLangManager().GetString(QStringLiteral("L_TITLE_FAVORITES")), nullptr, TVI_LAST,
                        m_folderImage, m_folderImage, !folders.isEmpty());
    for (const CFavFolder& folder : folders)
        AddFolderItem(folder.m_name, int(folder.m_favID));
    Expand(m_root, 2);
}

// TVI_SORT places the folder by name among its siblings, so a new folder lands in order without a
// refill.
HTREEITEM CFavoritesTreeCtrl::AddFolderItem(const QString& name, int folderID)
{
    return InsertItem(m_root, name, reinterpret_cast<void*>(std::intptr_t(folderID)), TVI_SORT);
}

void CFavoritesTreeCtrl::OnSelChanged(HTREEITEM item, void* userData)
{
    CUITreeCtrl::OnSelChanged(item, userData);
    // The root reports an empty name instead of its translated label, which must not be taken for
    // a folder's name.
    if (m_onSelect)
        m_onSelect(userData ? GetItemText(item) : QString());
}

// For "{12|Jazz|}{15|Rock|}" the first group is "12|Jazz|", which gives "12"; reading goes on at
// the next brace and gives "15". A group without an ID is skipped. Reading stops at a missing
// closing brace or at other text between groups, and the IDs found so far are returned.
QStringList CFavoritesTreeCtrl::ParseDroppedStations(const QString& text)
{
    QStringList ids;
    qsizetype at = 0;
    while (at < text.size() && text[at] == u'{') {
        const qsizetype end = text.indexOf(u'}', at);
        if (end < 0)
            break;
        const QString group = text.mid(at + 1, end - at - 1);
        const QString id = group.section(u'|', 0, 0);
        if (!id.isEmpty())
            ids << id;
        at = end + 1;
        // Skips further closing braces, so that a doubled "}}" does not end the reading early.
        while (at < text.size() && text[at] == u'}')
            ++at;
    }
    return ids;
}

bool CFavoritesTreeCtrl::OnDragOverData(CDD_OleDropTargetInfo& info)
{
    if (!info.m_data)
        return true;
    // Opens the item under the pointer, so that folders inside a closed root can be reached during
    // a drag.
    if (info.m_item)
        Expand(info.m_item, 2);
    if (!info.m_data->hasText())
        return false;
    info.m_effect = (info.m_keys & dragdrop::MK_SHIFT) ? dragdrop::DROPEFFECT_MOVE : dragdrop::DROPEFFECT_COPY;
    return true;
}

// Refuses the drop when it is not on an item, has no text or yields no station ID; otherwise
// m_onDrop runs once for each ID, in the order of the text.
bool CFavoritesTreeCtrl::OnDropData(CDD_OleDropTargetInfo& info)
{
    if (!info.m_data || !info.m_data->hasText() || !info.m_item)
        return false;
    const QStringList ids = ParseDroppedStations(info.m_data->text());
    const QString folder = GetItemUserData(info.m_item) ? GetItemText(info.m_item) : QString();
    for (const QString& id : ids)
        if (m_onDrop)
            m_onDrop(folder, id);
    return !ids.isEmpty();
}

bool CFavoritesTreeCtrl::NewFolder()
{
    QString name;
    const int id = CAddToFavsDlg::AskNewFolder(this, name);
    // 0 means that no folder was made, so the tree stays as it is.
    if (id == 0)
        return false;
    AddFolderItem(name, id);
    return true;
}

bool CFavoritesTreeCtrl::DeleteFolder()
{
    HTREEITEM item = GetSelectedItem();
    // The root has null data and can be neither deleted nor renamed.
    if (!item || !GetItemUserData(item))
        return false;
    const QString name = GetItemText(item);
    const QString question =
        FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_DELETE_FAV_FOLDER")), {name});
    // No and Cancel both leave the folder alone.
    if (AskUser(QString(), question, EQuestionButtons::YesNoCancel) != kAnswerYes)
        return false;
    // The folder's stations keep their Favorite value.
    if (!CFavFoldersRecordSet().DeleteFolder(quint32(FolderID(GetItemUserData(item)))))
        return false;
    DeleteItem(item);
    return true;
}

bool CFavoritesTreeCtrl::RenameFolder()
{
    HTREEITEM item = GetSelectedItem();
    if (!item || !GetItemUserData(item))
        return false;
    CRenameFolderDlg dialog(this);
    dialog.m_name = GetItemText(item);
    // The dialog writes the new name into m_name, so the old one, by which the record set finds
    // the folder, is saved before it opens.
    const QString old = dialog.m_name;
    if (dialog.exec() != QDialog::Accepted || dialog.m_name.trimmed().isEmpty())
        return false;
    if (!CFavFoldersRecordSet().RenameFolder(old, dialog.m_name.trimmed()))
        return false;
    SetItemText(item, dialog.m_name.trimmed());
    return true;
}
