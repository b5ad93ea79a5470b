#include "mainwindow/panel/main_dlg_seams_setup.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "htmlpanels/browser_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/stationdlg/show_metadata_dlg.h"
#include "mainwindow/stationdlg/station_dialogs.h"
#include "mainwindow/stationdlg/url_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/top_panel_dlg.h"
#include "stations/online_database_thread.h"

void InstallRecordDeviceChoice()
{
    auto& services = streams::GetStreamServices();
    if (services.chooseRecordDevice)
        return;
    services.chooseRecordDevice = [](CStream* reporter, bool inputs) {
        CRecDevicesDlg dlg(QApplication::activeWindow());
        dlg.m_inputMode = inputs;
        dlg.m_reporter = reporter;
        return dlg.exec() == QDialog::Accepted;
    };
}

void InstallMainDlgSeams(CMainDlg& panel, CMainFrame& frame)
{
    InstallRecordDeviceChoice();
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
    // The top panel's Discover: one window, shown again for each page.
    if (CTopPanelDlg* top = GetKvStreamerApp() ? GetKvStreamerApp()->GetTopPanel() : nullptr) {
        static CUIModelessDialog* discover = nullptr;
        top->SetDiscoverHandler([owner](const QString& address) {
            if (!discover)
                discover = new CURLDlg(&discover, owner);
            discover->show();
            discover->raise();
            static_cast<CURLDlg*>(discover)->Discover(address);
        });
    }
    seams.newStationDialog = [owner](CStation& station, bool& favourite) {
        return stationdlg::EditNewStation(owner, station, favourite) ? kAnswerOk : kAnswerCancel;
    };
    seams.metadataDialog = [owner](CStream& stream, int mode) {
        CShowMetadataDlg dialog(owner);
        dialog.SetStream(&stream, mode);
        dialog.exec();
    };
    seams.browserDialog = [](const QString& html) {
        CBrowserDlg dialog(QApplication::activeWindow());
        dialog.m_html = html;
        dialog.exec();
    };
    seams.showFrameBrowser = [] {
        CKvStreamerApp* app = GetKvStreamerApp();
        if (CKvStreamerView* view = app ? app->GetView() : nullptr)
            view->ShowWebBrowser();
    };
    // Usage reports are queued for the directory's worker; its answers come back as 0x8047.
    panel.SetDirectoryReporter([](const CStation& station, int action) {
        COnlineDatabaseThread::App().AddRequest(station, unsigned(action), true, false);
    });
}
