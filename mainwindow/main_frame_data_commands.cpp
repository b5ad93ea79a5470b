// The frame's commands on dialogs, lists and stored data (search, the playlist file, the histories, the streams
// kept for the next start, profiles, the split tool), its Help pages and the update check, the scrobbling and
// clock panes, paste, the about box, the menus of the main tool bar's arrows, and the messages that keep the
// favourites menus, the preset buttons and the message boxes' buttons in step. A command nothing carries out yet
// is never offered: its menu item, button and key are greyed until a handler is installed.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>

#include "audio/local_stream.h"
#include "audio/playlist_file.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/frame_web_pages.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/profile_dlg.h"
#include "mainwindow/recordings/split_music_files_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "media/lastfm_session.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/songs.h"
#include "stations/db_stations.h"
#include "stations/station_tree_queries.h"
#include "uiframework/bars/flat_tool_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/ui_constants.h"
#include "uiframework/widget_ids.h"

namespace {

using Item = CMenuResourceItem;

// Returns the current language's text for a key. Keys are plain ASCII identifiers, so Latin-1
// conversion loses nothing.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Shows an information box with no caption of its own, for the handlers that have to say why a
// command did nothing or that it is done.
void Tell(const char* key)
{
    ShowUserMessageBox(QString(), Text(key), EMessageBoxIcon::Information);
}

// The menus of the main tool bar's arrows, each known to its builder by its first item, and the scrobbling pane's.
// The help, add-station and web-browser arrows have no contents of their own: they offer the Help menu, the ways
// to add a station and the web sites.
void RegisterDataMenus()
{
    // The menu resources are shared by the whole program, not owned by a frame, so the flag lets a
    // repeated InstallDataCommands pass through without registering them a second time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Each resource has one outer item with id 0 that holds the real entries as its children. The
    // extra level matters: OnScrobblePane, for instance, loads its resource and takes submenu 0 to
    // reach the entries.
    RegisterMenuResource(frame::kRecordDropDownMenu,
                         {Item(0, "Record", "",
                               {Item(32883, "Continously - Split Songs", "ID_RECORD_CONTINOUSLY_SPLIT"),
                                Item(32798, "Continously - No Split", "ID_RECORD_CONTINOUSLY"),
                                Item(32797, "Current Song Only", "ID_RECORD_CURRENT_SONG")})});
    RegisterMenuResource(
        frame::kRandomDropDownMenu,
        {Item(0, "Random", "",
              {Item(32849, "Play Random Station", "ID_PLAY_RANDOM_STATION"),
               Item(32850, "Africa", "ID_PLAY_RANDOM_REGION_AFRICA"), Item(32851, "Asia", "ID_PLAY_RANDOM_REGION_ASIA"),
               Item(32852, "Europe", "ID_PLAY_RANDOM_REGION_EUROPE"),
               Item(32853, "America", "ID_PLAY_RANDOM_REGION_AMERICA"),
               Item(32854, "Oceania", "ID_PLAY_RANDOM_REGION_OCEANIA"),
               Item(32855, "From Favorites", "ID_PLAY_RANDOM_FAVORITE")})});
    RegisterMenuResource(
        frame::kBoostDropDownMenu,
        {Item(0, "Dynamic Boost", "",
              {Item(32812, "Off", "ID_SETTINGS_COMPRESSOR_OFF"), Item(32809, "Low", "ID_SETTINGS_COMPRESSOR_SOFT"),
               Item(32810, "Medium", "ID_SETTINGS_COMPRESSOR_MEDIUM"),
               Item(32811, "High", "ID_SETTINGS_COMPRESSOR_HARD"), Item(),
               Item(33080, "Configure...", "ID_EDIT_DB_CONFIGURE")})});
    // The single entry is a placeholder carrying the id of the first favourite. Changing that id
    // would keep the menu's builder from recognising it.
    RegisterMenuResource(frame::kFavoritesDropDownMenu,
                         {Item(0, "Favorites", "",
                               {Item(frame::ID_FIRST_FAVORITE, "No favorites found", frame::L_TITLE_NO_FAVS_FOUND)})});
    RegisterMenuResource(frame::kHistoryDropDownMenu,
                         {Item(0, "History", "", {Item(frame::ID_HISTORY_MENU, "History", "ID_DUMMY_HISTORY")})});
    // An entry reaches its handler through its number alone, so the literals here must stay equal
    // to the ids in the constants header: 33093 is ID_HELP_ONLINE, 32872 is ID_HELP_SUPPORT_FORUM,
    // 33054 is ID_HELP_ONLINE_DATABASE and 32863 is ID_CHECK_UPDATES.
    RegisterMenuResource(frame::kHelpDropDownMenu,
                         {Item(0, "Help", "",
                               {Item(57670, "&Help Index", "ID_HELP"), Item(33093, "Online Help", "ID_HELP_ONLINE"),
                                Item(33112, "Getting Started", "ID_HELP_GETTING_STARTED"),
                                Item(33054, "Online Database", "ID_HELP_ONLINEDATABASE"),
                                Item(32872, "Support Forum", "ID_HELP_SUPPORTFORUM"),
                                Item(frame::ID_HELP_WEBSITE, "Web Site", "ID_HELP_WEBSITE"),
                                Item(32874, "Check for New Stations", "ID_HELP_CHECKFORNEWSTATIONS"),
                                Item(32863, "Check for Updates", "ID_CHECK_UPDATES"), Item(),
                                Item(57664, "&About DulvoRadio...", "ID_APP_ABOUT")})});
    RegisterMenuResource(frame::kAddStationDropDownMenu,
                         {Item(0, "Add", "",
                               {Item(32790, "&Add Station...", "ID_ADD_STATION"),
                                Item(32904, "Add TV Station...", "ID_TVSTATION_ADDNEW"),
                                Item(33095, "Add Web Site...", "ID_ADD_WEBSITE")})});
    RegisterMenuResource(frame::kBrowserDropDownMenu,
                         {Item(0, "Web Sites", "", {Item(frame::ID_FIRST_NETWORK, "Web Sites", "")})});
    // The first entry runs OnStartScrobbling through ID_SCROBBLE_START. The menu is opened by
    // OnScrobblePane and not by a tool bar's arrow, so ConnectDropDownMenus has no part in it.
    RegisterMenuResource(
        frame::kScrobbleMenuId,
        {Item(0, "Scrobbling", "",
              {Item(frame::ID_SCROBBLE_START, "Start Scrobbling", "ID_SCROBBLE_START"),
               Item(lastfmui::ID_SCROBBLE_SHOW_LOG, "Show Scrobble Log...", "ID_SCROBBLE_SHOW_LOG")})});
}

// The name a playlist is saved under: a ".wpl" or ".m3u" name as it is, any other with ".m3u" added.
QString PlaylistFileName(const QString& chosen)
{
    // QFileInfo gives the part after the last dot, without the dot, which is why the constants are
    // compared from their second character. "mix.WPL" is kept as it is, "mix" becomes "mix.m3u",
    // and "mix.v2" becomes "mix.v2.m3u" because "v2" is neither known suffix.
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.compare(QLatin1String(frame::kWplExtension + 1), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String(frame::kM3uExtension + 1), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1String(frame::kM3uExtension);
}

// Finds the playing window inside the cover-art tray popup, or null when there is no such popup or
// its control is of another type. It is looked up afresh for each use, so no pointer to a popup
// that may since have closed is kept.
CTrayCurrentlyPlayingWnd* CoverArtWindow()
{
    TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupCoverArt);
    auto* control =
        popup ? dynamic_cast<TRAY_MESSAGE::CTrayCurrentlyPlayingCtrl*>(popup->Record().control.get()) : nullptr;
    return control ? control->GetPlayingWnd() : nullptr;
}

} // namespace

// Opens the naming rule of the unnamed namespace to callers elsewhere. OnSavePlaylist goes through
// it too, so both get the same final name.
QString CMainFrame::SavedPlaylistName(const QString& chosen)
{
    return PlaylistFileName(chosen);
}

// Registers the menus and ties each command id to its action. Most handlers capture this frame, so
// they must not be run after it is gone. Those that work on the panel fetch it when they run, not
// here, so the panel may be created later, and they do nothing to it while it is null.
void CMainFrame::InstallDataCommands()
{
    using namespace frame;
    RegisterDataMenus();
    SetCommandHandler(ID_EDIT_SEARCH, [this] { OnSearch(); });
    SetCommandHandler(ID_FILE_SAVE_PLAYLIST, [this] { OnSavePlaylist(); });
    SetCommandHandler(ID_SPLIT_FILE, [this] {
        CSplitMusicFilesDlg dialog(this);
        dialog.exec();
    });
    // Empties the song history list only if the panel has one at the moment; without it the
    // command has no effect.
    SetCommandHandler(ID_CLEAR_HISTORY_SONGS, [this] {
        CMainDlg* panel = GetPanel();
        if (CSongHistoryListCtrl* history = panel ? panel->FindSongHistory() : nullptr)
            history->DeleteAllItems();
    });
    SetCommandHandler(ID_CLEAR_HISTORY_STATIONS, [this] {
        // The caption is a menu text, so its "&" shortcut mark is removed before it is shown in a
        // title. No and Cancel both leave the history as it was: only an explicit Yes goes on.
        if (AskUser(Text(L_ID_CLEARHISTORY_STATIONS).remove(u'&'), Text(L_MESS_CLEAR_HISTORY),
                    EQuestionButtons::YesNoCancel) != kAnswerYes)
            return;
        // Cleared whichever node of the tree is selected (the tree's own command acts only on its history node,
        // and would ask again); the history view then shows that it is empty.
        if (CStationTreeQueries::ClearHistory())
            SendToPanel(PanelMsg::UM_SHOW_VIEW, 0, kViewHistory);
    });
    SetCommandHandler(ID_EDIT_CLEAR_SESSION, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->ClearSavedStreams();
        Tell(L_MESS_SESSION_CLEARED);
    });
    // The menu's id and the second id, 32866, share one action. Both are translated to the tree's
    // own command id, so the tree does the rebuilding and needs to know neither of the frame's
    // numbers.
    for (const int id : {ID_REBUILD_TREE, ID_REBUILD_TREE_KEY}) {
        SetCommandHandler(id, [this] {
            CMainDlg* panel = GetPanel();
            if (CGenreTreeCtrl* tree = panel ? panel->GetGenreTree() : nullptr)
                tree->OnCommand(navtree::ID_REBUILD_TREE);
        });
    }
    SetCommandHandler(ID_SCHEDULE, [this] {
        CMainDlg* panel = GetPanel();
        CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr;
        // Scheduling needs a station to act on. A missing list and an empty selection get the same
        // message, and the list's command is sent only once a station is known to be selected.
        if (!list || !list->GetSelectedStation()) {
            Tell(L_MESS_SCHEDULE_STATION);
            return;
        }
        list->OnCommand(stationlist::ID_SCHEDULE_STATION);
    });
    // Needs a current stream as well as a panel; with nothing playing the command does nothing and
    // gives no message.
    SetCommandHandler(ID_STATION_PLAYLIST, [this] {
        if (CMainDlg* panel = GetPanel(); panel && panel->GetCurrentStream())
            panel->ShowPlaylistOfStream();
    });
    SetCommandHandler(ID_VIEW_PLAYLIST, [this] { ShowPanelView(kViewPlaylist); });
    SetCommandHandler(ID_CURRENTLY_PLAYING, [this] {
        // The view is refused below browser version 7: version 6 gets the message, version 7 opens
        // the view.
        if (streams::StreamSettings().GetIEVersion() < kOldestBrowserWithPlayingView) {
            Tell(L_MESS_IE_VERSION);
            return;
        }
        ShowPanelView(kViewCurrentlyPlaying);
    });
    SetCommandHandler(app::ID_OPEN_PROFILE, [this] { OnOpenProfileDialog(); });
    SetCommandHandler(app::ID_SAVE_PROFILE, [this] { OnSaveProfileDialog(); });
    SetCommandHandler(ID_CHECK_UPDATES, [this] { OnCheckForUpdates(); });
    // The pages' addresses are settings and language texts: opened only as web addresses, never as files.
    SetCommandHandler(ID_HELP_SUPPORT_FORUM, [this] { OpenWebAddressOutside(media::ServiceSetting(kForumPage)); });
    SetCommandHandler(ID_HELP_WEBSITE, [this] { OpenWebAddressOutside(Text(L_HELP_WEBSITE)); });
    SetCommandHandler(ID_HELP_ONLINE_DATABASE,
                      [this] { OpenWebAddress(media::ServiceSetting(kDirectoryPage), false); });
    SetCommandHandler(ID_HELP_ONLINE, [this] { OpenWebAddress(media::ServiceSetting(kOnlineHelpPage), true); });
    SetCommandHandler(app::kPaneScrobble, [this] { OnScrobblePane(); });
    SetCommandHandler(ID_SCROBBLE_START, [this] { OnStartScrobbling(); });
    // Flips between the 12 and 24 hour clock. The pane is redrawn from the changed setting at
    // once, and the settings are then saved so that the choice lasts to the next start.
    SetCommandHandler(app::kPaneClock, [] {
        CAppSettings& settings = streams::StreamSettings();
        settings.SetHour24Clock(!settings.GetHour24Clock());
        if (CKvStreamerApp* app = GetKvStreamerApp())
            app->UpdateClockPane();
        settings.Save();
    });
    SetCommandHandler(ID_PASTE, [this] {
        // A picture or a logo's path or address: the selected station's logo either way.
        CMainDlg* panel = GetPanel();
        if (CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr)
            list->PasteLogo();
    });
    SetCommandHandler(app::ID_APP_ABOUT, [this] {
        // With Ctrl held, the about command exports the current list instead. The command is
        // posted, not sent, so it runs from the message loop after this handler has returned.
        if (QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)) {
            win::PostMessage(GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(ID_EXPORT_CURRENT_LIST), 0);
            return;
        }
        CAboutDlg dialog(this);
        dialog.exec();
    });
    SetCommandHandler(ID_SHOW_PEAK_METER, [] {
        if (CTrayCurrentlyPlayingWnd* window = CoverArtWindow())
            win::SendMessage(window->GetSafeHwnd(), tray::UM_TRAY_TOGGLE_METER, 0, 0);
    });
    // Greys the command while no cover-art window exists. The handler above still checks for
    // itself, since the popup can close between the menu's update and the click.
    SetUpdateHandler(ID_SHOW_PEAK_METER, [] { return CoverArtWindow() != nullptr; });
}

// Returns true when the message was dealt with, and then result holds the answer for the sender.
// On false, result is left untouched and the caller must handle the message otherwise.
bool CMainFrame::OnDataMessage(const win::Message& msg, win::LRESULT& result)
{
    switch (msg.message) {
    case stationlist::UM_FAVORITES_CHANGED:
        ClearFavoriteMenus();
        result = 0;
        return true;
    case stationlist::UM_PRESETS_CHANGED:
        OnPresetsChanged();
        result = 0;
        return true;
    case ui::UM_GET_MSGBOX_BUTTON_TEXT: {
        // The sender passes the address of its own string in lParam and reads it after the call,
        // so this message has to be sent, not posted: the string must still exist here.
        auto* text = reinterpret_cast<QString*>(msg.lParam);
        const char* key = nullptr;
        switch (int(msg.wParam)) {
        case frame::kButtonCancel: key = "IDCANCEL"; break;
        case frame::kButtonYes: key = "L_MESS_YES"; break;
        case frame::kButtonNo: key = "L_MESS_NO"; break;
        default: break;
        }
        // Only the three known buttons get a text. For id 6 the string becomes the text of
        // "L_MESS_YES"; for an id such as 1 it keeps what the sender put in it, though the result
        // is still 1.
        if (text && key)
            *text = Text(key);
        result = 1;
        return true;
    }
    default: return false;
    }
}

void CMainFrame::OnPresetsChanged()
{
    // The presets are loaded before the buttons are touched, so that the removal and the
    // repainting below work from the changed presets and not the old ones.
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->LoadPresets(true);
    RemoveMissingPresetButtons();
    // The buttons that stay show their stations' names as they are now.
    if (CToolBarEx* toolbar = GetMainToolBar())
        toolbar->Refresh();
    for (const CUserBand& band : m_userBands)
        band.bar->Refresh();
}

// Brings the frame's cursor in line with the application's busy flag. Only the application's main
// frame shows it; for another frame busy is false. m_busyCursor remembers what was last set, so
// repeated calls without a change leave the cursor alone.
void CMainFrame::UpdateBusyCursor()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    const bool busy = app && app->GetMainFrame() == this && app->m_busy;
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void CMainFrame::ConnectDropDownMenus(QToolBar* toolbar)
{
    // Only a CFlatToolBar has arrow menus; any other tool bar, or null, is left as it is.
    auto* bar = qobject_cast<CFlatToolBar*>(toolbar);
    if (!bar)
        return;
    for (const frame::CDropDown& dropDown : frame::kToolBarDropDowns) {
        QMenu* menu = bar->GetDropDownMenu(dropDown.commandId);
        // The property marks a menu that is already connected. Without it, a second call for the
        // same bar would add another connection, and the menu would be prepared twice at each
        // opening.
        if (!menu || menu->property("kvDropDownRouted").toBool())
            continue;
        menu->setProperty("kvDropDownRouted", true);
        // Its commands reach the frame through the bar; the frame builds it and sets its items' states.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // The contents are built first and the states set afterwards, since items added by the
            // preparation need their states too. Ctrl is read at the moment of opening, not when
            // the menu was connected.
            PrepareMenu(menu, QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
            UpdateMenuStates(menu);
        });
    }
}

void CMainFrame::OnSearch()
{
    CSearchDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CMainDlg* panel = GetPanel();
    if (!panel)
        return;
    const CSearchItem& search = dialog.GetSearch();
    // The dialog supplies only the field and the text. The bitrate and station filters are those
    // the panel has now, so a search from the dialog respects what the user has already set there.
    panel->SearchFromDialog(PanelMsg::CSearchItem{int(search.m_field), search.m_text}, panel->GetBitrateFilter(),
                            panel->GetStationFilter());
    // The search joined the saved ones: the tree's keywords show it.
    if (CGenreTreeCtrl* tree = panel->GetGenreTree())
        tree->OnCommand(navtree::ID_KEYWORDS_REFRESH);
}

void CMainFrame::OnSavePlaylist()
{
    CMainDlg* panel = GetPanel();
    CPlayListCtrl* playlist = panel ? panel->FindPlaylistView() : nullptr;
    CSongs songs(false); // the list's own songs
    if (playlist)
        playlist->GetSongs(songs);
    // Covers both a missing playlist view and one with no songs, so the user is not asked for a
    // file name when there is nothing to write.
    if (songs.GetSize() == 0) {
        Tell(frame::L_MESS_PLAYLIST_EMPTY);
        return;
    }
    QFileDialog dialog(this, QString(), streams::StreamSettings().GetRecordingPath(),
                       QString::fromLatin1(frame::kPlaylistSaveFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The name may still change (".m3u" added): the question comes once the name is final.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // From here on only the completed name is used. If the user types "mix" and "mix.m3u" exists,
    // the question names "mix.m3u", the file that would really be replaced. Any answer but Yes
    // ends the command with that file unchanged.
    const QString path = SavedPlaylistName(dialog.selectedFiles().first());
    if (QFileInfo::exists(path) &&
        AskUser(QString(), FormatPrintfText(Text(frame::L_MESS_PLAYLIST_OVERWRITE), {QDir::toNativeSeparators(path)}),
                EQuestionButtons::YesNo) != kAnswerYes)
        return;
    // The box showing the path is the sign of success: it appears only when the writer reports
    // that the file was written.
    if (WriteSongPlaylist(path, songs))
        ShowUserMessageBox(QString(), QDir::toNativeSeparators(path), EMessageBoxIcon::Information);
}

void CMainFrame::OnOpenProfileDialog()
{
    COpenProfileDlg dialog(nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A cancelled dialog ends quietly above; the error box is only for a chosen profile that the
    // settings could not open.
    if (!streams::StreamSettings().OpenProfile(dialog.GetName()))
        ShowUserMessageBox(QString(), Text(frame::L_MESS_FAILED_OPEN_PROFILE), EMessageBoxIcon::Error);
}

void CMainFrame::OnSaveProfileDialog()
{
    CSaveProfileDlg dialog(nullptr, this);
    if (dialog.exec() == QDialog::Accepted)
        streams::StreamSettings().SaveAsProfile(dialog.GetName()); // a refused name is reported by the settings
}

void CMainFrame::OnCheckForUpdates()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    // The downloads page opens only if StartUpdateCheck returns true; with no application object
    // or a false result nothing is opened here.
    if (app && app->StartUpdateCheck(false))
        OpenWebAddressOutside(media::ServiceSetting(frame::kDownloadsPage));
}

void CMainFrame::OnScrobblePane()
{
    // This menu bar is never shown. It only holds the loaded resource while its entries are
    // copied, and must live until the loop below is done.
    QMenu bar;
    QMenu* resource = LoadMenuResource(frame::kScrobbleMenuId, bar) ? GetSubMenu(bar, 0) : nullptr;
    if (!resource)
        return;
    QMenu menu(this);
    for (QAction* item : resource->actions()) {
        // Only the text and the command id are carried over, which is enough because the choice is
        // passed on by id. Submenus, check marks or separators added to the resource would not
        // survive this copy.
        QAction* copy = menu.addAction(item->text());
        SetActionCommandId(copy, GetActionCommandId(item));
    }
    TranslateMenu(GetLangManager(), &menu);
    // The call waits until the menu closes. It returns null when the user dismisses it, and then
    // no command is run.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnCmdMsg(int(GetActionCommandId(chosen)));
}

void CMainFrame::OnStartScrobbling()
{
    // The general setting comes before the station's mark: while it is off the user gets help
    // text, and neither the station nor the stream is changed.
    if (!streams::StreamSettings().GetLastFMScrobbling()) {
        Tell(frame::L_MESS_HELP_SCROBBLE);
        return;
    }
    CStream* stream = CurrentStream();
    if (!stream) {
        Tell(frame::L_MESS_NO_ACTIVE_STREAMS);
        return;
    }
    // A reference, not a copy, so the new mark is set on the playing stream's own station as well
    // as being stored below.
    CStation& station = stream->GetStation();
    // The command is a switch, and the old value decides the rest: if the mark was on, the session
    // is reset; if it was off, a login may be started. It has to be read before SetScrobble
    // overwrites it.
    const bool wasOn = station.GetScrobble();
    station.SetScrobble(!wasOn);
    // The mark is the station's: it is kept for its next start.
    if (!station.m_id.isEmpty())
        CDBStations().UpdateStation(station);
    if (wasOn) {
        stream->ResetLastFmSession();
    } else {
        const auto session = GetLastFmSession();
        // A login still under way counts as logged in, so that a second one is not started beside
        // it. A session with an empty key and no login pending does lead to ConnectLastFm, as does
        // having no session.
        const bool loggedIn = session && (!session->GetScrobbleSessionKey().isEmpty() || session->IsLoginPending());
        if (!loggedIn)
            stream->ConnectLastFm();
    }
    // For a local file the choice is also stored in a static setting of CLocalStream, so it is not
    // tied to this one stream object.
    if (dynamic_cast<CLocalStream*>(stream))
        CLocalStream::SetScrobbleLocalFiles(!wasOn);
    // Done last, when the mark and the session have both been changed, so that the pane reflects
    // the new state.
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->UpdateScrobblePane();
}
