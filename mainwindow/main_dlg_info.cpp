// The main panel's information panel: made below the song list at start, its page loaded by 0x8033, and fed the
// fields, the picture and the lyrics the now-playing refresh decides.
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/help_ctrl.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/panel/panel_layout.h"
#include "uiframework/ui_functions.h"

void CMainDlg::CreateInfoPanel()
{
    if (m_infoPanel)
        return;
    auto* panel = new CHtmlInfoCtrl;
    // On failure the member stays null, which the other methods here test before they use the
    // panel, so the main panel runs on without it and a later call may try again.
    if (!panel->Create(this, panellayout::kInfoPanel, CHtmlInfoCtrl::kControlId)) {
        delete panel;
        return;
    }
    m_infoPanel = panel;
    // Sent only after the member is set: SendMessage returns when the message has been handled,
    // and OnInfoMessage skips the page load while m_infoPanel is null.
    win::SendMessage(GetSafeHwnd(), PanelMsg::UM_INFO_PAGE_REFRESH, 0, 0);
}

// True means the message was one of these four and result is set; false leaves result as the
// caller had it. A payload of the wrong type is ignored, but its message still counts as handled.
bool CMainDlg::OnInfoMessage(const win::Message& msg, win::LRESULT& result)
{
    switch (msg.message) {
    case PanelMsg::UM_INFO_PAGE_REFRESH:
        // A TV program playing inside the page would have to start again: the page is not reloaded under it.
        if (m_infoPanel)
            m_infoPanel->LoadInfoPage(true, msg.wParam != 0);
        result = 1;
        return true;
    case StreamMsg::UM_INFO_TEXT:
        if (const auto* text = std::any_cast<QString>(&msg.data))
            SetInfoField(int(msg.wParam), *text);
        result = 0;
        return true;
    case PanelMsg::UM_INFO_UPDATE:
        RefreshNowPlaying(false);
        result = 0;
        return true;
    case PanelMsg::UM_INFO_NAVIGATE:
        if (const auto* url = std::any_cast<QString>(&msg.data); url && m_infoPanel)
            m_infoPanel->Navigate2(*url);
        result = 0;
        return true;
    default: return false;
    }
}

void CMainDlg::ShowNowPlayingInInfoPanel()
{
    if (!m_infoPanel)
        return;
    // An empty file name leaves the panel's present picture in place, and a picture it already
    // shows is not sent again.
    if (!m_nowPlaying.m_pictureFile.isEmpty() && m_nowPlaying.m_pictureFile != m_infoPanel->GetAlbumPicture())
        m_infoPanel->ShowAlbumPicture(m_nowPlaying.m_pictureFile);
    if (m_nowPlaying.m_lyricsShown)
        m_infoPanel->ShowLyrics();
    else
        m_infoPanel->HideLyrics();
}

void CMainDlg::ApplyHtmlSettings()
{
    if (m_infoPanel)
        m_infoPanel->OnPageLook();
    for (CHtmlCurrentlyPlayingCtrl* page : NowPlayingPages())
        page->OnPageLook();
}

bool CMainDlg::ShowHelp(int mode)
{
    // The help control is made on the first call and kept, so its page opener is set just once.
    if (!m_help) {
        m_help = new CHelpCtrl(this);
        m_help->hide();
        m_help->SetPageOpener([this](const QString& url) {
            // The frame is looked up when a page is opened, not when the opener is set; with no
            // frame at that moment, the request is dropped.
            if (const win::HWND frame = GetMainWindowHwnd())
                win::SendMessage(frame, PanelMsg::UM_VIEW_CHANGING, PanelMsg::kShowWebBrowser, 0, url);
        });
    }
    return m_help->ShowHelp(mode, Settings().IsUseExternalBrowser());
}
