// KvStreamer's entry point: the terminating dialog when the crash path started this process for it, otherwise the
// application object's whole run (start-up, message loop, shut-down).
#include <QtWidgets/QApplication>

#include "core/system/startup_directory.h"
#include "mainwindow/kv_streamer_app.h"
#include "uiframework/browser/browser_profile.h"
#include "uiframework/ui_app.h"

int main(int argc, char** argv)
{
    // Relative paths on the command line are taken from where the program was started.
    StartupDirectoryInit();
    // The browser's private link schemes are known to it only when registered before the application exists.
    RegisterBrowserSchemes();
    QApplication application(argc, argv);
    QApplication::setApplicationName("KvStreamer");
    const int fatalErrorResult = RunFatalErrorDialogIfAsked(QApplication::arguments());
    if (fatalErrorResult >= 0)
        return fatalErrorResult;
    // The main window's close ends the loop, not the last window closing (a box may be the last one).
    QApplication::setQuitOnLastWindowClosed(false);
    CKvStreamerApp app;
    return app.Run();
}
