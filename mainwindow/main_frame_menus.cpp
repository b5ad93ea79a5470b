// The frame's menus that are built as they open: the open streams, the tray menu with the open streams, the
// favourite stations and the favourite folders with a sub-menu of stations per folder, the album-cover menu, and
// the commands of their entries. The stations
// the menus show are kept by the frame (copies, never the lists' own records) until favourites, folders or the
// language change, so that opening a menu again reads nothing from the database; Ctrl held reads it anew.
#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/main_frame_menu_items.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/tool_bar_constants.h"
#include "media/song.h"
#include "stations/db_stations.h"
#include "stations/station.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

namespace {

using frame::AddMenuCommand;
using frame::AddMenuItem;
using frame::ClearPopup;
using frame::kBuilderProperty;

QString Text(const char* key)
{
    return frame::MenuText(key);
}

QAction* AddItem(QMenu* popup, const QString& text, int commandId, int iconId = 0)
{
    return AddMenuItem(popup, text, commandId, iconId);
}

QAction* AddCommand(QMenu* popup, const char* key, int commandId, int iconId = 0)
{
    return AddMenuCommand(popup, key, commandId, iconId);
}

// A placeholder that says the menu is empty. It runs nothing: its id may be that of a station of another menu.
void AddPlaceholder(QMenu* popup, const char* key, int commandId)
{
    AddCommand(popup, key, commandId)->setEnabled(false);
}

int FirstCommandOf(const QMenu* popup)
{
    if (const QVariant builder = popup->property(kBuilderProperty); builder.isValid())
        return builder.toInt();
    const QList<QAction*> items = popup->actions();
    return items.isEmpty() ? 0 : int(GetActionCommandId(items.first()));
}

// What the open-streams menu calls a stream: its song, else the stream's name.
QString OpenStreamText(CStream& stream)
{
    if (stream.HasNoStation())
        return Text(frame::L_TITLE_LOCAL_SONG);
    const CSong& song = stream.GetCurrentSong();
    // A song with an artist but no title yet would be an empty entry: the stream's name stands in for it.
    if (const QString text = song.GetArtistTitle(true); !song.GetArtist().isEmpty() && !text.isEmpty())
        return text;
    return stream.GetStreamName().replace(u'&', QStringLiteral("&&"));
}

// What the tray menu calls an open stream: its song, else its station's name.
QString TrayStreamText(CStream& stream)
{
    if (stream.HasNoStation())
        return Text(frame::L_TITLE_LOCAL_SONG);
    const CSong& song = stream.GetCurrentSong();
    QString text;
    if (!song.GetArtist().isEmpty() || !song.GetTitle().isEmpty())
        text =
            song.GetArtist().isEmpty() ? song.GetTitle() : song.GetArtist() + QStringLiteral(" - ") + song.GetTitle();
    else
        text = stream.GetStation().GetName();
    // A station's name is as much outside text as a title: its "&" is shown, never taken as a mnemonic.
    return text.replace(u'&', QStringLiteral("&&"));
}

std::vector<CMainFrame::CMenuStation> CopyStations(const CBaseStations<CStation>& list)
{
    std::vector<CMainFrame::CMenuStation> stations;
    for (int i = 0; i < list.GetSize(); ++i)
        stations.push_back({0, std::shared_ptr<const CStation>(list[i]->Clone())});
    return stations;
}

} // namespace

void CMainFrame::InstallMenuCommands()
{
    using namespace frame;
    for (int id = ID_FIRST_OPEN_STREAM; id <= ID_LAST_OPEN_STREAM; ++id)
        SetCommandHandler(id, [this, id] { OnSwitchToStream(id - ID_FIRST_OPEN_STREAM); });
    for (int id = ID_FIRST_TRAY_STREAM; id <= ID_LAST_TRAY_STREAM; ++id)
        SetCommandHandler(id, [this, id] { OnSwitchToStream(id - ID_FIRST_TRAY_STREAM); });
    for (int id = ID_FIRST_FAVORITE; id <= ID_LAST_FAVORITE; ++id)
        SetCommandHandler(id, [this, id] { OnFavoriteStation(id); });
    for (int id = ID_FIRST_FOLDER_STATION; id <= ID_LAST_FOLDER_STATION; ++id)
        SetCommandHandler(id, [this, id] { OnFolderStation(id); });
    // The placeholder of the folders menu without folders.
    SetCommandHandler(ID_NO_FAV_FOLDERS, [] {});
    // The tray's Exit ends the program even where closing the window only hides it to the tray.
    SetCommandHandler(app::ID_EXIT, [this] {
        if (CKvStreamerApp* app = GetKvStreamerApp())
            app->m_exitRequested = true;
        win::PostMessage(GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(app::ID_APP_EXIT), 0);
    });
    SetCommandHandler(app::ID_APP_EXIT, [this] { close(); });
    InstallDynamicMenuCommands();
}

void CMainFrame::PrepareMenu(QMenu* popup, bool ctrlHeld)
{
    if (!popup)
        return;
    switch (FirstCommandOf(popup)) {
    case frame::ID_FIRST_OPEN_STREAM: BuildOpenStreamsMenu(popup); return;
    case frame::ID_SHOW_ALL_ALBUMS: BuildAlbumCoverMenu(popup); return;
    case frame::ID_FIRST_TRAY_STREAM: BuildTrayMenu(popup); return;
    case frame::ID_FIRST_FAVORITE: BuildFavoritesMenu(popup, ctrlHeld); return;
    case frame::ID_FAVORITE_FOLDERS: BuildFavoriteFoldersMenu(popup, ctrlHeld); return;
    case frame::ID_LANGUAGE_FIRST: BuildLanguageMenu(popup, ctrlHeld); return;
    case frame::ID_HISTORY_MENU: BuildHistoryMenu(popup); return;
    case frame::ID_FIRST_PROFILE: BuildProfilesMenu(popup); return;
    case frame::ID_FIRST_NETWORK: BuildNetworksMenu(popup); return;
    case frame::ID_FIRST_LAYOUT: BuildLayoutsMenu(popup); return;
    case frame::ID_FIRST_GROUP_BY: BuildGroupByMenu(popup); return;
    case frame::ID_BOOST_OFF: BuildDynamicBoostMenu(popup); return;
    case scheduling::ID_REC_WISH_LIST: BuildPluginMenu(popup); return;
    case PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT: BuildRecordMenu(popup); return;
    case frame::ID_AUTO_ROTATE: BuildAutoRotateMenu(popup); return;
    case frame::ID_PASTE: BuildEditMenu(popup); return;
    case frame::ID_SHOW_MAIN_WINDOW: BuildTrayResourceMenu(popup); return;
    // Popups also shown from the tool bar take the current language's texts whenever they open.
    case toolbars::ID_ADD_STATION:
    case frame::ID_RANDOM_STATION: TranslateMenu(GetLangManager(), popup); return;
    case frame::ID_RANDOM_FAVORITE: BuildRandomFavoriteMenu(popup); return;
    default: BuildFolderStationsMenu(popup, ctrlHeld); return;
    }
}

void CMainFrame::BuildOpenStreamsMenu(QMenu* popup)
{
    ClearPopup(popup);
    std::vector<CStream*> streams;
    CMainDlg* panel = GetPanel();
    if (panel)
        panel->GetStreams(streams);
    if (streams.empty()) {
        AddCommand(popup, frame::L_TITLE_NOTHING_PLAYING, frame::ID_FIRST_OPEN_STREAM);
        return;
    }
    CStream* current = panel->GetCurrentStream();
    for (size_t i = 0; i < streams.size(); ++i) {
        const int id = frame::ID_FIRST_OPEN_STREAM + int(i);
        if (id > frame::ID_LAST_OPEN_STREAM)
            break;
        AddItem(popup, OpenStreamText(*streams[i]), id)->setEnabled(streams[i] != current);
    }
    popup->addSeparator();
    AddCommand(popup, "ID_CURRENTLY_PLAYING_LIST", frame::ID_VIEW_ACTIVE_STATIONS);
}

void CMainFrame::BuildAlbumCoverMenu(QMenu* popup)
{
    // The texts are the resource's, in the language of the moment; only the download's state changes.
    CStream* stream = CurrentStream();
    const bool downloading = stream && stream->IsAlbumCoverBusy();
    for (QAction* item : popup->actions())
        if (int(GetActionCommandId(item)) == frame::ID_STOP_ALBUM_DOWNLOAD)
            item->setEnabled(downloading);
}

void CMainFrame::BuildTrayMenu(QMenu* popup)
{
    ClearPopup(popup);
    std::vector<CStream*> streams;
    CMainDlg* panel = GetPanel();
    if (panel)
        panel->GetStreams(streams);
    CStream* current = panel ? panel->GetCurrentStream() : nullptr;
    for (size_t i = 0; i < streams.size(); ++i) {
        const int n = int(i) + 1;
        if (frame::ID_FIRST_TRAY_STREAM - 1 + n > frame::ID_LAST_TRAY_STREAM)
            break;
        QAction* item = AddItem(popup, QStringLiteral("(%1) %2").arg(n).arg(TrayStreamText(*streams[i])),
                                frame::ID_FIRST_TRAY_STREAM - 1 + n);
        item->setEnabled(streams[i] != current);
    }
    if (streams.empty())
        AddCommand(popup, frame::L_TITLE_NOTHING_PLAYING, frame::ID_FIRST_TRAY_STREAM);
    popup->addSeparator();
    if (current && current->IsActiveInt()) {
        AddCommand(popup, "ID_STATION_STOP", toolbars::ID_STOP, frame::kIconStop);
        AddCommand(popup, current->IsRecording() ? "IDC_RADIO_RECORD_STOP_NOW" : "ID_QUICK_RECORD",
                   frame::ID_RECORD_THIS_SONG, frame::kIconRecord);
        AddCommand(popup, frame::L_MESS_MUTE_SOUND, PanelMsg::ID_MUTE, frame::kIconMute);
        popup->addSeparator();
        AddCommand(popup, "ID_PICTURE_SHOW_ALL_ALBUMS", frame::ID_SHOW_ALL_ALBUMS);
        AddCommand(popup, "ID_REFRESH_PICTURE", frame::ID_REFRESH_PICTURE);
        AddCommand(popup, "ID_SAVE_PICTURE_AS", frame::ID_SAVE_PICTURE_AS);
        popup->addSeparator();
    }
    // The folders are read only when this sub-menu opens.
    auto* favorites = new QMenu(Text(frame::L_MENU_FAV_STATIONS), popup);
    favorites->setIcon(LoadResourceIcon(frame::kIconFavoriteFolder));
    AddCommand(favorites, frame::L_MENU_NOTHING_FOUND, frame::ID_FAVORITE_FOLDERS);
    connect(favorites, &QMenu::aboutToShow, this, [this, favorites] {
        PrepareMenu(favorites, QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    });
    popup->addMenu(favorites);
    popup->addSeparator();
    AddCommand(popup, "ID_VIEW_INFO_WINDOW", app::ID_INFO_WINDOW);
    AddCommand(popup, "ID_VIEW_SHOWCOVERARTWINDOW", frame::ID_COVER_ART_WINDOW);
    popup->addSeparator();
    AddCommand(popup, frame::L_MENU_SHOW_MAIN_WINDOW, frame::ID_SHOW_MAIN_WINDOW, frame::kIconShowMainWindow);
    popup->addSeparator();
    AddCommand(popup, "ID_APP_EXIT", app::ID_EXIT);
}

void CMainFrame::BuildFavoritesMenu(QMenu* popup, bool ctrlHeld)
{
    if (!ctrlHeld && !m_favoriteStations.empty() && popup->actions().size() != 1)
        return;
    popup->clear();
    if (ctrlHeld || m_favoriteStations.empty()) {
        CWaitCursor wait;
        CBaseStations<CStation> list(true);
        CDBStations().GetFavoriteRadioStationsByFolder(list, QString(), 0, 0);
        m_favoriteStations = CopyStations(list);
    }
    if (m_favoriteStations.empty()) {
        AddPlaceholder(popup, frame::L_TITLE_NO_FAVS_FOUND, frame::ID_FIRST_FAVORITE);
        return;
    }
    for (size_t i = 0; i < m_favoriteStations.size(); ++i) {
        CMenuStation& entry = m_favoriteStations[i];
        const int id = frame::ID_FIRST_FAVORITE + int(i);
        // Past the favourites' range an id would be a tray stream's: the rest are reached through the favourites
        // view.
        entry.commandId = id <= frame::ID_LAST_FAVORITE ? id : 0;
        if (entry.commandId != 0)
            AddItem(popup, entry.station->GetName(true), entry.commandId);
    }
    if (m_favoriteStations.size() > size_t(frame::ID_LAST_FAVORITE - frame::ID_FIRST_FAVORITE + 1))
        AddCommand(popup, frame::L_MENU_MORE, frame::ID_FAVORITES_MORE);
}

void CMainFrame::BuildFavoriteFoldersMenu(QMenu* popup, bool ctrlHeld)
{
    popup->setProperty(kBuilderProperty, frame::ID_FAVORITE_FOLDERS);
    ClearPopup(popup);
    AddCommand(popup, "ID_ADD_TO_FAVS", frame::ID_ADD_TO_FAVS);
    AddCommand(popup, "ID_MANAGE_FAVS", frame::ID_MANAGE_FAVS);
    AddCommand(popup, "ID_EDIT_PRESETS", frame::ID_EDIT_PRESETS);
    popup->addSeparator();
    if (m_favoriteFolders.empty() || ctrlHeld) {
        CWaitCursor wait;
        m_favoriteFolders.clear();
        m_favoriteFolders.push_back({Text(frame::L_TITLE_ROOT_FOLDER), frame::kRootFolderEntry, false, {}, {}});
        m_favoriteFolders.push_back({Text(frame::L_TITLE_PRESETS), frame::kPresetsFolderEntry, true, {}, {}});
        QList<CFavFolder> folders;
        CDBStations().GetFavFolders(folders, false);
        for (const CFavFolder& folder : folders) {
            if (int(m_favoriteFolders.size()) >= frame::kMaxFavoriteMenuFolders)
                break;
            m_favoriteFolders.push_back({folder.m_name, int(folder.m_favID), false, {}, {}});
        }
    }
    for (CFavoriteMenuFolder& folder : m_favoriteFolders) {
        auto* subMenu = new QMenu(QString(folder.name).replace(u'&', QStringLiteral("&&")), popup);
        subMenu->setIcon(LoadResourceIcon(frame::kIconFavoriteFolder));
        // Filled when it opens; a sub-menu without items would not open at all.
        AddPlaceholder(subMenu, frame::L_TITLE_NO_FAVS_FOUND, 0);
        connect(subMenu, &QMenu::aboutToShow, this, [this, subMenu] {
            PrepareMenu(subMenu, QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        });
        popup->addMenu(subMenu);
        folder.subMenu = subMenu;
    }
}

bool CMainFrame::BuildFolderStationsMenu(QMenu* popup, bool ctrlHeld)
{
    auto entry = std::find_if(m_favoriteFolders.begin(), m_favoriteFolders.end(),
                              [popup](const CFavoriteMenuFolder& folder) { return folder.subMenu == popup; });
    if (entry == m_favoriteFolders.end())
        return false;
    popup->clear();
    if (!entry->stations || ctrlHeld) {
        CWaitCursor wait;
        // Numbered after every station read for a folder before, so that no two folders share a command.
        int base = frame::ID_FIRST_FOLDER_STATION - 1;
        for (const CFavoriteMenuFolder& folder : m_favoriteFolders)
            base += folder.stations ? int(folder.stations->size()) : 0;
        CBaseStations<CStation> list(true);
        if (entry->presets)
            CDBStations().GetPresetStations(list, 0, 0);
        else
            CDBStations().GetFavoriteStations(list, entry->folderId, 0, 0);
        std::vector<CMenuStation> stations = CopyStations(list);
        for (size_t j = 0; j < stations.size(); ++j)
            if (const int id = base + 1 + int(j); id <= frame::ID_LAST_FOLDER_STATION)
                stations[j].commandId = id;
        entry->stations = std::move(stations);
    }
    if (entry->stations->empty()) {
        // No command: 3000 may be another folder's first station.
        AddPlaceholder(popup, frame::L_TITLE_NO_FAVS_FOUND, 0);
        return true;
    }
    bool more = false;
    for (const CMenuStation& station : *entry->stations) {
        if (station.commandId != 0)
            AddItem(popup, station.station->GetName(true), station.commandId,
                    station.station->IsTVStation() ? frame::kIconTVStation : frame::kIconRadioStation);
        more = more || station.commandId == 0;
    }
    // Stations past the folders' id range are reached through the favourites view.
    if (more)
        AddCommand(popup, frame::L_MENU_MORE, frame::ID_FAVORITES_MORE);
    return true;
}

void CMainFrame::ClearFavoriteMenus()
{
    m_favoriteFolders.clear();
    m_favoriteStations.clear();
}

void CMainFrame::RouteMenu(QMenu* menu)
{
    // Sub-menus are children of their menu, so their commands reach the top one's signal too.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        if (const int id = int(GetActionCommandId(action)); id != 0)
            OnCmdMsg(id);
    });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        PrepareMenu(menu, QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
        UpdateMenuStates(menu);
    });
}

QMenu* CMainFrame::MakeTrayMenu()
{
    auto* menu = new QMenu(this);
    AddCommand(menu, frame::L_TITLE_NOTHING_PLAYING, frame::ID_FIRST_TRAY_STREAM);
    RouteMenu(menu);
    PrepareMenu(menu, false);
    UpdateMenuStates(menu);
    return menu;
}

QMenu* CMainFrame::MakeFavoritesMenu()
{
    QMenu bar;
    QMenu* resource = LoadMenuResource(frame::kFavoriteStationsMenuId, bar) ? GetSubMenu(bar, 0) : nullptr;
    auto* menu = new QMenu(this);
    for (QAction* item : resource ? resource->actions() : QList<QAction*>())
        AddItem(menu, item->text(), int(GetActionCommandId(item)));
    RouteMenu(menu);
    PrepareMenu(menu, false);
    return menu;
}

void CMainFrame::OnSwitchToStream(int index)
{
    CMainDlg* panel = GetPanel();
    if (!panel)
        return;
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    if (index < 0 || index >= int(streams.size()))
        return;
    // A copy: the stream may close before the panel takes the message.
    PostToPanel(PanelMsg::UM_SELECT_STATION, 0, 0,
                std::shared_ptr<const CStation>(streams[size_t(index)]->GetStation().Clone()));
}

void CMainFrame::StartMenuStation(const CStation& station)
{
    PostToPanel(PanelMsg::UM_START_STATION, 0, 0, std::shared_ptr<const CStation>(station.Clone()));
}

void CMainFrame::OnFavoriteStation(int commandId)
{
    for (const CMenuStation& entry : m_favoriteStations)
        if (entry.commandId == commandId) {
            StartMenuStation(*entry.station);
            return;
        }
}

void CMainFrame::OnFolderStation(int commandId)
{
    for (const CFavoriteMenuFolder& folder : m_favoriteFolders) {
        if (!folder.stations)
            continue;
        for (const CMenuStation& entry : *folder.stations)
            if (entry.commandId == commandId) {
                StartMenuStation(*entry.station);
                return;
            }
    }
}
