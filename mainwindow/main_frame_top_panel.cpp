// The frame's commands on the stream being played and on addresses: the record modes, the volume steps and the
// status panes of the boost, the plug-ins and the equaliser; the top panel's strip shown or hidden; opening an
// address (the open-address dialog), a playlist file or a web address; and the two messages of the TV program.
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "audio/global_stream_volume.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "audio/tv_stream.h"
#include "core/lang/lang_manager.h"
#include "core/records/bass_compressor.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/go_url_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/registered_messages.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "stations/station.h"
#include "uiframework/ui_functions.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

bool CtrlHeld()
{
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

CKvStreamerView* View()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetView() : nullptr;
}

} // namespace

void CMainFrame::InstallTopPanelCommands()
{
    using namespace frame;
    // The record modes are the panel's; the frame only hands them on.
    for (const int id :
         {PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT, PanelMsg::ID_RECORD_CONTINUOUSLY, PanelMsg::ID_RECORD_CURRENT_SONG})
        SetCommandHandler(id, [this, id] { SendToPanel(win::WM_COMMAND, win::WPARAM(id), 0); });
    for (const auto& [id, step] :
         {std::pair{ID_VOLUME_INCREASE, kVolumeMenuStep}, {ID_VOLUME_DECREASE, -kVolumeMenuStep}})
        SetCommandHandler(id, [this, step] {
            if (CMainDlg* panel = GetPanel()) {
                panel->StepVolume(step);
                ShowVolumeTip(GetGlobalStreamVolume());
            }
        });
    SetCommandHandler(app::kPaneStreamType, [this] { OnNextBoostLevel(); });
    SetCommandHandler(app::kPanePlugin, [this] { OnStopPlugins(); });
    SetCommandHandler(app::kPaneEqualizer, [this] { OnCmdMsg(ID_EDIT_EQUALIZER); });
    SetCommandHandler(ID_SHOW_METADATA_SUMMARY, [this] {
        CMainDlg* panel = GetPanel();
        if (CStream* stream = CurrentStream(); stream && panel)
            panel->Seams().ShowMetadata(*stream, kMetadataSummaryMode);
    });
    // Greyed until the metadata dialog is installed, rather than doing nothing.
    SetUpdateHandler(ID_SHOW_METADATA_SUMMARY, [this] {
        CMainDlg* panel = GetPanel();
        return CurrentStream() && panel && bool(panel->Seams().metadataDialog);
    });
    SetCommandHandler(ID_VIEW_TOP_PANEL, [this] { OnToggleTopPanel(); });
    SetCommandHandler(ID_FILE_OPEN_URL, [this] { OnOpenAddress(); });
    SetCommandHandler(ID_FILE_OPEN, [this] { OnOpenAddress(); });
    SetCommandHandler(ID_FILE_IMPORT_STATIONS, [this] { OnImportPlaylist(); });
}

void CMainFrame::OnNextBoostLevel()
{
    CStream* stream = CurrentStream();
    if (!stream)
        return;
    CAppSettings& settings = streams::StreamSettings();
    int level = (stream->GetStation().m_compressorLevel & 0xFFFF) + 1;
    // A custom preset that sets nothing is no level to stop at.
    for (; level < frame::kBoostLevelEnd; ++level) {
        const CBassCompressor* preset = settings.FindCustomCompressor(std::uint32_t(level));
        if (!preset)
            break;
        const std::array<float, 6> values = preset->GetParameters();
        if (std::any_of(values.begin(), values.end(), [](float value) { return value != 0; }))
            break;
    }
    ApplyBoost(level >= frame::kBoostLevelEnd ? 0 : level);
}

void CMainFrame::OnStopPlugins()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    effects::CPluginHost* host = app ? app->GetPluginHost() : nullptr;
    if (!host)
        return;
    if (host->GetDspPlugin() &&
        AskUser(QString(), Text(frame::L_MESS_STOP_DSP_PLUGIN), EQuestionButtons::YesNoCancel) == kAnswerYes)
        app->SelectDspPlugin(QString(), false);
    if (host->GetVisPlugin() &&
        AskUser(QString(), Text(frame::L_MESS_STOP_VIS_PLUGIN), EQuestionButtons::YesNoCancel) == kAnswerYes)
        app->SelectVisPlugin(QString(), false);
    app->ShowPluginStatus();
}

void CMainFrame::OnToggleTopPanel()
{
    CKvStreamerView* view = View();
    if (!view)
        return;
    // The person's choice is the setting, which the menu's check mark shows: the web-browser panel hides the strip
    // while it shows, and a toggle made then must turn the choice round, not the strip's momentary state.
    CAppSettings& settings = streams::StreamSettings();
    const bool shown = !settings.GetTopPanel();
    if (shown)
        view->ShowTopPanel();
    else
        view->HideTopPanel();
    settings.SetTopPanel(shown);
    settings.Save();
}

bool CMainFrame::IsTopPanelShown() const
{
    return View() && streams::StreamSettings().GetTopPanel();
}

void CMainFrame::OnOpenAddress()
{
    CGoURLDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CKvStreamerApp* app = GetKvStreamerApp();
    if (CTopPanelDlg* top = app ? app->GetTopPanel() : nullptr)
        win::PostMessage(top->GetSafeHwnd(), CTopPanelDlg::UM_RELOAD_ADDRESSES, 0, 0);
    const QString address = dialog.GetAddress();
    if (address.isEmpty())
        return;
    switch (dialog.GetKind()) {
    case CTopPanelDlg::ID_GO_RADIO_STATION: PostToPanel(PanelMsg::UM_CONNECT_URL, 0, 0, address); break;
    case CTopPanelDlg::ID_GO_WEBSITE: OpenWebAddress(address, false); break;
    case CTopPanelDlg::ID_GO_PLAYLIST:
    case CTopPanelDlg::ID_GO_FOLDER: win::SendMessage(GetSafeHwnd(), frame::UM_ADD_TO_PLAYLIST, 0, 0, address); break;
    default:
        // No way chosen: a page is read for the player it embeds, anything else is played as it is.
        if (CMainDlg* panel = GetPanel(); panel && CURLComboBox::LooksLikeWebPage(address))
            panel->FindMediaPlayerUrl(address);
        else
            PostToPanel(PanelMsg::UM_CONNECT_URL, 0, 0, address);
        break;
    }
}

void CMainFrame::OnImportPlaylist()
{
    QFileDialog dialog(this, QString(), streams::StreamSettings().GetRecordingPath(),
                       QString::fromLatin1(frame::kPlaylistFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (CMainDlg* panel = GetPanel())
        panel->AddToPlaylist(dialog.selectedFiles().first());
}

QString CMainFrame::CompleteWebAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String("://")))
        return text;
    const QUrl url = QUrl::fromUserInput(trimmed);
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() ? url.toString() : text;
}

void CMainFrame::OpenWebAddressOutside(const QString& text)
{
    // Addresses come from stations, pages, language files and the person: only a web address ever reaches the
    // desktop.
    const QString address = CompleteWebAddress(text);
    if (!CMainDlg::OpenWebAddress(address))
        ShowUserMessageBox(QString(), Text(frame::L_MESS_NOT_WEB_ADDRESS).replace(QLatin1String("%s"), address),
                           EMessageBoxIcon::Information);
}

void CMainFrame::OpenWebAddress(const QString& text, bool outside)
{
    if (text.isEmpty())
        return;
    const QString address = CompleteWebAddress(text);
    const bool external = streams::StreamSettings().IsUseExternalBrowser() || outside;
    // The browser panel takes web addresses only; anything else is refused below, as outside.
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    if (external == CtrlHeld() && (scheme == u"http" || scheme == u"https")) {
        OnShowPanel(frame::kShowWebBrowser, address);
        // The view shows pages once it has a browser panel; until then the page opens outside all the same.
        if (CKvStreamerView* view = View(); view && view->IsWebBrowserShown())
            return;
    }
    OpenWebAddressOutside(address);
}

bool CMainFrame::OnTopPanelMessage(const win::Message& msg, win::LRESULT& result)
{
    const CRegisteredMessages& registered = GetRegisteredMessages();
    if (msg.message == frame::UM_OPEN_WEB_ADDRESS) {
        const QString* address = std::any_cast<QString>(&msg.data);
        OpenWebAddress(address ? *address : QString(), msg.lParam != 0);
        result = 0;
        return true;
    }
    if (msg.message == frame::UM_ADD_TO_PLAYLIST) {
        const QString* path = std::any_cast<QString>(&msg.data);
        CMainDlg* panel = GetPanel();
        result = panel && path && !path->isEmpty() && panel->AddToPlaylist(*path) ? 1 : 0;
        return true;
    }
    if (msg.message != registered.tvClose && msg.message != registered.tvMute)
        return false;
    result = 1;
    CMainDlg* panel = GetPanel();
    if (!panel)
        return true;
    if (msg.message == registered.tvMute && msg.wParam != 0) {
        OnCmdMsg(frame::ID_NEXT_STREAM);
        return true;
    }
    std::vector<CStream*> streams;
    panel->GetStreams(streams);
    const auto tv = std::find_if(streams.begin(), streams.end(),
                                 [](CStream* stream) { return dynamic_cast<CTVStream*>(stream) != nullptr; });
    if (tv == streams.end())
        return true;
    if (msg.message == registered.tvClose)
        panel->CloseStream(*tv, false);
    else if (!panel->IsBusy() && *tv != panel->GetCurrentStream())
        panel->MakeCurrent(*tv, true);
    return true;
}
