#include "mainwindow/panel/main_dlg_seams_setup.h"

#include <QtCore/QPointer>

#include "audio/stream.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/top_panel_dlg.h"

void InstallMainDlgSeams(CMainDlg& panel, CMainFrame& frame)
{
    CMainDlgSeams& seams = panel.Seams();
    QPointer<CMainFrame> owner(&frame);
    seams.setTrayToolTip = [owner](const QString& text, CStream*) {
        if (owner)
            owner->SetTrayTip(text);
    };
    seams.newStationUrlDialog = [owner](QString& text) {
        CNewStationURLDlg dialog(owner);
        dialog.m_locationText = text;
        const int result = dialog.exec();
        text = dialog.m_locationText;
        if (result == QDialog::Accepted)
            return kAnswerOk;
        return result == CNewStationURLDlg::kPlayId ? CMainDlgSeams::kPlayWithoutSaving : kAnswerCancel;
    };
    // Opened playlists and files join the address history the top panel and the open-address dialog share.
    seams.addToUrlHistory = [](const QString& text) {
        CKvStreamerApp* app = GetKvStreamerApp();
        if (CTopPanelDlg* top = app ? app->GetTopPanel() : nullptr)
            top->AddToAddressHistory(text);
    };
    QPointer<CMainDlg> asker(&panel);
    seams.newStationLogoDialog = [owner, asker](QString& picture) {
        CNewStationLogoURLDlg dialog(owner);
        dialog.m_locationText = picture;
        if (CStream* stream = asker ? asker->GetCurrentStream() : nullptr; stream && !stream->HasNoStation())
            dialog.m_station = stream->GetStation();
        if (dialog.exec() != QDialog::Accepted)
            return kAnswerCancel;
        picture = dialog.m_pictureText;
        return kAnswerOk;
    };
}
