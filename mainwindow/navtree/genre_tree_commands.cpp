// The navigation tree's answers to the person: selection, context menus, commands, keys and drops.
#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include "core/lang/lang_manager.h"
#include "core/text/printf_text.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/navtree/search_item.h"
#include "mainwindow/stationdlg/stations_properties_dlg.h"
#include "mainwindow/stationdlg/tv_station_new_dlg.h"
#include "stations/db_stations.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station_tree_queries.h"
#include "stations/tv_station.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_functions.h"

using namespace navtree;

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The tree's context menus, made once per process. Commands that would do nothing here are not offered.
void RegisterTreeMenus()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using Item = CMenuResourceItem;
    const Item random(ID_PLAY_RANDOM, "Play Random Station", "ID_PLAY_RANDOM_STATION");
    const std::vector<Item> rename = {Item(ID_RENAME_TREE_ITEM, "Rename...", "ID_RENAME_TREE_ITEM"), Item(), random};
    for (int menu : {kMenuRegion, kMenuNetwork, kMenuCountry})
        RegisterMenuResource(menu, {Item(0, "Tree", "", rename)});
    // Genre nodes get no rename entry, because RenameNode handles only regions, networks and
    // countries, and OnCommand ignores the command for other kinds.
    RegisterMenuResource(kMenuGenre, {Item(0, "Tree", "", {random})});
    RegisterMenuResource(kMenuRefresh, {Item(0, "Tree", "", {Item(ID_REFRESH, "Refresh", "ID_REFRESH")})});
    RegisterMenuResource(kMenuDspPlugin, {Item(0, "Tree", "",
                                               {Item(ID_PLUGIN_OPEN, "Start", "ID_PLUGIN_OPEN"),
                                                Item(ID_PLUGIN_CLOSE, "Stop", "ID_PLUGIN_CLOSE"), Item(),
                                                Item(ID_PLUGIN_CONFIGURE, "Configure...", "ID_PLUGIN_CONFIGURE")})});
    RegisterMenuResource(kMenuFavorites,
                         {Item(0, "Tree", "", {Item(ID_FAVS_NEW_FOLDER, "New Folder...", "ID_FAVS_NEW_FOLDER")})});
    RegisterMenuResource(kMenuFavFolder,
                         {Item(0, "Tree", "",
                               {Item(ID_FAVS_RENAME_FOLDER, "Rename Folder...", "ID_FAVS_RENAME_FOLDER"), Item(),
                                Item(ID_DELETE_FAV_FOLDER, "Delete", "ID_DELETE_FAV_FOLDER")})});
    RegisterMenuResource(kMenuHistory,
                         {Item(0, "Tree", "", {Item(ID_HISTORY_CLEAR, "Clear History", "ID_HISTORY_CLEAR")})});
    RegisterMenuResource(kMenuRecordingFolder,
                         {Item(0, "Tree", "", {Item(ID_ADD_TO_PLAYLIST, "Add To Playlist", "ID_ADD_TO_PLAYLIST")})});
    RegisterMenuResource(kMenuWebSites, {Item(0, "Tree", "",
                                              {Item(ID_NEW_WEBSITE, "New Website...", "ID_NEW_WEBSITE"),
                                               Item(ID_EDIT_WEBSITE, "Edit...", "ID_EDIT_WEBSITE")})});
    // One list serves two menus, so the TV node and the country and genre nodes below it offer the
    // same two commands.
    const std::vector<Item> tv = {Item(ID_TVSTATION_ADDNEW, "Add New...", "ID_TVSTATION_ADDNEW"), Item(),
                                  Item(ID_REFRESH, "Refresh", "ID_REFRESH")};
    RegisterMenuResource(kMenuTV, {Item(0, "Tree", "", tv)});
    RegisterMenuResource(kMenuTVStations, {Item(0, "Tree", "", tv)});
    RegisterMenuResource(kMenuKeywords,
                         {Item(0, "Tree", "", {Item(ID_KEYWORDS_REFRESH, "Refresh", "ID_KEYWORDS_REFRESH")})});
    // This is the menu GetItemMenuId falls back to. OnCommand then looks at the node's kind to
    // tell which properties to edit.
    RegisterMenuResource(kMenuProperties,
                         {Item(0, "Tree", "",
                               {Item(ID_STATIONS_PROPERTIES, "Properties", "ID_STATIONS_PROPERTIES")})});
}

} // namespace

// Maps a node's kind to the menu registered for it. Web site nodes carry their site's menu id as
// kind and match no case here, so they end in the default and get the Properties menu, as do saved
// searches and nodes without data, whose kind is 0.
int CGenreTreeCtrl::GetItemMenuId(int kind)
{
    switch (kind) {
    case kKindRegion: return kMenuRegion;
    case kKindNetwork: return kMenuNetwork;
    case kKindCountry: return kMenuCountry;
    case kKindGenre: return kMenuGenre;
    case kKindRecordingsByFolder:
    case kKindPresets:
    case kKindWinampDsp:
    case kKindWinampVis: return kMenuRefresh;
    case kKindDspPlugin:
    case kKindVisPlugin: return kMenuDspPlugin;
    case kKindFavorites: return kMenuFavorites;
    case kKindFavFolder: return kMenuFavFolder;
    case kKindHistory: return kMenuHistory;
    case kKindRecordingFolder: return kMenuRecordingFolder;
    case kKindWebSites: return kMenuWebSites;
    case kKindTV: return kMenuTV;
    case kKindTVCountry:
    case kKindTVGenreCountry:
    case kKindTVGenre: return kMenuTVStations;
    case kKindKeywords: return kMenuKeywords;
    default: return kMenuProperties;
    }
}

// The base shows the menu: the node's items are set as it comes up.
void CGenreTreeCtrl::ShowContextMenu(HTREEITEM item, const QPoint& global)
{
    // Registration comes first, because SetContextMenu names the menu by its id alone.
    RegisterTreeMenus();
    SetContextMenu(GetItemMenuId(GetNodeKind(item)), this);
    // A non-null m_menuItem means that a menu is awaited for this node. The filter sits on the
    // application because the menu widget is not known here before the base shows it, and it is
    // taken off again at once, since it sees the events of the whole program.
    m_menuItem = item;
    qApp->installEventFilter(this);
    CUITreeCtrl::ShowContextMenu(item, global);
    qApp->removeEventFilter(this);
    // The filter has already cleared this if a menu came up. The reset covers the case where none
    // did, so a stale node pointer is not kept.
    m_menuItem = nullptr;
}

bool CGenreTreeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before the menu handles its own Show event, so the entries are set
    // before they can be seen. Clearing m_menuItem makes this work once per context menu: a
    // submenu opened later is left alone.
    if (m_menuItem && event->type() == QEvent::Show) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            InitMenuPopup(*menu, m_menuItem);
            m_menuItem = nullptr;
        }
    }
    // The event is passed on in either case, so adjusting the menu does not swallow its Show
    // event.
    return CUITreeCtrl::eventFilter(watched, event);
}

void CGenreTreeCtrl::InitMenuPopup(QMenu& menu, HTREEITEM item)
{
    // Only the plug-in menu holds the Start command. Its absence marks any other menu, which is
    // left as registered.
    QAction* start = FindMenuCommand(menu, ID_PLUGIN_OPEN);
    if (!start || !item)
        return;
    menu.setDefaultAction(start);
    // Start and the other two entries exclude each other: for the current plug-in Stop and
    // Configure are enabled and Start is not, for another plug-in it is the reverse.
    const bool running = IsCurrentPlugin(item);
    start->setEnabled(!running);
    for (const int id : {ID_PLUGIN_CLOSE, ID_PLUGIN_CONFIGURE}) {
        if (QAction* action = FindMenuCommand(menu, id))
            action->setEnabled(running);
    }
}

// Asks the parent window to show the view for a node's kind and text. With post the call returns
// before the parent has acted, without it the parent has finished on return. Callers that depend
// on the parent's work being done must pass false. Without a parent window nothing happens.
void CGenreTreeCtrl::ShowView(const QString& text, int kind, bool post)
{
    const win::HWND parent = HwndOf(parentWidget());
    if (!parent)
        return;
    // The text travels as the message's own copy: a later selection cannot change what this one asked for.
    if (post)
        win::PostMessage(parent, UM_SHOW_VIEW, 0, win::LPARAM(kind), text);
    else
        win::SendMessage(parent, UM_SHOW_VIEW, 0, win::LPARAM(kind), text);
}

// Turns the selected node into the text and kind that the parent window needs. The label alone is
// often not enough, so it is translated back to a key, joined with the parent's label or replaced
// by the search's own text, depending on the kind. A null item is ignored and leaves m_text as it
// was.
void CGenreTreeCtrl::OnSelChanged(HTREEITEM item, void*)
{
    if (!item)
        return;
    const int kind = GetNodeKind(item);
    m_text = item->text;
    CLangManager& lang = GetLangManager();
    switch (kind) {
    case kKindRegion:
    case kKindRegions:
        // The main panel gets the region's key, not its translated name.
        m_text = lang.FindRegionKey(item->text);
        break;
    // Country labels are in the current language too, so they are turned back into the key that
    // the catalogue uses.
    case kKindCountry: m_text = lang.FindCountryKey(item->text); break;
    case kKindTVGenreCountry:
    case kKindTVState:
        // The same country or state name needs its parent to be understood, so both labels travel
        // together. A country node "Canada" below the genre "News" gives "Canada|News".
        if (HTREEITEM parent = GetParentItem(item))
            m_text += QLatin1Char('|') + parent->text;
        break;
    case kKindDspPlugin:
        // The panel gives it to the current stream; the node is the started one once it is current.
        ShowView(m_text, kind, false);
        // This test needs the message above to have been sent and not posted: IsCurrentPlugin asks
        // the plug-in host, which a posted message would not have changed yet.
        if (IsCurrentPlugin(item))
            m_startedDsp = item;
        // The focus is put back on the tree after the parent has handled the message.
        setFocus();
        return;
    case kKindSavedSearch: {
        const CTreeItemData* data = GetNodeData(item);
        // The panel gets the whole search in text form, while the label holds only its name. A
        // node without a search sends an empty text.
        ShowView(data && data->m_search ? data->m_search->ToText() : QString(), kind, false);
        return;
    }
    default: break;
    }
    ShowView(m_text, kind, true);
}

void CGenreTreeCtrl::OnItemActivate(HTREEITEM item)
{
    if (!item)
        return;
    // The selection's work is repeated on purpose: activating a node that is already selected
    // brings its view up again.
    OnSelChanged(item, GetItemUserData(item));
    if (IsWebSiteKind(GetNodeKind(item)))
        OpenWebSite(item);
}

void CGenreTreeCtrl::OpenWebSite(HTREEITEM item)
{
    // FillWebSites stores the site's menu id as the node's kind, so that number leads back to the
    // settings entry. The label is not used, as two sites may share a name.
    const int menuId = GetNodeKind(item);
    for (const std::unique_ptr<CNetwork>& site : Settings().GetNetworks()) {
        if (!site || int(site->m_menuId) != menuId)
            continue;
        // Addresses from the site list go to the browser only as http(s): never a program or a local file.
        if (ClassifyShellOpen(site->m_url).kind == EShellOpenKind::WebAddress)
            ShellOpenEx(site->m_url);
        // The search ends at the first site with this id, whether or not its address was opened.
        return;
    }
}

win::LRESULT CGenreTreeCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    // The command id is the low 16 bits of wParam. A command that OnCommand does not know, or that
    // has no node to act on, goes on to the base class.
    case win::WM_COMMAND: return OnCommand(int(msg.wParam & 0xFFFF)) ? 0 : CUITreeCtrl::WindowProc(msg);
    case UM_SETTINGS_CHANGED:
        CreateFonts();
        return 0;
    case UM_REFRESH_NODE:
        // Only the TV and Web Sites branches can be refreshed through this message. Other kinds
        // are accepted and ignored.
        if (msg.wParam == win::WPARAM(kKindTV))
            RefreshNode(nullptr, kKindTV);
        else if (msg.wParam == win::WPARAM(kKindWebSites))
            RefreshWebSites();
        return 0;
    case UM_STARTUP_FINISHED:
        // Favorites is selected only when lParam is 0. Any other value leaves the selection as it
        // is.
        if (msg.lParam == 0)
            SelectFavorites();
        return 0;
    default: return CUITreeCtrl::WindowProc(msg);
    }
}

// Runs a menu command on the node it is meant for. True means the command is known here, even if
// the node's kind does not fit and nothing was done, so such a command does not reach the base
// class. False is left for unknown commands and for a missing node.
bool CGenreTreeCtrl::OnCommand(int commandId)
{
    // This command and the next are handled before the node is looked up, so they work without
    // one.
    if (commandId == ID_REBUILD_TREE) {
        Rebuild();
        return true;
    }
    if (commandId == ID_KEYWORDS_REFRESH) {
        RefreshNode(GetFixedNode(kKindKeywords), kKindKeywords);
        return true;
    }
    HTREEITEM item = GetCommandItem();
    if (!item)
        return false;
    const int kind = GetNodeKind(item);
    switch (commandId) {
    // No kind is tested: PlayRandomStation has a category for nodes it does not know.
    case ID_PLAY_RANDOM: PlayRandomStation(item); return true;
    case ID_RENAME_TREE_ITEM:
        if (kind == kKindRegion || kind == kKindNetwork || kind == kKindCountry)
            RenameNode(item);
        return true;
    case ID_FAVS_NEW_FOLDER:
        if (kind == kKindFavorites)
            NewFavoriteFolder(item);
        return true;
    case ID_FAVS_RENAME_FOLDER:
        if (kind == kKindFavFolder)
            RenameFavoriteFolder(item);
        return true;
    // DeleteFavoriteFolder tests the kind itself.
    case ID_DELETE_FAV_FOLDER: DeleteFavoriteFolder(item); return true;
    case ID_HISTORY_CLEAR:
        if (kind == kKindHistory)
            ClearHistory(item);
        return true;
    case ID_ADD_TO_PLAYLIST:
        if (kind == kKindRecordingFolder)
            AddRecordingsToPlaylist(item);
        return true;
    case ID_PLUGIN_OPEN:
    case ID_PLUGIN_CLOSE:
    case ID_PLUGIN_CONFIGURE:
        if (kind == kKindDspPlugin || kind == kKindVisPlugin)
            PluginCommand(item, commandId);
        return true;
    case ID_REFRESH: RefreshItem(item); return true;
    case ID_NEW_WEBSITE:
        if (kind == kKindWebSites)
            NewWebSite(item, QString());
        return true;
    case ID_EDIT_WEBSITE:
        if (kind == kKindWebSites)
            EditWebSites();
        return true;
    case ID_TVSTATION_ADDNEW:
        if (kind == kKindTV || kind == kKindTVCountry || kind == kKindTVGenreCountry || kind == kKindTVGenre)
            AddNewTVStation(item);
        return true;
    case ID_STATIONS_PROPERTIES:
        // One command has three targets: the saved search, the web site, or for any other node the
        // folder of the databases.
        if (kind == kKindSavedSearch)
            EditSavedSearch(item);
        else if (IsWebSiteKind(kind))
            EditWebSite(item);
        else
            EditDatabaseLocation();
        return true;
    default: return false;
    }
}

// Reads a node's children again. A node that has not been read yet is left alone, since its next
// expansion reads it anyway. Radio Stations is excluded because Rebuild places its children and
// FillChildren could not bring them back. A null item stands for the command's node.
void CGenreTreeCtrl::RefreshItem(HTREEITEM item)
{
    if (!item)
        item = GetCommandItem();
    CTreeItemData* data = GetNodeData(item);
    if (!data || !data->m_filled || item == GetFixedNode(kKindRadioStations))
        return;
    // What the node read is read again.
    ClearChildren(item);
    // The button is set again after the children are gone, so the node can still be opened if the
    // read brings none.
    item->hasChildrenButton = true;
    // FillChildren gives 0 for success. After a failure the node stays unfilled, and OnItemExpand
    // tries the read again.
    data->m_filled = FillChildren(item) == 0;
    Expand(item, tree::TVE_EXPAND);
}

// Here text is both the proposal shown and the result. It changes only when the dialog is
// accepted, and it is then trimmed, so an entry of blanks comes back empty. Callers therefore test
// for an empty text as well as for false.
bool CGenreTreeCtrl::AskText(const QString& caption, const QString& label, QString& text)
{
    CFolderDlg dlg(this);
    dlg.m_title = caption;
    dlg.m_prompt = label;
    dlg.m_name = text;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.m_name.trimmed();
    return true;
}

// Callers compare the answer with kAnswerYes, so No and Cancel both mean that nothing is done.
int CGenreTreeCtrl::Ask(const QString& text, bool withCancel)
{
    return AskUser(QString(), text, withCancel ? EQuestionButtons::YesNoCancel : EQuestionButtons::YesNo);
}

void CGenreTreeCtrl::ShowMessage(const QString& text)
{
    ShowUserMessageBox(QString(), text, EMessageBoxIcon::Information);
}

// Asks the parent window for a random station that fits the node. The category says how the text
// is to be read. Region and country labels are turned back into keys, while genre and network
// labels are sent as they stand. Other kinds use the category for all stations.
void CGenreTreeCtrl::PlayRandomStation(HTREEITEM item)
{
    int category = kRandomAll;
    QString text = item->text;
    switch (GetNodeKind(item)) {
    case kKindRegion:
        category = kRandomRegion;
        text = GetLangManager().FindRegionKey(item->text);
        break;
    case kKindGenre: category = kRandomGenre; break;
    case kKindFavorites: category = kRandomFavorites; break;
    case kKindNetwork: category = kRandomNetwork; break;
    case kKindCountry:
        category = kRandomCountry;
        text = GetLangManager().FindCountryKey(item->text);
        break;
    default: break;
    }
    if (const win::HWND parent = HwndOf(parentWidget()))
        win::PostMessage(parent, UM_RANDOM_STATION, win::WPARAM(category), 0, text);
}

// Renames a region, network or country in the catalogue and then in the tree. An empty or
// unchanged name ends the method before the database is touched.
void CGenreTreeCtrl::RenameNode(HTREEITEM item)
{
    const int kind = GetNodeKind(item);
    QString text = item->text;
    if (!AskText(Text(kKeyRename), QString(), text) || text.isEmpty() || text == item->text)
        return;
    CLangManager& lang = GetLangManager();
    // The catalogue holds region and country keys; the label is the current language's name.
    QString old = item->text;
    // Network is the starting case: its label is the stored name, so it needs no key lookup. The
    // branches below replace column, old name and error context together.
    CStationTreeQueries::EColumn column = CStationTreeQueries::EColumn::Network;
    QString context = QString::fromLatin1(kRenameNetworkFailed);
    if (kind == kKindRegion) {
        old = lang.FindRegionKey(item->text);
        column = CStationTreeQueries::EColumn::Region;
        context = QString::fromLatin1(kRenameRegionFailed);
    } else if (kind == kKindCountry) {
        old = lang.FindCountryKey(item->text);
        column = CStationTreeQueries::EColumn::Country;
        context = QString::fromLatin1(kRenameCountryFailed);
    }
    if (!CStationTreeQueries::RenameColumn(column, old, text, context))
        return;
    // The label follows only once the catalogue has taken the new name, so a failed rename leaves
    // the tree in step with the data.
    SetItemText(item, text);
    m_text = text;
    ShowView(text, kind, false);
}

// Asks for a folder name until it is free, then stores the folder and shows it. Cancel or an empty
// name ends the loop without a change.
void CGenreTreeCtrl::NewFavoriteFolder(HTREEITEM favorites)
{
    QString name;
    for (;;) {
        if (!AskText(Text(kKeyNewFolder), QString(), name) || name.isEmpty())
            return;
        CFavFoldersRecordSet set;
        // An id of 0 means that no folder has this name. For a name in use the loop starts over,
        // and the typed name is still in the field to be changed.
        if (set.GetFolderID(name, true) != 0) {
            ShowMessage(Text(kKeyFolderExists));
            continue;
        }
        if (!set.AddFolder(name))
            return;
        break;
    }
    const CTreeItemData* data = GetNodeData(favorites);
    // If the folders were already read, the new one is inserted directly. Otherwise the expansion
    // reads them from the database, new folder included, and an insert here as well would show it
    // twice.
    if (data && data->m_filled)
        InsertNode(favorites, name, kKindFavFolder, TVI_SORT);
    else
        Expand(favorites, tree::TVE_EXPAND);
}

void CGenreTreeCtrl::RenameFavoriteFolder(HTREEITEM item)
{
    QString name = item->text;
    if (!AskText(Text(kKeyRename), QString(), name) || name.isEmpty() || name == item->text)
        return;
    CFavFoldersRecordSet set;
    // The database comes first: if it refuses the name, the label keeps the old one.
    if (set.RenameFolder(item->text, name))
        SetItemText(item, name);
}

void CGenreTreeCtrl::DeleteFavoriteFolder(HTREEITEM item)
{
    if (Ask(Text(kKeyDeleteItem), true) != kAnswerYes || GetNodeKind(item) != kKindFavFolder)
        return;
    CFavFoldersRecordSet set;
    // The node knows only the folder's name, but deleting needs its id, so the folders are read
    // and searched by label.
    QList<CFavFolder> folders;
    if (!set.GetFolders(folders, true))
        return;
    for (const CFavFolder& folder : folders) {
        // Upper and lower case count as equal here: the label "Jazz" finds a folder stored as
        // "jazz". The first match ends the search.
        if (folder.m_name.compare(item->text, Qt::CaseInsensitive) != 0)
            continue;
        CDBStations db;
        // The node is removed only after the database has deleted the folder.
        if (db.DeleteFavFolder(folder.m_favID))
            CUITreeCtrl::DeleteItem(item);
        return;
    }
}

void CGenreTreeCtrl::ClearHistory(HTREEITEM)
{
    // The history of every station is gone for good: asked first, as the frame's own command asks.
    if (Ask(Text(kKeyClearHistory), false) != kAnswerYes)
        return;
    if (CStationTreeQueries::ClearHistory())
        ShowView(QString(), kKindHistory, false);
}

// Sends the files of one recording folder to the parent, one message per file. The folder is the
// recording path joined with the node's label, as FillRecordingFolders listed it. Subfolders are
// not entered, and a folder that is empty or gone sends nothing.
void CGenreTreeCtrl::AddRecordingsToPlaylist(HTREEITEM item)
{
    const QDir folder(QDir(Settings().GetText(kSettingRecordingPath)).filePath(item->text));
    const win::HWND parent = HwndOf(parentWidget());
    if (!parent)
        return;
    // Each message is handled before the next is sent, so the files arrive in name order.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name))
        win::SendMessage(parent, UM_ADD_TO_PLAYLIST, 0, 0, file.absoluteFilePath());
}

// Tells whether the node stands for the plug-in now in use. Only the host's plug-in of the same
// sort is looked at, and other kinds give false. For a file named "dsp_echo.dll" the base name is
// "dsp_echo", which must equal the label exactly.
bool CGenreTreeCtrl::IsCurrentPlugin(HTREEITEM item) const
{
    if (!m_pluginHost || !item)
        return false;
    const int kind = GetNodeKind(item);
    const winamp::AMPPlugin* current = nullptr;
    if (kind == kKindDspPlugin)
        current = m_pluginHost->GetDspPlugin();
    else if (kind == kKindVisPlugin)
        current = m_pluginHost->GetVisPlugin();
    // A node names its plug-in by the file's base name, as the lists show it.
    return current && QFileInfo(current->GetPath()).completeBaseName() == item->text;
}

// Starts, stops or configures the plug-in behind a node. The label is first turned back into a
// file path, and if no file is found none of the three commands goes on.
void CGenreTreeCtrl::PluginCommand(HTREEITEM item, int commandId)
{
    if (!m_pluginHost)
        return;
    const bool dsp = GetNodeKind(item) == kKindDspPlugin;
    const QString path = effects::CPluginHost::FindPluginFile(
        dsp ? m_pluginHost->FindDspPlugins(false) : m_pluginHost->FindVisPlugins(false), item->text);
    if (path.isEmpty())
        return;
    // Both start and stop go through this step, and stop passes an empty path. The outcome is
    // reported through m_pluginsChanged if it is set: an empty text for success, otherwise the
    // file, a blank line and the host's error.
    const auto select = [&](const QString& file) {
        const bool selected =
            dsp ? m_pluginHost->SelectDspPlugin(file, true) : m_pluginHost->SelectVisPlugin(file, true);
        if (m_pluginsChanged)
            m_pluginsChanged(selected ? QString() : file + QStringLiteral("\n\n") + m_pluginHost->GetError());
        return selected;
    };
    if (commandId == ID_PLUGIN_OPEN) {
        // Only DSP nodes are remembered in m_startedDsp, and only when the host took the plug-in.
        if (select(path) && dsp)
            m_startedDsp = item;
    } else if (commandId == ID_PLUGIN_CLOSE) {
        // Stopping acts only on the plug-in in use, so the command on another node does not switch
        // off the running one.
        if (IsCurrentPlugin(item)) {
            select(QString());
            if (dsp)
                m_startedDsp = nullptr;
        }
    } else if (commandId == ID_PLUGIN_CONFIGURE) {
        // This test also protects the calls below: when it passes, the host has a current plug-in
        // of this sort and the pointer is not null.
        if (!IsCurrentPlugin(item))
            return;
        if (dsp)
            m_pluginHost->GetDspPlugin()->Config();
        else
            m_pluginHost->GetVisPlugin()->Config();
    }
}

// Asks for name and address in two steps and adds the site only when both were given. A dropped
// address is proposed in both fields; from the menu both start empty.
void CGenreTreeCtrl::NewWebSite(HTREEITEM, const QString& dropped)
{
    QString name = dropped;
    QString address = dropped;
    if (!AskText(Text("ID_NEW_WEBSITE"), QStringLiteral("Name"), name) || name.isEmpty())
        return;
    if (!AskText(Text("ID_NEW_WEBSITE"), QStringLiteral("URL"), address) || address.isEmpty())
        return;
    if (!Settings().AddWebsite(name, address, true))
        return;
    HTREEITEM sites = GetFixedNode(kKindWebSites);
    // The list is read again in full, which also gives the new node the menu id that its commands
    // need.
    FillWebSites(sites);
    Expand(sites, tree::TVE_EXPAND);
    ShowView(QString(), kKindWebSites, true);
}

// Edits the site whose menu id is the node's kind. Both questions must be accepted before anything
// is written, so a cancel at the second one also drops the new name. If neither value changed,
// nothing is saved.
void CGenreTreeCtrl::EditWebSite(HTREEITEM item)
{
    for (const std::unique_ptr<CNetwork>& site : Settings().GetNetworks()) {
        if (!site || int(site->m_menuId) != GetNodeKind(item))
            continue;
        QString name = site->m_name;
        QString address = site->m_url;
        if (!AskText(Text("ID_STATIONS_PROPERTIES"), QStringLiteral("Name"), name) || name.isEmpty() ||
            !AskText(Text("ID_STATIONS_PROPERTIES"), QStringLiteral("URL"), address) || address.isEmpty())
            return;
        if (name == site->m_name && address == site->m_url)
            return;
        site->m_name = name;
        site->m_url = address;
        Settings().SaveWebsites();
        // Only the label is changed. The node keeps its kind, so it still leads to the same site.
        SetItemText(item, name);
        ShowView(QString(), kKindWebSites, true);
        return;
    }
}

void CGenreTreeCtrl::EditSavedSearch(HTREEITEM item)
{
    CTreeItemData* data = GetNodeData(item);
    if (!data || !data->m_search)
        return;
    // A separate dialog works on its own copy of the search, so a cancel leaves the stored one
    // untouched.
    CSearchDlg dialog(this);
    dialog.EditSavedSearch(*data->m_search);
    if (dialog.exec() != QDialog::Accepted)
        return;
    *data->m_search = dialog.GetSearch();
    // The assignment above wrote through the node's pointer into the search that the kept search
    // dialog handed out, so that dialog is the one to save the list.
    GetSearchDlg().SaveSavedSearches();
    SetItemText(item, data->m_search->m_text);
    ShowView(data->m_search->ToText(), kKindSavedSearch, false);
}

void CGenreTreeCtrl::EditWebSites()
{
    if (!EditWebSiteList())
        return;
    // The site list is loaded again before the nodes are rebuilt, because FillWebSites reads it
    // from the settings.
    Settings().LoadWebsites();
    RefreshWebSites();
    ShowView(QString(), kKindWebSites, true);
}

bool CGenreTreeCtrl::EditNewTVStation(CTVStation& station)
{
    CTVStationNewDlg dialog(this);
    // The dialog works on a copy. The caller's station changes only when the dialog is accepted.
    dialog.m_station = station;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    station = dialog.m_station;
    return true;
}

void CGenreTreeCtrl::AddNewTVStation(HTREEITEM item)
{
    CTVStation station;
    if (!EditNewTVStation(station))
        return;
    // The tree is touched only when the station was stored.
    if (CDBStations().AddTVStation(&station))
        InsertNewTVCountry(item, station.m_country);
}

void CGenreTreeCtrl::InsertNewTVCountry(HTREEITEM item, const QString& country)
{
    // m_tvCountries holds the nodes added by this method, by country. A second new station from
    // the same country therefore adds no second node, and a station without a country adds none.
    if (country.isEmpty() || m_tvCountries.count(country) != 0)
        return;
    const int flag = GetFlagImage(country);
    m_tvCountries[country] = InsertNode(item, country, kKindTVCountry, TVI_SORT, flag >= 0 ? flag : Icon(kIconTV));
}

bool CGenreTreeCtrl::EditDatabaseFolder(QString& folder)
{
    CStationsPropertiesDlg dialog(this);
    dialog.m_locationText = folder;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On cancel the caller's folder keeps its value.
    folder = dialog.m_locationText;
    return true;
}

// The new folder is used from the next start on; one that cannot be made or written would leave the program
// without its catalogue then, so it is refused now. The running program keeps the databases it opened.
void CGenreTreeCtrl::EditDatabaseLocation()
{
    QString folder = Settings().GetDatabasePath();
    if (!EditDatabaseFolder(folder) || folder.isEmpty())
        return;
    // Naming the file creates nothing yet: open does that, and Qt replaces the six X characters to
    // make the name unique.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("kv_probe_XXXXXX")));
    // The order matters: the folder must exist before the probe can be made in it. If mkpath
    // fails, open is not tried.
    if (!QDir().mkpath(folder) || !probe.open()) {
        ShowMessage(FormatPrintfText(Text(kKeyFolderNotUsable), {folder}));
        return;
    }
    // The probe has done its work. QTemporaryFile removes the file when the object goes out of
    // scope.
    probe.close();
    if (Ask(Text(kKeyChangeDatabaseLocation), true) != kAnswerYes)
        return;
    // Only the stored setting changes: the database table is built from it at the next start.
    Settings().SetText(kSettingDatebasePath, folder);
    Settings().Save();
    ShowMessage(Text(kKeyRestartRequired));
}

bool CGenreTreeCtrl::ConfirmDelete(HTREEITEM item)
{
    // The Delete key takes saved searches only; favourite folders go through their menu.
    if (GetNodeKind(item) == kKindSavedSearch)
        DeleteSavedSearch(item);
    // The answer is false even after a deletion, because DeleteSavedSearch has already removed the
    // node itself.
    return false;
}

void CGenreTreeCtrl::DeleteSavedSearch(HTREEITEM item)
{
    if (Ask(Text(kKeyDeleteItem), true) != kAnswerYes)
        return;
    // The node is deleted last: its record owns this data, so the pointer is no longer valid after
    // that.
    CTreeItemData* data = GetNodeData(item);
    GetSearchDlg().RemoveSavedSearch(data->m_search);
    GetSearchDlg().SaveSavedSearches();
    CUITreeCtrl::DeleteItem(item);
}

bool CGenreTreeCtrl::OnDragOverData(CDD_OleDropTargetInfo& info)
{
    const int kind = GetNodeKind(info.m_item);
    // Hovering over Favorites opens it, so that a drop can reach one of the folders inside.
    if (kind == kKindFavorites || kind == kKindWebSites)
        Expand(info.m_item, tree::TVE_EXPAND);
    return CUITreeCtrl::OnDragOverData(info);
}

// Sends one station to the stations list, or to the parent window when no list is set. The list of
// texts is folder first, then station id. The flag in wParam says that no folder is meant, so the
// receiver need not draw that from an empty name.
void CGenreTreeCtrl::SendFavorite(const QString& folder, bool noFolder, const QString& stationId)
{
    const win::HWND target = m_stationsList ? m_stationsList : HwndOf(parentWidget());
    if (target)
        win::SendMessage(target, UM_ADD_FAVORITE, noFolder ? kNoFolder : 0, 0,
                         QStringList{folder, stationId});
}

// Accepts addresses and files on Web Sites, and station records on Favorites or one of its
// folders. Other nodes refuse the drop.
bool CGenreTreeCtrl::OnDropData(CDD_OleDropTargetInfo& info)
{
    const int kind = GetNodeKind(info.m_item);
    if (kind == kKindWebSites) {
        // An address, else the first dropped file, offered as a new site's name and address.
        CCF_WebSite site;
        CCF_HDROP files;
        QString address;
        // The address format is tried first, and the file list is read only if that fails.
        if (GetClipboardFormatTable().ReadObject(info.m_data, &site, dragdrop::CF_INDEX_URL))
            address = site.GetText();
        else if (GetClipboardFormatTable().ReadObject(info.m_data, &files, dragdrop::CF_INDEX_HDROP))
            address = files.GetFile(0);
        if (address.isEmpty())
            return false;
        NewWebSite(info.m_item, address);
        // The drop counts as taken once there was an address, even if the person then cancels the
        // questions.
        return true;
    }
    if (kind != kKindFavorites && kind != kKindFavFolder)
        return false;
    CCF_Text text;
    if (!GetClipboardFormatTable().ReadObject(info.m_data, &text, dragdrop::CF_INDEX_TEXT))
        return false;
    // A run of "{ID|Country|Name|FirstURL|}" records, as the stations list writes them.
    const QString records = text.GetText();
    int sent = 0;
    qsizetype at = 0;
    // For "{12|DE|Alpha||}{40|FR|Beta||}" the first end is 14, the record between the braces gives
    // id 12, and reading goes on at 15, where the next brace opens id 40. Anything but an opening
    // brace, or a record without an end, stops the loop; stations already sent stay sent.
    while (at < records.size() && records.at(at) == QLatin1Char('{')) {
        const qsizetype end = records.indexOf(QLatin1Char('}'), at);
        if (end < 0)
            break;
        const QString record = records.mid(at + 1, end - at - 1);
        const QString id = record.section(QLatin1Char('|'), 0, 0);
        if (!id.isEmpty()) {
            // On Favorites itself the station goes in without a folder. On a folder node the label
            // names the folder.
            SendFavorite(kind == kKindFavorites ? QString() : info.m_item->text, kind == kKindFavorites, id);
            ++sent;
        }
        at = end + 1;
    }
    // Text without a usable record counts as a refused drop.
    return sent > 0;
}
