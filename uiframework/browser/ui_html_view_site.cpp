#include "uiframework/browser/ui_html_view_site.h"

#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QMenu>

#include "core/system/shell_open.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"

namespace {

// The page of a new window nobody took: it learns where the window was to go and hands an http(s) address to the
// user's web browser, as the browser control opened a window of its own. Anything else goes nowhere.
class CNewWindowPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            ShellOpenEx(url.toString());
            deleteLater();
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

CUIHtmlViewSite::CUIHtmlViewSite(CUIHtmlView* view, bool showScriptErrors, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_view(view)
    , m_hostFlags(browser::kDefaultHostFlags)
    , m_showScriptErrors(showScriptErrors)
{
}

void CUIHtmlViewSite::GetHostInfo(win::DWORD& flags, win::DWORD& doubleClick) const
{
    flags = m_hostFlags;
    doubleClick = m_doubleClick;
}

bool CUIHtmlViewSite::TakeVetoedUrl(const QUrl& url)
{
    return m_vetoed.removeOne(url);
}

void CUIHtmlViewSite::ShowContextMenu(const QPoint& pos)
{
    auto* browser = qobject_cast<QWebEngineView*>(sender());
    if (!browser && m_view)
        browser = m_view->GetBrowserWindow();
    if (!browser || !browser->lastContextMenuRequest())
        return;
    const QPoint screen = browser->mapToGlobal(pos);
    if (m_view && m_view->IsCustomSiteEnabled() && m_view->HostShowContextMenu(0, screen.x(), screen.y()) == S_OK)
        return;
    QMenu* standard = browser->createStandardContextMenu();
    standard->setAttribute(Qt::WA_DeleteOnClose);
    standard->popup(screen);
}

bool CUIHtmlViewSite::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (!m_view)
        return true;
    QString shown = url.toString();
    if (isMainFrame && m_generatedPending && url.scheme() == u"data") {
        m_generatedPending = false;
        shown = QStringLiteral("about:blank");
    }
    bool cancel = false;
    // The engine does not say which frame a frame's navigation targets; the owners learn that it is one.
    m_view->OnBeforeNavigate2(shown, isMainFrame ? QString() : QStringLiteral("_frame"), cancel);
    if (cancel && m_view) {
        if (isMainFrame)
            m_vetoed.append(url);
        m_view->OnNavigationVetoed(isMainFrame);
    }
    return !cancel;
}

void CUIHtmlViewSite::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                               int lineNumber, const QString& sourceId)
{
    // Only errors no script caught; the page's own console output is nobody's business.
    if (level != ErrorMessageLevel || !message.startsWith(u"Uncaught"))
        return;
    if (m_showScriptErrors && m_view)
        m_view->ShowScriptError(message, lineNumber, sourceId);
}

QWebEnginePage* CUIHtmlViewSite::createWindow(WebWindowType)
{
    if (!m_view)
        return nullptr;
    CUIHtmlView* newView = nullptr;
    bool cancel = false;
    m_view->OnNewWindow2(newView, cancel);
    if (cancel)
        return nullptr;
    if (newView && newView->GetSite())
        return newView->GetSite();
    return new CNewWindowPage(profile(), this);
}

void CUIHtmlViewSite::javaScriptAlert(const QUrl& securityOrigin, const QString& message)
{
    if (m_view && m_view->IsCustomSiteEnabled() && m_view->HostShowMessage(message) != browser::E_NOTIMPL)
        return;
    QWebEnginePage::javaScriptAlert(securityOrigin, message);
}
