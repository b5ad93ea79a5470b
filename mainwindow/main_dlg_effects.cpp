// The main panel's level meters and spectrum and its part in the plug-ins: the two meters or the spectrum in
// their place, fed by the 75 ms tick (the tray's spectrum too, while its popup shows one), the settings message
// 0x80C9, the current DSP and visualisation plug-ins put on a stream made current, the Winamp-like window told
// what the current stream plays and where its buttons and volume go, and the effects' part of a settings change.
//
// The plug-ins belong to the application (CKvStreamerApp); a panel without one (the panel tests) has none.
#include <cstdint>

#include <QtWidgets/QDialog>

#include "audio/stream.h"
#include "audio/winamp_emulation.h"
#include "core/settings/app_settings.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "uiframework/resizable_dialog.h"
#include "uiframework/widget_ids.h"
#include "uiframework/x_gradient_zone_bar.h"

namespace {

// Where the level meters sit until the panel's layout moves them: the bottom right corner, 100 pixels wide, one
// above the other; the spectrum takes their place and 50 pixels left of them.
constexpr int kMeterWidth = 100;
constexpr int kMeterHeight = 15;
constexpr int kMeterGap = 1;
constexpr int kMeterMargin = 4;
constexpr int kSpectrumExtraWidth = 50;
constexpr int kSpectrumExtraHeight = 5;
constexpr int kMeterSegments = 32;
constexpr COLORREF kMeterGridColor = 0x00666633;

// The meters' one zone: yellow to lime while playing, orange to red while recording.
CXGradientZoneBar::Zone MeterZone(bool recording)
{
    return recording ? CXGradientZoneBar::Zone{ColorRefToQColor(0x000064FA), ColorRefToQColor(0x000000FF), 100}
                     : CXGradientZoneBar::Zone{ColorRefToQColor(0x0000FFFF), ColorRefToQColor(0x0032CD32), 100};
}

void SetShown(QWidget* widget, bool shown)
{
    // Hidden, not visible: the panel itself may not show yet.
    if (widget && widget->isHidden() == shown)
        widget->setVisible(shown);
}

// The tray's popup that may show a spectrum of its own.
CSpectrumWnd* TraySpectrum()
{
    for (const int kind : {frame::kTrayPopupInfo, frame::kTrayPopupCoverArt}) {
        TRAY_MESSAGE::CTrayMessageWnd* popup = TRAY_MESSAGE::FindTrayPopup(kind);
        auto* playing = popup ? popup->findChild<CTrayCurrentlyPlayingWnd*>() : nullptr;
        if (playing && playing->IsMeterShown())
            return playing->GetMeter();
    }
    return nullptr;
}

} // namespace

QRect CMainDlg::GetLevelMeterPlace(int side) const
{
    const int top = height() - kMeterMargin - kSpectrumExtraHeight - 2 * kMeterHeight - kMeterGap;
    return QRect(width() - kMeterMargin - kMeterWidth, top + (side & 1) * (kMeterHeight + kMeterGap), kMeterWidth,
                 kMeterHeight);
}

QRect CMainDlg::GetSpectrumPlace() const
{
    const QRect left = GetLevelMeterPlace(0);
    const QRect right = GetLevelMeterPlace(1);
    return QRect(left.left() - kSpectrumExtraWidth, left.top(), left.width() + kSpectrumExtraWidth,
                 right.bottom() + 1 - left.top() + kSpectrumExtraHeight);
}

void CMainDlg::InitEffects()
{
    for (const int side : {0, 1}) {
        auto* meter = new CXGradientZoneBar(this);
        SetControlId(meter, side == 0 ? IDC_LEVEL_METER_LEFT : IDC_LEVEL_METER_RIGHT);
        meter->setGeometry(GetLevelMeterPlace(side));
        meter->m_backgroundColor = palette().color(QPalette::Button);
        meter->m_gridColor = ColorRefToQColor(kMeterGridColor);
        meter->m_divisions = kMeterSegments;
        meter->m_gridStyle = CXGradientZoneBar::GridAndBorder;
        meter->m_level = 0;
        meter->SetZones({MeterZone(false)}, false);
        AnchorControl(meter, ANCHOR_BOTTOM_RIGHT);
        meter->hide();
        m_levelMeters[side] = meter;
    }
    m_spectrumWnd = new CSpectrumWnd(this);
    const QRect place = GetSpectrumPlace();
    if (m_spectrumWnd->CreateAt(this, place.x(), place.y(), place.width(), place.height())) {
        AnchorControl(m_spectrumWnd, ANCHOR_BOTTOM_RIGHT);
        m_spectrumWnd->ApplySettings(Settings().GetPeakMeterMain(), false);
        m_spectrumWnd->CreateBitmap(false);
    }
    m_spectrumWnd->hide();
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        app->GetWinampEmulation()->SetPanelLink(
            {GetSafeHwnd(), PanelMsg::UM_SET_VOLUME, PanelMsg::UM_NEXT_STREAM, toolbars::ID_PLAY, toolbars::ID_STOP});
    }
}

void CMainDlg::ShowLevelMeters()
{
    const bool playing =
        !m_suspended && Settings().IsPeakMeter() && m_currentStream && m_currentStream->GetHandle() != 0;
    SetShown(m_spectrumWnd, playing && m_metersMode == 0);
    for (CXGradientZoneBar* meter : m_levelMeters)
        SetShown(meter, playing && m_metersMode == 1);
}

void CMainDlg::UpdateMeterTimer()
{
    const bool playing = !m_destroyed && !m_suspended && Settings().IsPeakMeter() && m_currentStream &&
        m_currentStream->GetHandle() != 0 && m_currentStream->IsPlayingNow();
    const bool seen = (isVisible() && !window()->isMinimized()) || TraySpectrum() != nullptr;
    const bool wanted = playing && seen;
    if (wanted == (m_meterTimer != 0))
        return;
    if (wanted) {
        m_meterTimer = SetTimer(PanelMsg::kMeterTimer, PanelMsg::kMeterMs);
        return;
    }
    KillTimer(m_meterTimer);
    m_meterTimer = 0;
    // What the last tick would have shown: the meters hidden with the stream, or at rest while it pauses.
    ShowLevelMeters();
    m_meterLeft = 0;
    m_meterRight = 0;
    if (m_metersMode == 1)
        FeedLevelMeters();
}

void CMainDlg::FeedLevelMeters()
{
    if (!m_currentStream)
        return;
    const CXGradientZoneBar::Zone zone = MeterZone(m_currentStream->IsRecording());
    const int levels[2] = {m_meterLeft, m_meterRight};
    for (const int side : {0, 1}) {
        CXGradientZoneBar* meter = m_levelMeters[side];
        if (!meter || meter->isHidden())
            continue;
        // A meter whose level and colour stay as they were is not painted again; the two that changed are painted
        // together, in one flush of the window.
        const bool recoloured = meter->GetZones().empty() || meter->GetZones().front().second != zone.second;
        if (recoloured)
            meter->SetZones({zone}, false);
        if (!recoloured && meter->m_level == levels[side])
            continue;
        meter->m_level = levels[side];
        meter->update();
    }
}

void CMainDlg::FeedSpectrum()
{
    if (!m_spectrumWnd || m_spectrumWnd->isHidden() || !m_currentStream || m_spectrum.empty())
        return;
    // The colours follow the recording state, and the picture the window's size once the layout moved it.
    const QSize size(m_spectrumWnd->width() / 4 * 4, m_spectrumWnd->height());
    if (m_spectrumWnd->IsRecording() != m_currentStream->IsRecording())
        m_spectrumWnd->CreateBitmap(m_currentStream->IsRecording());
    else if (m_spectrumWnd->GetFrame().size() != size)
        m_spectrumWnd->SetColors(kAutomaticColor, kAutomaticColor, kAutomaticColor, true);
    m_spectrumWnd->DrawSpectrum(m_spectrum.data(), int(m_spectrum.size()));
    if (CSpectrumWnd* tray = TraySpectrum())
        tray->DrawSpectrum(m_spectrum.data(), int(m_spectrum.size()));
}

win::LRESULT CMainDlg::OnSpectrumSettings()
{
    if (m_metersMode == 1) {
        for (CXGradientZoneBar* meter : m_levelMeters) {
            meter->m_solidFill = !meter->m_solidFill;
            meter->repaint();
        }
        return 0;
    }
    if (!m_spectrumWnd)
        return 0;
    CSpectrumBarsDlg dialog(this, *m_spectrumWnd, &Settings());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    if (dialog.m_barCount > 0)
        m_spectrumWnd->SetBarCount(dialog.m_barCount);
    m_spectrumWnd->SetColors(dialog.m_background, dialog.m_playing, dialog.m_recording, true);
    CPeakMeterSettings main = Settings().GetPeakMeterMain();
    main.m_bars = std::uint32_t(m_spectrumWnd->GetBarCount());
    main.m_colorBack = dialog.m_background;
    main.m_colorNormal = dialog.m_playing;
    main.m_colorRecording = dialog.m_recording;
    Settings().SetPeakMeterMain(main);
    Settings().Save();
    return 0;
}

void CMainDlg::ApplyEffectsSettings()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (app && app->GetPluginHost())
        app->GetPluginHost()->ApplyDspToStreams();
    if (m_spectrumWnd)
        m_spectrumWnd->ApplySettings(Settings().GetPeakMeterMain(), true);
    if (app)
        app->ShowPluginStatus();
}

void CMainDlg::AttachPlugins(CStream* stream)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app || !IsStreamOpen(stream))
        return;
    if (effects::CPluginHost* host = app->GetPluginHost())
        host->AttachToStream(stream);
    app->ShowPluginStatus();
}

namespace {

// The plug-in file of a kind named `name`, unless it is the current one of that kind or none is named.
QString PluginFileToSelect(const std::vector<QString>& files, const QString& name, const winamp::AMPPlugin* current)
{
    const QString path = effects::CPluginHost::FindPluginFile(files, name);
    if (path.isEmpty() || (current && (current->GetPath() == path || current->GetName() == name)))
        return QString();
    return path;
}

} // namespace

bool CMainDlg::SelectVisPlugin(const QString& name)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app || name.isEmpty() || !m_currentStream)
        return false;
    const std::vector<QString>& files = app->FindVisPlugins(true);
    const QString path = PluginFileToSelect(files, name, app->GetPluginHost()->GetVisPlugin());
    return !path.isEmpty() && app->SelectVisPlugin(path, true);
}

bool CMainDlg::SelectDspPlugin(const QString& name)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app || name.isEmpty() || !m_currentStream)
        return false;
    const std::vector<QString>& files = app->FindDspPlugins(true);
    const QString path = PluginFileToSelect(files, name, app->GetPluginHost()->GetDspPlugin());
    return !path.isEmpty() && app->SelectDspPlugin(path, true);
}

void CMainDlg::OnVisPluginRemoved(const void* plugin)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    effects::CPluginHost* host = app ? app->GetPluginHost() : nullptr;
    // Compared as an address only: a plug-in freed since the window closed is never touched.
    if (!host || !plugin || host->GetVisPlugin() != plugin)
        return;
    host->DropVisPlugin();
    app->ShowPluginStatus();
}

void CMainDlg::UpdatePluginTitle()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return;
    app->GetWinampEmulation()->UpdateTitle(m_currentStream);
    if (effects::CPluginHost* host = app->GetPluginHost())
        host->SetVisInfo(m_currentStream);
}
