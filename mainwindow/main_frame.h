// The main window's frame: the single top-level window over the main panel. It carries the menu bar (menu 128,
// its texts from the language file), the band area with the main tool bar and the user's tool bars, the status bar
// with the message pane and nine panes in a fixed order, the accelerator table and the title "DulvoRadio"; every
// menu, tool-bar and key command reaches it first, and it answers the transport commands by driving the main
// panel (CKvStreamerApp::GetMainDlg, or the panel set with SetMainPanel).
//
// Other starts of the program reach it by WM_COPYDATA: dwData 1 carries one command-line argument (read by
// CAppCommandLineReceiver; a queued command runs when the frame's own 0x804B arrives, so the sender is answered
// first), 32893 the stream address of an open station as ANSI text (that station is selected), 32894 asks to
// record the current song. Only processes of the same user reach the frame (the per-user socket of the message
// layer). Stations and addresses travel to the panel as copies in the posted message, never as pointers.
//
// The user's own tool bars are bands of the frame's bar area once the frame has one (a main tool bar is configured):
// each a CToolBarMain under its name, starting a row of its own, with band ids from 59394 on and its state under
// "Toolbar<n>", n its place (from 1) in the settings' list of user tool bars. New Toolbar (32915) asks for a name,
// records the tool bar in the settings and opens the new band's customise dialog; Delete Toolbar (33038) removes
// the bands and records of the tool bars marked in its dialog when it ends with OK.
//
// With the setting TrayIcon on, the frame puts its icon into the notification area (icon 128, or 140 while a
// stream records; the tooltip "DulvoRadio" and what plays, 0x800C), and minimising hides it there. New songs are
// announced as the system's balloon or, where the desktop shows none or ShowTrayOSTip is off, as the tray's HTML
// notification popup (kind 3), whose texts are escaped: a stream title is never markup. A click on either brings
// back the stream the notification announced (known by its id, so a stream closed meanwhile is not touched). The
// tray menu (231) and the favourite stations (232) are built as they open, from the open streams and from the
// catalogue's favourites and folders, which the frame keeps until they or the language change.
//
// Beside the tray the frame opens the track-information window (32865, its page "radio_compact.html") and the
// cover-art window (32873), one at a time; it sets their pages up once loaded, runs their pages' command links
// ("wexla:tray_..." addresses, never fetched) a moment after the page asked, and places the cover-art window at
// the bottom right of its screen with a row per open stream (0x803C).
//
// The menu bar's Currently Playing popup lists the open streams as it opens (picking one makes it current), its
// Favorites popup the favourite folders with their stations, and its album-cover popup offers Stop Download only
// while the current stream's cover downloads; the album commands act on the current stream through the panel.
// The panels ask the frame (0x8040) to show the main panel again, or the web-browser panel on an address.
//
// The menu bar's history, profiles, web sites, layouts and group-by popups are built as they open; the dynamic
// boost, record, tools, edit and recording-lists popups get their check marks, states and plug-in names then.
// Entries whose command nothing carries out yet (adding or editing web sites, the panels' look dialog, the
// album's shop page) are greyed. Menu 169 is the information panel's picture menu with the album commands.
//
// The View menu's languages popup lists the language files when it opens; picking one switches the program's
// language at once and keeps it in the settings. While Ctrl is held it also offers the translation tool.
//
// A command that nothing carries out (no handler installed) is greyed wherever it is offered: menu item, tool-bar
// button and key. The dialog and data commands, the Help pages, the about box, the scrobbling and clock panes and
// the menus of the tool bar's arrows are in main_frame_data_commands.cpp.
//
// The pane keys F6 and Shift+F6 go to the view, which makes the next or the previous open stream the current one.
// Cut and undo (Ctrl+X, Shift+Delete, Ctrl+Z, Alt+Backspace) act on the text box that has the focus and are greyed
// while none has it, so that their keys reach the window that has it.
//
// The hot keys of the settings (HotKeysEnabled) are system-wide keys of the frame: each WM_HOTKEY id runs its
// action (13 and 14 step the volume by one, 20 opens the tray menu); a key another program holds is reported with
// its command and key text, and the others are still registered. UI thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QStringList>

#include "mainwindow/main_frame_constants.h"
#include "uiframework/ui_frame_wnd.h"

class CAppCommandLineReceiver;
class CHtmlCtrl;
class CHtmlTrayCurrentlyPlayingCtrl;
class CSpectrumWnd;
class CKvStreamerDoc;
class CFavFolders;
class CMainDlg;
class CStation;
template <class T>
class CBaseStations;
class CStream;
class CToolBarMain;
class IToolBarMainSource;
class QTimer;
class CTrayIcon;
class CVolumeTip;
class CHotKey;
struct CSongNotification;
namespace TRAY_MESSAGE {
class CTrayMessageWnd;
}

class CMainFrame : public CUIFrameWnd
{
    Q_OBJECT
public:
    explicit CMainFrame(CKvStreamerDoc* document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void CreateStatusBar() override;
    // Closing to the tray: the same as minimising to it.
    void HideToTray();
    // The tray icon, when the setting TrayIcon is on: menu 231, icons 128 and 140, the tooltip of nothing playing.
    // False (no icon, minimising keeps the window on the taskbar) with the setting off.
    bool SetUpTray();
    // The setting TrayIcon changed: the icon comes or goes now; a window hidden in the tray shows first, since the
    // person could not reach it otherwise.
    void ShowTrayIcon(bool show);
    CTrayIcon* GetTrayIcon() const { return m_trayIcon.get(); }
    // The icon is in a notification area now (a desktop without one has nowhere to hide the window to); the
    // application's mark of it, which closing to the tray reads, follows.
    bool IsTrayIconShown() const;
    // The hint of the first minimise (once ever, then the setting is off and saved), the placement saved as
    // "MainFrame", the window hidden and marked as hidden in the tray.
    void MinimizeToTray();
    bool IsHiddenInTray() const { return m_hiddenInTray; }
    // A new-song or hint notification; unless forced, held back with TrayToolTips off or while the
    // track-information or cover-art window is open. An open notification with other HTML takes the new one.
    void ShowTrayNotification(const QString& text, const QString& title, const QString& picture, bool forced);
    // Remembers the stream the notification announces, for a click on it.
    void ShowSongNotification(const CSongNotification& note);
    // A click on the new-song notification (the balloon or the popup's page): the stream it announced becomes the
    // current one again while it is open and the panel is not busy; the popup closes.
    void OnNotificationClicked();
    // The notification page: picture, title and text escaped into the fixed template.
    static QString MakeNotificationHtml(const QString& picture, const QString& title, const QString& text);
    // The icon's tooltip; empty is the text of nothing playing. At most 127 characters are kept.
    void SetTrayTip(const QString& text);
    // The steps after the frame's window and bars exist: menu commands routed, the language applied, the default
    // icon on the message pane.
    void OnFrameCreated();

    // Re-applies the current language: message-box captions, the menu, the tool bar's texts, the boost presets'
    // names, the open track-information window's page, the band menu's lock entry, the pane texts, the title; the
    // favourites menu is rebuilt on its next opening.
    virtual void ApplyLanguage();
    // The languages popup as it opens: the language files of the Languages folder (the user's, else the
    // program's) as 2603 + place, the setting's language checked, "No Language Files Found" (2604) without any;
    // with `ctrlHeld` a separator and the translation tool (32893).
    void BuildLanguageMenu(QMenu* popup, bool ctrlHeld);
    // Entry 2603 + i: that language file becomes the setting (saved), is loaded, the frame re-applies its texts
    // and the view is told (0x8410). Out of range: the current language is loaded again, nothing else.
    void OnLanguage(int commandId);
    // The status prompt of a command: for a preset (2200 to 2209) the name of its station, empty without one.
    QString GetMessageString(int commandId) const;
    void SetTitle(const QString& text);

    // The panel the commands drive; the application's main panel unless set.
    // The panel also reaches this frame's tray windows from then on.
    void SetMainPanel(CMainDlg* panel);
    CMainDlg* GetPanel() const;

    // ---- Command states ----
    // Whether the command can run now: it has a handler, and its update handler (if any) enables it. A command
    // nothing carries out is greyed wherever it is offered.
    bool IsCommandEnabled(int commandId) const;
    // Every command with an update handler gets its state (tool bar buttons and keys share the router's actions).
    void UpdateCommandStates();
    // The items of `menu` (and its popups) get the states of their commands; run before the menu shows.
    void UpdateMenuStates(QMenu* menu) const;

    // The session may end: always.
    bool OnQueryEndSession() const { return true; }
    // The session ends: the panel puts back the output volume its sleep timer noted before fading it.
    void OnEndSession();

    // ---- The track-information window (tray popup kind 1) and the cover-art window (kind 2) ----
    // 32865: closes the information window when it is open; else opens it on the tray page "radio_compact.html"
    // (240 x 90, its place kept as "InfoWindow"), closing the cover-art window first.
    void OnInfoWindow();
    // 32873: places the open cover-art window again (through the main panel's now-playing refresh), else opens it
    // (96 x 96) with the information window closed.
    void OnCoverArtWindow();
    // The content controls' pages of the two windows; null while the window is not open.
    CHtmlCtrl* GetInfoHtml() const;
    CHtmlTrayCurrentlyPlayingCtrl* GetCoverHtml() const;
    CSpectrumWnd* GetCoverMeter() const;
    // A page of a tray popup finished loading (0x83F3, `control` the page's window): the first load after the
    // window opened sets the page up and fills it from the current stream.
    void OnTrayPageLoaded(win::HWND control);
    // A tray popup's page is about to follow `url` (0x840E): 1 (cancelled) for a command link, which runs a
    // moment later; 0 (followed) for any other address.
    win::LRESULT OnTrayNavigate(const QString& url, win::HWND control);
    // The command link `url` holds, with the preset number of a preset link (0 when none follows).
    static frame::ETrayLink FindTrayLink(const QString& url, int& preset);
    void SetUpInfoPage();
    void SetUpCoverPage();
    // The information window's page, from the main panel: caption, status line, record and mute buttons, cover.
    void SetInfoCaption(const QString& text);
    void SetCoverCaption(const QString& text);
    void SetInfoStatus(const QString& text);
    void SetInfoButtonTip(const QString& elementId, const QString& text);
    // A picture with "http://" as it is, any other from the folder of the page's button pictures.
    void SetInfoButtonPicture(const QString& elementId, const QString& picture);
    void SetInfoDefaultCover();
    void ClearInfoTrack(bool withPicture);
    void ShowInfoTrack(CStream* stream);
    // The information window's cover, else the cover-art window's, from the stream's album result or logo.
    void UpdateCoverWindows(CStream* stream, bool showPicture);
    void ShowCoverPicture(const QString& path);
    // Expands or collapses the window (45 pixels up for the information window, 25 for the cover-art window).
    void ToggleInfoSize();
    void ToggleCoverSize();
    // 0x803C: the cover-art window at the bottom of its screen, 130 wide, high enough for a row per open stream;
    // with `sizeOnly` false the page is built again first. 1 when placed, 0 without the window or its page.
    int PlaceCoverWindow(bool sizeOnly);
    static int CoverWindowHeight(int streams, int pictureHeight, bool labelsRow, bool withMeter);
    // Each second: the information window, else the cover-art window, shown again without taking the focus.
    void KeepTrayWindowsVisible();

    // ---- Hot keys ----
    // Every configured hot key is unregistered; with `enable` each enabled one with modifier bits is registered.
    void RegisterHotKeys(bool enable);
    void OnHotKey(int id);
    static QString GetKeyDisplayName(win::UINT key);
    // "Alt+", "Ctrl+", "Shift+", "Windows+" as its modifier bits say, then the key's name.
    static QString HotKeyText(const CHotKey& hotKey);
    // The text the volume tip showed last.
    QString GetVolumeTipText() const { return m_volumeTip; }
    CVolumeTip* GetVolumeTip() const { return m_volumeTipWnd.get(); }

    // ---- Station files (main_frame_station_extras.cpp) ----
    // Imports a station file: XML (by its content), an older database (".mdb": its favourites into their folders,
    // then the wish-list question) or a station-list text; `ask` shows the pick dialog first. Stations whose
    // addresses the program cannot play are left out (CStationAddressCheck); local files only when `localList` says
    // the person opened the file on this computer (not a list the directory sent). False when nothing was imported.
    bool ImportStationFile(const QString& path, bool ask, int mode, bool localList = true);
    // File > Import...: a station file the person chose, picked from in the import dialog. A favourites backup (or
    // an exported list with its folders) comes back as favourites; any other list is applied row by row. The
    // shipped catalogue files ("stations.txt", "presets.xml") go through the document's import.
    bool ImportChosenStationFile(const QString& path);
    // Answers the stations imported, -1 when the pick was cancelled or refused. An import of mode 0 from the
    // directory (`directoryList`) keeps its date as the stations' update date. `refused` stations were left out
    // before for their addresses: the import's message counts them.
    int ImportStations(CBaseStations<CStation>& stations, const QString& title, int flag, bool ask,
                       CFavFolders* folders, int mode, bool directoryList = true, int refused = 0);
    // The station import dialog: lets the user pick from `stations` (those not picked are removed); `flag` 1 marks
    // the stations the catalogue holds already (offered unticked), 0 offers every station ticked. False on Cancel.
    // Until it is set an import that asks is refused with "Not available".
    using CImportStationsPicker = std::function<bool(CBaseStations<CStation>& stations, const QString& title,
                                                     int flag, int mode, bool folderOption)>;
    void SetImportStationsPicker(CImportStationsPicker picker);
    // The favourites text file: the "*Action|..." header, then one "insert" line per station (UTF-8).
    static bool WriteFavoritesFile(const QString& path, const CBaseStations<CStation>& stations);
    // The stations of a top-ten listing page, their playlist paths put on the host `base`.
    static void ParseTopTenPage(const QString& page, const QString& base, CBaseStations<CStation>& stations);

    // ---- Operations the main panel calls ----
    // The current stream's record state (song state 9: recording) reaches the top panel's record button.
    void ShowFrameRecordState(int state);
    // 0x8041: outside (`outside`, or the setting UseExternalBrowser; Ctrl held turns the choice round) only an
    // http(s) address opens, anything else is refused with a message; inside the view's browser panel shows it,
    // and while the view has none it opens outside all the same. An address without its scheme is completed first.
    void OpenWebAddress(const QString& address, bool outside);
    // The desktop's browser opens the address when it is an http(s) one (completed first); anything else is
    // refused with a message.
    void OpenWebAddressOutside(const QString& address);
    // An address typed as a browser takes it, without its scheme ("www.example.org"), with "http://" in front;
    // any other text (an address with its scheme, a path, another scheme) as it is.
    static QString CompleteWebAddress(const QString& text);
    // Whether the person wants the strip above the lists (the View menu's check mark); the browser panel hides it.
    bool IsTopPanelShown() const;
    // The tray shows icon 140 while a stream records, else icon 128.
    void SetTrayPlaying(bool recording);
    int GetTrayIconId() const { return m_trayIconId; }
    // The tray menu (231, its first popup), translated, at the cursor; commands come back to the frame.
    void ShowTrayMenu();
    // Builds the tray menu as ShowTrayMenu shows it (the caller owns it).
    QMenu* MakeTrayMenu();

    // A band for the user tool bar of that name, empty; with `customize` its customise dialog opens (modal).
    CToolBarMain* CreateUserToolBar(const QString& name, bool customize);
    // Takes the band of that user tool bar away wherever it sits and removes the tool bar from the settings.
    bool RemoveUserToolBar(const QString& name);
    CToolBarMain* FindUserToolBar(const QString& name) const;
    // The section of a user tool bar's state: "Toolbar<n>" by its place in the settings' list; empty for a name
    // the settings do not hold.
    static QString UserToolBarSection(const QString& name);
    void OnNewToolbar();
    void OnDeleteToolbar();

    // The presets changed: every tool bar button of a preset (2200 to 2210) that has no station any more goes.
    void RemoveMissingPresetButtons();
    void SetUpToolBar(QToolBar* toolbar) override;
    void SaveBarState() override;
    void LoadBarState() override;

    // Every command-line argument handed to the frame, in order.
    const QStringList& GetReceivedArguments() const { return m_receivedArguments; }
    CAppCommandLineReceiver& GetCommandLine() { return *m_commandLine; }
    // ---- Menus built as they open (main_frame_menus.cpp) ----
    // A station of a built menu with the command that starts it (0: shown without a command).
    struct CMenuStation
    {
        int commandId = 0;
        std::shared_ptr<const CStation> station;
    };
    // An entry of the favourite-folders menu: the root (kRootFolderEntry), the presets or a folder of the
    // database, the sub-menu that lists its stations and those stations once the sub-menu opened.
    struct CFavoriteMenuFolder
    {
        QString name;
        int folderId = 0;
        bool presets = false;
        QPointer<QMenu> subMenu;
        std::optional<std::vector<CMenuStation>> stations;
    };
    // Runs the builder of `popup`, chosen by its first item's command (the open streams, the tray menu, the
    // favourites, the favourite folders, the languages, the album cover and the menus of
    // main_frame_dynamic_menus.cpp) or by being a favourite folder's sub-menu; other popups stay as they are. The favourite folders are built again at every opening.
    // `ctrlHeld` reads the favourites and folders from the database again.
    void PrepareMenu(QMenu* popup, bool ctrlHeld);
    // The open streams (2101): an entry per open stream (2101 + place, the current one greyed) with its song or
    // name, then the active stations' view (32869); "Nothing playing" (2101) alone without streams.
    void BuildOpenStreamsMenu(QMenu* popup);
    // The album-cover menu (32856): Stop Download (33082) is offered only while the current stream's cover
    // download runs.
    void BuildAlbumCoverMenu(QMenu* popup);
    // The tray menu (2501): a numbered entry per open stream (2500 + n, the current one greyed), the commands on
    // the current stream while it plays, the favourite folders, the tray windows, the main window and Exit.
    void BuildTrayMenu(QMenu* popup);
    // The favourite stations of the root folder as 2250 + place; read from the database when none are kept or
    // with `ctrlHeld`.
    void BuildFavoritesMenu(QMenu* popup, bool ctrlHeld);
    // Add and manage, then the root, the presets and the database's folders (20 entries at most), each with a
    // sub-menu of its stations.
    void BuildFavoriteFoldersMenu(QMenu* popup, bool ctrlHeld);
    // A folder's sub-menu: its stations numbered from 3000 on after those of the folders read before; false
    // for a popup that is no folder's sub-menu.
    bool BuildFolderStationsMenu(QMenu* popup, bool ctrlHeld);
    const std::vector<CFavoriteMenuFolder>& GetFavoriteMenuFolders() const { return m_favoriteFolders; }
    const std::vector<CMenuStation>& GetFavoriteMenuStations() const { return m_favoriteStations; }
    // Favourites or folders changed (0x803B) or the language did: every favourites menu is read anew.
    void ClearFavoriteMenus();
    // Menu 232 (the favourite stations), ready to show; its commands come back to the frame. The caller owns it.
    QMenu* MakeFavoritesMenu();
    // ---- Further menus built as they open (main_frame_dynamic_menus.cpp) ----
    // A group-by entry: a shown column of the stations list, its header text, whether the list is grouped by it.
    struct CGroupByMenuEntry
    {
        QString text;
        int column = -1;
        bool grouped = false;
        int commandId = 0;
    };
    // The history (32971): the history view (32783), the top ten (32993) and the song history (32997).
    void BuildHistoryMenu(QMenu* popup);
    // The first ten profiles as 4050 + place, the current one checked (the only one, while none is current).
    void BuildProfilesMenu(QMenu* popup);
    // Add and edit the web sites, then the sites by name (case-blind) under their own ids with their favicons.
    void BuildNetworksMenu(QMenu* popup);
    // The information panel's layout pages (the "*.html" files whose name the language names) from 32918, the
    // current one checked, then the panel's picture and look commands.
    void BuildLayoutsMenu(QMenu* popup);
    // The stations list's shown columns from 4001, its group column checked, all greyed while grouping is off.
    void BuildGroupByMenu(QMenu* popup);
    // Off, low, medium and high checked by the current stream's level, greyed without a current stream, and the
    // custom presets that have any value (4101 + their place).
    void BuildDynamicBoostMenu(QMenu* popup);
    // The switch entries of the DSP (sub-menu 5) and visualisation (sub-menu 6) plug-ins name the plug-in and
    // say whether it turns off or on.
    void BuildPluginMenu(QMenu* popup);
    // The record modes, greyed while the current stream records; "current song only" needs a song to record.
    void BuildRecordMenu(QMenu* popup);
    // Auto Rotate Streams (32891) checked while the panel rotates.
    void BuildAutoRotateMenu(QMenu* popup);
    // Paste (57637) offered only while the clipboard holds a picture or text.
    void BuildEditMenu(QMenu* popup);
    // The tray's fixed menu (first item 32842): Mute (32899) checked while the panel is muted.
    void BuildTrayResourceMenu(QMenu* popup);
    void BuildRandomFavoriteMenu(QMenu* popup);
    const std::vector<CGroupByMenuEntry>& GetGroupByMenuEntries() const { return m_groupByEntries; }
    const std::map<int, QString>& GetLayoutMenuFiles() const { return m_layoutFiles; }
    // Called once the frame accepted its close and is gone as a window.
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }

    // ---- Dialog and data commands (main_frame_data_commands.cpp) ----
    // The file a playlist is saved to: a ".wpl" or ".m3u" name as chosen, any other with ".m3u" appended.
    static QString SavedPlaylistName(const QString& chosen);
    // 33004: the search dialog; OK searches the catalogue into the stations list and refreshes the tree's keywords.
    void OnSearch();
    // 33102: the playlist's songs to a WPL or M3U file (a question before an existing one is replaced).
    void OnSavePlaylist();
    // 33072 and 33073: the profile dialogs, then the profile opened or the settings saved under the name.
    void OnOpenProfileDialog();
    void OnSaveProfileDialog();
    // 32863: the update check with its dialog; Yes opens the downloads page.
    void OnCheckForUpdates();
    // 59147: menu 339 at the cursor.
    void OnScrobblePane();
    // 33110: the current stream's station scrobbles, or no longer does (kept in the catalogue).
    void OnStartScrobbling();
    // 0x802E: the presets read again, the preset buttons of stations gone removed, the others renamed.
    void OnPresetsChanged();

    // The command runs the queued command line `index` (0x804B); public for the tests.
    void RunCommandLine(int index);
    // The volume message for a key: UM_VOLUME_DOWN or UM_VOLUME_UP with wParam 1 for Ctrl, 0 for Shift; false
    // for any other key or when both or neither modifier is held.
    static bool VolumeKeyMessage(Qt::KeyboardModifiers modifiers, int key, win::UINT& message, win::WPARAM& wParam);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void OnCopyDataText(const QString& text) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The bars and keys show the commands' states from the moment the window shows.
    void showEvent(QShowEvent* event) override;
    // Ctrl or Shift (one of them) with Left or Right, wherever the focus is in the frame, steps the volume.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CUserBand
    {
        QString name;
        CToolBarMain* bar = nullptr;
        int bandId = 0;
    };

    void InstallAccelerators();
    void InstallDataCommands();
    // The messages of main_frame_data_commands.cpp: favourites and presets changed, message-box button texts.
    bool OnDataMessage(const win::Message& msg, win::LRESULT& result);
    // The tool-bar arrows' menus are built as they open.
    void ConnectDropDownMenus(QToolBar* toolbar);
    // The wait cursor while the application is busy.
    void UpdateBusyCursor();
    void InstallCommands();
    // The station dialogs' commands (main_frame_station_dialogs.cpp).
    void InstallStationDialogCommands();
    // The commands and messages of main_frame_top_panel.cpp.
    void InstallTopPanelCommands();
    bool OnTopPanelMessage(const win::Message& msg, win::LRESULT& result);
    // The commands and messages of main_frame_station_extras.cpp: the online directory, sessions, station files,
    // backup and restore.
    void InstallStationExtrasCommands();
    bool OnStationExtrasMessage(const win::Message& msg, win::LRESULT& result);
    bool PickImportStations(CBaseStations<CStation>& stations, const QString& title, int flag, int mode,
                            bool folderOption);
    // A station file read whole: XML (told by its content) into stations and folders, else a station list; a file
    // that cannot be read is told. False then.
    bool ReadStationFile(const QString& path, CBaseStations<CStation>& stations, CFavFolders& folders);
    // The File menu's Import...: a file dialog, then ImportChosenStationFile.
    void OnImportStationFile();
    // The favourites of an older database file (read-only) into the favourite folders of their names; a file
    // that cannot be read is told. False when it was not read or the pick was cancelled.
    bool ImportOlderDatabase(const QString& path, bool ask, bool localList);
    // 32881, 33052, 32880.
    void OnImportOnlineFavorites();
    void OnSaveFavoritesOnline();
    void OnBackupFavorites();
    // 33062 and 33063, the backup dialog (main_frame_backup.cpp); 33028 and 33012 (main_frame_map_data.cpp).
    void InstallBackupCommands();
    // A station file handed over as an argument opens in the import window once the hand-over is done; true
    // when the argument was one.
    bool OpenStationFileArgument(const QString& argument);
    void InstallMapDataCommands();
    // The map data files of the stations per country (kind 1 radio, 2 TV; any other does nothing).
    void UpdateMapData(int kind);
    void OnImportTopTen();
    // 33069, 33070.
    void OnSaveSession();
    void OnOpenSession();
    // 32887 and 33015: the save dialog, then the stations (and the favourite folders) as text or XML.
    void ExportFavoritesFolder(const CBaseStations<CStation>& stations, bool includeFolders);
    // 59143: the current stream's next dynamic boost level, past custom presets that set nothing, then off.
    void OnNextBoostLevel();
    // 59145: the current DSP and visualisation plug-ins are each offered to be stopped.
    void OnStopPlugins();
    void OnToggleTopPanel();
    // 33005 and 57601: the open-address dialog, then the address opened the way chosen.
    void OnOpenAddress();
    // 32875: a playlist file picked from the recordings folder goes to the panel's playlist.
    void OnImportPlaylist();
    void InstallMenuCommands();
    // The stream at `index` of the panel's open streams becomes the current one (its station is selected).
    void OnSwitchToStream(int index);
    void OnFavoriteStation(int commandId);
    void OnFolderStation(int commandId);
    void StartMenuStation(const CStation& station);
    void InstallDynamicMenuCommands();
    // The commands of the HTML panels' windows (main_frame_html_panels.cpp): the web browser, help, the panels'
    // look dialog and the web sites.
    void InstallHtmlPanelCommands();
    void OnHistoryView(int view);
    void OnProfile(int commandId);
    void OnGroupBy(int commandId);
    void OnNetwork(int commandId);
    void OnLayout(int commandId);
    void OnAutoRotate();
    void OnCustomBoost(int commandId);
    // Sends the commands of a menu the frame shows itself (not the menu bar's) back to the frame, and builds its
    // popups as they open.
    void RouteMenu(QMenu* menu);
    void TranslateMenuBar();
    // Runs the popup's builder, chosen by its first item's command, before it shows.
    void OnMenuAboutToShow(QMenu* popup);
    // Where the languages popup lists the files from.
    static QString LanguageFilesFolder();
    void OnCopyData(const void* copyData);
    void SelectStreamByURL(const QString& url);
    // Posts to the panel; false without one.
    bool PostToPanel(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data = {}) const;
    win::LRESULT SendToPanel(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const;
    CStream* CurrentStream() const;
    // A stream of a file on this computer (its address names no protocol).
    static bool IsLocalFile(CStream* stream);
    // Cut or undo in the frame's focused text box that can change (a combo box's edit part included); false, and
    // nothing done, when the focus is elsewhere. With `run` false only tells whether there is such a box.
    bool EditFocusedText(int commandId, bool run);
    void ApplyBoost(int level);
    void OnRecordThisSong();
    void OnStartPreset(int commandId);
    void OnShowMainWindow();
    // 0x8040: the main panel again, or (kShowWebBrowser) the web-browser panel on the address in `address`.
    void OnShowPanel(win::WPARAM which, const std::any& address);
    // A view command of the person's: the main panel comes back from the web-browser panel (the view may be in
    // place already behind it), then shows the view of `code` (posted: at the next turn of the loop).
    void ShowPanelView(int code, bool post = false);
    void OnHelp();
    void RunHotKeyAction(const QString& command);
    // Stops the current stream's recording, or records its song (not for a file of this computer).
    void QuickRecordCurrent();
    TRAY_MESSAGE::CTrayMessageWnd* FindTrayWindowOf(win::HWND control) const;
    void RunTrayLink(frame::ETrayLink link, int preset);
    void InstallUpdateHandlers();
    void SetUpdateHandler(int commandId, std::function<bool()> enabled);
    void ShowVolumeTip(int volume);

    CKvStreamerDoc* m_document;
    CMainDlg* m_panel = nullptr;
    CImportStationsPicker m_importStationsPicker;
    std::unique_ptr<CAppCommandLineReceiver> m_commandLine;
    std::vector<CUserBand> m_userBands;
    int m_nextUserBandId = 0;
    QStringList m_receivedArguments;
    std::vector<CFavoriteMenuFolder> m_favoriteFolders;
    std::vector<CMenuStation> m_favoriteStations;
    // What the last opening of the profiles, group-by and layouts menus gave their entries.
    std::map<int, QString> m_profileCommands;
    std::vector<CGroupByMenuEntry> m_groupByEntries;
    std::map<int, QString> m_layoutFiles;
    // The open stream the last new-song notification announced (0: none).
    std::uint32_t m_notifiedStreamId = 0;
    std::function<void()> m_closed;
    int m_trayIconId;
    std::unique_ptr<CTrayIcon> m_trayIcon;
    std::map<int, std::function<bool()>> m_updateHandlers;
    std::unique_ptr<IToolBarMainSource> m_toolBarSource;
    QTimer* m_commandStateTimer = nullptr;
    bool m_hiddenInTray = false;
    bool m_inHelp = false;
    bool m_busyCursor = false;
    // The tray windows: their page set up since the last opening, the rectangles they opened with and whether
    // each is expanded.
    bool m_trayPageSetUp = false;
    bool m_infoExpanded = false;
    bool m_coverExpanded = false;
    QRect m_infoRect;
    QRect m_coverRect;
    QString m_volumeTip;
    std::unique_ptr<CVolumeTip> m_volumeTipWnd;
};
