// The frame's commands that open the HTML panels' windows: the web-browser panel (33008, 33033) and the web
// sites (33094 the list, 33095 a new one, filled from the page the browser panel shows) and the panels' look
// (33081).
#include <QtWidgets/QDialog>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_configure_dlg.h"
#include "htmlpanels/web_browser_ctrl.h"
#include "htmlpanels/web_site_dlg.h"
#include "htmlpanels/websites_dlg.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/tool_bar_constants.h"

namespace {

constexpr int ID_CLOSE_WEB_BROWSER = 33033;
constexpr int kViewWebSites = 19;

CKvStreamerView* View()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetView() : nullptr;
}

// The sites changed in their file: the settings read them again, the tree rebuilds its web-site branch and the
// panel refreshes its web-site view when that is the one shown.
void WebSitesChanged(CMainDlg* panel)
{
    streams::StreamSettings().LoadWebsites();
    if (!panel)
        return;
    if (CGenreTreeCtrl* tree = panel->GetGenreTree())
        tree->RefreshWebSites();
    win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 1, kViewWebSites);
}

} // namespace

void CMainFrame::InstallHtmlPanelCommands()
{
    SetCommandHandler(frame::ID_EDIT_WEBSITES, [this] {
        CWebsitesDlg dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            WebSitesChanged(GetPanel());
    });
    SetUpdateHandler(frame::ID_EDIT_WEBSITES, [] { return true; });
    // The look dialog edits copies; OK keeps them, saves the settings and shows them on the panels.
    SetCommandHandler(frame::ID_HTML_CONFIGURE, [this] {
        CAppSettings& settings = streams::StreamSettings();
        CHtmlConfigureDlg dialog(this);
        dialog.m_infoLayout = settings.GetHtmlInfoPanelSettings();
        dialog.m_playingLayout = settings.GetHtmlCurrentlyPlayingSettings();
        if (dialog.exec() != QDialog::Accepted)
            return;
        settings.GetHtmlInfoPanelSettings() = dialog.m_infoLayout;
        settings.GetHtmlCurrentlyPlayingSettings() = dialog.m_playingLayout;
        settings.Save();
        if (CMainDlg* panel = GetPanel())
            panel->ApplyHtmlSettings();
    });
    SetUpdateHandler(frame::ID_HTML_CONFIGURE, [] { return true; });
    SetCommandHandler(frame::ID_ADD_WEBSITE, [this] {
        CWebSiteDlg dialog(this);
        dialog.m_newSite = true;
        CKvStreamerView* view = View();
        if (CWebBrowserCtrl* browser = view ? view->GetWebBrowser() : nullptr) {
            dialog.m_name = browser->GetDocumentTitle();
            dialog.m_address = browser->GetLocationUrl();
        }
        if (dialog.exec() == QDialog::Accepted &&
            streams::StreamSettings().AddWebsite(dialog.m_name, dialog.m_address, true))
            WebSitesChanged(GetPanel());
    });
    SetUpdateHandler(frame::ID_ADD_WEBSITE, [] { return true; });
    // The browser button shows the panel, or the main panel again while the panel is shown (the panel stays
    // made, on its page).
    SetCommandHandler(toolbars::ID_WEB_BROWSER, [] {
        CKvStreamerView* view = View();
        if (!view)
            return;
        if (view->IsWebBrowserShown())
            view->ShowMainPanel();
        else
            view->ShowWebBrowser();
    });
    SetUpdateHandler(toolbars::ID_WEB_BROWSER, [] { return View() != nullptr; });
    SetCommandHandler(ID_CLOSE_WEB_BROWSER, [] {
        if (CKvStreamerView* view = View())
            view->ShowMainPanel();
    });
}
