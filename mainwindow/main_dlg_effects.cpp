// The main panel's spectrum and its part in the plug-ins: the spectrum window shown instead of the level meters
// and fed by the 75 ms tick (the tray's too, while its popup shows one), its settings dialog (0x80C9), the current
// DSP and visualisation plug-ins put on a stream made current, the Winamp-like window told what the current
// stream plays and where its buttons and volume go, and the effects' part of a settings change.
//
// The plug-ins belong to the application (CKvStreamerApp); a panel without one (the panel tests) has none.
#include <cstdint>

#include <QtWidgets/QDialog>

#include "audio/stream.h"
#include "audio/winamp_emulation.h"
#include "core/settings/app_settings.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/effects/spectrum_bars_dlg.h"
#include "mainwindow/effects/spectrum_wnd.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_currently_playing_wnd.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "uiframework/resizable_dialog.h"

namespace {

// Where the spectrum sits until the panel's layout gives the level meters their place: the bottom right corner,
// as wide as a level meter and the 50 pixels the spectrum takes beyond it, as tall as the two meters.
constexpr int kSpectrumWidth = 150;
constexpr int kSpectrumHeight = 36;
constexpr int kSpectrumMargin = 4;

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

QRect CMainDlg::GetSpectrumPlace() const
{
    return QRect(width() - kSpectrumWidth - kSpectrumMargin, height() - kSpectrumHeight - kSpectrumMargin,
                 kSpectrumWidth, kSpectrumHeight);
}

void CMainDlg::InitEffects()
{
    m_spectrumWnd = new CSpectrumWnd(this);
    const QRect place = GetSpectrumPlace();
    if (m_spectrumWnd->CreateAt(this, place.x(), place.y(), place.width(), place.height())) {
        AnchorControl(m_spectrumWnd, ANCHOR_BOTTOM_RIGHT);
        m_spectrumWnd->ApplySettings(Settings().GetPeakMeterMain(), false);
        m_spectrumWnd->CreateBitmap(false);
    }
    m_spectrumWnd->hide();
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        app->GetWinampEmulation()->SetPanelLink({GetSafeHwnd(), PanelMsg::UM_SET_VOLUME, PanelMsg::UM_NEXT_STREAM,
                                                 toolbars::ID_PLAY, toolbars::ID_STOP});
    }
}

void CMainDlg::ShowSpectrum()
{
    if (!m_spectrumWnd)
        return;
    const bool shown = !m_suspended && m_metersMode == 0 && Settings().IsPeakMeter() && m_currentStream &&
        m_currentStream->GetHandle() != 0;
    // Hidden, not visible: the panel itself may not show yet.
    if (m_spectrumWnd->isHidden() == shown)
        m_spectrumWnd->setVisible(shown);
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
    // With the level meters shown the message is theirs (gradient or solid filling), and they draw only levels.
    if (m_metersMode == 1 || !m_spectrumWnd)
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

void CMainDlg::UpdatePluginTitle()
{
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->GetWinampEmulation()->UpdateTitle(m_currentStream);
}
