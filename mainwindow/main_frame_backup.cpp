// The frame's Backup... and Restore... commands (the backup dialog in either direction), and the station files
// handed to the program to open.
#include <QtCore/QTimer>

#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_doc.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/stations/backup_dlg.h"

namespace {

constexpr int ID_FILE_BACKUP = 33062;
constexpr int ID_FILE_RESTORE = 33063;

} // namespace

void CMainFrame::InstallBackupCommands()
{
    for (const int command : {ID_FILE_BACKUP, ID_FILE_RESTORE}) {
        SetCommandHandler(command, [this, command] {
            CKvStreamerApp* app = GetKvStreamerApp();
            if (!app)
                return;
            CBackupDlg dialog(app->m_settings, command == ID_FILE_RESTORE, this);
            dialog.exec();
        });
    }
}

bool CMainFrame::OpenStationFileArgument(const QString& argument)
{
    if (!CKvStreamerDoc::IsStationFile(argument))
        return false;
    // Not inside the hand-over: the other start waits for it to end.
    QTimer::singleShot(0, this, [argument] {
        if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetDocument())
            app->GetDocument()->OnOpenDocument(argument);
    });
    return true;
}
