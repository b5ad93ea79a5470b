/*
 * Joins a page control and a spectrum meter in one widget that follows the meter flag of the
 * settings. The constructor makes both children and reads the settings; after that, the
 * m_meterShown flag decides how Layout divides the area, on every resize and every switch.
 * Messages reach WindowProc, which switches the meter, runs the settings dialog or opens the tray
 * menu. The popup control at the end makes the widget and passes it page addresses or HTML text.
 */
#include "mainwindow/tray/tray_currently_playing_wnd.h"

#include <QtWidgets/QMenu>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/effects/sound_spectrum_bars_dlg.h"
#include "mainwindow/effects/sound_spectrum_wnd.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"

namespace {

CMainFrame* MainFrame()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

// Layout sets the geometry of the children without null checks, so both must exist, and
// m_meterShown must be read, before it runs.
CTrayCurrentlyPlayingWnd::CTrayCurrentlyPlayingWnd(QWidget* parent)
    : QWidget(parent)
{
    m_html = new CHtmlTrayCurrentlyPlayingCtrl(this);
    // The control's browser is made here: without it the window stayed an empty box whatever page it was given.
    m_html->Create(this, rect(), -1);
    m_meter = new CSpectrumWnd(this);
    const CPeakMeterSettings& settings = streams::StreamSettings().GetPeakMeterPanel();
    m_meter->ApplySettings(settings, false);
    m_meter->SetBarCount(int(settings.m_bars));
    m_meterShown = settings.m_visible;
    m_meter->setVisible(m_meterShown);
    Layout();
}

CTrayCurrentlyPlayingWnd::~CTrayCurrentlyPlayingWnd()
{
    DestroyTarget();
}

CSpectrumWnd* CTrayCurrentlyPlayingWnd::GetMeter() const
{
    return m_meterShown ? m_meter : nullptr;
}

// With the meter shown in a 200 by 200 window, the page gets the top 180 pixels and the meter
// starts at y 180; hidden, the meter keeps its old geometry and the page takes the whole area.
void CTrayCurrentlyPlayingWnd::Layout()
{
    const QRect area = rect();
    if (m_meterShown) {
        m_html->setGeometry(area.adjusted(0, 0, 0, -tray::kTrayMeterHeight));
        m_meter->setGeometry(0, area.height() - tray::kTrayMeterHeight, area.width(), tray::kTrayMeterHeight);
    } else {
        m_html->setGeometry(area);
    }
}

void CTrayCurrentlyPlayingWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CTrayCurrentlyPlayingWnd::ShowMeter(bool shown, bool save)
{
    m_meterShown = shown;
    m_meter->setVisible(shown);
    Layout();
    if (save) {
        CAppSettings& settings = streams::StreamSettings();
        // A copy of the whole panel is changed and written back, so the colours and bar count stay
        // as they were.
        CPeakMeterSettings panel = settings.GetPeakMeterPanel();
        panel.m_visible = shown;
        settings.SetPeakMeterPanel(panel);
        settings.Save();
    }
    if (CMainFrame* frame = MainFrame())
        win::SendMessage(frame->GetSafeHwnd(), tray::UM_TRAY_PLACE_COVER_WINDOW, 0, 0);
}

void CTrayCurrentlyPlayingWnd::OnSpectrumSettings()
{
    CAppSettings& settings = streams::StreamSettings();
    CSpectrumBarsDlg dialog(this, *m_meter, &settings);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A count of zero or less leaves the meter's bars as they are.
    if (dialog.m_barCount > 0)
        m_meter->SetBarCount(dialog.m_barCount);
    m_meter->SetColors(dialog.m_background, dialog.m_playing, dialog.m_recording, true);
    CPeakMeterSettings panel = settings.GetPeakMeterPanel();
    // The count is read back from the meter, not the dialog, so the settings get a usable number
    // even when the dialog gave none.
    panel.m_bars = std::uint32_t(m_meter->GetBarCount());
    panel.m_colorBack = dialog.m_background;
    panel.m_colorNormal = dialog.m_playing;
    panel.m_colorRecording = dialog.m_recording;
    settings.SetPeakMeterPanel(panel);
    settings.Save();
}

win::LRESULT CTrayCurrentlyPlayingWnd::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case tray::UM_TRAY_TOGGLE_METER: ShowMeter(!m_meterShown, true); return 0;
    case tray::UM_TRAY_SPECTRUM_SETTINGS: OnSpectrumSettings(); return 0;
    case tray::UM_TRAY_CONTEXT_MENU: {
        CMainFrame* frame = MainFrame();
        QMenu* menu = frame ? frame->MakeTrayMenu() : nullptr;
        if (!menu)
            return 0;
        // Each half goes through a signed 16-bit cast, so 0x0014000A gives (10, 20) and a half of
        // 0xFFFF gives -1, not 65535.
        const QPoint point(int(std::int16_t(msg.lParam & 0xFFFF)), int(std::int16_t((msg.lParam >> 16) & 0xFFFF)));
        // popup() returns at once, so the menu must outlive this call and deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(point));
        return 0;
    }
    default: return 0;
    }
}

namespace TRAY_MESSAGE {

CTrayCurrentlyPlayingCtrl::CTrayCurrentlyPlayingCtrl()
{
    SetWindow(new CTrayCurrentlyPlayingWnd);
}

// Null once the window has been destroyed, as m_window is a QPointer; callers must check.
CTrayCurrentlyPlayingWnd* CTrayCurrentlyPlayingCtrl::GetPlayingWnd() const
{
    return qobject_cast<CTrayCurrentlyPlayingWnd*>(m_window.data());
}

bool CTrayCurrentlyPlayingCtrl::MeasureContent(const QString& text, QSize& size)
{
    // The page is laid out by the frame when it reports ready (0x803C); until then the record's size holds.
    return CTrayCtrl::MeasureContent(text, size);
}

void CTrayCurrentlyPlayingCtrl::SetContent(const QString& text)
{
    CTrayCurrentlyPlayingWnd* window = GetPlayingWnd();
    // An empty text leaves the page that is there untouched.
    if (!window || text.isEmpty())
        return;
    if (IsPageAddress(text))
        window->GetHtml()->Navigate2(text);
    else
        window->GetHtml()->StartHtmlFromStream(text);
}

} // namespace TRAY_MESSAGE
