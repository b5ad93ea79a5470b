#include "mainwindow/kv_streamer_app.h"

#include <algorithm>
#include <exception>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QClipboard>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

#include "audio/bass.h"
#include "audio/lastfm_stream.h"
#include "audio/stream_services.h"
#include "browser/genre_tree_ctrl.h"
#include "core/lang/lang_manager.h"
#include "core/net/program_proxy.h"
#include "core/records/encoder.h"
#include "core/registry/registry.h"
#include "core/settings/storage_problems.h"
#include "core/system/folder_tree.h"
#include "core/system/program_temp_folder.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/command_states.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/now_playing.h"
#include "mainwindow/panel/main_dlg_seams_setup.h"
#include "mainwindow/songs/check_for_updates_dlg.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/settings/settings_command.h"
#include "mainwindow/settings/settings_dlg.h"
#include "media/lastfm.h"
#include "media/track_processing.h"
#include "platform/audio/audio_engine.h"
#include "platform/registry/reg_api.h"
#include "platform/secrets/secret_store.h"
#include "platform/win/signal_safe_post.h"
#include "platform/win/window_registry.h"
#include "recording/system_shutdown.h"
#include "stations/db_stations.h"
#include "stations/older_station_database.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station_database_setup.h"
#include "stations/station_extras.h"
#include "stations/station_services.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/controls/ftp_progress_dlg.h"
#include "uiframework/controls/splasher_wnd.h"
#include "uiframework/crash_filter.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/log.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/resource_icons.h"
#include "uiframework/termination_signals.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"

namespace {

CKvStreamerApp* g_theApp = nullptr;

// The program's log, in the user's data folder.
constexpr char16_t kLogFileName[] = u"KvStreamer.log";

// The sibling TV program is closed when this program crashes. Prepared before any crash, as the crash handler
// may only post.
win::CSignalSafePost* g_closeTvProgram = nullptr;

int OnCrash(const CrashInfo&)
{
    if (g_closeTvProgram)
        g_closeTvProgram->Post();
    // The person is told, and may start the program again from the terminating dialog.
    return 1;
}

// After a termination signal, boxes are looked for this often; the frame closes no later than this after it.
constexpr int kEndBoxesPollMs = 50;
constexpr qint64 kEndBoxesLongestMs = 3000;
constexpr char kFtpUserEntry[] = "ftp_UserName";
constexpr char kFtpPasswordEntry[] = "ftp_Password";
constexpr char kFtpServerEntry[] = "ftp_Server";
constexpr char kFtpDirectoryEntry[] = "ftp_Directory";
// The FTP password's key in the secret store.
constexpr char kFtpPasswordSecret[] = "Misc/ftp_Password";

constexpr char kOlderStationDatabase[] = "radio_stations.mdb";

// A file named on the command line by a relative path means the file in this start's current folder; the first
// program, which may be the one that opens it, runs elsewhere. Words ("Name=value") and addresses stay as given.
bool IsCommandWord(const QString& argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals > 0 && std::all_of(argument.begin(), argument.begin() + equals, [](QChar c) { return c.isLetter(); });
}

QStringList WithAbsoluteFilePaths(QStringList arguments)
{
    for (QString& argument : arguments) {
        const QFileInfo file(argument);
        if (IsCommandWord(argument) || argument.contains(QLatin1String("://")) || !file.isRelative() || !file.exists())
            continue;
        argument = file.absoluteFilePath();
    }
    return arguments;
}

// The clock pane and the count-downs are refreshed by the frame's timers; the application formats them.
QString TwoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// One step of the shut-down: a failure is logged and the next step still runs.
template <class Step>
void GuardedStep(CUIApp& app, const char* name, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        app.LogInfo("Shut-down step '%s' failed: %s", name, e.what());
    } catch (...) {
        app.LogInfo("Shut-down step '%s' failed", name);
    }
}

// Refills an owned list from its source; a list without a source, or whose source fails, is left empty.
template <class List, class Source>
bool RefillList(List& list, const Source& source)
{
    list.RemoveAll();
    if (source && source(list))
        return true;
    list.RemoveAll();
    return false;
}

} // namespace

CKvStreamerApp& theApp()
{
    return *g_theApp;
}

CKvStreamerApp* GetKvStreamerApp()
{
    return g_theApp;
}

CKvStreamerApp::CKvStreamerApp()
    : m_docTemplate(QString::fromLatin1(app::kDocTemplateString))
{
    g_theApp = this;
    m_crashFilter = true;
    static win::CSignalSafePost closeTvProgram(QString(), QString::fromLatin1(app::kTvProgramTitle), win::WM_CLOSE);
    g_closeTvProgram = &closeTvProgram;
    SetCrashCallback(OnCrash);
    // The program's ordinary boxes are the system's, not the message box kit's.
    m_useMessageBoxKit = false;
    m_wishMatcher.SetInvalidPatternHandler([this](const QString& pattern, const QString& reason) {
        LogInfo("Wish list pattern \"%s\" cannot be used: %s", qUtf8Printable(pattern), qUtf8Printable(reason));
    });
}

CKvStreamerApp::~CKvStreamerApp()
{
    // Threads end before the objects they use; the windows before the application that they call.
    FreePlugins();
    m_onlineDatabaseThread.StopOnlineDatabaseThread();
    COnlineDatabaseThread::SetApp(nullptr);
    m_updateThread.Stop(CCheckUpdatesThread::kStopWaitMs);
    m_docTemplate.CloseAllDocuments();
    SetMainWnd(nullptr);
    DisconnectServices();
    if (g_theApp == this)
        g_theApp = nullptr;
}

QString CKvStreamerApp::Text(const char* key) const
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// ---- Start-up ----

bool CKvStreamerApp::InitInstance()
{
    // A termination signal during the start ends its boxes only: Run ends the program once the start is over.
    m_inInitInstance = true;
    struct CStartEnd
    {
        bool& starting;
        ~CStartEnd() { starting = false; }
    } startEnd{m_inInitInstance};
    SetRegistryProfile(QString::fromLatin1(app::kRegistryKey), QString::fromLatin1(app::kProfileName));
    m_windowClassName = QString::fromLatin1(app::kWindowClassName);
    m_singleInstance = true;
    SetCommandLine(WithAbsoluteFilePaths(GetCommandLine()));
    // Every window shows the program's icon, the box of a second start among them.
    QApplication::setWindowIcon(LoadResourceIcon(kProgramIconId));
    if (!CUIApp::InitInstance())
        return false;
    m_firstInstance = true;
    StartSplash();
    // A start that ends early closes the splash too.
    struct CSplashEnd
    {
        CKvStreamerApp& app;
        ~CSplashEnd() { app.FinishSplash(nullptr); }
    } splashEnd{*this};

    if (!m_settings.MoveOldSettings())
        m_settings.Load();
    // Said before anything a person changes in this run fails to be kept.
    TellStorageProblems(m_settings);
    // Before any request and before the web view's first page (a later change reaches the web view through the
    // main panel's ApplyProxy).
    SetProgramProxy(m_settings);
    ConnectServices();

    // Nothing starts before "/Uninstall" had its say: a removal must not find the program's own workers at work.
    if (HandleUninstall())
        return false;
    StartTrackProcessing();
    // The sound systems open on a thread of their own while the databases and windows are made; the main panel's
    // engine start takes the result.
    audio::PrepareDevices();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CWaitCursor
    {
        ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    } waitCursor;

    // The program's lines go to its log file in the user's data folder, unless a log was attached before the start
    // (a test's, a caller's).
    if (!m_log && !m_settings.GetDataFolder().isEmpty()) {
        auto sink = std::make_unique<CFileLogSink>(m_settings.GetDataFolder() + QString::fromUtf16(kLogFileName));
        if (sink->IsOpen()) {
            auto log = std::make_unique<CLog>(sink.release(), true);
            // Each line reaches the file at once, so the lines before a crash are there to read.
            log->m_flushMode = 1;
            AttachLog(std::move(log));
        } else {
            qWarning("The program's log cannot be written: %s", qUtf8Printable(sink->GetError()));
        }
    }
    // A fresh install gets its station databases here; the presets then prove the station database readable.
    CStationDatabaseSetup::CReport report;
    CStationDatabaseSetup::Prepare(GetProgramListsFolder(), &report);
    for (const QString& error : report.errors)
        LogInfo("Station database: %s", qUtf8Printable(error));
    if (!LoadPresets(true))
        return false;
    LoadStdProfileSettings(kRecentFileCount);

    const bool created = CreateMainWindow();
    FinishSplash(created ? GetMainFrame() : nullptr);
    if (!created)
        return false;

    SetStatusText(Text("L_MESS_POPULATING"), 1);
    LoadLists();
    SetStatusText(Text(lk::L_STATUS_SONG_FINISHED), 1);
    UpdateClockPane();
    ShowStreamTypeIcon(0);
    LogInfo(app::kLogStarted);

    LoadWishList();
    LoadExcludeList();
    CMainFrame* frame = GetMainFrame();
    if (m_settings.GetShowInfoPanel())
        win::PostMessage(frame->GetSafeHwnd(), win::WM_COMMAND, app::ID_INFO_WINDOW, 0);
    frame->update();

    CheckOlderDatabase();
    if (GetMainFrame())
        PassCommandLine(GetMainFrame()->GetSafeHwnd(), GetCommandLine());
    LoadConfiguredPlugins();
    NoteStartupStep("plug-ins");

    if (CGenreTreeCtrl* tree = GetGenreTree())
        win::PostMessage(tree->GetSafeHwnd(), app::UM_STARTUP_FINISHED, 0, 0);
    if (CMainDlg* panel = GetMainDlg())
        win::PostMessage(panel->GetSafeHwnd(), app::UM_STARTUP_FINISHED, 0, 0);
    NoteStartupStep("start-up message");

    if (m_settings.GetCheckForUpdates()) {
        StartUpdateCheck(true);
        NoteStartupStep("update check");
    }
    for (const int pane : {app::kPaneEqualizer, app::kPaneClock, app::kPaneScrobble, app::kPanePlugin})
        SetPaneClickable(pane, true);
    NoteStartupStep("clickable panes");

    const QString address = GetClientAddress(true);
    m_onlineDatabaseThread.SetClientAddressProvider([address](bool) { return address; });
    // The directory's answers to queued requests are the main panel's to show.
    if (CMainDlg* panel = GetMainDlg())
        m_onlineDatabaseThread.SetNotifyWindow(panel->GetSafeHwnd());
    COnlineDatabaseThread::SetApp(&m_onlineDatabaseThread);
    m_onlineDatabaseThread.Start();
    NoteStartupStep("online directory");
    LoadFtpSettings();
    NoteStartupStep("FTP settings");
    if (m_firstInstance && m_settings.GetMouseWheelChangesVolume() != 0) {
        ConfigureHotKeyModule();
        NoteStartupStep("hot-key module");
    }
    if (m_settings.GetWinampEmulation()) {
        EnableWinampEmulation(true);
        NoteStartupStep("Winamp emulation");
    }
    return true;
}

bool CKvStreamerApp::StartSplash()
{
    if (m_splash || (m_splashBitmapFile.isEmpty() && m_splashBitmapResource.isEmpty()))
        return false;
    // A start by another program (embedded or for automation) shows nothing of its own.
    for (const QString& argument : GetCommandLine()) {
        const QString word = argument.mid(1);
        if ((argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'))) &&
            (word.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
             word.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0))
            return false;
    }
    auto splash = std::make_unique<CSplasherThread>();
    if (!m_splashBitmapFile.isEmpty())
        splash->SetBitmapFile(m_splashBitmapFile);
    else
        splash->SetBitmapResource(m_splashBitmapResource);
    if (!splash->InitInstance())
        return false;
    m_splash = std::move(splash);
    return true;
}

void CKvStreamerApp::FinishSplash(QWidget* mainWindow)
{
    if (!m_splash)
        return;
    m_splash->Finish(mainWindow);
    m_splash.reset();
}

bool CKvStreamerApp::HandleUninstall()
{
    const QStringList& arguments = GetCommandLine();
    const bool asked = std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return argument.compare(QLatin1String(app::kUninstallArgument), Qt::CaseInsensitive) == 0;
    });
    if (!asked)
        return false;
    const int answer = AskUser(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle),
                               Text(lk::L_MESS_UNINSTALL_APPDATA), EQuestionButtons::YesNoCancel);
    if (answer == kAnswerYes) {
        // Only the program's own folders: the data folder the settings computed, and its temporary folder.
        QString error;
        const QString dataFolder = m_settings.GetDataFolder();
        if (!dataFolder.isEmpty() && !DeleteFolderTree(error, QDir::cleanPath(dataFolder)))
            LogInfo("Uninstall: %s", qUtf8Printable(error));
        if (!DeleteFolderTree(error, QDir::cleanPath(GetTempFolderPath(QString()))))
            LogInfo("Uninstall: %s", qUtf8Printable(error));
        // The deleted settings must not come back from this run.
        m_settings.SetModified(false);
    }
    return true;
}

bool CKvStreamerApp::CreateMainWindow()
{
    if (!m_docTemplate.OpenNewDocument())
        return false;
    CMainFrame* frame = m_docTemplate.GetFrame();
    SetMainWnd(frame);
    frame->OnFrameCreated();
    if (CMainDlg* panel = GetMainDlg()) {
        // New songs are announced by the frame's tray; the panel only composes them.
        QPointer<CMainFrame> notifier(frame);
        panel->SetSongNotifier([notifier](const CSongNotification& note) {
            if (notifier)
                notifier->ShowSongNotification(note);
        });
        InstallMainDlgSeams(*panel, *frame);
    }
    frame->SetClosedHandler([this] {
        SetMainWnd(nullptr);
        // Only the loop of Run: an exit asked for outside it would end the next dialog's loop at once.
        if (m_inMessageLoop)
            QCoreApplication::exit(0);
    });
    frame->show();
    return true;
}

void CKvStreamerApp::LoadLists()
{
    // A list file that cannot be read is reported by its reader and leaves its list empty.
    m_genres.Load(m_settings.FindListFile(QStringLiteral("genres.txt")));
    m_popularGenres.Load(m_settings.FindListFile(QStringLiteral("populargenres.txt")));
    m_countries.Load(m_settings.FindListFile(QStringLiteral("countries.txt")));
    QStringList codes;
    for (const auto& [name, country] : m_countries.GetCountries())
        codes.append(country->m_code);
    m_settings.ExtractFlagIcons(codes);
}

void CKvStreamerApp::CheckOlderDatabase()
{
    const QString olderDatabase = m_settings.GetDataFilePath(QString::fromLatin1(kOlderStationDatabase));
    if (m_settings.GetDatabaseChecked() || !QFileInfo::exists(olderDatabase))
        return;
    m_settings.SetDatabase1(false);
    const int answer = AskUser(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle),
                               Text(lk::L_MESS_IMPORT_OLD_DB), EQuestionButtons::YesNoCancel);
    if (answer == kAnswerYes && GetMainFrame())
        GetMainFrame()->ImportStationFile(olderDatabase, true, 1);
    m_settings.SetDatabaseChecked(true);
    m_settings.Save();
}

void CKvStreamerApp::ConnectServices()
{
    stations::CStationServices& services = stations::GetStationServices();
    services.databaseFile = [this](int index) { return m_settings.GetDatabasePath(index); };
    services.olderDatabase = [this] { return m_settings.GetDatabase1(); };
    services.showAllFavsRootFolder = [this] { return m_settings.GetShowAllFavsRootFolder(); };
    services.onlineSearch = [this] { return m_onlineQuery; };
    services.findEncoder = [this](const QString& name) -> std::shared_ptr<const CEncoder> {
        const CEncoder* encoder = m_settings.GetEncoders().FindByName(name);
        return encoder ? std::make_shared<const CEncoder>(*encoder) : nullptr;
    };
    services.postToMainWindow = [this](unsigned message) {
        if (CUIFrameWnd* frame = GetMainWnd())
            win::PostMessage(frame->GetSafeHwnd(), message, 0, 0);
    };
    services.logInfo = [this](const QString& line) { LogInfo("%s", qUtf8Printable(line)); };
    services.showMessage = [this](const QString& text) {
        ShowUserMessageBox(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle), text, EMessageBoxIcon::Warning);
    };
    services.showInformation = [this](const QString& text) {
        ShowUserMessageBox(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle), text,
                           EMessageBoxIcon::Information);
    };
    services.askYesNoCancel = [this](const QString& text) {
        return AskUser(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle), text,
                       EQuestionButtons::YesNoCancel);
    };
    services.tempFolder = [] { return GetTempFolderPath(QString()); };
    services.findFlagIcon = [this](QString& fileName) { return m_settings.ExtractPackedIcon(fileName); };
    // The wish and exclude lists are read from their tables, and read again whenever a dialog changed a table.
    if (!m_wishListSource)
        m_wishListSource = [](CBaseWishList<CRecordingWish>& list) { return CDBStations().GetRecordingWishes(list); };
    if (!m_excludeListSource)
        m_excludeListSource = [](CBaseWishList<CExcludeTags>& list) { return CDBStations().GetExcludeTags(list); };
    services.wishListChanged = [this] { LoadWishList(); };
    services.excludeListChanged = [this] { LoadExcludeList(); };
    services.schedulesChanged = [this] { LoadSchedules(); };
    ConnectSeams();
    // The update check the person asks for shows its dialog; the automatic one asks only when there is news.
    CCheckUpdatesThread::SetInteractiveCheck(
        [this](const QString& makerSite) { return CMyCheckForUpdatesDlg::RunInteractive(m_settings, makerSite); });
    // The streams and the main panel read the program's settings and write to its log.
    streams::CStreamServices& streamServices = streams::GetStreamServices();
    streamServices.settings = &m_settings;
    streamServices.logInfo = [this](const QString& line) { LogInfo("%s", qUtf8Printable(line)); };
    // A station starts with the tag format stored for it, if any.
    streamServices.stationTagFormat = [](const CStation& station, QString& tagFormat) {
        CStationExtra extra;
        if (!CStationExtras::App().GetForStation(station, extra))
            return false;
        tagFormat = extra.m_tagFormat;
        return true;
    };
    SetMainStatusTextHandler([this](const QString& text, int kind) { SetStatusText(text, kind); });
    // The lists' icon resources are the program's pictures, as the bars' and menus' are.
    CUIODListCtrl::SetIconResolver(&LoadResourceIcon);
    m_settings.SetProfileLoadedHandler([this] { BroadcastSettingsChanged(true); });
    // The browser's Internet Options are the program's own connection settings.
    CUIHtmlView::SetInternetOptionsHandler([this](QWidget*) {
        if (CMainFrame* frame = GetMainFrame())
            settingsui::RunSettingsCommand(*frame, CSettingsDlg::kPageNetwork);
    });
    m_servicesConnected = true;
}

void CKvStreamerApp::StartTrackProcessing()
{
    m_trackProcessing = std::make_unique<CTrackProcessing>(m_settings);
    // A log-in may end on the connect worker: the flag is the UI thread's.
    m_trackProcessing->LastFm().SetBusyHandler([this](bool busy) {
        QMetaObject::invokeMethod(this, [this, busy] {
            m_busy = busy;
            if (CMainFrame* frame = GetMainFrame())
                RequestCommandStates(*frame);
        });
    });
}

void CKvStreamerApp::DisconnectServices()
{
    if (!m_servicesConnected)
        return;
    m_servicesConnected = false;
    stations::ResetStationServices();
    streams::ResetStreamServices();
    CCheckUpdatesThread::SetInteractiveCheck({});
    SetMainStatusTextHandler(nullptr);
    m_settings.SetProfileLoadedHandler(nullptr);
    CUIHtmlView::SetInternetOptionsHandler(nullptr);
}

// ---- Run and shut-down ----

int CKvStreamerApp::Run()
{
    // A log-out, a shutdown, a closed terminal or `kill` ends the program as File > Exit does, not as a hard kill
    // that would leave the current file untagged and lose the windows' places.
    if (!HandleTerminationSignals())
        LogInfo("SIGTERM, SIGINT and SIGHUP end the program at once: their handler could not be installed");
    if (InitInstance() && !m_terminationAsked) {
        m_inMessageLoop = true;
        QApplication::exec();
        m_inMessageLoop = false;
    }
    return ExitInstance();
}

bool CKvStreamerApp::HandleTerminationSignals()
{
    if (m_terminationSignals)
        return true;
    auto handler = std::make_unique<CTerminationSignals>([this](int) { OnTerminationSignal(); });
    if (!handler->Install())
        return false;
    m_terminationSignals = std::move(handler);
    return true;
}

namespace {

// A box ends as its Cancel would end it: a message box by its escape button (Cancel, else No, else its only
// button), any other dialog as rejected.
void EndAsCancel(QDialog* box)
{
    if (auto* message = qobject_cast<QMessageBox*>(box))
        if (QAbstractButton* cancel = message->escapeButton()) {
            cancel->click();
            return;
        }
    box->reject();
}

// The boxes open now, each with its own loop: the visible modal dialogs.
QList<QDialog*> OpenBoxes()
{
    QList<QDialog*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible() && box->isModal())
            boxes << box;
    return boxes;
}

} // namespace

void CKvStreamerApp::OnTerminationSignal()
{
    // Nobody answers questions at a log-out; a start still under way ends once it is over.
    m_terminationAsked = true;
    m_exitRequested = true;
    m_closeWithoutQuestions = true;
    if (m_endBoxesTimer)
        return; // already ending
    // The frame closes in the program's own loop (the one Run runs; else the one below the boxes open now): closed
    // from inside a box's or any other nested loop, it would pull the windows from under the code that waits there.
    m_closeLoopLevel =
        m_inMessageLoop ? 1 : QThread::currentThread()->loopLevel() - int(OpenBoxes().size());
    m_sinceTermination.start();
    m_endBoxesTimer = new QTimer(this);
    QObject::connect(m_endBoxesTimer, &QTimer::timeout, this, [this] { EndBoxesThenClose(); });
    m_endBoxesTimer->start(kEndBoxesPollMs);
    EndBoxesThenClose();
}

void CKvStreamerApp::EndBoxesThenClose()
{
    // A menu that is open goes, and so does every box, those that open while the program ends included.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget()) {
        const QWidget* closed = popup;
        if (!popup->close() || QApplication::activePopupWidget() == closed)
            break;
    }
    const QList<QDialog*> boxes = OpenBoxes();
    for (QDialog* box : boxes)
        EndAsCancel(box);
    if (m_inInitInstance || m_frameClosedForSignal)
        return; // the start ends first (Run then ends the program); the frame is closing already
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    const bool boxLoopsLeft = boxes.isEmpty() && QThread::currentThread()->loopLevel() <= m_closeLoopLevel;
    // A loop that outlives its box (one closed before its loop began) holds the end no longer than this.
    if (!boxLoopsLeft && m_sinceTermination.elapsed() < kEndBoxesLongestMs)
        return;
    // The poll goes on: a box put up while the program ends is ended too.
    m_frameClosedForSignal = true;
    frame->close();
}

int CKvStreamerApp::ExitInstance()
{
    GuardedStep(*this, "Winamp windows", [this] { m_winampEmulation.Close(); });
    GuardedStep(*this, "online directory", [this] { StopOnlineDatabaseThread(); });
    GuardedStep(*this, "update check", [this] { m_updateThread.Stop(CCheckUpdatesThread::kStopWaitMs); });
    GuardedStep(*this, "log", [this] { LogInfo(app::kLogEnded); });
    GuardedStep(*this, "settings", [this] {
        if (m_firstInstance && m_settings.IsModified())
            m_settings.Save();
    });
    GuardedStep(*this, "recording input", [] {
        if (BASS::CBass::TakeRecordInitialised())
            audio::RecordFree();
    });
    GuardedStep(*this, "hot-key module", [this] {
        if (m_firstInstance)
            CloseHotKeyModule();
    });
    GuardedStep(*this, "plug-ins", [this] { FreePlugins(); });
    GuardedStep(*this, "windows", [this] {
        SetMainWnd(nullptr);
        m_docTemplate.CloseAllDocuments();
    });
    // After the windows, whose streams hand over their last songs; the streams' seams are emptied first.
    GuardedStep(*this, "track queue", [this] { m_trackProcessing.reset(); });
    // Nothing writes to the station databases any more: the next start need not read every page of them.
    GuardedStep(*this, "database marks", [this] {
        if (m_firstInstance)
            CStationDatabaseSetup::MarkClosed();
    });
    // The settings written on the way out reach the file while a problem with it can still be told.
    GuardedStep(*this, "registry", [] { win::RegFlushKey(win::HKEY_CURRENT_USER); });
    StopTellingStorageProblems();
    DisconnectServices();
    // A temporary folder made for this run goes with it; the one in the runtime folder stays.
    GuardedStep(*this, "temporary folder", [] { RemoveProgramTempFolder(); });
    return CUIApp::ExitInstance();
}

// ---- Status bar ----

void CKvStreamerApp::SetStatusText(const QString& text, int kind)
{
    if (!GetMainWnd())
        return;
    const int icon = kind == 2 ? app::kIconStatusKind2 : kind == 3 ? app::kIconStatusKind3 : app::kIconStatusOther;
    for (const int other : {app::kIconStatusKind2, app::kIconStatusKind3, app::kIconStatusOther}) {
        if (other != icon)
            RemoveStatusPaneIcon(app::kPaneText, other);
    }
    SetStatusPaneText(app::kPaneText, text, icon);
}

void CKvStreamerApp::ShowStreamTypeIcon(int type)
{
    UpdateEqualizerPane();
    if (!GetMainWnd())
        return;
    for (const int icon :
         {app::kIconStreamType1, app::kIconStreamType2, app::kIconStreamType3, app::kIconStreamType4To6})
        RemoveStatusPaneIcon(app::kPaneStreamType, icon);
    int icon = 0;
    switch (type) {
    case 1: icon = app::kIconStreamType1; break;
    case 2: icon = app::kIconStreamType2; break;
    case 3: icon = app::kIconStreamType3; break;
    case 4:
    case 5:
    case 6: icon = app::kIconStreamType4To6; break;
    default: break;
    }
    if (icon)
        AddStatusPaneIcon(app::kPaneStreamType, icon);
    SetPaneClickable(app::kPaneStreamType, true);
}

void CKvStreamerApp::UpdateEqualizerPane()
{
    if (!GetMainWnd())
        return;
    // The equaliser belongs to the current stream: without streams there is none in use.
    if (GetCurrentStream() && !m_settings.GetEqualizerValues().isEmpty())
        AddStatusPaneIcon(app::kPaneEqualizer, app::kIconEqualizer);
    else
        RemoveStatusPaneIcon(app::kPaneEqualizer, app::kIconEqualizer);
}

void CKvStreamerApp::UpdateScrobblePane()
{
    if (!GetMainWnd())
        return;
    const CStream* stream = GetCurrentStream();
    const bool scrobbles =
        stream && ((dynamic_cast<const CLastFM*>(stream) && m_settings.GetLastFMScrobbling()) || stream->CanScrobble());
    if (scrobbles)
        AddStatusPaneIcon(app::kPaneScrobble, app::kIconScrobble);
    else
        RemoveStatusPaneIcon(app::kPaneScrobble, app::kIconScrobble);
}

void CKvStreamerApp::ShowRecordingPane(int count)
{
    if (count > 0)
        AddStatusPaneIcon(app::kPaneRecording, app::kIconRecording);
    else
        RemoveStatusPaneIcon(app::kPaneRecording, app::kIconRecording);
}

QString CKvStreamerApp::FormatClockText(const QTime& time, bool hour24)
{
    QString text;
    if (hour24) {
        text = TwoDigits(time.hour()) + u':' + TwoDigits(time.minute());
    } else {
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        text = TwoDigits(hour12) + u':' + TwoDigits(time.minute()) +
            (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    }
    if (text.startsWith(u'0'))
        text.remove(0, 1);
    return text;
}

void CKvStreamerApp::UpdateClockPane()
{
    m_clockTime = QDateTime::currentDateTime();
    m_clockText = FormatClockText(m_clockTime.time(), m_settings.GetHour24Clock());
    if (!GetMainWnd())
        return;
    SetStatusPaneText(app::kPaneClock, m_clockText);
    UpdateScrobblePane();
    UpdateEqualizerPane();
}

QString CKvStreamerApp::FormatCountdown(int seconds)
{
    if (seconds <= 0)
        return QStringLiteral("  ");
    const qint64 hours = seconds / 3600;
    const QString minutesSeconds = TwoDigits((seconds / 60) % 60) + u':' + TwoDigits(seconds % 60);
    return seconds < 3600 ? minutesSeconds : TwoDigits(hours) + u':' + minutesSeconds;
}

void CKvStreamerApp::ShowCountdownPane(int pane, int icon, int seconds)
{
    if (!GetMainWnd())
        return;
    if (seconds > 0) {
        AddStatusPaneIcon(pane, icon);
        SetStatusPaneText(pane, FormatCountdown(seconds));
        return;
    }
    RemoveStatusPaneIcon(pane, icon);
    // Nothing to count: the pane names itself again, as before its first count (blanks left it looking gone).
    for (const frame::CPaneText& caption : frame::kPanes) {
        if (caption.paneId == pane) {
            SetStatusPaneText(pane, GetLangManager().GetString(QString::fromLatin1(caption.key)));
            return;
        }
    }
    SetStatusPaneText(pane, FormatCountdown(seconds));
}

void CKvStreamerApp::ShowScheduleCountdown(int seconds)
{
    ShowCountdownPane(app::kPaneSchedule, app::kIconSchedule, seconds);
}

void CKvStreamerApp::ShowShutdownTime(int seconds)
{
    ShowCountdownPane(app::kPaneSleepTimer, app::kIconSleepTimer, seconds);
}

// ---- Panels ----

CMainFrame* CKvStreamerApp::GetMainFrame() const
{
    return m_docTemplate.GetFrame();
}

CKvStreamerDoc* CKvStreamerApp::GetDocument() const
{
    return m_docTemplate.GetDocument();
}

CKvStreamerView* CKvStreamerApp::GetView() const
{
    return m_docTemplate.GetView();
}

CMainDlg* CKvStreamerApp::GetMainDlg() const
{
    const CKvStreamerView* view = GetView();
    return view ? view->GetMainPanel() : nullptr;
}

CTopPanelDlg* CKvStreamerApp::GetTopPanel() const
{
    const CKvStreamerView* view = GetView();
    return view ? view->GetTopPanel() : nullptr;
}

CGenreTreeCtrl* CKvStreamerApp::GetGenreTree() const
{
    const CMainDlg* panel = GetMainDlg();
    return panel ? panel->GetGenreTree() : nullptr;
}

CStream* CKvStreamerApp::GetCurrentStream() const
{
    const CMainDlg* panel = GetMainDlg();
    return panel ? panel->GetCurrentStream() : nullptr;
}

bool CKvStreamerApp::IsWebBrowserShown() const
{
    const CKvStreamerView* view = GetView();
    return view && view->IsWebBrowserShown();
}

void CKvStreamerApp::UpdateDocumentTitle()
{
    if (CKvStreamerDoc* document = GetDocument())
        document->UpdateTitle();
}

void CKvStreamerApp::BroadcastSettingsChanged(bool reloaded)
{
    const win::WPARAM wParam = reloaded ? 1 : 0;
    if (CTopPanelDlg* top = GetTopPanel())
        win::SendMessage(top->GetSafeHwnd(), app::UM_SETTINGS_CHANGED, wParam, 0);
    if (CMainDlg* panel = GetMainDlg()) {
        win::SendMessage(panel->GetSafeHwnd(), app::UM_SETTINGS_CHANGED, wParam, 0);
        for (QObject* child : panel->findChildren<QObject*>()) {
            if (const win::HWND hwnd = HwndOf(child))
                win::SendMessage(hwnd, app::UM_SETTINGS_CHANGED, wParam, 0);
        }
    }
    if (reloaded) {
        if (CMainFrame* frame = GetMainFrame())
            win::SendMessage(frame->GetSafeHwnd(), app::UM_SETTINGS_CHANGED, wParam, 0);
        UpdateEqualizerPane();
        UpdateScrobblePane();
        if (CKvStreamerView* view = GetView())
            win::SendMessage(view->GetSafeHwnd(), ui::UM_LANGUAGE_CHANGED, 0, 0);
    }
}

// ---- End actions, timers, update check ----

void CKvStreamerApp::RunEndAction(const QString& action)
{
    if (CMainDlg* panel = GetMainDlg())
        panel->CloseAllStreams();
    CSystemShutdown power;
    if (action == QLatin1String(app::kEndActionCloseApp)) {
        m_closeWithoutQuestions = true;
        m_exitRequested = true;
        if (CUIFrameWnd* frame = GetMainWnd())
            win::PostMessage(frame->GetSafeHwnd(), win::WM_CLOSE, 0, 0);
    } else if (action == QLatin1String(app::kEndActionShutdown)) {
        m_closeWithoutQuestions = true;
        m_exitRequested = true;
        PPMessageBoxParams params;
        params.owner = GetMainWnd();
        params.messageText = Text(lk::L_ACTION_END_SHUTDOWN) + u'?';
        params.autoCloseSeconds = app::kShutdownQuestionSeconds;
        params.style = MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TOPMOST;
        if (ShowPPMessageBoxIndirect(params) == IDYES) {
            power.Shutdown();
        } else {
            // The program runs on: its next close is an ordinary one again.
            m_closeWithoutQuestions = false;
            m_exitRequested = false;
        }
    } else if (action == QLatin1String(app::kEndActionSuspend)) {
        power.Suspend();
    } else if (action == QLatin1String(app::kEndActionHibernate)) {
        power.Hibernate();
    }
}

void CKvStreamerApp::ApplyShutdownTimer(const CShutdownTimer& timer)
{
    m_shutdownTimer = timer;
    ShowShutdownTime(int(timer.m_durationMins) * 60);
    if (CMainDlg* panel = GetMainDlg())
        panel->StartShutdownTimer(m_shutdownTimer);
}

bool CKvStreamerApp::StartUpdateCheck(bool automatic)
{
    if (!GetMainWnd())
        return false;
    m_updateThread.Stop(CCheckUpdatesThread::kStopWaitMs);
    m_updateThread.SetAutomatic(automatic);
    if (automatic)
        return m_updateThread.Start();
    return m_updateThread.Run() != 0;
}

bool CKvStreamerApp::EnableWinampEmulation(bool on)
{
    if (!on) {
        m_winampEmulation.Close();
        return true;
    }
    return m_winampEmulation.Open();
}

// ---- Winamp DSP and visualisation plug-ins ----

QString CKvStreamerApp::GetPluginFolder() const
{
    const QString folder = CUIProfile::GetProfileString(QString::fromLatin1(app::kMiscSection),
                                                        QString::fromLatin1(effects::CPluginHost::kFolderEntry));
    return folder.isEmpty() ? GetUserDataFolder() + QStringLiteral("Plugins") : folder;
}

effects::CPluginHost& CKvStreamerApp::PluginHost()
{
    if (!m_pluginHost) {
        m_pluginHost = std::make_unique<effects::CPluginHost>(&m_settings, GetPluginFolder());
        m_pluginHost->SetEmulation(&m_winampEmulation);
        m_pluginHost->SetStreams(
            [this] {
                std::vector<CStream*> streams;
                if (CMainDlg* panel = GetMainDlg())
                    panel->GetStreams(streams);
                return streams;
            },
            [this] { return GetCurrentStream(); });
    }
    // The folder may have been changed in the settings since the last search.
    m_pluginHost->SetFolder(GetPluginFolder());
    return *m_pluginHost;
}

const std::vector<QString>& CKvStreamerApp::FindDspPlugins(bool force)
{
    return PluginHost().FindDspPlugins(force);
}

const std::vector<QString>& CKvStreamerApp::FindVisPlugins(bool force)
{
    return PluginHost().FindVisPlugins(force);
}

bool CKvStreamerApp::SelectDspPlugin(const QString& path, bool startNow)
{
    const bool selected = PluginHost().SelectDspPlugin(path, startNow);
    if (!selected)
        ShowUserMessageBox(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle),
                           path + QStringLiteral("\n\n") + m_pluginHost->GetError(), EMessageBoxIcon::Error);
    ShowPluginStatus();
    return selected;
}

bool CKvStreamerApp::SelectVisPlugin(const QString& path, bool startNow)
{
    const bool selected = PluginHost().SelectVisPlugin(path, startNow);
    // The host has told the person itself when the visualisation's window could not be made.
    if (!selected && m_pluginHost->GetError() != QLatin1String(effects::CPluginHost::kVisInitFailed))
        ShowUserMessageBox(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle),
                           path + QStringLiteral("\n\n") + m_pluginHost->GetError(), EMessageBoxIcon::Error);
    ShowPluginStatus();
    return selected;
}

void CKvStreamerApp::LoadConfiguredPlugins()
{
    // The navigation tree lists and selects the DSP plug-ins through the same host.
    effects::CPluginHost& host = PluginHost();
    if (CGenreTreeCtrl* tree = GetGenreTree()) {
        tree->SetPluginHost(&host);
        tree->SetPluginsChangedHandler([this](const QString& refusal) {
            // The host has told the person itself when a visualisation's window could not be made.
            if (!refusal.isEmpty() && m_pluginHost &&
                m_pluginHost->GetError() != QLatin1String(effects::CPluginHost::kVisInitFailed))
                ShowUserMessageBox(m_docTemplate.GetDocString(CSingleDocTemplate::windowTitle), refusal,
                                   EMessageBoxIcon::Error);
            ShowPluginStatus();
        });
    }
    if (!m_settings.HasWinampDspPlugin() && !m_settings.HasWinampVisPlugin())
        return;
    // A plug-in is handed the emulation window when it starts and keeps it, so the window opens first when the
    // emulation is on (opening it again later changes nothing).
    if (m_settings.GetWinampEmulation())
        EnableWinampEmulation(true);
    host.LoadConfiguredPlugins();
    // At start-up a refused plug-in is only logged: the person did not just ask for it.
    if (!host.GetError().isEmpty())
        LogInfo("Plug-in not loaded: %s", qUtf8Printable(host.GetError()));
    ShowPluginStatus();
}

void CKvStreamerApp::ShowPluginStatus()
{
    if (!GetMainWnd())
        return;
    const bool current = m_pluginHost && (m_pluginHost->GetDspPlugin() || m_pluginHost->GetVisPlugin());
    if (current)
        AddStatusPaneIcon(app::kPanePlugin, app::kIconPlugin);
    else
        RemoveStatusPaneIcon(app::kPanePlugin, app::kIconPlugin);
}

void CKvStreamerApp::FreePlugins()
{
    if (CGenreTreeCtrl* tree = GetGenreTree()) {
        tree->SetPluginHost(nullptr);
        tree->SetPluginsChangedHandler(nullptr);
    }
    m_pluginHost.reset();
}

// ---- Paths, temporary files, connect log, clipboard ----

QString CKvStreamerApp::GetRegistryKeyPath(const QString& subKey)
{
    QString path =
        QStringLiteral("Software\\%1\\%2").arg(QLatin1String(app::kRegistryKey), QLatin1String(app::kProfileName));
    if (!subKey.isEmpty())
        path += u'\\' + subKey;
    return path;
}

QString CKvStreamerApp::GetTempFolderPath(const QString& subPath)
{
    const QString path = GetProgramTempFolder();
    return subPath.isEmpty() || path.isEmpty() ? path : path + subPath;
}

void CKvStreamerApp::DeleteTempFiles()
{
    if (m_tempFilesDeleted)
        return;
    m_tempFilesDeleted = true;
    QDir folder(GetTempFolderPath(QString()));
    for (const QString& name : folder.entryList({QString::fromLatin1(app::kTempFilesMask)}, QDir::Files))
        folder.remove(name);
}

void CKvStreamerApp::AddConnectLog(const QString& text)
{
    QString line = text + u'|' + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    line.replace(u'\n', u' ');
    m_connectLog.append(line);
}

void CKvStreamerApp::CopyTextToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString CKvStreamerApp::GetClipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

// ---- Wish list and exclude list ----

void CKvStreamerApp::SetWishListSources(CWishListSource wishes, CExcludeListSource excludes)
{
    m_wishListSource = std::move(wishes);
    m_excludeListSource = std::move(excludes);
}

bool CKvStreamerApp::LoadSchedules()
{
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_schedules.clear();
    const bool read = m_dbStations.GetFutureSchedules(m_schedules);
    if (!read)
        m_schedules.clear();
    m_schedulesLoaded = read;
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    return read;
}

bool CKvStreamerApp::LoadWishList()
{
    return RefillList(m_wishList, m_wishListSource);
}

bool CKvStreamerApp::LoadExcludeList()
{
    return RefillList(m_excludeList, m_excludeListSource);
}

bool CKvStreamerApp::IsSongExcluded(const QString& artist, const QString& title, bool exact)
{
    return m_wishMatcher.FindMatch(m_excludeList, artist, title, exact) != nullptr;
}

bool CKvStreamerApp::IsRecordWish(const QString& artist, const QString& title, bool exact)
{
    const CRecordingWish* wish = m_wishMatcher.FindMatch(m_wishList, artist, title, exact);
    return wish && CWishMatcher::IsRecordAction(CWishMatcher::PatternsOf(*wish).action);
}

bool CKvStreamerApp::IsActivateWish(const QString& artist, const QString& title, bool exact)
{
    const CRecordingWish* wish = m_wishMatcher.FindMatch(m_wishList, artist, title, exact);
    return wish && CWishMatcher::IsActivateAction(CWishMatcher::PatternsOf(*wish).action);
}

bool CKvStreamerApp::IsWishExcluded(const CRecordingWish& entry)
{
    // Inexact: an entry that an existing one already covers by its compare letter is excluded already.
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    return IsSongExcluded(patterns.artist, patterns.title, false);
}

bool CKvStreamerApp::IsWishListed(const CRecordingWish& entry)
{
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    return m_wishMatcher.FindMatch(m_wishList, patterns.artist, patterns.title, true) != nullptr;
}

bool CKvStreamerApp::ImportWishList(const QString& databaseFile)
{
    CBaseWishList<CRecordingWish> wishes;
    if (COlderStationDatabase::IsJetFile(databaseFile)) {
        // A database of the older program.
        COlderStationDatabase older;
        if (!older.Open(databaseFile) || !older.ReadWishes(wishes)) {
            ShowUserMessageBox(QString(), QStringLiteral("Failed to import wish list\n\nReason: ") + older.GetReason(),
                               EMessageBoxIcon::Error);
            return false;
        }
    } else if (!CRecordingWishListRecordSet(databaseFile).GetWishes(wishes)) {
        // A file that cannot be read is reported by the record set, with the database's reason.
        return false;
    }
    CRecordingWishListRecordSet target;
    for (const auto& wish : wishes)
        target.AddWish(wish.get(), false);
    LoadWishList();
    ShowUserMessageBox(QString(), QStringLiteral("Wish List Imported"), EMessageBoxIcon::Information);
    return true;
}

// ---- Rating stars ----

const QPixmap* CKvStreamerApp::GetRatingStar(int index)
{
    if (index < 0 || index >= kRatingStarCount)
        return nullptr;
    if (!m_ratingStarsLoaded) {
        m_ratingStarsLoaded = true;
        const QString folder = GetSkinFolder(QString::fromUtf16(kDefaultSkinName));
        for (int i = 0; i < kRatingStarCount; ++i)
            m_ratingStars[size_t(i)].load(QDir(folder).filePath(QStringLiteral("star%1.gif").arg(i + 1)));
    }
    const QPixmap& star = m_ratingStars[size_t(index)];
    return star.isNull() ? nullptr : &star;
}

// ---- Presets ----

bool CKvStreamerApp::LoadPresets(bool force)
{
    if (m_presetsLoaded && !force)
        return false;
    m_presets.RemoveAll();
    m_presetsLoaded = m_dbStations.GetPresetStations(m_presets, 0, 0);
    return m_presetsLoaded;
}

int CKvStreamerApp::GetFreePresetNumber()
{
    if (m_presets.IsEmpty() && !LoadPresets(true))
        return 0;
    for (int number = 1; number <= app::kMaxPresets; ++number) {
        bool taken = false;
        for (int i = 0; i < m_presets.GetSize() && !taken; ++i)
            taken = m_presets[i]->m_preset == number;
        if (!taken)
            return number;
    }
    return 0;
}

CStation* CKvStreamerApp::GetPresetOfStation(const CStation* station, bool force)
{
    if (!station)
        return nullptr;
    if (m_presets.IsEmpty())
        LoadPresets(force);
    for (int i = 0; i < m_presets.GetSize(); ++i) {
        if (m_presets[i]->IsSameStation(*station))
            return m_presets[i];
    }
    return nullptr;
}

CStation* CKvStreamerApp::FindPresetByCommand(int commandId, bool force)
{
    if (m_presets.IsEmpty())
        LoadPresets(force);
    for (int i = 0; i < m_presets.GetSize(); ++i) {
        if (m_presets[i]->m_preset + app::kPresetCommandBase == commandId)
            return m_presets[i];
    }
    return nullptr;
}

void CKvStreamerApp::GetPresets(std::vector<CStation*>& presets)
{
    if (m_presets.IsEmpty())
        LoadPresets(true);
    presets.clear();
    for (int i = 0; i < m_presets.GetSize(); ++i)
        presets.push_back(m_presets[i]);
}

// ---- Online directory, FTP ----

QString CKvStreamerApp::GetClientAddress(bool create)
{
    if (m_clientAddress.isEmpty())
        m_clientAddress = CUIProfile::GetProfileString(QString::fromLatin1(app::kIdentitySection),
                                                       QString::fromLatin1(app::kClientAddressEntry));
    if (m_clientAddress.isEmpty() && create)
        SetClientAddress(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return m_clientAddress;
}

void CKvStreamerApp::SetClientAddress(const QString& address)
{
    CUIProfile::WriteProfileString(QString::fromLatin1(app::kIdentitySection),
                                   QString::fromLatin1(app::kClientAddressEntry), address);
    m_clientAddress = address;
}

void CKvStreamerApp::StopOnlineDatabaseThread()
{
    m_onlineDatabaseThread.StopOnlineDatabaseThread();
}

void CKvStreamerApp::LoadFtpSettings()
{
    const QString section = QString::fromLatin1(app::kMiscSection);
    m_ftpUserName = CUIProfile::GetProfileString(section, QString::fromLatin1(kFtpUserEntry));
    m_ftpServer = CUIProfile::GetProfileString(section, QString::fromLatin1(kFtpServerEntry));
    m_ftpDirectory = CUIProfile::GetProfileString(section, QString::fromLatin1(kFtpDirectoryEntry));
    CSecretStore secrets;
    const QString secretKey = QString::fromLatin1(kFtpPasswordSecret);
    // A password set in the clear beside the other values moves into the secret store and leaves the profile.
    const QString clear = CUIProfile::GetProfileString(section, QString::fromLatin1(kFtpPasswordEntry));
    if (!clear.isEmpty() && secrets.Write(secretKey, clear)) {
        CRegistry key;
        if (key.Open(GetRegistryKeyPath(section)))
            key.DeleteValue(QString::fromLatin1(kFtpPasswordEntry));
    }
    // The store is asked only where an upload may need it: without a server nothing would use the password, and
    // the keyring's answer (a round trip on the session bus, perhaps a prompt to unlock it) would hold up the start.
    if (!m_ftpServer.isEmpty() || !clear.isEmpty())
        m_ftpPassword = secrets.Read(secretKey).value_or(clear);
}

void CKvStreamerApp::UploadLogo(const QString& logoFile, const QString& logoName)
{
    if (m_ftpUserName.isEmpty() || m_ftpPassword.isEmpty() || m_ftpServer.isEmpty() || m_ftpDirectory.isEmpty())
        return;
    if (AskUser(QString(), Text("L_MESS_UPLOAD_LOGO"), EQuestionButtons::YesNoCancel) != kAnswerYes)
        return;
    CFtpProgressDlg dialog(GetMainFrame());
    dialog.m_localPath = logoFile;
    dialog.m_remoteName = logoName;
    dialog.exec();
}
