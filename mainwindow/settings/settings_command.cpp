#include "mainwindow/settings/settings_command.h"

#include <QtCore/QTimer>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_dlg.h"
#include "media/lastfm_session.h"
#include "uiframework/base_settings_page.h"
#include "uiframework/bars/tool_bar_ex.h"

namespace settingsui {

bool RunSettingsCommand(CMainFrame& frame, int startPage)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return false;
    CSettingsDlg dialog(&frame);
    dialog.GetSettings() = app->m_settings;
    if (startPage >= 0 && startPage < CSettingsDlg::kPageCount) {
        // Once the dialog has made its pages, as it shows.
        QTimer::singleShot(0, &dialog, [&dialog, startPage] {
            dialog.SelectPage(dialog.IndexOfPage(dialog.GetSettingsPage(CSettingsDlg::EPage(startPage))));
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ApplyAcceptedSettings(frame, dialog);
    return true;
}

void ApplyAcceptedSettings(CMainFrame& frame, CSettingsDlg& dialog)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return;
    CWaitCursor wait;
    CAppSettings& settings = app->m_settings;
    const bool showNames = settings.GetPresetsShowNames();
    const std::uint32_t textLength = settings.GetPresetsTextLen();
    const bool trayIcon = settings.GetTrayIcon();
    const bool checkForUpdates = settings.GetCheckForUpdates();
    const bool recordingBuffer = settings.GetUseRecordingBuffer();
    const bool cachePlaylists = settings.GetCachePlaylistFiles();
    const QString lastFmUser = settings.GetLastFMUserName();
    const QString lastFmPassword = settings.GetLastFMPassword();
    settings = dialog.GetSettings();
    if (showNames != settings.GetPresetsShowNames() || textLength != settings.GetPresetsTextLen()) {
        if (CToolBarEx* bar = frame.GetMainToolBar())
            bar->RefreshButtons();
    }
    frame.RegisterHotKeys(settings.GetHotKeysEnabled());
    app->BroadcastSettingsChanged(false);
    frame.PlaceCoverWindow(false);
    // The wheel over the desktop's panels: the module takes the new mode, or is silenced (it keeps running).
    if (settings.GetMouseWheelChangesVolume() != 0)
        app->ConfigureHotKeyModule();
    else
        app->DeactivateHotKeyModule(nullptr);
    app->EnableWinampEmulation(settings.GetWinampEmulation());
    if (trayIcon != settings.GetTrayIcon())
        frame.ShowTrayIcon(settings.GetTrayIcon());
    // Turned on: the check a start makes runs now.
    if (!checkForUpdates && settings.GetCheckForUpdates())
        app->StartUpdateCheck(true);
    // Another account: the next song logs in with it instead of going out under the old session.
    if (lastFmUser != settings.GetLastFMUserName() || lastFmPassword != settings.GetLastFMPassword()) {
        if (const auto session = GetLastFmSession())
            session->ResetSession();
    }
    // A stream takes these when it starts: the stations playing now keep what they started with.
    const CMainDlg* panel = frame.GetPanel();
    if ((recordingBuffer != settings.GetUseRecordingBuffer() || cachePlaylists != settings.GetCachePlaylistFiles()) &&
        panel && panel->GetStreamCount() > 0)
        ShowUserMessageBox(QString(), GetLangManager().GetString(QLatin1String(L_MESS_NEXT_STATIONS_ONLY)),
                           EMessageBoxIcon::Information);
    settings.Save();
}

} // namespace settingsui
