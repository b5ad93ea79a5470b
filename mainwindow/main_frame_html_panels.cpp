// The frame's commands that open the HTML panels' windows: the web-browser panel (33008, 33033).
#include "htmlpanels/web_browser_ctrl.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/tool_bar_constants.h"

namespace {

constexpr int ID_CLOSE_WEB_BROWSER = 33033;

CKvStreamerView* View()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetView() : nullptr;
}

} // namespace

void CMainFrame::InstallHtmlPanelCommands()
{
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
