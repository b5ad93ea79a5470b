/*
 * Runs the main window around the station panel, turning menus, tool bars, keys, the tray, hot
 * keys and requests of other programs into work for the panel and the application. Handlers are
 * registered by command id in the constructor, so a menu item, a key and a hot key can share one
 * action. A second table of update handlers says when a command is enabled; menus ask it as they
 * open, bars and keys shortly after something changed. Panel and streams are looked up when a
 * handler runs, and stations are posted as clones, since streams and presets may go before a
 * message is handled.
 */
#include "mainwindow/main_frame.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QSessionManager>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QUrl>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/global_stream_volume.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/records/user_toolbars.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/text_encoding.h"
#include "mainwindow/app_command_line.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/command_states.h"
#include "mainwindow/effects/bass_compressor_properties_dlg.h"
#include "mainwindow/effects/equalizer_dlg.h"
#include "mainwindow/effects/plugin_commands.h"
#include "mainwindow/frame_menu_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "mainwindow/lastfm/log_dlg.h"
#include "mainwindow/lastfm/scrobble_log_dlg.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_menu_items.h"
#include "mainwindow/main_frame_resources.h"
#include "mainwindow/new_tool_bar_dlg.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/settings/settings_command.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/songs/playing_dlg.h"
#include "mainwindow/scheduling/shutdown_timer_dlg.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/tool_bars_dlg.h"
#include "mainwindow/now_playing.h"
#include "mainwindow/top_panel_dlg.h"
#include "media/media_constants.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_icon.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "mainwindow/tray/volume_tip.h"
#include "core/records/hot_key.h"
#include "platform/audio/audio_engine.h"
#include "platform/hotkeys/global_hot_keys.h"
#include "platform/win/window_registry.h"
#include "stations/station.h"
#include "stations/station_services.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/flat_tool_bar.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/controls/translate_dlg.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_app.h"
#include "uiframework/widget_ids.h"
#include "uiframework/window_placement.h"

namespace {

// How soon after a change of what they depend on the tool bar's and keys' states follow (a burst of changes is taken
// in one pass), and the name their timer is found by.
constexpr int kCommandStateDelayMs = 50;
constexpr char kCommandStateTimerName[] = "commandStates";

// An empty result stands for a key the language lacks; ApplyLanguage relies on that to leave a
// text in place.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// What the tool bars show of the streams and presets, read from the frame's panel and the application.
class CFrameToolBarSource : public IToolBarMainSource
{
public:
    // Keeps a plain reference to the frame. The frame owns this object and takes it away from the
    // tool bars in its destructor, so they do not ask it after the frame is gone.
    explicit CFrameToolBarSource(const CMainFrame& frame)
        : m_frame(frame)
    {
    }
    bool IsCurrentStreamRecording() const override
    {
        CMainDlg* panel = m_frame.GetPanel();
        CStream* stream = panel ? panel->GetCurrentStream() : nullptr;
        return stream && stream->IsRecording();
    }
    int CountPlayingStreams() const override
    {
        int count = 0;
        for (CStream* stream : Streams())
            count += stream->IsPlayingNow() ? 1 : 0;
        return count;
    }
    // Paused streams count here but not in CountPlayingStreams: with one stream playing at 128 and
    // one paused at 64 the sum is 192 and the count 1.
    int GetPlayingBitrateSum() const override
    {
        int sum = 0;
        for (CStream* stream : Streams())
            if (stream->IsPlayingNow() || stream->IsPausedNow())
                sum += stream->GetStation().m_bitrate;
        return sum;
    }
    bool IsWebBrowserShown() const override
    {
        CKvStreamerApp* app = GetKvStreamerApp();
        return app && app->IsWebBrowserShown();
    }
    // Numbers start at 1, command ids at ID_FIRST_PRESET: number 3 asks for ID_FIRST_PRESET + 2.
    // An empty name means that the preset does not exist.
    QString GetPresetName(int number) const override
    {
        CKvStreamerApp* app = GetKvStreamerApp();
        const CStation* preset = app ? app->FindPresetByCommand(frame::ID_FIRST_PRESET + number - 1, false) : nullptr;
        return preset ? preset->m_name : QString();
    }

private:
    // Asked of the panel anew for each question, so no pointer to a stream is kept that may close
    // in between. Without a panel the list is empty and the counts are 0.
    std::vector<CStream*> Streams() const
    {
        std::vector<CStream*> streams;
        if (CMainDlg* panel = m_frame.GetPanel())
            panel->GetStreams(streams);
        return streams;
    }

    const CMainFrame& m_frame;
};

} // namespace

// Goes by the station's first address: one without "://" is a path and so a local file. A null
// stream gives false, like a stream from the network, so a caller that goes on to use the stream
// has to test it as well.
bool CMainFrame::IsLocalFile(CStream* stream)
{
    return stream && !stream->GetStation().GetFirstURL().contains(QLatin1String("://"));
}

// Does the part of the set-up that needs no bars in place: commands, keys, the command-line
// receiver, the tool bar's source and the state timer. Menu bar, tray and hot keys follow in
// OnFrameCreated. The main tool bar stays hidden until SetUpToolBar finds it in a band.
CMainFrame::CMainFrame(CKvStreamerDoc* document, QWidget* parent)
    : CUIFrameWnd(parent)
    , m_document(document)
    , m_nextUserBandId(toolbars::kFirstUserBandId)
    , m_trayIconId(frame::kTrayIconNormal)
{
    frame::RegisterFrameMenus();
    frame::RegisterFrameLanguageKeys(GetLangManager());
    m_menuResourceId = frame::kFrameResourceId;
    // Tool bar 128 without the buttons the frame trims from it (presets, web sites, boost, schedule, the transport
    // buttons and the playlist; the top panel carries those).
    m_toolBarButtons = frame::kMainToolBarButtons;
    auto* toolbar = new CToolBarMain(this);
    toolbar->hide();
    SetMainToolBar(toolbar);
    setWindowTitle(QString::fromLatin1(frame::kTitle));

    // The receiver reaches the program through these hooks alone. Opening an address and running a
    // command are posted, so that they happen after the message that brought the argument has been
    // answered.
    CAppCommandLineReceiver::CHooks hooks;
    // The text travels with the message: a second address handed over before the first is handled opens too.
    hooks.openUrl = [this](const QString& text) { PostToPanel(PanelMsg::UM_CONNECT_URL, 0, 0, text); };
    hooks.toggleMute = [this] { OnCmdMsg(frame::ID_MUTE_TOGGLE); };
    // The index comes back with UM_RUN_COMMAND_LINE and is given to PrepareCommand, which is how
    // the receiver finds the command again.
    hooks.queueCommand = [this](int index) {
        win::PostMessage(GetSafeHwnd(), frame::UM_RUN_COMMAND_LINE, win::WPARAM(index), 0);
    };
    hooks.log = [](const QString& line) {
        if (CUIApp* app = GetUIApp())
            app->LogInfo("Command line: %s", qUtf8Printable(line));
    };
    m_commandLine = std::make_unique<CAppCommandLineReceiver>(std::move(hooks));

    SetCommandHandler(toolbars::ID_NEW_TOOLBAR, [this] { OnNewToolbar(); });
    SetCommandHandler(toolbars::ID_DELETE_TOOLBAR, [this] { OnDeleteToolbar(); });
    InstallCommands();
    InstallStationDialogCommands();
    InstallTopPanelCommands();
    InstallStationExtrasCommands();
    InstallMenuCommands();
    InstallUpdateHandlers();
    InstallDataCommands();
    InstallHtmlPanelCommands();
    InstallAccelerators();
    // The tool bars share this one source through a plain pointer; the frame stays its owner and
    // must take it back before it goes.
    m_toolBarSource = std::make_unique<CFrameToolBarSource>(*this);
    CToolBarMain::SetSource(m_toolBarSource.get());
    // The tool bar and the keys have no moment of their own to ask, as a menu has before it shows: they are asked
    // after what can change them (RequestCommandStates), never on a clock, so an idle window stays asleep.
    m_commandStateTimer = new QTimer(this);
    m_commandStateTimer->setObjectName(QString::fromLatin1(kCommandStateTimerName));
    // Runs once for each start, and RequestCommandStates leaves a running timer alone: ten changes
    // within 50 ms lead to one update, about 50 ms after the first of them.
    m_commandStateTimer->setSingleShot(true);
    m_commandStateTimer->setInterval(kCommandStateDelayMs);
    connect(m_commandStateTimer, &QTimer::timeout, this, [this] {
        // A hidden window's states are left alone and made up for in showEvent. The busy cursor is
        // updated either way.
        if (isVisible())
            UpdateCommandStates();
        UpdateBusyCursor();
    });
    m_commandStateTimer->start();
    // The desktop asks whether the session may end (log-out, shut-down): the frame never holds it up.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!OnQueryEndSession()) {
            manager.cancel();
            return;
        }
        OnEndSession();
    });
}

CMainFrame::~CMainFrame()
{
    // The focus moves while the window's children go: the command states must not be asked for then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Hot keys, spare pop-ups and the tool bar source are kept outside this object, so they are
    // given back here; the frame's members and children go after this body has run.
    hotkeys::UnregisterAllHotKeys(GetSafeHwnd());
    TRAY_MESSAGE::DestroySparePopups();
    // Cleared only if it is still this frame's source, so that one set by another frame meanwhile
    // is not taken away.
    if (&CToolBarMain::GetSource() == m_toolBarSource.get())
        CToolBarMain::SetSource(nullptr);
}

void CMainFrame::InstallAccelerators()
{
    // Gathered by command first, because setShortcuts replaces an action's whole list: set row by
    // row, a command with two keys would end up with just the second.
    std::map<int, QList<QKeySequence>> keys;
    for (const frame::CAccelerator& row : frame::kAccelerators)
        keys[row.commandId].append(QKeySequence(QKeyCombination(row.modifiers, Qt::Key(row.key))));
    for (const auto& [commandId, sequences] : keys)
        CommandAction(commandId)->setShortcuts(sequences);
}

void CMainFrame::CreateStatusBar()
{
    // The base makes the bar first; the panes are added to it.
    CUIFrameWnd::CreateStatusBar();
    for (const frame::CPaneText& pane : frame::kPanes)
        AddPane(pane.paneId);
}

void CMainFrame::OnFrameCreated()
{
    // The second half of the set-up, for when the bars are in place. The menu bar's own signal
    // covers the items of its menus, so this one connection still holds when TranslateMenuBar
    // loads the menu again. Items with the id 0 carry no command and are passed over.
    if (CMenuBar* bar = GetMenuBar()) {
        connect(bar, &QMenuBar::triggered, this, [this](QAction* action) {
            if (const int id = int(GetActionCommandId(action)); id != 0)
                OnCmdMsg(id);
        });
    }
    ApplyLanguage();
    InstallFrameMenuManager(*this);
    AddPaneIcon(0, frame::kDefaultStatusIcon);
    SetUpTray();
    RegisterHotKeys(streams::StreamSettings().GetHotKeysEnabled());
}

void CMainFrame::HideToTray()
{
    MinimizeToTray();
}

// ---- Tray ----

bool CMainFrame::SetUpTray()
{
    // Tells whether there is an icon afterwards. A second call keeps the icon there is, and with
    // the setting off none is made, so the setting has to be stored before ShowTrayIcon(true) is
    // called.
    if (m_trayIcon || !streams::StreamSettings().GetTrayIcon())
        return m_trayIcon != nullptr;
    m_trayIcon = std::make_unique<CTrayIcon>();
    m_trayIcon->Create(LoadResourceIcon(m_trayIconId), QString(), [this] { return MakeTrayMenu(); });
    SetTrayTip(QString());
    connect(m_trayIcon.get(), &CTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click runs the tray menu's first command, showing the window (where the desktop reports one).
        if (reason == QSystemTrayIcon::DoubleClick)
            OnCmdMsg(frame::ID_SHOW_MAIN_WINDOW);
        // A plain click is what remains here: the double click was dealt with above, and the other
        // reasons do nothing.
        if (reason != QSystemTrayIcon::Trigger)
            return;
        OnCmdMsg(streams::StreamSettings().GetSingleClickMuteVolume() ? frame::ID_MUTE_TOGGLE
                                                                       : frame::ID_SHOW_MAIN_WINDOW);
    });
    connect(m_trayIcon.get(), &CTrayIcon::balloonClicked, this, [this] { OnNotificationClicked(); });
    // Called for its side effect: it passes the icon's state on to the application.
    IsTrayIconShown();
    return true;
}

void CMainFrame::ShowTrayIcon(bool show)
{
    if (show) {
        SetUpTray();
        return;
    }
    // The window comes back before the icon goes, or it would stay hidden with nothing left in the
    // tray to click on.
    if (m_hiddenInTray)
        OnShowMainWindow();
    m_trayIcon.reset();
    IsTrayIconShown();
}

// More than a question: the answer is also stored in the application's m_trayIconShown, provided
// this is its main frame. SetUpTray and ShowTrayIcon call it for that, and another place that
// makes or drops the icon has to do the same.
bool CMainFrame::IsTrayIconShown() const
{
    const bool shown = m_trayIcon && m_trayIcon->IsShown();
    if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainFrame() == this)
        app->m_trayIconShown = shown;
    return shown;
}

// An empty text stands for "nothing is playing" and gives the program's title with that text.
// Without an icon the text is dropped; SetUpTray starts a new icon with the empty form.
void CMainFrame::SetTrayTip(const QString& text)
{
    if (!m_trayIcon)
        return;
    if (text.isEmpty())
        m_trayIcon->SetTooltipText(QString::fromLatin1(frame::kTitle) + QLatin1Char(' ') +
                                   Text(frame::L_NOT_CURRENTLY_PLAYING));
    else
        m_trayIcon->SetTooltipText(text);
}

// Shows the one-time hint if it is still due, keeps the window's placement and hides the window.
// OnShowMainWindow is the way back.
void CMainFrame::MinimizeToTray()
{
    CAppSettings& settings = streams::StreamSettings();
    if (settings.GetToolTipMinimize()) {
        const QString title = Text(frame::L_TT_MINIMIZE).replace(QLatin1String("%s"), QString::fromLatin1(frame::kTitle));
        ShowTrayNotification(Text(frame::L_TT_RIGHT_CLICK), title,
                             GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) +
                                 QString::fromLatin1(frame::kNotificationPicture),
                             true);
        // Once ever: the hint is off from now on, also for the next starts.
        settings.SetToolTipMinimize(false);
        settings.Save();
    }
    // The placement is saved while the window is still shown. m_hiddenInTray goes up before
    // hide(), so that a state change reported from there does not start a second move to the tray.
    CWindowPlacement placement;
    placement.Save(QString::fromLatin1(ui::kMainFrameSection), this);
    m_hiddenInTray = true;
    hide();
}

// Builds the page of a notification around a picture, a title and a text. The three values are put
// in by a single arg call, which does not look at text already inserted: a "%1" in a song title
// stays as it is and does not pull in the picture. A click anywhere in the page navigates to the
// "wexla:" address, by which the click is noticed.
QString CMainFrame::MakeNotificationHtml(const QString& picture, const QString& title, const QString& text)
{
    // The page is loaded from memory, and such a page may not load a file: a picture file goes into the page
    // itself, else (too large, unreadable) as its file address, which still makes it the page's image.
    QString source = picture;
    // A web picture keeps its address. A drive path such as "C:/a.png" has the scheme "c" and a
    // path from the root has none, so both go on as files.
    const QString scheme = QUrl(picture).scheme();
    if (!picture.isEmpty() && scheme.compare(u"http", Qt::CaseInsensitive) != 0 &&
        scheme.compare(u"https", Qt::CaseInsensitive) != 0) {
        source = QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded);
        QFile file(picture);
        // A missing file has the size 0 and passes the first test; it is open that fails, and the
        // file address set above stays. The size is tested first so that a large picture is not
        // read at all.
        if (file.size() <= frame::kNotificationPictureMaxBytes && file.open(QIODevice::ReadOnly))
            source = QStringLiteral("data:%1;base64,%2")
                         .arg(QMimeDatabase().mimeTypeForFile(picture).name(),
                              QString::fromLatin1(file.readAll().toBase64()));
    }
    // Station names and stream titles come from outside: they are page text, never markup.
    return QStringLiteral(
               "<html><body onclick=\"window.location.href='wexla:body_click'\" "
               "style=\"font-family:Tahoma,Arial;font-size:9pt\">"
               "<div style=\"margin-top:-18px;margin-left:-10px;\">"
               "<table style=\"font-family:Tahoma,Arial;font-size:10pt\">"
               "<tr><td rowspan=\"2\"><img src=\"%1\" width=\"64\" height=\"64\"></td>"
               "<td valign=\"top\"><b><font color=\"blue\">%2</font></b></td></tr>"
               "<tr><td valign=\"top\">%3</td></tr>"
               "</table></div></body></html>")
        .arg(EscapeHtml(source), EscapeHtml(title), EscapeHtml(text));
}

// Tries the ways in turn: nothing at all if tips are off or the information or cover pop-up is
// open, then the desktop's balloon, then the program's own pop-up. With forced true the first test
// is skipped, as for the hint that is shown once.
void CMainFrame::ShowTrayNotification(const QString& text, const QString& title, const QString& picture, bool forced)
{
    using TRAY_MESSAGE::FindTrayPopup;
    if (!forced && (!streams::StreamSettings().GetTrayToolTips() || FindTrayPopup(frame::kTrayPopupInfo) ||
                    FindTrayPopup(frame::kTrayPopupCoverArt)))
        return;
    // A desktop without balloons gets the popup, so the hint and the songs still show.
    if (streams::StreamSettings().GetShowTrayOSTip() && m_trayIcon && m_trayIcon->ShowBalloon(text, title))
        return;
    const QString html = MakeNotificationHtml(picture, title, text);
    if (TRAY_MESSAGE::CTrayMessageWnd* open = FindTrayPopup(frame::kTrayPopupNotification)) {
        // The same page again leaves the open pop-up alone; a new one replaces its text and shows
        // it again in the same window, so two notifications do not pile up.
        if (open->Record().text != html) {
            open->Record().text = html;
            open->ShowAgain(true);
        }
    } else {
        TRAY_MESSAGE::CTrayMessage record;
        // The pop-up of the song before waits hidden, its page view with it: one view serves every song.
        record.keepForNext = true;
        if (!TRAY_MESSAGE::HasSparePopup(frame::kTrayPopupNotification))
            record.control = std::make_unique<TRAY_MESSAGE::CTrayHtmlToolTipCtrl>();
        record.text = html;
        record.width = frame::kNotificationWidth;
        record.height = frame::kNotificationHeight;
        record.animationStyle = frame::kNotificationAnimation;
        record.animationTimeMs = frame::kNotificationAnimationMs;
        record.displayTimeMs = frame::kNotificationDisplayMs;
        record.kind = frame::kTrayPopupNotification;
        record.owner = GetSafeHwnd();
        // The pop-up is shown without the focus; where the window system hands it the focus anyway, the frame
        // takes it back. The frame never takes it from another program.
        record.focusBack = this;
        TRAY_MESSAGE::CTrayMessageWnd::Create(record);
    }
}

void CMainFrame::ShowSongNotification(const CSongNotification& note)
{
    // Noted first, so that a click finds the id as soon as the notification is on screen.
    m_notifiedStreamId = note.streamId;
    ShowTrayNotification(note.body, note.heading, note.picture, note.forced);
}

void CMainFrame::OnNotificationClicked()
{
    // By the stream's id: the stream the notification announced may have closed since.
    if (CMainDlg* panel = GetPanel(); panel && m_notifiedStreamId != 0)
        panel->ReturnToStream(m_notifiedStreamId);
    // A click on a balloon arrives here too, without a pop-up to close.
    if (TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupNotification))
        popup->close();
}

void CMainFrame::OnEndSession()
{
    if (CMainDlg* panel = GetPanel())
        panel->RestoreNotedOutputVolume();
}

// The move to the tray is queued, not made from here, because the window is still in the middle of
// its state change at this point.
void CMainFrame::changeEvent(QEvent* event)
{
    CUIFrameWnd::changeEvent(event);
    // Minimised with an icon in the tray: the window leaves the taskbar for the tray.
    // Without a notification area the window stays minimised where the window manager shows it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_hiddenInTray && IsTrayIconShown())
        QMetaObject::invokeMethod(this, [this] {
            // Tested once more, as the window may have been restored, hidden or left without its
            // icon between the event and this call.
            if (isMinimized() && !m_hiddenInTray && IsTrayIconShown())
                MinimizeToTray();
        }, Qt::QueuedConnection);
}

// The state timer passes over a hidden window, so the states may be old by now; they are taken at
// once and not after the timer's delay.
void CMainFrame::showEvent(QShowEvent* event)
{
    CUIFrameWnd::showEvent(event);
    UpdateCommandStates();
}

// Frame and panel are made known to each other here. With a null panel GetPanel falls back on the
// application's panel, which is also what it gives before this is called.
void CMainFrame::SetMainPanel(CMainDlg* panel)
{
    m_panel = panel;
    if (panel)
        panel->SetTrayFrame(this);
}

CMainDlg* CMainFrame::GetPanel() const
{
    if (m_panel)
        return m_panel;
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetMainDlg() : nullptr;
}

// The panel handles the message later, so data has to own what it holds: a text or a shared
// station, not a pointer to a local. False means there is no panel or the message could not be
// posted.
bool CMainFrame::PostToPanel(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data) const
{
    CMainDlg* panel = GetPanel();
    return panel && win::PostMessage(panel->GetSafeHwnd(), message, wParam, lParam, std::move(data));
}

// Returns after the panel has handled the message. Without a panel the answer is 0, which a caller
// cannot tell from a panel that answered 0.
win::LRESULT CMainFrame::SendToPanel(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const
{
    CMainDlg* panel = GetPanel();
    return panel ? win::SendMessage(panel->GetSafeHwnd(), message, wParam, lParam) : 0;
}

CStream* CMainFrame::CurrentStream() const
{
    CMainDlg* panel = GetPanel();
    return panel ? panel->GetCurrentStream() : nullptr;
}

// ---- Language, title, prompts ----

void CMainFrame::ApplyLanguage()
{
    // Brings the current language to the places that keep a copy of its texts: message box
    // captions, menu bar, tool bar, compressor names, the open information pop-up, status panes
    // and the title. It runs when the frame is set up and after a change of language, so a new
    // place that keeps a text needs its step here.
    CLangManager& lang = GetLangManager();
    // A key the language file lacks leaves the text in place, as the menus keep their resource texts.
    for (const frame::CCaptionKey& caption : frame::kCaptionKeys)
        if (const QString text = Text(caption.key); !text.isEmpty())
            SetMessageBoxDefaultCaption(caption.kind, text);
    TranslateMenuBar();
    if (CToolBarEx* toolbar = GetMainToolBar())
        toolbar->RefreshButtons();
    streams::StreamSettings().SetCompressorNames();
    if (TRAY_MESSAGE::CTrayMessageWnd* info = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupInfo))
        if (auto* control = dynamic_cast<TRAY_MESSAGE::CTrayHtmlInfoCtrl*>(info->Record().control.get()))
            control->RunPageStep();
    if (CSizableReBar* rebar = GetReBar(); rebar && lang.HasString(QString::fromLatin1(frame::L_LOCK_TOOLBARS)))
        rebar->SetLockText(Text(frame::L_LOCK_TOOLBARS));
    for (const frame::CPaneText& pane : frame::kPanes)
        if (const QString text = Text(pane.key); !text.isEmpty())
            SetPaneText(pane.paneId, text);
    if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainFrame() == this)
        app->UpdateDocumentTitle();
    ClearFavoriteMenus();
}

void CMainFrame::TranslateMenuBar()
{
    CMenuBar* bar = GetMenuBar();
    if (!bar)
        return;
    // Loading the menu again takes each item's text from the current language, the resource's text standing in
    // for a key the file lacks; popups take the caption of their first item's popup entry.
    bar->LoadMenuResource(m_menuResourceId);
    const CLangManager& lang = GetLangManager();
    // Calls itself for the sub-menus, hence the std::function: a lambda held by auto could not
    // name itself.
    std::function<void(const QList<QAction*>&)> captions = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            QMenu* popup = action->menu();
            if (!popup)
                continue;
            const QList<QAction*> items = popup->actions();
            if (!items.isEmpty()) {
                // A popup has no command id of its own, so its caption is found by the id of its
                // first item. An empty popup, or one whose text is missing, keeps the caption it
                // has.
                const QString caption = lang.GetPopupText(GetActionCommandId(items.first()));
                if (!caption.isEmpty())
                    action->setText(caption);
            }
            captions(items);
            // Connected at every depth, so that a sub-menu is also prepared and given its states
            // when it opens.
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnMenuAboutToShow(popup); });
        }
    };
    captions(bar->actions());
}

void CMainFrame::OnMenuAboutToShow(QMenu* popup)
{
    // The menu is prepared first, since that may change its items; the states are then set for the
    // items that are really in it.
    PrepareMenu(popup, QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    UpdateMenuStates(popup);
}

// The menu and OnLanguage both ask here, so that the files offered and the file name stored come
// from the same folder. A folder of the person's without any .lng file counts as none.
QString CMainFrame::LanguageFilesFolder()
{
    // The program's own files stand in while the person has made none of their own.
    const CAppFolders& folders = streams::StreamSettings().GetFolders();
    const QString user = folders.GetLanguagesFolder();
    if (!user.isEmpty() && !QDir(user).entryList({QStringLiteral("*.lng")}, QDir::Files).isEmpty())
        return user;
    return folders.GetProgramFolder() + QStringLiteral("lang/");
}

// The place in the list links an item to its file: the third file gets ID_LANGUAGE_FIRST + 2, and
// OnLanguage takes the index 2 back out of that id. Changing the order or leaving a file out would
// make a click load another language.
void CMainFrame::BuildLanguageMenu(QMenu* popup, bool ctrlHeld)
{
    popup->clear();
    CLangManager& lang = GetLangManager();
    // Listed afresh at every opening, so that a file made meanwhile (the translation tool's) is offered too.
    const QString folder = LanguageFilesFolder();
    lang.ListLanguageFiles(folder);
    const QStringList files = lang.GetLanguageFiles(folder);
    const auto add = [this, popup](const QString& text, int id) {
        QAction* action = popup->addAction(text);
        SetActionCommandId(action, win::UINT(id));
        return action;
    };
    if (files.isEmpty()) {
        add(QString::fromLatin1(frame::kNoLanguageFilesText), frame::ID_NO_LANGUAGE_FILES);
    } else {
        const int current = lang.FindLanguageIndex(streams::StreamSettings().GetLanguageFile(true));
        // The end id is exclusive: files beyond it get no item, so that no language takes the id
        // of another command.
        for (int i = 0; i < files.size() && frame::ID_LANGUAGE_FIRST + i < frame::ID_LANGUAGE_END; ++i) {
            QAction* action = add(lang.GetLanguageDisplayName(files[i]), frame::ID_LANGUAGE_FIRST + i);
            action->setCheckable(true);
            action->setChecked(i == current);
        }
    }
    if (ctrlHeld) {
        popup->addSeparator();
        add(QString::fromLatin1(frame::kCreateLanguageFileText), frame::ID_CREATE_LANGUAGE_FILE);
    }
}

void CMainFrame::OnLanguage(int commandId)
{
    CAppSettings& settings = streams::StreamSettings();
    CLangManager& lang = GetLangManager();
    // An empty name means that there is no file for this id. Nothing is stored then: the language
    // of the settings is loaded again and the windows keep their texts.
    const QString name = lang.GetLanguageFileName(commandId - frame::ID_LANGUAGE_FIRST);
    if (!name.isEmpty()) {
        // The list shows the name with its first letter raised; the setting keeps the file's own name, which is
        // what finds the file on a file system that tells case apart.
        const QStringList files = QDir(LanguageFilesFolder()).entryList({QStringLiteral("*.lng")}, QDir::Files);
        QString fileName = name + QStringLiteral(".lng");
        // Compared up to the first dot and without regard to case, so the listed "German" finds
        // "german.lng" and that name is stored. If no file matches, the listed name with ".lng"
        // stays.
        for (const QString& file : files)
            if (file.section(QLatin1Char('.'), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                fileName = file;
                break;
            }
        settings.SetLanguageFile(fileName);
        settings.Save();
    }
    lang.Load(settings.GetLanguageFile(true));
    if (name.isEmpty())
        return;
    ApplyLanguage();
    // The view is told last, when the new texts are loaded and the frame has taken them.
    if (CKvStreamerApp* app = GetKvStreamerApp())
        if (CKvStreamerView* view = app->GetView())
            win::SendMessage(view->GetSafeHwnd(), ui::UM_LANGUAGE_CHANGED, 0, 0);
}

// A preset's prompt is the name of its station, which is the person's own and in no language file.
// A preset id without a station gives an empty prompt.
QString CMainFrame::GetMessageString(int commandId) const
{
    if (commandId >= frame::ID_FIRST_PRESET && commandId <= frame::ID_LAST_PRESET) {
        CKvStreamerApp* app = GetKvStreamerApp();
        const CStation* preset = app ? app->FindPresetByCommand(commandId, false) : nullptr;
        return preset ? preset->m_name : QString();
    }
    return GetLangManager().GetCommandPrompt(win::UINT(commandId));
}

void CMainFrame::SetTitle(const QString& text)
{
    setWindowTitle(text);
}

// ---- Command line and other programs ----

namespace {
// Declared here because WindowProc needs it before its definition, which stands with the tool bars
// further down.
QStringList UserToolBarNames();
} // namespace

// Sorts the messages sent or posted to the frame. What has no case goes to the handlers of the top
// panel, the data and the station extras, in that order, and to the base class if none of them
// takes it.
win::LRESULT CMainFrame::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case win::WM_COPYDATA: OnCopyData(reinterpret_cast<const void*>(msg.lParam)); return 0;
    case frame::UM_RUN_COMMAND_LINE: RunCommandLine(int(msg.wParam)); return 0;
    case frame::UM_CLEAR_FAVORITE_FOLDERS: ClearFavoriteMenus(); return 1;
    case frame::UM_SAVE_SETTINGS:
        // The panel's layout or volume changed: kept now, not only at the end of a run that may not end well.
        if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainFrame() == this)
            app->m_settings.Save();
        return 1;
    case hotkeys::WM_HOTKEY: OnHotKey(int(msg.wParam)); return 0;
    case browser::WM_UIHTML_DOCUMENTCOMPLETE:
        // The tray pages get their turn first, and the base class sees the message in any case.
        OnTrayPageLoaded(reinterpret_cast<win::HWND>(msg.lParam));
        return CUIFrameWnd::WindowProc(msg);
    case browser::WM_UIHTML_BEFORENAVIGATE: {
        const auto control = reinterpret_cast<win::HWND>(msg.lParam);
        const auto* url = reinterpret_cast<const QString*>(msg.wParam);
        // A page that belongs to no tray window, or a message without an address, is left to the
        // base class.
        if (!url || !FindTrayWindowOf(control))
            return CUIFrameWnd::WindowProc(msg);
        return OnTrayNavigate(*url, control);
    }
    case tray::UM_TRAY_PLACE_COVER_WINDOW: return PlaceCoverWindow(msg.wParam != 0);
    case frame::UM_UPDATE_COVER_WINDOWS: {
        // The stream may have closed since the message was posted.
        auto* stream = reinterpret_cast<CStream*>(msg.wParam);
        CMainDlg* panel = GetPanel();
        UpdateCoverWindows(panel && panel->IsStreamOpen(stream) ? stream : nullptr, false);
        return 0;
    }
    case app::UM_SETTINGS_CHANGED: {
        if (msg.wParam == 0)
            return 0;
        // Other settings were loaded (a profile was opened): the user tool bars become the ones those settings
        // hold (bands of tool bars they lack go, the ones they add come with their kept state), the main tool
        // bar's buttons and the status bar's panes are made again.
        const QStringList names = UserToolBarNames();
        // Erasing gives the next place in the list, so the loop steps on by itself only for a band
        // that stays. The band is taken out of the bar area before its tool bar is deleted.
        for (auto it = m_userBands.begin(); it != m_userBands.end();) {
            if (names.contains(it->name)) {
                ++it;
                continue;
            }
            // Only the band: the tool bar stays in the profile that holds it.
            if (CSizableReBar* rebar = GetReBar())
                rebar->RemoveBar(it->bandId);
            delete it->bar;
            it = m_userBands.erase(it);
        }
        for (const QString& name : names) {
            if (FindUserToolBar(name))
                continue;
            if (CToolBarMain* bar = CreateUserToolBar(name, false))
                bar->RestoreState(UserToolBarSection(name));
        }
        if (CToolBarEx* toolbar = GetMainToolBar())
            toolbar->RefreshButtons();
        // Comes after the bars are made, because it goes through the user bands as well: the
        // settings just loaded may lack presets that a restored button stands for.
        RemoveMissingPresetButtons();
        if (CUIStatusBar* statusBar = GetStatusBar())
            statusBar->RebuildPanes(false);
        return 0;
    }
    case frame::UM_SHOW_PANEL: OnShowPanel(msg.wParam, msg.data); return 0;
    case frame::UM_SET_TRAY_TIP: {
        // A message without a text puts the tip back to "nothing is playing".
        const QString* text = std::any_cast<QString>(&msg.data);
        SetTrayTip(text ? *text : QString());
        return 1;
    }
    default:
        // These handlers tell by their return whether the message was theirs and leave the answer
        // in result, so that an answer of 0 is still told apart from a message nobody took.
        if (win::LRESULT result = 0; OnTopPanelMessage(msg, result) || OnDataMessage(msg, result))
            return result;
        if (win::LRESULT result = 0; OnStationExtrasMessage(msg, result))
            return result;
        return CUIFrameWnd::WindowProc(msg);
    }
}

// The block belongs to the sender and lasts just for this call, so its text is decoded into a copy
// before anything is done with it. dwData tells the kind of request; an unknown kind is ignored.
void CMainFrame::OnCopyData(const void* copyData)
{
    const auto* cds = static_cast<const win::COPYDATASTRUCT*>(copyData);
    if (!cds)
        return;
    switch (cds->dwData) {
    case frame::kCopyDataArgument:
        if (auto text = DecodeCopyDataText(cds->lpData, cds->cbData))
            OnCopyDataText(*text);
        break;
    case frame::kCopyDataOpenStreamURL: {
        if (!cds->lpData || cds->cbData == 0)
            break;
        QByteArray bytes(static_cast<const char*>(cds->lpData), qsizetype(cds->cbData));
        // The text may come with its closing zero and more after it: "abc", zero, "xyz" is cut to
        // "abc". Without a zero the whole length counts.
        if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
            bytes.truncate(end);
        SelectStreamByURL(DecodeAnsiText(bytes));
        break;
    }
    case frame::kCopyDataRecordSong: PostToPanel(win::WM_COMMAND, PanelMsg::ID_RECORD_CURRENT_SONG, 0); break;
    default: break;
    }
}

void CMainFrame::OnCopyDataText(const QString& text)
{
    m_receivedArguments.append(text);
    // A station file is opened straight away. Any other text goes to the command-line receiver,
    // which gets the arguments one by one in the order they arrive.
    if (OpenStationFileArgument(text))
        return;
    m_commandLine->OnArgument(text);
}

// Looks for an open stream by its station's first address, ignoring case, and takes the first
// match. A clone is posted, because the stream and its station may be gone when the panel reads
// the message. Without a match nothing happens.
void CMainFrame::SelectStreamByURL(const QString& url)
{
    CMainDlg* panel = GetPanel();
    if (!panel || url.isEmpty())
        return;
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    for (CStream* stream : streams) {
        const CStation& station = stream->GetStation();
        if (station.GetFirstURL().compare(url, Qt::CaseInsensitive) == 0) {
            PostToPanel(PanelMsg::UM_SELECT_STATION, 0, 0, std::shared_ptr<const CStation>(station.Clone()));
            return;
        }
    }
}

// The second half of a request that queueCommand put off. The receiver gets its stations, device
// names and encoders through these look-ups, so it needs no access to the application of its own.
void CMainFrame::RunCommandLine(int index)
{
    CAppCommandLineReceiver::CLookups lookups;
    lookups.stationsByID = [](const QString& id) {
        std::vector<std::shared_ptr<CStation>> found;
        CKvStreamerApp* app = GetKvStreamerApp();
        if (!app)
            return found;
        CBaseStations<CStation> list(true);
        app->m_dbStations.GetStationsByID(list, id);
        // Clones, so that what is returned does not depend on how long the list or the database
        // keeps its stations.
        for (int i = 0; i < list.GetSize(); ++i)
            found.emplace_back(list[i]->Clone());
        return found;
    };
    lookups.deviceName = [](int number) {
        audio::DeviceInfo info;
        return audio::RecordGetDeviceInfo(number, &info) ? QString::fromStdString(info.name) : QString();
    };
    lookups.encoder = [](const QString& name) -> std::shared_ptr<const CEncoder> {
        const auto& find = stations::GetStationServices().findEncoder;
        return find ? find(name) : nullptr;
    };
    // Null stands for a command that leaves no station to start; nothing is posted then.
    const std::shared_ptr<CStation> station = m_commandLine->PrepareCommand(index, lookups);
    if (station)
        PostToPanel(PanelMsg::UM_START_STATION, 0, 0, std::shared_ptr<const CStation>(station->Clone()));
}

// ---- Commands ----

void CMainFrame::InstallCommands()
{
    using namespace frame;
    // The handlers below look up panel and stream when they run, because neither need exist while
    // the constructor installs them. A new command needs its handler here or in one of the sibling
    // installers: IsCommandEnabled greys an id that has none.
    SetCommandHandler(ID_START_RECORDING, [this] {
        CStream* stream = CurrentStream();
        if (stream && !IsLocalFile(stream) && !stream->IsRecording())
            stream->StartRecording(true);
    });
    SetCommandHandler(ID_STOP_RECORDING, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->StopCurrentRecording();
    });
    SetCommandHandler(ID_REFRESH_TAGS, [this] {
        if (CStream* stream = CurrentStream())
            stream->ReadMetaTags();
    });
    // One action under three ids, so that the menu items and the button cannot come to differ.
    // Stop is done the same way with two.
    const auto play = [this] { SendToPanel(win::WM_COMMAND, toolbars::ID_PLAY, 0); };
    SetCommandHandler(ID_START_PLAYING, play);
    SetCommandHandler(toolbars::ID_PLAY, play);
    SetCommandHandler(ID_PLAY_MENU, play);
    const auto stop = [this] {
        if (CMainDlg* panel = GetPanel())
            panel->CloseCurrentStream();
    };
    SetCommandHandler(toolbars::ID_STOP, stop);
    SetCommandHandler(ID_STOP_PLAYING, stop);
    SetCommandHandler(toolbars::ID_RECORD, [this] { SendToPanel(win::WM_COMMAND, toolbars::ID_RECORD, 0); });
    SetCommandHandler(ID_RECORD_THIS_SONG, [this] { OnRecordThisSong(); });
    SetCommandHandler(ID_BOOST_OFF, [this] { ApplyBoost(0); });
    SetCommandHandler(ID_BOOST_LOW, [this] { ApplyBoost(1); });
    SetCommandHandler(ID_BOOST_MEDIUM, [this] { ApplyBoost(2); });
    SetCommandHandler(ID_BOOST_HIGH, [this] { ApplyBoost(3); });
    // Different ids may lead to the same view, as the two for the radio stations do.
    const std::pair<int, int> views[] = {
        {ID_VIEW_FAVORITES, kViewFavorites},       {ID_VIEW_SONG_INFO, kViewSongInfo},
        {ID_VIEW_STATION_INFO, kViewStationInfo},  {ID_VIEW_RADIO_STATIONS, kViewRadioStations},
        {ID_VIEW_STATIONS, kViewRadioStations},    {ID_VIEW_RECORDINGS, kViewRecordings},
        {ID_VIEW_HISTORY, kViewHistory},           {ID_VIEW_ACTIVE_STATIONS, kViewActiveStations},
    };
    for (const auto& entry : views) {
        const int view = entry.second;
        // The information commands open the station's or the song's web page, and show no view of the panel.
        if (view == kViewStationInfo || view == kViewSongInfo)
            SetCommandHandler(entry.first, [this, view] { SendToPanel(PanelMsg::UM_SHOW_VIEW, 0, view); });
        else
            SetCommandHandler(entry.first, [this, view] { ShowPanelView(view); });
    }
    SetCommandHandler(ID_INFO_PAGE_REFRESH, [this] { SendToPanel(PanelMsg::UM_INFO_PAGE_REFRESH, 1, 0); });
    SetCommandHandler(ID_RANDOM_STATION, [this] { PostToPanel(PanelMsg::UM_RANDOM_STATION, kRandomAny, 0); });
    for (int id = ID_RANDOM_AFRICA; id <= ID_RANDOM_OCEANIA; ++id) {
        // The continent ids follow one another in the order of kContinents: the distance from
        // ID_RANDOM_AFRICA is the index into the table. A change in one needs the same change in
        // the other.
        const QString continent = QString::fromLatin1(kContinents[id - ID_RANDOM_AFRICA]);
        SetCommandHandler(id, [this, continent] {
            PostToPanel(PanelMsg::UM_RANDOM_STATION, kRandomContinent, 0, continent);
        });
    }
    SetCommandHandler(ID_RANDOM_FAVORITE, [this] { PostToPanel(PanelMsg::UM_RANDOM_STATION, kRandomFavorite, 0); });
    SetCommandHandler(ID_DEACTIVATE_CURRENT, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->DeactivateCurrentStream(true);
    });
    SetCommandHandler(ID_REFRESH_CURRENT, [this] {
        if (CMainDlg* panel = GetPanel(); panel && panel->GetCurrentStream())
            panel->MakeCurrent(panel->GetCurrentStream(), true);
    });
    SetCommandHandler(ID_CLOSE_ALL_STREAMS, [this] {
        // The person asked: recordings are not ended without a question.
        if (CMainDlg* panel = GetPanel())
            panel->CloseAllStreams(true);
    });
    SetCommandHandler(ID_HELP, [this] { OnHelp(); });
    SetCommandHandler(ID_COPY, [this] { SendToPanel(win::WM_COMMAND, ID_COPY, 0); });
    SetCommandHandler(ID_SHOW_MAIN_WINDOW, [this] { OnShowMainWindow(); });
    for (int id = ID_FIRST_PRESET; id <= ID_LAST_PRESET; ++id)
        SetCommandHandler(id, [this, id] { OnStartPreset(id); });
    // The panel is asked for the state at the moment of the command. While a TV stream is current
    // its answer is that stream's mute, not the panel's own.
    const auto mute = [this] {
        if (CMainDlg* panel = GetPanel())
            panel->SetMute(!panel->IsMuted());
    };
    SetCommandHandler(PanelMsg::ID_MUTE, mute);
    SetCommandHandler(ID_MUTE_TOGGLE, mute);
    SetCommandHandler(ID_NEXT_STREAM, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->SelectNextStream();
    });
    SetCommandHandler(ID_PREV_STREAM, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->SelectPreviousStream();
    });
    // The pane keys go to the view, which steps through the open streams with them.
    for (const int pane : {app::ID_NEXT_PANE, app::ID_PREV_PANE}) {
        // The ids are captured by value, as the loop variable is gone when the command runs.
        SetCommandHandler(pane, [pane] {
            CKvStreamerApp* app = GetKvStreamerApp();
            if (CKvStreamerView* view = app ? app->GetView() : nullptr)
                win::SendMessage(view->GetSafeHwnd(), win::WM_COMMAND, win::WPARAM(pane), 0);
        });
    }
    // Cut and undo act on the text box that has the focus; elsewhere their keys are left to the window that has it.
    for (const int id : {ID_CUT, ID_UNDO}) {
        SetCommandHandler(id, [this, id] { EditFocusedText(id, true); });
        SetUpdateHandler(id, [this, id] { return EditFocusedText(id, false); });
    }
    // Done at once instead of through the state timer: a key pressed right after the focus has
    // moved must already find these two commands in the right state.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        for (const int id : {ID_CUT, ID_UNDO})
            CommandAction(id)->setEnabled(IsCommandEnabled(id));
    });
    SetCommandHandler(PanelMsg::ID_SKIP, [this] { SendToPanel(win::WM_COMMAND, PanelMsg::ID_SKIP, 0); });
    SetCommandHandler(scheduling::ID_REC_WISH_LIST, [this] { scheduling::ShowRecordingWishList(this); });
    SetCommandHandler(scheduling::ID_SCHEDULE_STATIONS, [this] { scheduling::ShowScheduledStations(this); });
    SetCommandHandler(scheduling::ID_EDIT_EXCLUDEDTAGSLIST, [this] { scheduling::ShowExcludedTagsList(this); });
    SetCommandHandler(ID_EDIT_SHUTDOWN_TIMER, [this] {
        CShutdownTimerDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (CKvStreamerApp* app = GetKvStreamerApp())
            app->ApplyShutdownTimer(dialog.m_timer);
    });
    SetCommandHandler(ID_EDIT_EQUALIZER, [this] {
        // The equaliser is heard only on streams that play: without one the person is told how it works.
        CMainDlg* panel = GetPanel();
        // Refused before the dialog is made, with a panel that is missing counted like one without
        // an active stream.
        if (!panel || panel->CountActiveStreams() == 0) {
            ShowUserMessageBox(QString(), GetLangManager().GetString(QLatin1String(L_MESS_HELP_EQUALIZER)),
                               EMessageBoxIcon::Information);
            return;
        }
        CEqualizerDlg dialog(this);
        dialog.exec();
    });
    SetCommandHandler(ID_EDIT_SPECTRUM_BARS, [this] { SendToPanel(PanelMsg::UM_SPECTRUM_SETTINGS, 0, 0); });
    for (const int id : effects::kPluginCommands) {
        SetCommandHandler(id, [id] { effects::RunPluginCommand(id); });
        SetUpdateHandler(id, [id] { return effects::IsPluginCommandEnabled(id); });
    }
    SetCommandHandler(ID_EDIT_DB_CONFIGURE, [this] {
        CBassCompressorPropertiesDlg dialog(this); // OK stores and saves the presets
        dialog.exec();
    });
    // The whole range gets a handler, since the number of language files is not known before the
    // menu opens. OnLanguage copes with an id that has no file behind it.
    for (int id = ID_LANGUAGE_FIRST; id < ID_LANGUAGE_END; ++id)
        SetCommandHandler(id, [this, id] { OnLanguage(id); });
    SetCommandHandler(toolbars::ID_SETTINGS, [this] { settingsui::RunSettingsCommand(*this); });
    SetCommandHandler(app::ID_INFO_WINDOW, [this] { OnInfoWindow(); });
    SetCommandHandler(ID_COVER_ART_WINDOW, [this] { OnCoverArtWindow(); });
    SetCommandHandler(ID_STREAM_TAGS, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->ShowStreamTags(true);
    });
    SetCommandHandler(ID_STREAM_METADATA, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->ShowStreamMetadata(true);
    });
    SetCommandHandler(ID_SHOW_CURRENTLY_PLAYING, [this] {
        if (CMainDlg* panel = GetPanel()) {
            CPlayingDlg dialog(*panel, this);
            dialog.exec();
        }
    });
    SetCommandHandler(lastfmui::ID_VIEW_CONNECT_LOG, [this] { CLogDlg::ShowConnectLog(this); });
    SetCommandHandler(lastfmui::ID_SCROBBLE_SHOW_LOG, [this] { CScrobbleLogDlg::ShowProgramLog(this); });
    SetCommandHandler(ID_CREATE_LANGUAGE_FILE, [] {
        CTranslateDlg dialog(streams::StreamSettings().GetLanguagesFolder());
        dialog.exec();
    });
    // Add To Favorites works on the stations list's selection; the list tells when there is none.
    SetCommandHandler(ID_ADD_TO_FAVS, [this] {
        if (CMainDlg* panel = GetPanel(); panel && panel->GetStationsList())
            panel->GetStationsList()->OnCommand(ID_ADD_TO_FAVS);
    });
    SetCommandHandler(ID_REFRESH_PICTURE, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->RefreshAlbumCover();
    });
    SetCommandHandler(ID_SHOW_ALL_ALBUMS, [this] {
        if (CMainDlg* panel = GetPanel())
            panel->ShowAllAlbums();
    });
    SetCommandHandler(ID_SAVE_PICTURE_AS, [this] {
        if (CMainDlg* panel = GetPanel(); panel && panel->GetCurrentStream())
            panel->SaveAlbumCoverAs();
    });
    SetCommandHandler(ID_STOP_ALBUM_DOWNLOAD, [this] {
        if (CStream* stream = CurrentStream())
            stream->CancelAlbumCover();
    });
    // Consumed: nothing happens.
    for (const int id : {32793, 32808, 32846, 32864, 32894, 33009, 33017, 57666})
        SetCommandHandler(id, [] {});
}

// Answers and acts with the same tests: with run false it tells whether the focused box could take
// the command, with true it carries it out as well, so the greying and the action cannot disagree.
// A read-only box, another kind of control or a focus in another window gives false.
bool CMainFrame::EditFocusedText(int commandId, bool run)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        return false;
    // The text of a combo box is edited in its inner line edit. A box that only offers a choice
    // has none, so focus becomes null here and the casts below fail as they should.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        focus = combo->lineEdit();
    const bool cut = commandId == frame::ID_CUT;
    if (auto* line = qobject_cast<QLineEdit*>(focus); line && !line->isReadOnly()) {
        if (run)
            cut ? line->cut() : line->undo();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus); text && !text->isReadOnly()) {
        if (run)
            cut ? text->cut() : text->undo();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->isReadOnly()) {
        if (run)
            cut ? plain->cut() : plain->undo();
        return true;
    }
    return false;
}

void CMainFrame::ApplyBoost(int level)
{
    if (CMainDlg* panel = GetPanel()) {
        // The level comes from the boost commands, 0 for off to 3 for high. The status icons are
        // redrawn afterwards, so that they show the new level.
        panel->ApplyCompressor(nullptr, level);
        panel->ShowStatusBarIcons();
    }
}

void CMainFrame::OnRecordThisSong()
{
    // One command, one handler: the panel's record action, which follows the setting the person chose.
    SendToPanel(win::WM_COMMAND, PanelMsg::ID_RECORD, 0);
}

void CMainFrame::OnStartPreset(int commandId)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    const CStation* preset = app ? app->FindPresetByCommand(commandId, false) : nullptr;
    // A copy: the presets may be read again before the panel takes the message.
    if (preset)
        PostToPanel(PanelMsg::UM_START_STATION, 0, 0, std::shared_ptr<const CStation>(preset->Clone()));
}

void CMainFrame::OnShowMainWindow()
{
    // A minimised window has to be restored first, because show() would leave it minimised.
    // Clearing m_hiddenInTray lets the next minimise go to the tray again. The panel is then asked
    // to refresh what is playing, which may have changed while the window was hidden.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    m_hiddenInTray = false;
    PostToPanel(StreamMsg::UM_REFRESH_NOW_PLAYING, 1, 0);
}

// Anything other than kShowWebBrowser brings back the main panel. The browser gets the address
// from the message, or an empty text if none came with it.
void CMainFrame::OnShowPanel(win::WPARAM which, const std::any& address)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    CKvStreamerView* view = app ? app->GetView() : nullptr;
    if (!view)
        return;
    if (which != frame::kShowWebBrowser) {
        view->ShowMainPanel();
        return;
    }
    const QString* url = std::any_cast<QString>(&address);
    view->ShowWebBrowser(url ? *url : QString());
}

// Brings the main panel to the front before its view changes, as the browser may be covering it.
// With post the view changes later, when the panel gets to the message; otherwise it has changed
// on return.
void CMainFrame::ShowPanelView(int code, bool post)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (CKvStreamerView* view = app ? app->GetView() : nullptr)
        view->ShowMainPanel();
    if (post)
        PostToPanel(PanelMsg::UM_SHOW_VIEW, 0, win::LPARAM(code));
    else
        SendToPanel(PanelMsg::UM_SHOW_VIEW, 0, win::LPARAM(code));
}

void CMainFrame::OnHelp()
{
    // Keeps a second request that arrives while ShowHelp is still at work from opening the help
    // again.
    if (m_inHelp)
        return;
    m_inHelp = true;
    if (CMainDlg* panel = GetPanel())
        panel->ShowHelp(3);
    m_inHelp = false;
}

// Takes Left or Right with exactly one of Ctrl and Shift: Ctrl+Right gives UM_VOLUME_UP with 1,
// Shift+Left gives UM_VOLUME_DOWN with 0. With both, neither or another key it returns false and
// leaves the two outputs as they were.
bool CMainFrame::VolumeKeyMessage(Qt::KeyboardModifiers modifiers, int key, win::UINT& message, win::WPARAM& wParam)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (ctrl == shift || (key != Qt::Key_Left && key != Qt::Key_Right))
        return false;
    message = key == Qt::Key_Left ? PanelMsg::UM_VOLUME_DOWN : PanelMsg::UM_VOLUME_UP;
    wParam = ctrl ? 1 : 0;
    return true;
}

// A timer that is already running is not started again: restarting it at each event would put the
// update off for as long as events keep coming.
void RequestCommandStates(CMainFrame& frame)
{
    // Found by name, not kept: while the window is torn down its timer may go first.
    auto* timer = frame.findChild<QTimer*>(QString::fromLatin1(kCommandStateTimerName), Qt::FindDirectChildrenOnly);
    if (timer && !timer->isActive())
        timer->start();
}

// Does three things: it asks for a new round of command states, takes the states at once before a
// shortcut is matched, and turns the volume keys into messages. Events of other windows can come
// through here as well, hence the tests for this window.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // What a person does, and windows coming and going, may change what the commands can do.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Hide: RequestCommandStates(*this); break;
    default: break;
    }
    // Before a key is matched to its command: the command takes its state now, as its update handler says (a
    // station that has just started is recordable at once), not as the last round of the state clock found it.
    if (event->type() == QEvent::ShortcutOverride) {
        // A shortcut may be announced to a widget or to the native window behind the frame, so
        // both count. The last test keeps a frame without a native window from matching a null
        // object.
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((widget && widget->window() == this) || (watched == windowHandle() && windowHandle()))
            UpdateCommandStates();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        win::UINT message = 0;
        win::WPARAM wParam = 0;
        if (widget && widget->window() == this && VolumeKeyMessage(key->modifiers(), key->key(), message, wParam)) {
            PostToPanel(message, wParam, 0);
            // The key ends here; passed on, the same arrow would also move the cursor or the
            // selection in the focused control.
            return true;
        }
    }
    return CUIFrameWnd::eventFilter(watched, event);
}

// The tool bar is given no state: it is just told to show the streams anew. The top panel is told
// directly, and its record mark goes on for a song being recorded and off for any other state.
void CMainFrame::ShowFrameRecordState(int state)
{
    if (auto* toolbar = qobject_cast<CToolBarMain*>(GetMainToolBar()))
        toolbar->ShowStreamState();
    CKvStreamerApp* app = GetKvStreamerApp();
    if (CTopPanelDlg* top = app ? app->GetTopPanel() : nullptr)
        top->SetRecordState(state == media::kSongRecording);
}

void CMainFrame::SetTrayPlaying(bool recording)
{
    const int iconId = recording ? frame::kTrayIconRecording : frame::kTrayIconNormal;
    // The panel tells at every refresh; the tray is only asked to redraw for a change.
    if (iconId == m_trayIconId)
        return;
    // Noted even while there is no icon, because SetUpTray makes a new one from this id and it
    // then starts with the right picture.
    m_trayIconId = iconId;
    if (m_trayIcon)
        m_trayIcon->SetIcon(LoadResourceIcon(m_trayIconId));
}

void CMainFrame::ShowTrayMenu()
{
    QMenu* menu = MakeTrayMenu();
    if (!menu)
        return;
    raise();
    // popup() returns while the menu is still open, so nobody is left here to delete it; it
    // deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

// ---- Command states ----

void CMainFrame::SetUpdateHandler(int commandId, std::function<bool()> enabled)
{
    // A later handler for the same id replaces the earlier one, so the order of the installers
    // decides between two.
    m_updateHandlers[commandId] = std::move(enabled);
}

void CMainFrame::InstallUpdateHandlers()
{
    using namespace frame;
    // Looks at all open streams, not just the current one: start is enabled while none records,
    // stop while at least one does.
    const auto anyRecording = [this] {
        std::vector<CStream*> streams;
        if (CMainDlg* panel = GetPanel())
            panel->GetStreams(streams);
        return std::any_of(streams.begin(), streams.end(), [](CStream* stream) { return stream->IsRecording(); });
    };
    SetUpdateHandler(ID_START_RECORDING, [anyRecording] { return !anyRecording(); });
    SetUpdateHandler(ID_STOP_RECORDING, anyRecording);
    SetUpdateHandler(ID_REFRESH_TAGS, [this] {
        CStream* stream = CurrentStream();
        return stream && !IsLocalFile(stream);
    });
    // Also enabled without any stream, since the play command goes to the panel and not to a
    // stream.
    SetUpdateHandler(ID_START_PLAYING, [this] {
        CStream* stream = CurrentStream();
        return !stream || !stream->IsActiveInt();
    });
    SetUpdateHandler(ID_STOP_PLAYING, [this] {
        CStream* stream = CurrentStream();
        return stream && stream->IsActiveInt();
    });
    // The record button, its menu item and Ctrl+R: only a playing stream that is no local file has anything to record.
    // A recording stays stoppable while its stream stalls.
    SetUpdateHandler(toolbars::ID_RECORD, [this] {
        CStream* stream = CurrentStream();
        return stream && !dynamic_cast<CLocalStream*>(stream) && (stream->IsPlayingNow() || stream->IsRecording());
    });
    for (const int id : kAlwaysEnabledCommands)
        SetUpdateHandler(id, [] { return true; });
}

// Two conditions: something must carry the command out, and its update handler, if it has one,
// must agree. A command without an update handler is enabled as soon as it has an action.
bool CMainFrame::IsCommandEnabled(int commandId) const
{
    if (!HasCommandHandler(commandId))
        return false;
    auto it = m_updateHandlers.find(commandId);
    return it == m_updateHandlers.end() || it->second();
}

// Goes through the ids that have an update handler, then through the actions the frame holds. An
// action found in both rounds gets the same answer twice, which does no harm.
void CMainFrame::UpdateCommandStates()
{
    for (const auto& [commandId, enabled] : m_updateHandlers)
        CommandAction(commandId)->setEnabled(IsCommandEnabled(commandId));
    // Every other command the bars and keys offer: one that nothing carries out is greyed.
    for (QAction* action : actions()) {
        bool isCommand = false;
        // Actions whose data is no number, or is 0, stand for no command and keep the state they
        // have.
        const int id = action->data().toInt(&isCommand);
        if (isCommand && id != 0)
            action->setEnabled(IsCommandEnabled(id));
    }
}

void CMainFrame::UpdateMenuStates(QMenu* menu) const
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        // An entry with a sub-menu is not a command itself: its items are updated and its own
        // state stays.
        if (action->menu()) {
            UpdateMenuStates(action->menu());
            continue;
        }
        const int id = int(GetActionCommandId(action));
        // Touches an item if there is a rule for it or nothing that carries it out; any other
        // keeps its state. An item whose state was set by the code that built the menu is left
        // alone too, or that state would be lost at each opening.
        if (id != 0 && (m_updateHandlers.count(id) || !HasCommandHandler(id)) && !frame::HasBuilderState(action))
            action->setEnabled(IsCommandEnabled(id));
        // The ticks below are taken from the live state each time, as the same things can be
        // switched from elsewhere: the top panel, the mute, and the two pop-ups, which count as on
        // while they exist.
        if (id == frame::ID_VIEW_TOP_PANEL) {
            action->setCheckable(true);
            action->setChecked(IsTopPanelShown());
        }
        if (id == frame::ID_MUTE_TOGGLE) {
            CMainDlg* panel = GetPanel();
            action->setCheckable(true);
            action->setChecked(panel && panel->IsMuted());
        }
        if (id == app::ID_INFO_WINDOW || id == frame::ID_COVER_ART_WINDOW) {
            const int kind = id == app::ID_INFO_WINDOW ? frame::kTrayPopupInfo : frame::kTrayPopupCoverArt;
            action->setCheckable(true);
            action->setChecked(TRAY_MESSAGE::FindTrayPopup(kind) != nullptr);
        }
    }
}

// ---- Hot keys ----

void CMainFrame::RegisterHotKeys(bool enable)
{
    // Serves to switch the keys on, to switch them off and to take over changed ones: a key is
    // released first and then, if it is wanted, registered again. With enable false the loop stops
    // after the release.
    for (const auto& hotKey : streams::StreamSettings().GetHotKeys()) {
        hotkeys::UnregisterHotKey(GetSafeHwnd(), int(hotKey->m_id));
        // A bare key never becomes a system-wide one.
        if (!enable || hotKey->m_modifier == 0 || !hotKey->m_enabled)
            continue;
        if (hotkeys::RegisterHotKey(GetSafeHwnd(), int(hotKey->m_id), hotKey->m_modifier, hotKey->m_key))
            continue;
        // Where no desktop takes system-wide keys, one message says so for them all.
        if (hotkeys::GetHotKeyError() == ENODEV) {
            ShowUserMessageBox(QString(), GetLangManager().GetString(QStringLiteral("L_MESS_HOTKEYS_NOT_AVAILABLE")),
                               EMessageBoxIcon::Error);
            return;
        }
        // Another failure concerns just this key: the message names its command and keys, and the
        // loop goes on with the next.
        ShowUserMessageBox(QString(),
                           BuildSystemErrorText(QString::fromLatin1(frame::kHotKeyFailedFormat)
                                                    .arg(hotKey->m_cmd, HotKeyText(*hotKey)),
                                                hotkeys::GetHotKeyError()),
                           EMessageBoxIcon::Error);
    }
}

QString CMainFrame::GetKeyDisplayName(win::UINT key)
{
    return hotkeys::GetKeyName(key);
}

// Puts the modifiers in a fixed order, Alt, Ctrl, Shift, Windows, and the key last, whatever order
// they were chosen in. Control, Shift and R give "Ctrl+Shift+R" if those are the names GetKeyName
// has for them. The three numbers are the Windows virtual-key codes of the modifier keys.
QString CMainFrame::HotKeyText(const CHotKey& hotKey)
{
    QString text;
    if (hotKey.m_modifier & hotkeys::MOD_ALT)
        text += GetKeyDisplayName(0x12) + QLatin1Char('+');
    if (hotKey.m_modifier & hotkeys::MOD_CONTROL)
        text += GetKeyDisplayName(0x11) + QLatin1Char('+');
    if (hotKey.m_modifier & hotkeys::MOD_SHIFT)
        text += GetKeyDisplayName(0x10) + QLatin1Char('+');
    if (hotKey.m_modifier & hotkeys::MOD_WIN)
        text += QLatin1String("Windows+");
    return text + GetKeyDisplayName(hotKey.m_key);
}

// The three fixed ids are tested before the person's own hot keys, so a key in the settings with
// the same id would not be reached. An id found nowhere is ignored.
void CMainFrame::OnHotKey(int id)
{
    CMainDlg* panel = GetPanel();
    switch (id) {
    case frame::kHotKeyVolumeUpOne:
        if (panel)
            panel->StepVolume(1);
        return;
    case frame::kHotKeyVolumeDownOne:
        if (panel)
            panel->StepVolume(-1);
        return;
    case frame::kHotKeyTrayMenu: ShowTrayMenu(); return;
    default: break;
    }
    for (const auto& hotKey : streams::StreamSettings().GetHotKeys()) {
        if (int(hotKey->m_id) == id) {
            RunHotKeyAction(hotKey->m_cmd);
            return;
        }
    }
}

// The command is the text stored with the hot key in the settings, compared exactly. Renaming one
// here would leave keys saved under the old name without effect. An unknown text does nothing.
void CMainFrame::RunHotKeyAction(const QString& command)
{
    using namespace frame;
    CMainDlg* panel = GetPanel();
    CStream* stream = CurrentStream();
    // These run through OnCmdMsg and so do the same as the menu items. The actions further down
    // are the ones that need a panel, a stream or a setting directly.
    const std::pair<const char*, int> commands[] = {
        {"NextStream", ID_NEXT_STREAM},          {"MuteSound", PanelMsg::ID_MUTE},
        {"StopAllStreams", ID_CLOSE_ALL_STREAMS}, {"ShowCurrentlyPlaying", ID_SHOW_CURRENTLY_PLAYING},
        {"RandomStation", ID_RANDOM_STATION},    {"StopPlaying", toolbars::ID_STOP},
        {"ShowTrayWindow", app::ID_INFO_WINDOW}, {"PrevStream", ID_PREV_STREAM},
    };
    for (const auto& [name, commandId] : commands) {
        if (command == QLatin1String(name)) {
            OnCmdMsg(commandId);
            return;
        }
    }
    if (command == QLatin1String("ToggleRecording")) {
        if (panel)
            panel->ToggleRecordCurrent();
    } else if (command == QLatin1String("IncreaseVolume") || command == QLatin1String("DecreaseVolume")) {
        if (!panel)
            return;
        const CAppSettings& settings = streams::StreamSettings();
        const bool up = command == QLatin1String("IncreaseVolume");
        // Both steps are stored as positive sizes: a down step of 5 is passed as -5. The cast
        // comes before the minus, which would wrap around in an unsigned type.
        panel->StepVolume(up ? int(settings.GetVolumeUpStep()) : -int(settings.GetVolumeDownStep()));
        // Read back after the step, so that the tip shows the volume that was reached, not the one
        // asked for.
        ShowVolumeTip(GetGlobalStreamVolume());
    } else if (command == QLatin1String("QuickRecord")) {
        QuickRecordCurrent();
    } else if (command == QLatin1String("SkipSong")) {
        SendToPanel(win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    } else if (command == QLatin1String("SplitRecording")) {
        // The recording goes on in a new file from here, in the mode it had.
        if (stream && stream->IsRecording())
            stream->RestartRecordingKeepMode();
    }
}

// Works as a switch: a stream that records is stopped, another one begins a quick recording. The
// test for a local file guards just the beginning, so a running recording can be ended in any
// case.
void CMainFrame::QuickRecordCurrent()
{
    CStream* stream = CurrentStream();
    if (stream && stream->IsRecording())
        stream->StopRecording(true, true);
    else if (stream && !IsLocalFile(stream))
        stream->QuickRecord(true);
}

// The tip window is made at the first use and moved for later ones, so repeated key presses change
// one tip instead of opening several.
void CMainFrame::ShowVolumeTip(int volume)
{
    QString label = Text(frame::L_LABEL_VOLUME);
    // The label is written for a dialog ("Volume:"); the tip puts its own colon after it.
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    m_volumeTip = QStringLiteral("%1: %2").arg(label).arg(volume);
    // To the right of the pointer and above it, as y grows downwards, so that the pointer does not
    // cover the text.
    const QPoint point = QCursor::pos() + QPoint(frame::kVolumeTipOffset, -frame::kVolumeTipOffset);
    if (!m_volumeTipWnd) {
        m_volumeTipWnd = std::make_unique<CVolumeTip>();
        m_volumeTipWnd->CreateTipWindow(point.x(), point.y(), this);
    }
    m_volumeTipWnd->m_point = point;
    // Shown without activation; it goes by itself after a while, or at a click or a key in it.
    m_volumeTipWnd->ShowTipAt(point.x(), point.y(), this, m_volumeTip, frame::kVolumeTipMs);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A close event does not carry the modifier keys, so the keyboard is asked directly. The
    // document decides with it whether the window may close, and a refusal leaves everything as it
    // is.
    const bool ctrlHeld = QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (m_document && !m_document->CanCloseFrame(ctrlHeld)) {
        event->ignore();
        return;
    }
    CUIFrameWnd::closeEvent(event);
    // The base class may still refuse the close, so the hot keys are released and m_closed is
    // called only once the event is accepted. The release does not wait for the destructor, since
    // a closed window may live on for a while.
    if (event->isAccepted())
        hotkeys::UnregisterAllHotKeys(GetSafeHwnd());
    if (event->isAccepted() && m_closed)
        m_closed();
}

namespace {

// The user's tool bars in the settings' order, which is also the order the next start finds them in.
QStringList UserToolBarNames()
{
    QStringList names;
    // Records of another type are passed over, so the places counted from this list are places
    // among the tool bars alone.
    for (const CXmlSettingsObject* record : streams::StreamSettings().GetUserToolbars().GetRecords())
        if (const auto* toolbar = dynamic_cast<const CUserToolbar*>(record))
            names << toolbar->m_name;
    return names;
}

} // namespace

// Worked out at each call and not kept with the band, because adding or removing a tool bar moves
// the places of those after it. The first name gets number 1. A name the settings do not hold
// gives an empty text, which saving and loading the bar state skip.
QString CMainFrame::UserToolBarSection(const QString& name)
{
    // By the place in the settings' order, not in the order the bands were made: a tool bar made this run under a
    // name that sorts before the others would otherwise take another's state at the next start.
    const qsizetype place = UserToolBarNames().indexOf(name);
    return place < 0 ? QString() : QString::fromLatin1(toolbars::kUserToolbarSectionFormat).arg(place + 1);
}

CToolBarMain* CMainFrame::FindUserToolBar(const QString& name) const
{
    for (const CUserBand& band : m_userBands)
        if (band.name == name)
            return band.bar;
    return nullptr;
}

// Makes the band for a tool bar that the settings already hold; it does not add the name there
// itself. Null means that there is no bar area, the name is empty or it already has a band. With
// customize the person is taken straight to picking buttons.
CToolBarMain* CMainFrame::CreateUserToolBar(const QString& name, bool customize)
{
    CSizableReBar* rebar = GetReBar();
    if (!rebar || name.isEmpty() || FindUserToolBar(name))
        return nullptr;
    auto* bar = new CToolBarMain(this);
    // The number is used up even if the band cannot be added: the ids have to differ from one
    // another but may have gaps. It also goes into the object name, so that no two of these bars
    // share one.
    const int bandId = m_nextUserBandId++;
    bar->setObjectName(QStringLiteral("UserToolbar%1").arg(bandId));
    bar->setWindowTitle(name);
    bar->SetImageSizes(m_smallImageSize, m_largeImageSize);
    bar->SetBitmaps(m_smallBitmaps[0], m_smallBitmaps[1], m_smallBitmaps[2], m_largeBitmaps[0], m_largeBitmaps[1],
                    m_largeBitmaps[2], m_iconOption, m_skinFolder);
    // The main tool bar's buttons are there to be picked; the band itself starts empty.
    bar->SetButtonIds(m_toolBarButtons);
    bar->SetShownButtons({});
    // A bar that found no band is deleted here; as a child of the frame it would otherwise stay
    // around unseen until the window goes.
    if (!rebar->AddBar(bar, bandId, name, false, true)) {
        delete bar;
        return nullptr;
    }
    // Starts a new row, so the bar does not squeeze in beside the one before it.
    insertToolBarBreak(bar);
    m_userBands.push_back({name, bar, bandId});
    // Comes after the band is on record, so that whatever the customising sets off finds the bar
    // in m_userBands.
    if (customize)
        bar->OnCommand(bars::ID_TB_CUSTOMIZE);
    return bar;
}

// Removes the band and the settings record, and copes with either one missing. The answer tells
// whether the settings knew the name, not whether a band was there.
bool CMainFrame::RemoveUserToolBar(const QString& name)
{
    auto it = std::find_if(m_userBands.begin(), m_userBands.end(),
                           [&name](const CUserBand& band) { return band.name == name; });
    if (it != m_userBands.end()) {
        if (CSizableReBar* rebar = GetReBar())
            rebar->RemoveBar(it->bandId);
        delete it->bar;
        // Erased last, because the two steps before still read the band through this iterator.
        m_userBands.erase(it);
    }
    const bool known = streams::StreamSettings().GetUserToolbars().Find(name) != nullptr;
    if (known)
        streams::StreamSettings().UserToolbarRemove(name, true);
    return known;
}

void CMainFrame::OnNewToolbar()
{
    CNewToolBarDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.GetName().isEmpty())
        return;
    // The settings take the name before the band is made, so that a band does not exist without a
    // record to be saved under.
    const QString name = dialog.GetName();
    // A name in use gets the settings' message and no band.
    if (!streams::StreamSettings().UserToolbarAdd(name,
                                                  name + QString::fromLatin1(toolbars::kUserToolbarDescriptionSuffix)))
        return;
    CreateUserToolBar(name, true);
}

void CMainFrame::OnDeleteToolbar()
{
    CToolBarsDlg dialog(UserToolBarNames(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& name : dialog.GetMarked())
        RemoveUserToolBar(name);
}

void CMainFrame::SetUpToolBar(QToolBar* toolbar)
{
    // The base class sets the bar up first. For the main tool bar the drop-downs follow, and then
    // the person's own bars are made in the settings' order.
    CUIFrameWnd::SetUpToolBar(toolbar);
    // Hidden while it had no band to sit in (a hidden child stays hidden when it moves into the band area); the
    // bar state loaded next hides it again only when the person hid it.
    if (toolbar == GetMainToolBar()) {
        toolbar->show();
        // Drop-downs go to buttons the bar has; the others are skipped.
        if (auto* bar = qobject_cast<CFlatToolBar*>(toolbar))
            for (const frame::CDropDown& dropDown : frame::kToolBarDropDowns)
                bar->SetButtonDropDown(dropDown.commandId, dropDown.menuId, !dropDown.wholeButton, this);
        ConnectDropDownMenus(toolbar);
    }
    // Numbering starts over, so the same set of tool bars gets the same ids and object names at
    // each start.
    m_nextUserBandId = toolbars::kFirstUserBandId;
    for (const QString& name : UserToolBarNames())
        CreateUserToolBar(name, false);
}

void CMainFrame::RemoveMissingPresetButtons()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    // The main tool bar may be missing, which is why the loop tests for null.
    std::vector<CToolBarEx*> bars{GetMainToolBar()};
    for (const CUserBand& band : m_userBands)
        bars.push_back(band.bar);
    for (CToolBarEx* bar : bars) {
        if (!bar)
            continue;
        // Every button of a deleted preset goes, not only the first: a second one would start nothing.
        std::vector<CToolButtonRecord> kept;
        for (const CToolButtonRecord& button : bar->GetShownButtons()) {
            const bool preset = button.commandId >= frame::ID_FIRST_PRESET &&
                                button.commandId <= frame::ID_LAST_PRESET_BUTTON;
            // Buttons that are no presets stay. A preset button stays while its preset can be
            // found, which needs the application.
            if (!preset || (app && app->FindPresetByCommand(button.commandId, false)))
                kept.push_back(button);
        }
        // What is kept is a part of what was shown, in the same order, so equal sizes mean that
        // nothing went. The bar is then left alone and not built again.
        if (kept.size() != bar->GetShownButtons().size()) {
            bar->SetShownButtons(kept);
            bar->adjustSize();
        }
    }
}

// A band whose tool bar is no longer in the settings has no section and is not saved; the others
// go under their place in the settings, where the next start looks for them.
void CMainFrame::SaveBarState()
{
    CUIFrameWnd::SaveBarState();
    for (const CUserBand& band : m_userBands)
        if (const QString section = UserToolBarSection(band.name); !section.isEmpty())
            band.bar->SaveState(section);
}

// Restores into bands that exist already, so it has to run after SetUpToolBar has made them. It
// uses the same sections as SaveBarState.
void CMainFrame::LoadBarState()
{
    CUIFrameWnd::LoadBarState();
    for (const CUserBand& band : m_userBands)
        if (const QString section = UserToolBarSection(band.name); !section.isEmpty())
            band.bar->RestoreState(section);
}
