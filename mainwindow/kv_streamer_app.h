// The application object: the one CKvStreamerApp of the process, built by main after QApplication and destroyed
// when main returns. It owns what lives for the whole run and is shared by every subsystem (the settings, the
// station presets, the wish and exclude lists, the genre and country lists, the online-directory worker, the
// connect log...), runs the start-up in its fixed order (InitInstance), and ends the program in order
// (ExitInstance, then the destructor).
//
// Start-up, in order: the registry location; the single-instance rule (a second start hands its arguments to the
// first and ends); the settings (the older product's file taken over, else our own loaded); "/Uninstall"; the
// station databases made ready and the presets read (start-up ends when the station database cannot be read);
// the main window (document, frame, view with its panels); the genre and country lists and the flag icons;
// "Application Started" in the log; the wish and exclude lists; the offer to import an older station database;
// the program's own arguments handed to its frame as a second start would hand them; the start-up message to the
// navigation tree and the main panel; the update check, the online-directory worker, the FTP settings, the
// hot-key module and the Winamp windows.
//
// While it runs, the services that earlier layers left open are pointed at the real ones: the station library's
// (database files, the older-database switch, encoders, boxes, log, temporary folder, flag icons), the main status
// text, the settings' profile-loaded notice, and the track-processing queue with the Last.fm session (made once
// the settings are loaded; a Last.fm log-in sets the busy flag while it runs). ExitInstance puts them back.
//
// The services every subsystem uses (status panes, end actions, temporary files, the connect log...) do nothing,
// or answer null, false or 0, while the main window does not exist: they are safe during start-up and shut-down.
// Everything here runs on the UI thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include "audio/winamp_emulation.h"
#include "core/records/shutdown_timer.h"
#include "core/settings/app_settings.h"
#include "mainwindow/single_doc_template.h"
#include "media/check_updates_thread.h"
#include "media/db_albums.h"
#include "recording/base_wish_list.h"
#include "recording/wish_matcher.h"
#include "stations/base_stations.h"
#include "stations/country_codes_file.h"
#include "stations/db_external.h"
#include "stations/db_stations.h"
#include "stations/genre_file.h"
#include "stations/online_database_thread.h"
#include "stations/recording_wish.h"
#include "stations/schedule.h"
#include "stations/station.h"
#include "uiframework/ui_app.h"

class QTimer;
class CGenreTreeCtrl;
class CKvStreamerDoc;
class CKvStreamerView;
class CMainDlg;
class CMainFrame;
class CSplasherThread;
class CStream;
class CTerminationSignals;
class CTopPanelDlg;
class CTrackProcessing;
namespace effects {
class CPluginHost;
}

class CKvStreamerApp : public CUIApp
{
    Q_OBJECT
public:
    CKvStreamerApp();
    ~CKvStreamerApp() override;

    // ---- Start-up and shut-down ----
    bool InitInstance() override;
    // Every step runs whatever the steps before it did; modified settings are always saved.
    int ExitInstance() override;
    // The whole run: InitInstance, the message loop until the main window closes, ExitInstance.
    int Run();
    // The message loop of Run runs (start-up is over).
    bool IsInMessageLoop() const { return m_inMessageLoop; }
    // The last steps of start-up that ran in this run, in their order (the services started once the main window
    // stands), for a look at the order they came in.
    const QStringList& GetStartupSteps() const { return m_startupSteps; }
    static constexpr int kRecentFileCount = 4;
    // SIGTERM, SIGINT and SIGHUP end the program as File > Exit does, ending any box that is open as its Cancel
    // (Run sets this up before the start). False when their handler could not be installed.
    bool HandleTerminationSignals();
    CSingleDocTemplate& GetDocTemplate() { return m_docTemplate; }

    // ---- Splash ----
    // The picture shown while the program starts: a file wins over one of the program's images. KvStreamer
    // configures neither, so it starts without a splash.
    QString m_splashBitmapFile;
    QString m_splashBitmapResource;
    // Shows the splash when a picture is configured and the arguments ask for no embedded or automation start;
    // true when it shows (an unreadable picture shows none).
    bool StartSplash();
    // The splash goes once `mainWindow` shows.
    void FinishSplash(QWidget* mainWindow);
    CSplasherThread* GetSplash() const { return m_splash.get(); }

    // ---- Status bar ----
    // `kind` chooses the pane's icon: 2 and 3 have their own, any other kind the plain one.
    void SetStatusText(const QString& text, int kind);
    void ShowStreamTypeIcon(int type);
    void UpdateEqualizerPane();
    void UpdateScrobblePane();
    void ShowRecordingPane(int count);
    void UpdateClockPane();
    void ShowScheduleCountdown(int seconds);
    void ShowShutdownTime(int seconds);
    // The clock pane's text: "9:05" or "9:05 PM" (one leading zero dropped).
    static QString FormatClockText(const QTime& time, bool hour24);
    // A count-down: "59:59" below an hour, "01:00:00" from an hour on; a day or more counts on in hours
    // ("25:00:00"). Two blanks for 0.
    static QString FormatCountdown(int seconds);

    // ---- Panels and streams (null, false or nothing while they do not exist) ----
    CMainFrame* GetMainFrame() const;
    CKvStreamerDoc* GetDocument() const;
    CKvStreamerView* GetView() const;
    CMainDlg* GetMainDlg() const;
    CTopPanelDlg* GetTopPanel() const;
    CGenreTreeCtrl* GetGenreTree() const;
    CStream* GetCurrentStream() const;
    bool IsWebBrowserShown() const;
    void UpdateDocumentTitle();
    // Tells the top panel, the main panel and every window below the main panel that the settings changed;
    // after a profile was loaded (`reloaded`) also the language of the whole view.
    void BroadcastSettingsChanged(bool reloaded);

    // ---- End actions, sleep timer, update check, Winamp windows ----
    // The sleep timer's and schedules' end action by its stored text (exact, case counting).
    void RunEndAction(const QString& action);
    void ApplyShutdownTimer(const CShutdownTimer& timer);
    // Automatic: the check starts on its thread, true when it started. Otherwise it runs here, true when it ran.
    // False without a main window.
    bool StartUpdateCheck(bool automatic);
    bool EnableWinampEmulation(bool on);
    CWinampEmulation* GetWinampEmulation() { return &m_winampEmulation; }

    // ---- Winamp DSP and visualisation plug-ins ----
    // The plug-in folder: the profile's Misc/PluginFolder, else Plugins in the user's data folder.
    QString GetPluginFolder() const;
    // The plug-in files of a kind in the plug-in folder, by name; nothing is loaded. A kind searched before is
    // searched again only with `force`.
    const std::vector<QString>& FindDspPlugins(bool force);
    const std::vector<QString>& FindVisPlugins(bool force);
    // The current plug-in of the kind is freed (its setting emptied), then the one at `path` (none: empty) is
    // loaded, remembered and, with `startNow`, put on the main panel's current stream. A library that is refused
    // is named to the person with the reason; false then.
    bool SelectDspPlugin(const QString& path, bool startNow);
    bool SelectVisPlugin(const QString& path, bool startNow);
    // At start-up: the plug-ins the settings name, when they still lie in the plug-in folder.
    void LoadConfiguredPlugins();
    // The plug-in pane shows its icon while a DSP or visualisation plug-in is current; nothing without a window.
    void ShowPluginStatus();
    // Null until the first plug-in operation.
    effects::CPluginHost* GetPluginHost() const { return m_pluginHost.get(); }

    // ---- Paths, temporary files, connect log, clipboard ----
    // "Software\WexlaSoft\WexlaRadioPro" and, when given, "\" and the sub-key.
    static QString GetRegistryKeyPath(const QString& subKey = QString());
    // A path inside the program's private temporary folder (core/system/program_temp_folder.h); empty when there
    // is none.
    static QString GetTempFolderPath(const QString& subPath);
    // Once per run: the program's temporary files ("kv_*.*") in its temporary folder.
    void DeleteTempFiles();
    void AddConnectLog(const QString& text);
    const QStringList& GetConnectLog() const { return m_connectLog; }
    // The track queue and Last.fm session of the running program; null before start-up and after shut-down.
    CTrackProcessing* GetTrackProcessing() const { return m_trackProcessing.get(); }
    void CopyTextToClipboard(const QString& text);
    QString GetClipboardText() const;

    // ---- Wish list and exclude list ----
    // Where the lists are read from: the record sets of the wish-list and exclude-list tables. Until they are
    // set the lists stay empty and loading answers false.
    using CWishListSource = std::function<bool(CBaseWishList<CRecordingWish>& list)>;
    using CExcludeListSource = std::function<bool(CBaseWishList<CExcludeTags>& list)>;
    void SetWishListSources(CWishListSource wishes, CExcludeListSource excludes);
    // Refill the lists from their sources; false (the list empty) when a source cannot be read.
    bool LoadWishList();
    bool LoadExcludeList();
    bool IsSongExcluded(const QString& artist, const QString& title, bool exact);
    bool IsRecordWish(const QString& artist, const QString& title, bool exact);
    bool IsActivateWish(const QString& artist, const QString& title, bool exact);
    // An entry being edited: already excluded, already listed (exactly).
    bool IsWishExcluded(const CRecordingWish& entry);
    bool IsWishListed(const CRecordingWish& entry);
    // The wishes of another station database file are added to this one's (an older file's import); the person
    // is told the outcome. False when the file's wishes could not be read.
    bool ImportWishList(const QString& databaseFile);

    // ---- Rating stars ----
    static constexpr int kRatingStarCount = 5;
    // The picture of `index` (0 to 4) stars, loaded with the others on first use from the default skin; null
    // past the last star or when its file is missing.
    const QPixmap* GetRatingStar(int index);

    // ---- Upcoming schedules ----
    // The stored schedules that start and end after now, read anew (with the wait cursor) from the stations
    // database; false, the list empty, when it cannot be read. Every change to the stored schedules reloads them.
    bool LoadSchedules();
    const QList<CSchedule>& GetSchedules() const { return m_schedules; }
    bool AreSchedulesLoaded() const { return m_schedulesLoaded; }

    // ---- Presets ----
    bool LoadPresets(bool force);
    // The lowest preset number (1 to 10) no preset station carries; 0 when all are taken or unreadable.
    int GetFreePresetNumber();
    CStation* GetPresetOfStation(const CStation* station, bool force);
    CStation* FindPresetByCommand(int commandId, bool force);
    // The preset stations; they stay owned by the application.
    void GetPresets(std::vector<CStation*>& presets);

    // ---- Online directory, FTP ----
    QString GetClientAddress(bool create);
    void SetClientAddress(const QString& address);
    void StopOnlineDatabaseThread();
    // The FTP user, server and folder from the profile section "Misc"; the password from the secret store.
    void LoadFtpSettings();
    // With the FTP settings complete and the person's Yes: the logo goes to the server through the upload window.
    void UploadLogo(const QString& logoFile, const QString& logoName);
    bool IsFtpUserEmpty() const { return m_ftpUserName.isEmpty(); }

    // ---- Taskbar hot-key module ----
    // Sends WM_CLOSE to the module's window, when there is one, and waits a bounded time for it to be taken.
    void CloseHotKeyModule();
    // Starts the module (MouseWheelChangesVolume not 0) unless its window exists; answers that window, or null.
    win::HWND StartHotKeyModule();
    // Finds or starts the module and sends it the mode's orders. A module just started is looked for on a timer
    // (kHotKeyModuleLooks times); a call while one is awaited starts no second module. Answers at once.
    void ConfigureHotKeyModule();
    // WM_TRELKIN_ACTIVATE with 1 or 0 to the window, or to the module's window when null.
    void ActivateHotKeyModule(win::HWND module);
    void DeactivateHotKeyModule(win::HWND module);

    // ---- Members every subsystem reaches through the application ----
    CBaseWishList<CRecordingWish> m_wishList;
    CBaseWishList<CExcludeTags> m_excludeList;
    CDBStations m_dbStations;
    CDBAlbums m_dbAlbums;
    CDBExternal m_dbExternal;
    CAppSettings m_settings;
    CGenreFile m_genres;
    CGenreFile m_popularGenres;
    COUNTRIES::CCountryCodesFile m_countries;
    CBaseStations<CStation> m_presets{true};
    QString m_clockText;
    QDateTime m_clockTime;
    CCheckUpdatesThread m_updateThread;
    QStringList m_connectLog;
    QString m_clientAddress;
    QString m_ftpUserName;
    QString m_ftpPassword;
    QString m_ftpServer;
    QString m_ftpDirectory;
    bool m_trayIconShown = false;
    // The next close request skips the recording and busy questions (one request only).
    bool m_closeWithoutQuestions = false;
    // The program is to end: a close request no longer hides the window to the tray.
    bool m_exitRequested = false;
    bool m_tempFilesDeleted = false;
    bool m_presetsLoaded = false;
    // A station connection or a Last.fm log-in is under way.
    bool m_busy = false;
    // Station queries are answered by the online directory while set.
    bool m_onlineQuery = false;
    CWinampEmulation m_winampEmulation;
    CShutdownTimer m_shutdownTimer;
    COnlineDatabaseThread m_onlineDatabaseThread;
    // The queue that tags and scrobbles finished songs, and the Last.fm session; from the settings' load to
    // ExitInstance. Declared after the settings, which it uses.
    std::unique_ptr<CTrackProcessing> m_trackProcessing;
    // Recurring schedules the application keeps; empty (the rules are read with their schedule when needed).
    QList<CRecurringSchedule> m_recurringSchedules;
    QStringList m_startupSteps;
    // The plug-ins found and the current ones; freed before the main panel's streams close.
    std::unique_ptr<effects::CPluginHost> m_pluginHost;

private:
    void ConnectServices();
    // Points the streams' and the station library's services at this application (kv_streamer_app_seams.cpp).
    void ConnectSeams();
    void DisconnectServices();
    void StartTrackProcessing();
    void NoteStartupStep(const char* step) { m_startupSteps.append(QString::fromLatin1(step)); }
    // True when the program is to end here (the argument was given).
    bool HandleUninstall();
    bool CreateMainWindow();
    void LoadLists();
    void CheckOlderDatabase();
    QString Text(const char* key) const;
    void ShowCountdownPane(int pane, int icon, int seconds);
    effects::CPluginHost& PluginHost();
    void FreePlugins();

    CSingleDocTemplate m_docTemplate;
    std::unique_ptr<CSplasherThread> m_splash;
    CWishMatcher m_wishMatcher;
    QList<CSchedule> m_schedules;
    bool m_schedulesLoaded = false;
    std::array<QPixmap, kRatingStarCount> m_ratingStars;
    bool m_ratingStarsLoaded = false;
    CWishListSource m_wishListSource;
    CExcludeListSource m_excludeListSource;
    // This instance got past the single-instance rule: the hot-key module and the settings are its own.
    bool m_firstInstance = false;
    bool m_servicesConnected = false;
    bool m_inMessageLoop = false;
    // Looks left for a hot-key module just started (kv_streamer_app_hot_key_module.cpp); 0 when none is awaited.
    int m_hotKeyModuleLooksLeft = 0;
    // The process of the hot-key module this run started, 0 when it started none.
    qint64 m_hotKeyModuleProcess = 0;
    void LookForHotKeyModule();
    void SendHotKeyModuleOrders(win::HWND module);
    // SIGTERM, SIGINT or SIGHUP came: the program ends as File > Exit ends it.
    void OnTerminationSignal();
    // After such a signal: ends the boxes still open and closes the frame once the loop they ran in is left.
    void EndBoxesThenClose();
    bool m_terminationAsked = false;
    std::unique_ptr<CTerminationSignals> m_terminationSignals;
    // Polls for boxes while the program ends after a signal; the loop depth the frame is closed at, and when the
    // signal came (past a bound the frame closes whatever loop still runs).
    QTimer* m_endBoxesTimer = nullptr;
    int m_closeLoopLevel = 0;
    QElapsedTimer m_sinceTermination;
    bool m_inInitInstance = false;
    bool m_frameClosedForSignal = false;
};

// The application object; only valid while it exists (between main's construction of it and its end).
CKvStreamerApp& theApp();
CKvStreamerApp* GetKvStreamerApp();
