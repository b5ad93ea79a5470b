// The cover-art tray window's content: the tray's now-playing page with a level meter 20 pixels high under it.
// Whether the meter shows follows the spectrum flag of the settings' PeakMeterPanel; switching it (0x804A) saves
// the flag and asks the main window to place the popup again (0x803C, wParam 0). The page's context menu (0x80C9,
// lParam a client point, x low and y high word) is the tray menu with the main window receiving its commands;
// 0x80C8 opens the spectrum settings for the meter and keeps what OK gives in the settings.
//
// CTrayCurrentlyPlayingCtrl is the popup family's control that holds this window: its measure and content go to
// the page. UI thread only.
#pragma once

#include <QtWidgets/QWidget>

#include "mainwindow/tray/tray_ctrl.h"
#include "platform/win/message_target.h"

class CHtmlTrayCurrentlyPlayingCtrl;
class CSpectrumWnd;

namespace tray {
constexpr win::UINT UM_TRAY_SPECTRUM_SETTINGS = 0x80C8;
constexpr win::UINT UM_TRAY_CONTEXT_MENU = 0x80C9;
constexpr win::UINT UM_TRAY_PLACE_COVER_WINDOW = 0x803C;
constexpr win::UINT UM_TRAY_TOGGLE_METER = 0x804A;
constexpr int kTrayMeterHeight = 20;
} // namespace tray

class CTrayCurrentlyPlayingWnd : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CTrayCurrentlyPlayingWnd(QWidget* parent = nullptr);
    ~CTrayCurrentlyPlayingWnd() override;

    CHtmlTrayCurrentlyPlayingCtrl* GetHtml() const { return m_html; }
    // The meter while it shows, else null.
    CSpectrumWnd* GetMeter() const;
    bool IsMeterShown() const { return m_meterShown; }
    // With `save` the flag goes to the settings (saved); either way the main window places the popup again.
    void ShowMeter(bool shown, bool save);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void OnSpectrumSettings();

    CHtmlTrayCurrentlyPlayingCtrl* m_html = nullptr;
    CSpectrumWnd* m_meter = nullptr;
    bool m_meterShown = false;
};

namespace TRAY_MESSAGE {

class CTrayCurrentlyPlayingCtrl : public CTrayCtrl
{
public:
    CTrayCurrentlyPlayingCtrl();
    bool MeasureContent(const QString& text, QSize& size) override;
    void SetContent(const QString& text) override;
    CTrayCurrentlyPlayingWnd* GetPlayingWnd() const;
};

} // namespace TRAY_MESSAGE
