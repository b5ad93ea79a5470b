// KvStreamer's entry point: the terminating dialog when the crash path started this process for it, otherwise the
// application object's whole run (start-up, message loop, shut-down).
//
// Run by root, the program switches the web browser's sandbox off (its helper refuses to start as root with it)
// unless QTWEBENGINE_DISABLE_SANDBOX says otherwise, and prints one line saying so.
//
// With KV_STARTUP_PROBE set in the environment the program prints "startup-probe <steady clock in ns>" as soon as its
// main window is shown and the event queue is empty, then "startup-page <ns>" once the information panel's page is
// made (the browser engine started) and the queue is empty again, and ends: the start-up bench measures with them.
// Where the engine does not load within kPageProbeMs, the second line is not printed.
//
// The program keeps its settings, stations and recordings under the home folder. Started without HOME it takes the
// account's home from the password database, as a log-in gives it; a home it cannot use is said once, in one box
// (and on stderr), before anything is made: otherwise each folder of the start failed on its own, box after box.
#include <chrono>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "core/lang/lang_manager.h"
#include "core/settings/app_paths.h"

#include "core/system/startup_directory.h"
#include "core/threads/private_heap.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_frame.h"
#include "uiframework/browser/browser_profile.h"
#include "uiframework/browser/web_engine.h"
#include "uiframework/ui_app.h"

namespace {

constexpr int kPageProbeMs = 10000;
constexpr int kPageLookMs = 5;

void PrintProbe(const char* what)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%s %lld\n", what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

void EndProbe(CKvStreamerApp& app)
{
    app.m_exitRequested = true;
    app.m_closeWithoutQuestions = true;
    if (CMainFrame* frame = app.GetMainFrame())
        frame->close();
}

// Looks every few milliseconds (not on a zero timer, which would keep the loop from ever waiting, the moment the
// page is made at) until the engine is loaded, then prints at the next empty queue.
void ProbePageWhenIdle(CKvStreamerApp& app, std::chrono::steady_clock::time_point until)
{
    QTimer::singleShot(kPageLookMs, &app, [&app, until] {
        if (browser::WebEngineLoaded()) {
            QTimer::singleShot(0, &app, [&app] {
                PrintProbe("startup-page");
                EndProbe(app);
            });
        } else if (std::chrono::steady_clock::now() < until) {
            ProbePageWhenIdle(app, until);
        } else {
            EndProbe(app);
        }
    });
}

void ProbeWhenIdle(CKvStreamerApp& app)
{
    // A zero timer runs once the queue is empty; until the window shows, it looks again.
    QTimer::singleShot(0, &app, [&app] {
        CMainFrame* frame = app.GetMainFrame();
        // Start-up may run events of its own (boxes, waits): only the loop after it counts as idle.
        if (!frame || !frame->isVisible() || !app.IsInMessageLoop()) {
            ProbeWhenIdle(app);
            return;
        }
        PrintProbe("startup-probe");
        ProbePageWhenIdle(app, std::chrono::steady_clock::now() + std::chrono::milliseconds(kPageProbeMs));
    });
}

// The browser reads the switch when its first page is made; it must be in the environment before that.
void AllowTheBrowserToRunAsRoot()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fprintf(stderr, "KvStreamer runs as root: the web browser's sandbox is switched off.\n");
    std::fflush(stderr);
}

// The home folder when it cannot be used ("$HOME" when there is none at all), else empty. An unset HOME is set
// from the password database first.
QString UnusableHomeFolder()
{
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && *entry->pw_dir) {
            home = entry->pw_dir;
            qputenv("HOME", home);
        }
    }
    if (home.isEmpty())
        return QStringLiteral("$HOME");
    const QString path = QString::fromLocal8Bit(home);
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable() ? QString() : path;
}

int SayTheHomeFolderIsUnusable(const QString& home)
{
    CLangManager& lang = GetLangManager();
    lang.Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    const QString text = lang.GetString(QStringLiteral("L_MESS_NO_HOME_FOLDER")).replace(QStringLiteral("%s"), home);
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QStringLiteral("DulvoRadio"), text);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    AllowTheBrowserToRunAsRoot();
    const QString unusableHome = UnusableHomeFolder();
    // Relative paths on the command line are taken from where the program was started.
    StartupDirectoryInit();
    // The browser's graphics context is said before the application exists and made with the first page.
    ReserveBrowserGraphics();
    QApplication application(argc, argv);
    QApplication::setApplicationName("KvStreamer");
    const int fatalErrorResult = RunFatalErrorDialogIfAsked(QApplication::arguments());
    if (fatalErrorResult >= 0)
        return fatalErrorResult;
    if (!unusableHome.isEmpty())
        return SayTheHomeFolderIsUnusable(unusableHome);
    // The main window's close ends the loop, not the last window closing (a box may be the last one).
    QApplication::setQuitOnLastWindowClosed(false);
    CKvStreamerApp app;
    if (qEnvironmentVariableIsSet("KV_STARTUP_PROBE"))
        ProbeWhenIdle(app);
    return app.Run();
}
