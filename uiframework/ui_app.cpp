/*
 * Runs the start and the shared services of a widget program. The constructor publishes the object
 * through GetUIApp and installs its prompts; InitInstance then claims the instance mutex or passes
 * the arguments to the window of the process that holds it. Status pane calls go on to the main
 * frame and do nothing until SetMainWnd has given one. Log text likewise needs AttachLog first.
 */
#include "uiframework/ui_app.h"

#include <cstdarg>
#include <cstdio>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include "core/settings/app_folders.h"
#include "core/text/text_encoding.h"
#include "platform/win/message_target.h"
#include "platform/win/window_registry.h"
#include "uiframework/crash_filter.h"
#include "uiframework/fatal_error_dlg.h"
#include "uiframework/log.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_frame_wnd.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/ui_visual_settings.h"
#include "uiframework/widget_prompts.h"

namespace {

CUIApp* g_app = nullptr;

constexpr int kLogMessageLimit = 4064;
constexpr char kNotAnswering[] = "%1 is already running but does not answer.";
constexpr int kRetryMs = 100;

} // namespace

// QCoreApplication must exist by now, since the arguments are read from it; mid(1) drops the
// program name.
CUIApp::CUIApp()
    : m_instanceMutex(ui::kInstanceMutexName)
    , m_arguments(QCoreApplication::arguments().mid(1))
{
    g_app = this;
    // Boxes and questions of the headless layers are shown as this application's windows.
    m_previousPrompts = SetUserPrompts(std::make_shared<CWidgetPrompts>());
    // Skins are looked up where the settings compute them.
    SetSkinsRootHandler(SetSkinFolders);
    CUIVisualSettings& vs = GetUIVisualSettings();
    // Raises small sizes only: a width of 12 becomes 16, while 24 stays.
    vs.m_smallIconWidth = std::max(vs.m_smallIconWidth, 16);
    vs.m_smallIconHeight = std::max(vs.m_smallIconHeight, 16);
}

CUIApp::~CUIApp()
{
    SetUserPrompts(std::move(m_previousPrompts));
    // A later CUIApp may have replaced the pointer; it is cleared only while it still names this
    // object.
    if (g_app == this)
        g_app = nullptr;
}

CUIApp* GetUIApp()
{
    return g_app;
}

bool CUIApp::InitInstance()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every way out, including the early return of the hand-off.
    struct CursorGuard
    {
        ~CursorGuard() { QApplication::restoreOverrideCursor(); }
    } cursorGuard;

    // Without a window class name there is nothing to search for, so the mutex is not tried.
    // IsLocked is read after the hand-off: it is true when the wait ended by taking the mutex, so
    // this start goes on, and false after a timeout, which ends it.
    if (m_singleInstance && !m_windowClassName.isEmpty() && !m_instanceMutex.TryLock())
        return !HandOffToFirstInstance() && m_instanceMutex.IsLocked();

    if (m_crashFilter)
        InstallCrashFilter();
    return true;
}

// Another process holds the token. Answers true when the arguments went to its window. While it has no window
// yet (it is still starting) this start waits for it, and takes the token itself should the other one end; it
// never runs as a second full instance beside a live first one.
bool CUIApp::HandOffToFirstInstance()
{
    const QDeadlineTimer deadline(m_firstInstanceWaitMs);
    for (;;) {
        if (const win::HWND first = win::FindWindow(m_windowClassName, QString())) {
            // The window is restored before the arguments arrive, so whatever they open appears in
            // a visible frame.
            win::SendMessage(first, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
            PassCommandLine(first, m_arguments);
            return true;
        }
        // Succeeds once the other process has let go of the mutex. InitInstance returns straight
        // after this call, so the crash filter has to be installed here as well.
        if (m_instanceMutex.TryLock()) {
            if (m_crashFilter)
                InstallCrashFilter();
            return false;
        }
        // Checked after the search and the lock attempt, so even a wait of 0 tries each once. With
        // 10000 ms and pauses of 100 ms there are at most about 100 rounds.
        if (deadline.hasExpired()) {
            // The person started the program and sees no window: the box says why nothing happens.
            const QString text = QString(kNotAnswering).arg(QCoreApplication::applicationName());
            std::fprintf(stderr, "%s\n", qPrintable(text));
            DoMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        QThread::msleep(kRetryMs);
    }
}

void CUIApp::PassCommandLine(win::HWND target, const QStringList& arguments)
{
    for (const QString& argument : arguments)
        SendCopyData(target, argument);
}

win::LRESULT CUIApp::SendCopyData(win::HWND target, const QString& text)
{
    // The size counts bytes with the NUL: "ab" gives 6. CUIFrameWnd drops a block without that NUL
    // or above 64 KiB, and answers 0 either way. The buffer is local, so the receiver must copy
    // the text before it returns.
    const QByteArray bytes = Utf16WithZero(text);
    win::COPYDATASTRUCT cds;
    cds.dwData = ui::kCopyDataArgument;
    cds.cbData = win::DWORD(bytes.size());
    cds.lpData = bytes.constData();
    return win::SendMessage(target, win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
}

void CUIApp::SetRegistryProfile(const QString& registryKey, const QString& profileName)
{
    // Read before the new values replace them. A second call overwrites the saved pair with the
    // values set by the first.
    m_previousProfileName = CUIProfile::GetProfileName();
    m_previousRegistryKey = CUIProfile::GetRegistryKey();
    CUIProfile::SetRegistryProfile(registryKey, profileName);
}

void CUIApp::LoadStdProfileSettings(int maxRecentFiles)
{
    m_recentFiles.clear();
    // Gaps close up: with File2 empty, File1 and File3 become entries 0 and 1. A maximum of 0
    // leaves the list empty.
    for (int i = 1; i <= maxRecentFiles; ++i) {
        const QString file =
            CUIProfile::GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File%1").arg(i));
        if (!file.isEmpty())
            m_recentFiles.append(file);
    }
}

int CUIApp::DoMessageBox(const QString& text, win::UINT type, int helpId)
{
    // The kit's box takes HTML, hence the conversion of plain text. The help id reaches only this
    // box.
    if (m_useMessageBoxKit) {
        PPMessageBoxParams params;
        params.helpContext = helpId;
        return ShowPPMessageBox(nullptr, PlainTextToBoxHtml(text), QString(), type, &params);
    }
    return AppMessageBox(text, type);
}

void CUIApp::SetMainWnd(CUIFrameWnd* frame)
{
    m_mainWnd = frame;
    // A null frame clears the published window handle too.
    SetMainWindowHwnd(frame ? frame->GetSafeHwnd() : nullptr);
}

void CUIApp::SetStatusPaneText(int paneId, const QString& text, int iconId)
{
    if (!m_mainWnd)
        return;
    // Icon id 0 means no change of icon, not removal.
    if (iconId != 0)
        m_mainWnd->AddPaneIcon(paneId, iconId);
    m_mainWnd->SetPaneText(paneId, text);
}

void CUIApp::AddStatusPaneIcon(int paneId, int iconId)
{
    if (m_mainWnd)
        m_mainWnd->AddPaneIcon(paneId, iconId);
}

void CUIApp::RemoveStatusPaneIcon(int paneId, int iconId)
{
    if (m_mainWnd)
        m_mainWnd->RemovePaneIcon(paneId, iconId);
}

int CUIApp::SetPaneClickable(int paneId, bool on)
{
    // The answer tells whether there is a main frame, not whether the pane exists.
    if (!m_mainWnd)
        return 0;
    m_mainWnd->SetPaneHandCursor(paneId, on);
    return 1;
}

void CUIApp::LogInfo(const char* format, ...)
{
    if (!m_log)
        return;
    va_list args;
    va_start(args, format);
    QString text = QString::vasprintf(format, args);
    va_end(args);
    // Cuts after formatting, at 4064 UTF-16 units.
    text.truncate(kLogMessageLimit);
    m_log->Write(CLog::Info, text);
}

void CUIApp::AttachLog(std::unique_ptr<CLog> log)
{
    m_log = std::move(log);
}

QString CUIApp::GetWindowsName()
{
    m_windowsName = GetWindowsVersionName();
    return m_windowsName;
}

int RunFatalErrorDialogIfAsked(const QStringList& arguments)
{
    const int at = int(arguments.indexOf(kFatalErrorDialogArgument));
    if (at < 0)
        return -1;
    // When the marker is the last argument, value() yields an empty string instead of reading past
    // the end.
    CFatalErrorDlg dialog(arguments.value(at + 1));
    dialog.exec();
    return 0;
}
