// The stations list towards the person and the other windows: activation, menus, commands, favourites, presets,
// logos, web sites and drag data.
#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "core/system/shell_open.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "core/text/printf_text.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "mainwindow/scheduling/schedule_list_dlg.h"
#include "mainwindow/stationdlg/add_to_favs_dlg.h"
#include "mainwindow/stationdlg/login_station_dlg.h"
#include "mainwindow/stationdlg/station_dialogs.h"
#include "mainwindow/stationdlg/tv_station_properties_dlg.h"
#include "mainwindow/stations/custom_tag_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/online_directory.h"
#include "stations/online_database_thread.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "platform/audio/audio_engine.h"
#include "stations/station.h"
#include "stations/station_extra_record_set.h"
#include "stations/station_extras.h"
#include "stations/station_id.h"
#include "stations/stations_record_set.h"
#include "stations/tv_station.h"
#include "stations/tv_stations_record_set.h"
#include "uiframework/controls/ftp_progress_dlg.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/qk_clipboard_data.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using namespace stationlist;

namespace {

} // namespace

// Registers the menus once per process, and later calls return at once. The flag has no lock, so
// the calls belong on one thread.
void CStationsListCtrl::RegisterMenus()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using Item = CMenuResourceItem;
    // ID_STATION_PLAY has to stay the first command: InitMenuPopup tells the menus apart by their
    // first command and runs InitStationMenu only for this one.
    RegisterMenuResource(kStationMenu, {Item(0, "Station", "",
                                             {Item(ID_STATION_PLAY, "Play Station", "ID_STATION_PLAY"), Item(),
                                              Item(ID_ADD_TO_FAVS, "Add To Favorites", "ID_ADD_TO_FAVS"),
                                              Item(ID_ADD_PRESET, "Add To Presets", "ID_ADD_PRESET"),
                                              Item(ID_STATION_STORE_FAV_ONLINE, "Store Favorite Online",
                                                   "ID_STATION_STORE_FAV_ONLINE"),
                                              Item(),
                                              Item(ID_STATION_GO_WEBSITE, "Go to Website", "ID_STATION_GO_WEBSITE"),
                                              Item(ID_STATION_CHECK_ONLINE, "Check For Updates",
                                                   "ID_STATION_CHECK_ONLINE"),
                                              Item(ID_STATION_ADD_LOGO, "Add Station Logo...", "ID_STATION_ADD_LOGO"),
                                              Item(ID_STATION_DEFAULT_LOGO, "Use Default Logo",
                                                   "ID_STATION_DEFAULT_LOGO"),
                                              Item(),
                                              Item(ID_SCHEDULE_STATION, "Schedule Station...", "ID_SCHEDULE_STATION"),
                                              Item(ID_STATION_EDIT_SCHEDULE, "Edit Schedules...",
                                                   "ID_STATION_EDIT_SCHEDULE"),
                                              Item(),
                                              Item(ID_STATION_AUTHENTICATE, "Authenticate...",
                                                   "ID_STATION_AUTHENTICATE"),
                                              Item(ID_S_ADDCUSTOMTAGFORMAT, "Add Custom Tag...",
                                                   "ID_S_ADDCUSTOMTAGFORMAT"),
                                              Item(),
                                              Item(ID_DELETE_STATION, "Delete Station", "ID_DELETE_STATION"),
                                              Item(ID_STATION_PROPERTIES, "Properties...", "ID_STATION_PROPERTIES")})});
    // ID_S_WATCHEXTERNALLY has to stay first for the same reason: InitMenuPopup finds the TV menu
    // by it and then greys out watching and deleting while the station plays.
    RegisterMenuResource(kTVMenu, {Item(0, "TV", "",
                                        {Item(ID_S_WATCHEXTERNALLY, "Watch Externally", "ID_S_WATCHEXTERNALLY"),
                                         Item(ID_STATION_GO_WEBSITE, "Go to Website", "ID_STATION_GO_WEBSITE"),
                                         Item(ID_ADD_TO_FAVS, "Add To Favorites", "ID_ADD_TO_FAVS"),
                                         Item(ID_STATION_ADD_LOGO, "Add Station Logo...", "ID_STATION_ADD_LOGO"),
                                         Item(),
                                         Item(ID_DELETE_STATION, "Delete Station", "ID_DELETE_STATION"),
                                         Item(ID_STATION_PROPERTIES, "Properties...", "ID_STATION_PROPERTIES")})});
    // InitMenuPopup has no branch for ID_DEVICE_RECORD, so this menu is shown as it is registered
    // here.
    RegisterMenuResource(kDeviceMenu, {Item(0, "Device", "",
                                            {Item(ID_DEVICE_RECORD, "Record", "ID_DEVICE_RECORD"),
                                             Item(ID_DEVICE_SCHEDULE, "Schedule...", "ID_DEVICE_SCHEDULE"),
                                             Item(ID_STATION_PROPERTIES, "Properties...", "ID_STATION_PROPERTIES")})});
    RegisterMenuResource(kStopPlayingMenu,
                         {Item(0, "Stream", "", {Item(ID_STOP_PLAYING, "Stop Playing", "ID_STOP_PLAYING")})});
}

namespace {

// A command the menu doesn't hold is skipped, so one list of IDs can serve menus that carry only
// some of them.
void Enable(QMenu& menu, int id, bool on)
{
    if (QAction* action = FindMenuCommand(menu, id))
        action->setEnabled(on);
}

// An empty text, such as a missing translation, leaves the registered caption in place instead of
// blanking the item.
void SetItemText(QMenu& menu, int id, const QString& text)
{
    if (QAction* action = FindMenuCommand(menu, id); action && !text.isEmpty())
        action->setText(text);
}

// Gives the ID of the first action that is no separator, or 0 when the menu has none.
int FirstCommand(const QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            return int(GetActionCommandId(action));
    }
    return 0;
}

void Tell(const QString& text)
{
    ShowUserMessageBox(QString(), text, EMessageBoxIcon::Information);
}

// Into the TV table for a TV station, else the radio table; the rows changed.
long StoreFavorite(CStation& station, bool askOnline)
{
    // The callers in this file take a result of 0 or less as a failure. The station is passed by
    // reference and may come back with a changed m_favorite, which AddToFavorites reads from its
    // copy.
    if (station.IsTVStation())
        return CTVStationsRecordSet().AddToFavorites(station, askOnline);
    return CStationsRecordSet().AddToFavorites(station, askOnline);
}

// Both an empty ID and the text "0" stand for a station without an ID of its own. Adding, storing
// online and pasting a logo address refuse such a station.
bool IsRealID(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String("0");
}

} // namespace

// ---- Messages

win::HWND CStationsListCtrl::MainPanel() const
{
    // A window set explicitly wins. Otherwise the parents are climbed and the nearest one that is
    // a message target is taken; the result is null when there is none.
    if (m_mainPanel)
        return m_mainPanel;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<win::CMessageTarget*>(w))
            return target->GetSafeHwnd();
    }
    return nullptr;
}

// Null while there is no application object or no frame yet, so callers test the handle or have
// another way to go on.
win::HWND CStationsListCtrl::MainFrame() const
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? frame->GetSafeHwnd() : nullptr;
}

// The message carries its own clone, because it is handled later, when the row's station may have
// been refilled or deleted. The shared pointer owns the clone and frees it with the last holder.
void CStationsListCtrl::PostToPanel(win::UINT message, const CStation& station, win::LPARAM lParam)
{
    std::shared_ptr<const CStation> copy(station.Clone());
    win::PostMessage(MainPanel(), message, 0, lParam, copy);
}

// The sending counterpart of PostToPanel: the panel has handled the message when this returns, so
// use it where the panel must have taken in a change before the caller goes on.
void CStationsListCtrl::SendToPanel(win::UINT message, const CStation& station, win::LPARAM lParam)
{
    std::shared_ptr<const CStation> copy(station.Clone());
    win::SendMessage(MainPanel(), message, 0, lParam, copy);
}

// Without a frame the notice is dropped, which the callers accept: their own change is already
// stored by then.
void CStationsListCtrl::PostToFrame(win::UINT message)
{
    if (win::HWND frame = MainFrame())
        win::PostMessage(frame, message, 0, 0);
}

win::LRESULT CStationsListCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    // The base handles the change first, so OnSettingsChanged works on a list base that already
    // knows the new settings.
    case app::UM_SETTINGS_CHANGED:
        CBaseListCtrl::WindowProc(msg);
        OnSettingsChanged();
        return 0;
    case UM_FOLDER_DROP:
        // The data has to be exactly two strings, the folder name and the station ID; anything
        // else is ignored. A drop on the favourites entry passes an empty name, which OnFolderDrop
        // reads as "no folder".
        if (const auto* values = std::any_cast<QStringList>(&msg.data); values && values->size() == 2)
            OnFolderDrop(msg.wParam == win::WPARAM(kDropOnFavorites) ? QString() : values->at(0), values->at(1));
        return 1;
    case dragdrop::UM_DD_BEGINDRAG: {
        // wParam points to row numbers ended by a negative one, so {3, 5, -1} means rows 3 and 5.
        // lParam points to the sender's QMimeData, which is filled in place and not kept.
        const auto* items = reinterpret_cast<const int*>(msg.wParam);
        auto* data = reinterpret_cast<QMimeData*>(msg.lParam);
        if (!items || !data)
            return 0;
        std::vector<int> rows;
        for (const int* item = items; *item >= 0; ++item)
            rows.push_back(*item);
        // Returning 0 names no drop effect: a selection without a single station, such as folder
        // rows alone, offers nothing to drag.
        if (!FillStationData(rows, *data))
            return 0;
        return dragdrop::DROPEFFECT_COPY | dragdrop::DROPEFFECT_MOVE;
    }
    case dragdrop::UM_DD_DROP: return 0; // nothing is dropped onto a station list
    default: return CBaseListCtrl::WindowProc(msg);
    }
}

// ---- Activation and selection

void CStationsListCtrl::OnItemActivate(int item)
{
    // Reached from the list base and from the double-click in eventFilter, so the row is checked
    // here for both.
    if (item < 0 || IsGroupRow(item))
        return;
    // A folder row carries kFolderMarker as its user data where other rows carry a station, so it
    // has to be recognised before GetStationAt is asked. The row ".." leads back to the top level,
    // which ShowFavoritesFolder takes as an empty name.
    if (!m_fixedStation && reinterpret_cast<std::uintptr_t>(GetItemUserData(item)) == kFolderMarker) {
        const QString text = GetItemText(item, 0);
        ShowFavoritesFolder(m_queryLimit, m_bitrateLimit, text == QLatin1String("..") ? QString() : text);
        return;
    }
    CStation* station = GetStationAt(item);
    if (!station)
        return;
    // PostPlayStation ignores device stations, so they are opened through a message of their own.
    if (station->IsDeviceStation())
        PostToPanel(PanelMsg::UM_OPEN_DEVICE_STATION, *station, 0);
    else
        PostPlayStation(*station, 0);
}

// The list base leaves double-clicks to its lists: a double-click on a row starts the station. Ctrl+Enter opens
// the properties instead of starting the station; the base posts Enter without its modifiers, so the key is
// taken here first.
bool CStationsListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers mouse events of a scrolling view to its viewport but key events to the view
    // itself, hence the two different objects compared here and below.
    if (event->type() == QEvent::MouseButtonDblClick && watched == GetTreeView()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = GetTreeView()->indexAt(mouse->position().toPoint());
        // Other buttons and clicks beside the rows fall through to the base. Returning true for a
        // handled one keeps the view from acting on the double-click as well.
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            OnItemActivate(index.row());
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == GetTreeView()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them
        // apart, so both are tested.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ControlModifier)) {
            OnCommand(ID_STATION_PROPERTIES);
            return true;
        }
    }
    return CUIODListCtrl::eventFilter(watched, event);
}

// For a radio station this is a toggle: one that plays is stopped, any other is started. Only a TV
// station passes `flag` on to the panel; for radio stations the panel gets 0.
void CStationsListCtrl::PostPlayStation(const CStation& station, int flag)
{
    if (station.IsDeviceStation())
        return;
    if (station.IsTVStation()) {
        PostToPanel(PanelMsg::UM_START_STATION, station, flag);
        return;
    }
    // The open-station notice closes the station's stream without a question; a stream that records is closed
    // through the close that asks what becomes of the recording.
    if (station.IsPlaying() && (station.m_statusFlags & CStation::kStatusRecording) != 0) {
        CKvStreamerApp* app = GetKvStreamerApp();
        CMainDlg* panel = app ? app->GetMainDlg() : nullptr;
        // When no stream is found for the station, the code falls through to the ordinary stop
        // below, so the command still does something.
        if (CStream* stream = panel ? panel->FindStreamByStation(&station) : nullptr) {
            win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_CLOSE_STREAM, win::WPARAM(stream), 0);
            return;
        }
    }
    PostToPanel(station.IsPlaying() ? PanelMsg::UM_STOP_STATION : PanelMsg::UM_START_STATION, station, 0);
}

void CStationsListCtrl::OnSelChanged(int item)
{
    // Only the row that became current is read and announced: a range or select-all reads one station, not all.
    if (item != GetFocusedItem())
        return;
    // A list fixed to one station announces no selection, and neither does a row without a
    // station, such as a folder.
    const CStation* station = GetStationAt(item);
    if (!station || m_fixedStation)
        return;
    SetMainStatusText(station->GetComment(), 1);
    PostToPanel(PanelMsg::UM_SELECT_STATION, *station, 0);
}

// ---- Menus

int CStationsListCtrl::GetItemMenuResource(int row) const
{
    // Rows without a station give 0, meaning no menu. TV is tested before device, so a station
    // that answered to both would get the TV menu.
    const CStation* station = GetStationAt(row);
    if (!station)
        return 0;
    if (station->IsTVStation())
        return kTVMenu;
    if (station->IsDeviceStation())
        return kDeviceMenu;
    return kStationMenu;
}

int CStationsListCtrl::GetItemMenuId(int first, int, int next) const
{
    // A `next` of 0 or more gives 0 instead of a row's menu; only with a negative one does the
    // kind of the row `first` decide.
    return next >= 0 ? 0 : GetItemMenuResource(first);
}

// A right-click beside the rows gives a negative item and opens nothing.
void CStationsListCtrl::ShowContextMenu(int item, int column, const QPoint& global)
{
    if (item >= 0)
        CUIODListCtrl::ShowContextMenu(item, column, global);
}

int CStationsListCtrl::TrackPopupMenu(QMenu& menu, const QPoint& global)
{
    // The items are set up before the base shows the menu, so captions and enabled states match
    // the selected station at that moment.
    InitMenuPopup(menu);
    return CUIODListCtrl::TrackPopupMenu(menu, global);
}

void CStationsListCtrl::InitMenuPopup(QMenu& menu)
{
    // The menu is recognised by its first command alone. The header menu is left untouched,
    // because it concerns columns and not a station.
    const int first = FirstCommand(menu);
    if (first == ID_HEADER_AUTO_SIZE)
        return;
    // Without a selected station the menu keeps its registered items; OnCommand tests the station
    // again for the commands that need one.
    if (!GetSelectedStation())
        return;
    if (first == ID_STATION_PLAY)
        InitStationMenu(menu);
    else if (first == ID_S_WATCHEXTERNALLY) {
        const bool open = GetSelectedStation()->IsPlaying();
        Enable(menu, ID_S_WATCHEXTERNALLY, !open);
        Enable(menu, ID_DELETE_STATION, !open);
    } else if (first == ID_ADD_TO_FAVS)
        BuildFavoritesMenu(menu);
}

void CStationsListCtrl::InitStationMenu(QMenu& menu)
{
    const CStation* station = GetSelectedStation();
    if (!station)
        return;
    // Called before the settings below, so for the items both of them touch, the states set here
    // have the last word.
    OnInitStationMenu(menu);
    // The action may sit in a submenu of the menu passed in, so the default is set on the menu
    // that owns the action and not on `menu` itself.
    if (QAction* play = FindMenuCommand(menu, ID_STATION_PLAY)) {
        if (auto* popup = qobject_cast<QMenu*>(play->parent()))
            popup->setDefaultAction(play);
    }
    // Only the caption changes, while the command stays ID_ADD_PRESET. That works because its
    // handler is TogglePreset, which removes a preset the station already has.
    SetItemText(menu, ID_ADD_PRESET, Text(station->m_preset != 0 ? "ID_DELETE_PRESET" : "ID_ADD_PRESET"));
    const bool unsaved = station->IsUnsaved();
    const bool isNew = station->IsNew();
    Enable(menu, ID_ADD_PRESET, !unsaved);
    Enable(menu, ID_ADD_TO_FAVS, station->m_favorite == 0 && !unsaved);
    // ID_STATION_REMOVE_SCHEDULE isn't in the registered station menu; Enable passes over it.
    for (const int id : {ID_STATION_ADD_LOGO, ID_SCHEDULE_STATION, ID_STATION_EDIT_SCHEDULE, ID_STATION_REMOVE_SCHEDULE,
                         ID_DELETE_STATION, ID_S_ADDCUSTOMTAGFORMAT, ID_STATION_DEFAULT_LOGO, ID_STATION_CHECK_ONLINE,
                         ID_STATION_AUTHENTICATE})
        Enable(menu, id, !isNew);
    // Offered only for a favourite that isn't marked as uploaded yet, the same two conditions
    // StoreFavoriteOnline checks again.
    Enable(menu, ID_STATION_STORE_FAV_ONLINE, station->m_favorite != 0 && !station->GetFavUploaded());
    // For a new station the same command leads to AddNewStation through EditProperties, so the
    // caption speaks of adding.
    SetItemText(menu, ID_STATION_PROPERTIES, Text(isNew ? "ID_ADD_STATION" : "ID_STATION_PROPERTIES"));
    Enable(menu, ID_STATION_PLAY, !station->IsPlaying());
}

// Folder IDs are hashes far above any command range: the items are numbered by their position instead, and the
// position leads back to the folder's ID, so every folder is reachable however its ID was made.
void CStationsListCtrl::BuildFavoritesMenu(QMenu& menu)
{
    const CStation* station = GetSelectedStation();
    if (!station)
        return;
    menu.clear();
    // Cleared together with the menu: IDs left from the previous opening would shift the positions
    // and send a station to the wrong folder.
    m_folderMenuIDs.clear();
    auto add = [&menu](int id, const QString& text) {
        QAction* action = menu.addAction(text);
        SetActionCommandId(action, win::UINT(id));
        return action;
    };
    const bool favorite = station->m_favorite != 0;
    // Unlike the station menu, this one changes the command along with the caption, so the removal
    // commands arrive in OnCommand under their own IDs.
    add(favorite ? ID_DELETE_FROM_FAVS : ID_ADD_TO_FAVS, Text(favorite ? "ID_DELETE_FROM_FAVS" : "ID_ADD_TO_FAVS"));
    add(station->m_preset != 0 ? ID_DELETE_PRESET : ID_ADD_PRESET,
        Text(station->m_preset != 0 ? "ID_DELETE_PRESET" : "ID_ADD_PRESET"));
    // A station with a preset gets no folder entries.
    if (station->m_preset == 0) {
        QList<CFavFolder> folders;
        if (m_db.GetFavFolders(folders, false) && !folders.isEmpty()) {
            menu.addSeparator();
            for (const CFavFolder& folder : folders) {
                const int id = int(folder.m_favID);
                // The folder the station is in already is left out, since moving it there would
                // change nothing.
                if (favorite && id == station->m_favorite)
                    continue;
                // OnCommand takes only IDs up to kFolderCommandLast for folders. Further folders
                // are left out, because their IDs could be taken for other commands.
                if (kFolderCommandFirst + int(m_folderMenuIDs.size()) > kFolderCommandLast)
                    break;
                add(kFolderCommandFirst + int(m_folderMenuIDs.size()),
                    Text(favorite ? "L_MENU_MOVE_TO" : "L_MENU_ADD_TO") + u' ' + folder.m_name);
                // Added only after its item was made, so position and command stay in step: the
                // third folder shown has the command kFolderCommandFirst + 2 and its ID at index
                // 2. A skipped folder uses up no number.
                m_folderMenuIDs.push_back(id);
            }
        }
    }
    // A new station has no stored row to mark, so the preset and favourite commands are greyed
    // out. This comes last because the items have to exist first.
    if (station->IsNew()) {
        for (const int id : {ID_ADD_PRESET, ID_ADD_TO_FAVS, ID_DELETE_FROM_FAVS})
            Enable(menu, id, false);
    }
}

// ---- Commands

bool CStationsListCtrl::OnCommand(int id)
{
    // Turns the command back into the position BuildFavoritesMenu gave it. A position beyond the
    // list is ignored, but the command still counts as handled.
    if (id >= kFolderCommandFirst && id <= kFolderCommandLast) {
        const size_t position = size_t(id - kFolderCommandFirst);
        if (CStation* station = GetStationAt(GetFirstSelectedItem()); station && position < m_folderMenuIDs.size())
            MoveToFavoritesFolder(*station, m_folderMenuIDs[position]);
        return true;
    }
    CStation* station = GetSelectedStation();
    switch (id) {
    case ID_STATION_PLAY: {
        // Works on the whole selection, unlike most commands here, which act on the one station
        // GetSelectedStation returns. Stations of a mixed selection are each started or stopped
        // according to their own state.
        CBaseStations<CStation> selected(false);
        GetSelectedStations(selected);
        for (const CStation* s : selected)
            PostPlayStation(*s, 0);
        return true;
    }
    case ID_S_WATCHEXTERNALLY:
        // The 1 reaches the panel as the message's lParam and tells this start apart from an
        // ordinary one, which sends 0.
        if (station)
            PostPlayStation(*station, 1);
        return true;
    case ID_ADD_TO_FAVS:
        if (station)
            AddToFavorites(*station, true);
        else
            Tell(Text("L_MESS_FAV_STATION_NOT_SELECTED"));
        return true;
    case ID_DELETE_FROM_FAVS: DeleteStation(true); return true;
    case ID_ADD_PRESET:
        if (station)
            TogglePreset(*station);
        return true;
    case ID_DELETE_PRESET:
        if (station)
            DeletePreset(*station);
        return true;
    case ID_STATION_GO_WEBSITE:
        if (station)
            GoToWebsite(*station);
        return true;
    case ID_STATION_ADD_LOGO:
        if (station)
            AddStationLogo(*station);
        return true;
    case ID_STATION_DEFAULT_LOGO:
        if (station)
            UseDefaultLogo(*station);
        return true;
    case ID_EDIT_PASTE: PasteLogo(); return true;
    case ID_DELETE_STATION:
        // The stored stations go as well as the rows: CanDeleteItem deletes from the database, so
        // the question has to come first.
        if (ConfirmDelete(GetSelectedCount()))
            DeleteSelectedItems();
        return true;
    case ID_STATION_PROPERTIES:
        if (station)
            EditProperties(*station);
        // The focus returns to the list after the dialog, so the keyboard goes on working on the
        // rows.
        setFocus();
        return true;
    case ID_STATION_AUTHENTICATE:
        if (station)
            Authenticate(*station);
        return true;
    case ID_SCHEDULE_STATION: ScheduleSelectedStations(); return true;
    case ID_DEVICE_SCHEDULE:
        if (station && station->IsDeviceStation())
            ScheduleDevice(*station);
        return true;
    case ID_STATION_STORE_FAV_ONLINE:
        if (station)
            StoreFavoriteOnline(*station);
        return true;
    case ID_STATION_CHECK_ONLINE:
        // The row is refilled only when CheckForUpdates reports a change; otherwise the shown
        // texts are still right.
        if (station && CheckForUpdates(*station))
            FillRow(GetFirstSelectedItem(), *station, true);
        return true;
    case ID_STATION_LOGIN:
        if (station)
            EditStationLogin(*station);
        return true;
    case ID_S_ADDCUSTOMTAGFORMAT:
        if (station && !station->IsNew())
            EditCustomTagFormat(*station);
        return true;
    case ID_STATION_EDIT_SCHEDULE:
        if (station) {
            // Declared before the dialog, which keeps only a pointer to the list, so the schedules
            // outlive it.
            QList<CSchedule> schedules;
            m_db.GetStationSchedules(*station, schedules);
            CScheduleListDlg dialog(this);
            dialog.m_schedules = &schedules;
            dialog.m_stationID = station->GetID();
            dialog.exec();
        }
        setFocus();
        return true;
    case ID_DEVICE_RECORD:
        if (station && station->IsDeviceStation())
            PostToPanel(PanelMsg::UM_OPEN_DEVICE_STATION, *station, 0);
        return true;
    case ID_STATION_REMOVE_SCHEDULE:
    // Both commands are taken without any action, so they don't reach the base.
    case ID_VISTA_FEATURE: return true;
    default: return CUIODListCtrl::OnCommand(id);
    }
}

// ---- Favourites

bool CStationsListCtrl::AddToFavorites(CStation& station, bool check)
{
    // With `check` a station that is a favourite already ends here with a notice. A drop onto the
    // favourites passes false and skips this.
    if (check && station.m_favorite != 0) {
        Tell(Text("L_MESS_FAVORITE_EXIST"));
        return false;
    }
    // Three outcomes: no value means the person cancelled, 0 means the favourites without a
    // folder, and any other number is a folder ID. Testing the optional first keeps a cancel from
    // being taken for 0.
    const std::optional<int> folder =
        m_hooks.chooseFavoriteFolder ? m_hooks.chooseFavoriteFolder(station) : ChooseFavoriteFolder(station);
    if (!folder)
        return false;
    if (*folder != 0)
        return MoveToFavoritesFolder(station, *folder);
    // The store works on a clone, so a failed write leaves the row's station as it was.
    std::unique_ptr<CStation> copy(station.Clone());
    copy->m_favorite = 0;
    if (StoreFavorite(*copy, true) <= 0)
        return false;
    Tell(FormatPrintfText(Text("L_MESS_STATION_ADDED_FAVORITES"), {station.m_name}));
    // Takes over the value the store left in the copy, so the row now counts as a favourite in the
    // menus too.
    station.m_favorite = copy->m_favorite;
    PostToFrame(UM_FAVORITES_CHANGED);
    return true;
}

std::optional<int> CStationsListCtrl::ChooseFavoriteFolder(const CStation& station)
{
    // A cancelled dialog returns no value rather than 0, because 0 is a real choice to the caller.
    CAddToFavsDlg dialog(this);
    dialog.m_stationName = station.GetName();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog's root entry is the favourites without a folder.
    return dialog.m_chosenFolder == CAddToFavsDlg::kRootFolder ? 0 : dialog.m_chosenFolder;
}

bool CStationsListCtrl::MoveToFavoritesFolder(CStation& station, int folderID)
{
    // Serves both to move a favourite and to add a station straight into a folder. The clone keeps
    // the row unchanged until the write has succeeded.
    std::unique_ptr<CStation> copy(station.Clone());
    copy->m_favorite = folderID;
    if (StoreFavorite(*copy, false) <= 0)
        return false;
    // A station that was a favourite before leaves the place the list shows, so its row goes. The
    // station may go with the row, so don't use `station` after this call. One that was no
    // favourite keeps its row and only takes the new folder ID.
    if (station.m_favorite != 0) {
        RemoveStationRow(station);
    } else {
        Tell(FormatPrintfText(Text("L_MESS_STATION_ADDED_FAVORITES"), {station.m_name}));
        station.m_favorite = folderID;
    }
    PostToFrame(UM_FAVORITES_CHANGED);
    return true;
}

bool CStationsListCtrl::RemoveFromFavorites(CStation& station, bool confirm)
{
    // Only Yes goes on; No and Cancel both leave the favourite in place. Without `confirm` the
    // closing notice is left out too, so the call is silent.
    if (confirm
        && AskUser(QString(), FormatPrintfText(Text("L_MESS_DELETE_FAV_STATION"), {station.m_name}),
                   EQuestionButtons::YesNoCancel)
            != kAnswerYes)
        return false;
    // TV stations have a table of their own, so the kind of station decides where the favourite is
    // removed, as in StoreFavorite.
    const bool removed = station.IsTVStation() ? CTVStationsRecordSet().RemoveFromFavorites(station)
                                               : CStationsRecordSet().RemoveFromFavorites(station);
    if (!removed)
        return false;
    if (confirm)
        Tell(FormatPrintfText(Text("L_MESS_STATION_DELETED_FAVORITES"), {station.m_name}));
    // Set after the write, so a failed removal still shows the station as a favourite.
    station.m_favorite = 0;
    PostToFrame(UM_FAVORITES_CHANGED);
    return true;
}

bool CStationsListCtrl::DeleteStation(bool confirm)
{
    CStation* station = GetSelectedStation();
    // RemoveFromFavorites asks and writes; the rows are touched only when it succeeded.
    if (!station || !RemoveFromFavorites(*station, confirm))
        return false;
    const int row = GetFirstSelectedItem();
    // Only the favourites view drops the row. In any other view the station is still listed and
    // has merely stopped being a favourite. The parent is told in addition to the frame, which
    // RemoveFromFavorites has notified already.
    if (m_listMode == kModeFavorites && row >= 0) {
        DeleteItem(row);
        if (auto* parent = dynamic_cast<win::CMessageTarget*>(parentWidget()))
            win::PostMessage(parent->GetSafeHwnd(), UM_FAVORITE_REMOVED, 0, 0);
    }
    return true;
}

void CStationsListCtrl::OnFolderDrop(const QString& folderName, const QString& stationID)
{
    // The drop carries only an ID, so the station is looked up in this list; an ID it doesn't hold
    // does nothing.
    CStation* station = FindStationByID(stationID);
    if (!station)
        return;
    if (folderName.isEmpty()) {
        // `check` is false, so dropping a station that is a favourite already brings up no
        // "already exists" notice.
        AddToFavorites(*station, false);
        return;
    }
    // The person chose the folder by dropping onto it: a station that is no favourite yet goes there too, not
    // through the folder question.
    if (const std::optional<int> id = GetFavoriteFolderID(folderName))
        MoveToFavoritesFolder(*station, *id);
}

std::optional<int> CStationsListCtrl::GetFavoriteFolderID(const QString& name) const
{
    QList<CFavFolder> folders;
    if (!CDBStations().GetFavFolders(folders, false))
        return std::nullopt;
    // The name has to match exactly, upper and lower case included, and the first match wins. No
    // match and a failed read both give no value.
    for (const CFavFolder& folder : folders) {
        if (folder.m_name == name)
            return int(folder.m_favID);
    }
    return std::nullopt;
}

bool CStationsListCtrl::FavoriteFolderExists(int id) const
{
    // Tells by the name, so a folder stored without a name counts as missing, and so does each
    // folder when the read fails.
    return !GetFavoriteFolderName(id).isEmpty();
}

QString CStationsListCtrl::GetFavoriteFolderName(int id) const
{
    QList<CFavFolder> folders;
    if (!CDBStations().GetFavFolders(folders, false))
        return {};
    // The IDs are compared as int, the type m_favorite and the folder menu use, so a stored ID is
    // cut down the same way everywhere.
    for (const CFavFolder& folder : folders) {
        if (int(folder.m_favID) == id)
            return folder.m_name;
    }
    return {};
}

// ---- Presets

void CStationsListCtrl::TogglePreset(CStation& station)
{
    if (station.m_preset != 0) {
        DeletePreset(station);
        return;
    }
    CBaseStations<CStation> presets;
    // The numbers in use are read from the database and not from the rows, since the list may show
    // only some of the preset stations.
    m_db.GetPresetStations(presets, 0, 0);
    int free = 0;
    // Looks for the lowest free number: with 1, 2 and 4 taken it stops at 3. Numbers start at 1,
    // because 0 means no preset; `free` still being 0 after the loop means that all are taken.
    for (int n = 1; n <= app::kMaxPresets && free == 0; ++n) {
        if (std::none_of(presets.begin(), presets.end(), [n](const CStation* s) { return s->m_preset == n; }))
            free = n;
    }
    if (free == 0) {
        Tell(Text("L_MESS_NO_MORE_PRESETS"));
        return;
    }
    // The number is tried on a copy, so a failed write leaves the row without a preset.
    CStation stored(station);
    stored.m_preset = free;
    CStationsRecordSet set;
    if (!set.SetPreset(stored))
        return;
    station.m_preset = free;
    Tell(FormatPrintfText(Text("L_MESS_STATION_ADDED_PRESETS"), {station.m_name, QString::number(free)}));
    // The reload replaces the rows and may take the station with them, so it comes after the last
    // use of `station`.
    if (m_listMode == kModePresets)
        ShowPresets(m_queryLimit, m_bitrateLimit);
    PostToFrame(UM_PRESETS_CHANGED);
}

void CStationsListCtrl::DeletePreset(CStation& station)
{
    // Can be reached without a preset, as the command isn't tied to the menu's state, so it tells
    // the person instead of writing.
    if (station.m_preset == 0) {
        Tell(Text("L_MESS_STATION_NOT_PRESET"));
        return;
    }
    CStationsRecordSet set;
    if (!set.ClearPreset(station))
        return;
    station.m_preset = 0;
    Tell(FormatPrintfText(Text("L_MESS_STATION_DELETED_PRESETS"), {station.m_name}));
    // Only the presets view loses the row. This also comes after the last use of `station`, which
    // may be deleted with it.
    if (m_listMode == kModePresets) {
        if (const int row = GetFirstSelectedItem(); row >= 0)
            DeleteItem(row);
    }
    PostToFrame(UM_PRESETS_CHANGED);
}

// ---- Web site

QString CStationsListCtrl::WebsiteAddress(const CStation& station)
{
    // A site of blanks counts as none. The fallback is a web search for the name and the country:
    // "Radio Uno" in "Italy" adds "Radio%20Uno+Italy" to the search base. Encoding keeps
    // characters such as "&" from ending the query early.
    if (!station.m_webSite.trimmed().isEmpty())
        return station.m_webSite.trimmed();
    QString address = QString::fromLatin1(kWebSearchBase) + QString::fromLatin1(QUrl::toPercentEncoding(station.m_name));
    if (!station.m_country.isEmpty())
        address += u'+' + QString::fromLatin1(QUrl::toPercentEncoding(station.m_country));
    return address;
}

// The web site comes from the station directory: only an http(s) address may reach the browser, never a program
// or a local file.
void CStationsListCtrl::GoToWebsite(const CStation& station)
{
    const QString address = WebsiteAddress(station);
    // The check covers both the stored address and the search address, and it stands before all
    // three ways of opening below, so a new way has to go below it as well.
    if (ClassifyShellOpen(address).kind != EShellOpenKind::WebAddress) {
        Tell(FormatPrintfText(Text("L_MESS_NOT_WEB_ADDRESS"), {address}));
        return;
    }
    // The first way available is taken: the hook, then the main frame, and the system's own
    // opening only when there is no frame.
    if (m_hooks.openAddress) {
        m_hooks.openAddress(address);
    } else if (win::HWND frame = MainFrame()) {
        win::SendMessage(frame, UM_OPEN_ADDRESS, 0, 1, address);
    } else {
        ShellOpenEx(address);
    }
}

// ---- Online directory

bool CStationsListCtrl::StoreFavoriteOnline(CStation& station)
{
    // Needs a favourite that isn't marked as uploaded and that has an ID, since the directory
    // knows a station only by its ID.
    if (station.m_favorite == 0 || station.GetFavUploaded() || !IsRealID(station.GetID()))
        return false;
    // The worker tells the outcome and marks the stored row; the shown copy follows the same rule.
    QString reply;
    if (!COnlineDatabaseThread::App().AddRequest(station, onlinedb::kActionFavorite, false, true, nullptr, &reply))
        return false;
    const QString error = onlinedb::ReplyError(reply);
    // An error saying that the directory has this favourite already counts as success: the goal is
    // reached, and marking it keeps it from being offered again. Any other error leaves the
    // station unmarked.
    if (!error.isEmpty() && !error.contains(QLatin1String(onlinedb::kFavoriteKnown)))
        return false;
    station.SetFavUploaded(true);
    return true;
}

bool CStationsListCtrl::ReviewOnlineUpdate(CStation& edited, const CStation& online)
{
    // True means the person accepted, with the result left in `edited`; the hook has to keep to
    // the same rule as the dialog.
    return m_hooks.reviewOnlineUpdate ? m_hooks.reviewOnlineUpdate(edited, online)
                                      : stationdlg::EditStationProperties(this, edited, &online);
}

bool CStationsListCtrl::CheckForUpdates(CStation& station)
{
    // The check gets the review as a callback, so the person is asked only if the check finds
    // something to show.
    const auto review = [this](CStation& edited, const CStation& online) { return ReviewOnlineUpdate(edited, online); };
    if (!onlinedir::CheckOnlineForUpdate(station, review, this))
        return false;
    // Follows the update because the new comment may carry a tag format.
    TakeTagFormatFromComment(station);
    return true;
}

// ---- Properties

void CStationsListCtrl::EditProperties(CStation& station)
{
    if (station.IsTVStation() && !m_hooks.editProperties) {
        // A TV row is edited in the TV dialog and stored through the TV table.
        CTVStationPropertiesDlg dialog(this);
        // The common part is copied first, so the dialog is filled even when the row's object is
        // no CTVStation. When it is one, the whole object follows, with its TV fields.
        static_cast<CStation&>(dialog.m_station) = station;
        if (auto* tv = dynamic_cast<const CTVStation*>(&station))
            dialog.m_station = *tv;
        // Cancel and a failed write end the same way: the row keeps its old values.
        if (dialog.exec() != QDialog::Accepted || !m_db.UpdateTVStation(&dialog.m_station))
            return;
        station = static_cast<const CStation&>(dialog.m_station);
        FillRow(GetFirstSelectedItem(), station, true);
        return;
    }
    // TV stations get here only when the hook is set. No table is written in this branch; just the
    // row takes the accepted values.
    if (station.IsTVStation() || station.IsDeviceStation()) {
        CStation edited(station);
        if (RunPropertiesDialog(edited, nullptr)) {
            station = edited;
            FillRow(GetFirstSelectedItem(), station, true);
        }
        return;
    }
    // A station that isn't in the catalogue has no row to update, so it goes through the adding
    // dialog.
    if (station.IsNew()) {
        AddNewStation(station);
        return;
    }
    CStation edited(station);
    const CStation* listed = nullptr;
    if (!station.GetUserID().isEmpty()) {
        // A row from the directory is edited as the catalogue holds it, never from what the directory listed.
        m_reloaded.RemoveAll();
        // A filled UserID marks a row that came from the directory, so the stored version is
        // fetched by ID.
        m_db.GetStationsByID(m_reloaded, station.GetID());
        // Listed by the directory but not in the catalogue: there is nothing to edit, so the
        // station is offered as a new one.
        if (m_reloaded.IsEmpty()) {
            Tell(Text("L_MESS_NO_STATIONS_FOUND"));
            AddNewStation(station);
            return;
        }
        edited = *m_reloaded.GetAt(0);
        // With a UserID other than "1" the listed entry goes along to the dialog beside the stored
        // one. With "1" the dialog gets the stored entry alone.
        if (station.GetUserID() != QLatin1String("1"))
            listed = &station;
    }
    if (!RunPropertiesDialog(edited, listed))
        return;
    station = edited;
    if (!station.IsNew() && CStationsRecordSet().UpdateStation(station, true)) {
        FillRow(GetFirstSelectedItem(), station, true);
        SendToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, station, 1);
    }
    TakeTagFormatFromComment(station);
}

bool CStationsListCtrl::RunPropertiesDialog(CStation& edited, const CStation* listed)
{
    // Returns whether the person accepted; the changes are made in `edited` itself, which is why
    // callers pass a copy.
    if (m_hooks.editProperties)
        return m_hooks.editProperties(edited, listed);
    return stationdlg::EditStationProperties(this, edited, listed);
}

// ---- Tag formats

bool CStationsListCtrl::EditCustomTagFormat(CStation& station, const QString* format)
{
    CStationExtra extra;
    extra.m_stationID = station.GetID();
    extra.m_stationName = station.GetName();
    // The stored row is looked for also when a format is given: inserting beside it would leave two rows, and the
    // older one would keep winning every look-up.
    QList<CStationExtra> rows;
    CStationExtraRecordSet().GetExtras(station.GetID(), rows);
    // Decides between update and insert further down. A station without an ID never counts as
    // having a row, whatever the look-up returned.
    const bool existing = !extra.m_stationID.isEmpty() && !rows.isEmpty();
    if (existing)
        extra = rows.first();
    // A stored row opened without a given format is shown just as it is. Otherwise ID and name are
    // taken from the station, and a given format replaces the stored one in the dialog; nothing is
    // written before the person accepts.
    if (format || !existing) {
        // The current title goes to the clipboard, to be pasted into the dialog while the format is worked out.
        if (CKvStreamerApp* app = GetKvStreamerApp()) {
            if (CMainDlg* panel = app->GetMainDlg())
                panel->ShowStreamMetadata(false);
        }
        extra.m_stationID = station.GetID();
        extra.m_stationName = station.GetName();
        if (format)
            extra.m_tagFormat = *format;
    }
    bool accepted = false;
    if (m_hooks.editTagFormat) {
        accepted = m_hooks.editTagFormat(extra);
    } else {
        CCustomTagDlg dialog(this);
        dialog.SetExtra(extra);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            extra = dialog.GetExtra();
    }
    if (!accepted)
        return false;
    CStationExtraRecordSet set;
    // `existing` was settled before the dialog, so the row found then is the one updated, and a
    // second row is never added beside it.
    if (!(existing ? set.UpdateExtra(extra) : set.InsertExtra(extra)))
        return false;
    // A playing station takes the format at once and the panel is told, so that the running stream
    // can follow.
    if (station.IsPlaying()) {
        station.m_tagFormat = extra.m_tagFormat;
        PostToPanel(UM_TAG_FORMAT_CHANGED, station, 0);
    }
    return true;
}

// Reads a tag format written into the comment: "Tag <a> - <b>" gives "<a> - <b>", the 3 being the
// length of "Tag". A comment without both angle brackets holds no format and is left alone.
void CStationsListCtrl::TakeTagFormatFromComment(CStation& station)
{
    const QString comment = station.GetComment();
    const qsizetype tag = comment.indexOf(QLatin1String("Tag"), 0, Qt::CaseInsensitive);
    if (tag < 0 || !comment.contains(u'<') || !comment.contains(u'>'))
        return;
    const QString format = comment.mid(tag + 3).trimmed();
    if (format.isEmpty())
        return;
    // The station may not carry its format yet, so the stored one is fetched before comparing.
    // Without this, a format already taken over would bring up the dialog again after each edit.
    if (station.m_tagFormat.isEmpty()) {
        CStationExtra stored;
        if (CStationExtras::App().GetForStation(station, stored))
            station.m_tagFormat = stored.m_tagFormat;
    }
    // Only a difference opens the dialog, where the person can still refuse the format.
    if (station.m_tagFormat != format)
        EditCustomTagFormat(station, &format);
}

// ---- New stations

bool CStationsListCtrl::AddNewStation(CStation& station)
{
    // A Live365 link is completed from the Live365 site before the dialog shows it.
    if (CMainDlg* panel = GetKvStreamerApp() ? GetKvStreamerApp()->GetMainDlg() : nullptr)
        panel->GetLive365Station(station.GetFirstURL(), &station);
    // Copied after the link was completed, so the dialog shows the completed values. A cancel
    // drops the copy.
    CStation edited(station);
    bool addToFavorites = false;
    const bool accepted = m_hooks.editNewStation ? m_hooks.editNewStation(edited, addToFavorites)
                                                 : stationdlg::EditNewStation(this, edited, addToFavorites);
    if (!accepted)
        return false;
    // The ID is made from the station's data, so it has to wait until the dialog has closed with
    // the final values. The play count starts at 0 whatever the source said.
    edited.m_played = 0;
    edited.m_id = MakeStationID(edited);
    // A station for which no ID can be made is not stored, since the look-ups and the logo and tag
    // tables go by that ID.
    if (!IsRealID(edited.GetID()) || !m_db.AddStation(edited, addToFavorites))
        return false;
    station = edited;
    FillRow(GetFirstSelectedItem(), station, true);
    // Sent and not posted, so the panel has refreshed before the view may change below.
    SendToPanel(PanelMsg::UM_REFRESH_CURRENT, station, 0);
    TakeTagFormatFromComment(station);
    if (addToFavorites)
        win::SendMessage(MainPanel(), PanelMsg::UM_SHOW_VIEW, 1, navtree::kKindFavFolder);
    return true;
}

// ---- Schedules

void CStationsListCtrl::ScheduleSelectedStations()
{
    CBaseStations<CStation> selected(false);
    GetSelectedStations(selected);
    // The dialog and the hook get pointers to the selected stations and not copies. Both local
    // lists stay alive until exec returns.
    QList<CStation*> stations(selected.begin(), selected.end());
    if (!stations.isEmpty()) {
        if (m_hooks.scheduleStations) {
            m_hooks.scheduleStations(stations);
        } else {
            CScheduleDlg dialog(this);
            dialog.m_stations = &stations;
            dialog.exec();
        }
    }
    setFocus();
}

void CStationsListCtrl::ScheduleDevice(CStation& station)
{
    // The question about the input comes up only when the audio library names a first input;
    // without one the scheduling goes ahead directly.
    if (audio::RecordGetInputName(0)) {
        int input = -1;
        if (m_hooks.chooseRecordInput) {
            input = m_hooks.chooseRecordInput(station);
        } else {
            CRecDevicesDlg dialog(this);
            dialog.m_inputMode = true;
            // An accepted dialog with nothing chosen counts as input 0. A cancel leaves -1, which
            // ends the method below, so the two stay apart.
            if (dialog.exec() == QDialog::Accepted)
                input = std::max(dialog.m_chosen, 0);
        }
        if (input < 0)
            return;
        station.m_id = QStringLiteral("%1,%2").arg(station.GetID()).arg(input);
    }
    ScheduleSelectedStations();
}

// ---- Log-in

bool CStationsListCtrl::AskLogin(const CStation& station, QString& user, QString& password)
{
    // The current log-in is filled in first, so the person sees and can change it. After a false
    // result the callers must not use the two texts.
    user = station.GetUserName();
    password = station.GetPassword();
    if (m_hooks.editLogin)
        return m_hooks.editLogin(station, user, password);
    CLoginStationDlg dialog(this);
    dialog.m_loginOnly = true;
    dialog.m_userName = user;
    dialog.m_password = password;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.m_userName;
    password = dialog.m_password;
    return true;
}

void CStationsListCtrl::Authenticate(CStation& station)
{
    QString user, password;
    if (!AskLogin(station, user, password))
        return;
    // The log-in is tried on a copy: the row takes it only once it has been stored.
    CStation stored(station);
    stored.SetCredentials(user, password);
    if (!CStationsRecordSet().SetComment(stored))
        return;
    station.SetCredentials(user, password);
    if (const int row = GetFirstSelectedItem(); row >= 0) {
        // The key icon follows what the station now holds, so clearing the log-in removes it. Only
        // this cell changes, and the row needs no refill.
        SetIconCell(row, m_colComment, station.HasNoLogin() ? 0 : kIconLogin);
        RedrawItem(row);
    }
}

void CStationsListCtrl::EditStationLogin(CStation& station)
{
    QString user, password;
    if (!AskLogin(station, user, password))
        return;
    // Works like Authenticate but writes the whole station, tells the person and refreshes the
    // station's rows instead of one icon.
    CStation stored(station);
    stored.SetCredentials(user, password);
    if (!CStationsRecordSet().UpdateStation(stored, true))
        return;
    station.SetCredentials(user, password);
    Tell(Text("L_MESS_STATIONS_DATABASE_UPDATED"));
    UpdateStationRows(station);
}

// ---- Logos
//
// Every logo goes through the station's own logo operations: only what reads as a picture is kept, the file gets
// a safe name in the logos folder, and the station stores that name, never a path.

namespace {

// The station with its logo taken from `picture` (copied into the logos folder) and stored; false when the copy
// or the write failed (each reports itself).
bool StoreLogo(CDBStations& db, CStation& station, const QString& picture)
{
    CStation stored(station);
    // The file comes first and the database second, so a name is stored only when its picture is
    // in the folder. The row's station is untouched if either fails.
    if (!stored.SetLogo(picture, true) || !db.SetStationLogo(stored))
        return false;
    station.m_logo = stored.m_logo;
    // The path belonged to the previous logo and must not outlive the change of name.
    station.m_logoPath.clear();
    return true;
}

} // namespace

void CStationsListCtrl::AddStationLogo(CStation& station)
{
    QString found;
    {
        // The block ends the wait cursor before a message or dialog appears.
        CWaitCursor wait;
        // Tries ".jpg" first and ".gif" only if that fails. Clearing `found` after a failure keeps
        // a half-set path from looking like a hit.
        for (const char* extension : {".jpg", ".gif"}) {
            if (station.DownloadLogoByID(QString::fromLatin1(extension), &found))
                break;
            found.clear();
        }
    }
    if (found.isEmpty()) {
        Tell(Text("L_MENU_NOTHING_FOUND"));
        return;
    }
    // The person sees the picture before it replaces anything: a Cancel leaves the station's logo as it was.
    bool accepted = false;
    if (m_hooks.confirmLogo) {
        accepted = m_hooks.confirmLogo(station, found);
    } else {
        CNewStationLogoURLDlg dialog(this);
        dialog.m_fixedLocation = true;
        dialog.m_locationText = found;
        dialog.m_station = station;
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // StoreLogo runs only after an accepted preview, and it copies the picture into the logos
    // folder. The download can therefore be removed on the next line in every case.
    const bool stored = accepted && StoreLogo(m_db, station, found);
    QFile::remove(found);
    if (!stored)
        return;
    FillRow(GetFirstSelectedItem(), station, true);
    SendToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, station, 1);
}

void CStationsListCtrl::UseDefaultLogo(CStation& station)
{
    // The word "deleted" is stored in place of a file name, which records that the station's own
    // logo was given up.
    station.m_logo = QStringLiteral("deleted");
    if (m_db.SetStationLogo(station))
        PostToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, station, 1);
}

void CStationsListCtrl::PasteLogo()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard->image();
    // A picture wins over text when the clipboard holds both; the text is only tried as an address
    // to download from.
    if (!image.isNull())
        PasteLogoFromImage(image);
    else
        PasteLogoFromText(clipboard->text());
}

bool CStationsListCtrl::PasteLogoFromImage(const QImage& image)
{
    if (image.isNull()) {
        Tell(Text("L_MESS_CLIPBOARD_NO_IMAGE"));
        return false;
    }
    CStation* station = GetSelectedStation();
    if (!station) {
        Tell(Text("L_MESS_NO_SELECTED_STATION"));
        return false;
    }
    CWaitCursor wait;
    // Deletes itself with its contents on return. That is early enough, because SetLogo copies the
    // file before.
    QTemporaryDir folder;
    const QString jpeg = folder.isValid() ? folder.filePath(QStringLiteral("dv_logo.jpg")) : QString();
    // An empty path means the temporary folder couldn't be made; it is tested before anything is
    // written.
    if (jpeg.isEmpty() || !image.save(jpeg, "JPG")) {
        Tell(Text("L_MESS_FAILED_TO_COPY"));
        return false;
    }
    bool changed = true;
    if (!station->IsNew()) {
        // Only a stored logo is offered for upload, and under its name in the logos folder, not
        // under the temporary one.
        changed = StoreLogo(m_db, *station, jpeg);
        if (changed) {
            UpdateStationRows(*station);
            OfferLogoUpload(CStation::LogosFolder() + station->m_logo, station->m_logo);
        }
    } else {
        // A station not in the catalogue yet keeps the copied name until it is stored.
        changed = station->SetLogo(jpeg, true);
    }
    // Reached by both branches, so the panel also shows the logo of a station that hasn't been
    // stored yet.
    if (changed)
        SendToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, *station, 1);
    return changed;
}

bool CStationsListCtrl::PasteLogoFromText(const QString& text)
{
    CStation* station = GetSelectedStation();
    if (!station) {
        Tell(Text("L_MESS_CLIPBOARD_NO_IMAGE"));
        return false;
    }
    const QString address = text.trimmed();
    // Text counts only as a web address, so a local path on the clipboard is refused. The ID is
    // needed because the downloaded file is named after it.
    const bool web = ClassifyShellOpen(address).kind == EShellOpenKind::WebAddress;
    if (!web || !IsRealID(station->GetID())) {
        Tell(Text("L_MESS_FAILED_TO_COPY"));
        return false;
    }
    SetMainStatusText(Text("L_MESS_DOWNLOADING"), 1);
    // The picture is fetched into the logos folder under the station's safe ID; a reply that is no picture is
    // refused and leaves nothing behind.
    bool stored = false;
    {
        // The cursor is limited to the download, so it is back to normal before a message is
        // shown.
        CWaitCursor wait;
        stored = StoreLogo(m_db, *station, address);
    }
    if (!stored) {
        Tell(Text("L_MESS_FAILED_TO_COPY"));
        return false;
    }
    UpdateStationRows(*station);
    SendToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, *station, 1);
    OfferLogoUpload(CStation::LogosFolder() + station->m_logo, station->m_logo);
    return true;
}

// Only a complete FTP account is offered the upload; the upload window reads the account itself.
void CStationsListCtrl::OfferLogoUpload(const QString& logoFile, const QString& logoName)
{
    // Three ways in order: the hook, the application, and only without an application the account
    // read afresh with a question of its own.
    if (m_hooks.offerLogoUpload) {
        m_hooks.offerLogoUpload(logoFile, logoName);
        return;
    }
    // In the program the application holds the account read at start-up.
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        app->UploadLogo(logoFile, logoName);
        return;
    }
    const CFtpAccount account = ReadFtpAccount();
    // One empty field among the four is enough to offer nothing, as the upload couldn't be
    // completed with it.
    if (account.server.isEmpty() || account.userName.isEmpty() || account.password.isEmpty()
        || account.directory.isEmpty())
        return;
    if (AskUser(QString(), Text("L_MESS_UPLOAD_LOGO"), EQuestionButtons::YesNoCancel) != kAnswerYes)
        return;
    CFtpProgressDlg dialog(this);
    dialog.m_localPath = logoFile;
    dialog.m_remoteName = logoName;
    dialog.exec();
}

// ---- Deleting and drag data

bool CStationsListCtrl::CanDeleteItem(int item)
{
    // More than a test: the stored station is deleted here, and true tells the list that the row
    // may go. Don't call it just to ask. A device station is refused, because it has no row in
    // these tables.
    const CStation* station = GetStationAt(item);
    if (!station || station->IsDeviceStation())
        return false;
    // A TV station is recognised by its object type and deleted from the TV table; the rest go
    // through the radio table.
    if (const auto* tv = dynamic_cast<const CTVStation*>(station))
        return m_db.DeleteTVStation(tv);
    CStationsRecordSet set;
    return set.DeleteStation(*station);
}

bool CStationsListCtrl::FillStationData(const std::vector<int>& rows, QMimeData& data) const
{
    // An empty text means that none of the rows holds a station; `data` is then left untouched.
    const QString text = PrepareDragText(rows);
    if (text.isEmpty())
        return false;
    // Offers the stations in two forms: the list's own text, and plain URLs for programs that
    // don't know that text.
    CacheClipboardObject(&data, CCF_Text(text), dragdrop::CF_INDEX_TEXT);
    QList<QUrl> urls;
    for (const int row : rows)
        if (const CStation* station = GetListedStationAt(row))
            if (const QUrl url(station->GetFirstURL()); url.isValid() && !url.isRelative())
                urls << url;
    if (!urls.isEmpty())
        data.setUrls(urls);
    return true;
}

bool CStationsListCtrl::CopySelectedStations()
{
    std::vector<int> rows;
    // Folder rows may pass here, but they hold no station and PrepareDragText skips them.
    for (int item = GetFirstSelectedItem(); item >= 0; item = GetNextSelectedItem(item))
        if (!IsGroupRow(item))
            rows.push_back(item);
    auto data = std::make_unique<QMimeData>();
    if (!FillStationData(rows, *data))
        return false;
    // The clipboard takes ownership of the data, hence release(). When nothing was filled, the
    // unique_ptr frees it on the early return.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

// One block per station: ID 12, "Italy" and "Radio Uno" give "{12|Italy|Radio Uno|URL|}", with the
// first address in place of URL, and the blocks follow each other without a separator.
QString CStationsListCtrl::PrepareDragText(const std::vector<int>& rows) const
{
    QString text;
    for (const int row : rows) {
        // The four values go into a single arg call, which replaces them in one pass. Chained
        // calls would take a "%2" inside a name or an address for a place to fill.
        if (const CStation* station = GetListedStationAt(row))
            text += QStringLiteral("{%1|%2|%3|%4|}")
                        .arg(station->GetID(), station->m_country, station->m_name, station->GetFirstURL());
    }
    return text;
}
