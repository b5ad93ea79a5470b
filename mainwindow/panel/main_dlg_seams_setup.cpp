/*
 * Fills the panel's seams with lambdas that open the real windows or look up the application's
 * panels at the moment of the call. The frame and panel are captured as QPointer, so a seam called
 * after either is gone sees null instead of a dangling pointer. Dialogs are modal and live on the
 * stack: their fields are set before exec() and read after it.
 */
#include "mainwindow/panel/main_dlg_seams_setup.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "htmlpanels/browser_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/top_panel_dlg.h"

namespace {

// `what` is a language key, not text to show: its own string is looked up and fills the
// placeholder in L_MESS_NOT_AVAILABLE.
QString NotAvailable(const char* what)
{
    return FormatPrintfText(GetLangManager().GetString(QStringLiteral("L_MESS_NOT_AVAILABLE")),
                            {GetLangManager().GetString(QString::fromLatin1(what))});
}

// The person asked for a window the program does not have yet.
void RefuseWindow(const char* what)
{
    ShowUserMessageBox(QString(), NotAvailable(what), EMessageBoxIcon::Information);
}

// The panel reached a service by itself: a box each time would be in the way.
void RefuseService(const char* what)
{
    SetMainStatusText(NotAvailable(what), 1);
}

} // namespace

void InstallRecordDeviceChoice()
{
    auto& services = streams::GetStreamServices();
    // The first installation stays, so calling this directly and again through InstallMainDlgSeams
    // does no harm.
    if (services.chooseRecordDevice)
        return;
    // Nothing is captured, so the service does not depend on the panel or frame that led to its
    // installation.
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
        // Copied back before the answer is examined, so whatever the dialog left in its field
        // reaches the caller on cancel too.
        text = dialog.m_locationText;
        if (result == QDialog::Accepted)
            return kAnswerOk;
        // The dialog's own play button ends it with kPlayId, which is neither accepted nor
        // rejected; it is translated into the seam's code, and every other result counts as
        // cancelled.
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
        // The current stream is asked for when the dialog opens, not when the seam is installed.
        // With no panel, no stream or no station, m_station keeps the value the dialog was
        // constructed with.
        if (CStream* stream = asker ? asker->GetCurrentStream() : nullptr; stream && !stream->HasNoStation())
            dialog.m_station = stream->GetStation();
        if (dialog.exec() != QDialog::Accepted)
            return kAnswerCancel;
        // The offered path goes in through m_locationText, but the result is read from
        // m_pictureText. On cancel the caller's path is not touched.
        picture = dialog.m_pictureText;
        return kAnswerOk;
    };
    seams.showFrameBrowser = [] {
        CKvStreamerApp* app = GetKvStreamerApp();
        if (CKvStreamerView* view = app ? app->GetView() : nullptr)
            view->ShowWebBrowser();
    };
    // Built by their own windows' work; until then they refuse.
    seams.newStationDialog = [](CStation&, bool&) {
        RefuseWindow("L_MESS_NA_NEW_STATION_DIALOG");
        return kAnswerCancel;
    };
    seams.metadataDialog = [](CStream&, int) { RefuseWindow("L_MESS_NA_METADATA_DIALOG"); };
    seams.browserDialog = [](const QString& html) {
        CBrowserDlg dialog(QApplication::activeWindow());
        dialog.m_html = html;
        dialog.exec();
    };
    panel.SetDirectoryReporter([](const CStation&, int) { RefuseService("L_MESS_NA_DIRECTORY_REPORT"); });
}
