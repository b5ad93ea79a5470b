// TV stations: they play in the sibling TV program, which the information panel drives; the panel keeps a TV
// stream among its open streams for it, which is muted, made current and stopped like any other.
#include "audio/tv_stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/run_program.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/panel/flag_scope.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/tv_station.h"
#include "uiframework/ui_functions.h"

// Opened outside the panel: a page of the in-program browser, the desktop's browser, or the program the person
// chose for TV stations (the TV page's "External Application"), started by its path or its name on PATH with the
// address as an argument of its own, never through a shell.
void CMainDlg::OpenTvStationOutside(const CStation& station)
{
    const QString url = station.GetFirstURL();
    if (url.contains(QLatin1String("bbc.html"))) {
        win::PostMessage(GetMainWindowHwnd(), frame::UM_OPEN_WEB_ADDRESS, 0, 0, url);
        return;
    }
    const auto* tv = dynamic_cast<const CTVStation*>(&station);
    if (tv && tv->m_externalWebsite != 0) {
        CMainDlg::OpenWebAddress(url);
        return;
    }
    CKvStreamerApp* app = GetKvStreamerApp();
    const QString program = app ? app->m_settings.GetExternalTVApp().trimmed() : QString();
    if (program.isEmpty() || RunProgram(program, {QStringLiteral("--started-from-file"), url}) != 0) {
        if (app)
            app->LogInfo("The TV program %s cannot be started", qUtf8Printable(program));
        ShowUserMessageBox(
            QString(),
            GetLangManager().GetString(QStringLiteral("L_MESS_TV_APP_NOT_STARTED")).replace(QLatin1String("%s"), program),
            EMessageBoxIcon::Warning);
    }
}

CTVStream* CMainDlg::FindTvStream() const
{
    for (const auto& stream : m_streams) {
        if (auto* tv = dynamic_cast<CTVStream*>(stream.get()))
            return tv;
    }
    return nullptr;
}

CStream* CMainDlg::PlayTvStation(const CStation& station)
{
    if (m_stationsList)
        m_stationsList->setFocus();
    if (IsBusy())
        return nullptr;
    const auto* tvStation = dynamic_cast<const CTVStation*>(&station);
    if (Settings().UseExternalTVPlayer() || (tvStation && tvStation->m_externalWebsite != 0)) {
        win::SendMessage(GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, PanelMsg::kShowViewTvOutside,
                         std::shared_ptr<const CStation>(station.Clone()));
        return nullptr;
    }
    if (!m_infoPanel)
        return nullptr;
    CFlagScope starting(m_starting, true);
    DeactivateCurrentStream(true);
    CTVStream* stream = FindTvStream();
    if (stream) {
        stream->StopPlaying(false);
    } else {
        auto made = std::make_unique<CTVStream>();
        stream = made.get();
        AddStream(std::move(made));
    }
    // The panel is its controller at once, so that a stop while the program starts reaches the program's start.
    stream->SetController(m_infoPanel);
    const std::shared_ptr<const CStation> copy(station.Clone());
    m_infoPanel->PlayOnTvProgram(station,
                                 [this, stream, copy](bool played) { OnTvProgramPlaying(stream, *copy, played); });
    return IsStreamOpen(stream) ? stream : nullptr;
}

void CMainDlg::OnTvProgramPlaying(CStream* stream, const CStation& station, bool played)
{
    // The answer comes after the TV program took the order: the stream may have closed meanwhile.
    auto* tv = IsStreamOpen(stream) ? dynamic_cast<CTVStream*>(stream) : nullptr;
    if (!tv)
        return;
    if (!played) {
        tv->SetController(nullptr);
        RemoveStream(stream, false);
        return;
    }
    SetInfoField(3, station.m_name);
    SetInfoField(8, station.m_genre);
    tv->SetStation(station);
    tv->GetStation().m_statusFlags |= CStation::kStatusPlaying;
    MakeCurrent(stream, true);
    RefreshPlayingPanel(false);
    if (m_stationsList)
        m_stationsList->setFocus();
}

bool CMainDlg::IsMuted() const
{
    if (auto* tv = dynamic_cast<CTVStream*>(m_currentStream))
        return tv->IsMuted();
    return m_muted;
}
