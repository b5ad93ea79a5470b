/*
 * Answers the engine's questions about one page by passing them to the owning view. A navigation
 * goes through AcceptNavigation, which asks the view and records the URL of a vetoed main-frame
 * navigation; TakeVetoedUrl later uses that record up. The view pointer clears itself when the
 * view is destroyed, so the callbacks test it and fall back to a default answer.
 */
#include "uiframework/browser/ui_html_view_site.h"

#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"

CUIHtmlViewSite::CUIHtmlViewSite(browser::CWebEngine& engine, CUIHtmlView* view, bool showScriptErrors, QWidget* parent,
                                 const browser::CWebPageOptions& options)
    : m_view(view)
    , m_hostFlags(browser::kDefaultHostFlags)
    , m_showScriptErrors(showScriptErrors)
{
    m_page.reset(engine.NewPage(this, parent, options));
}

CUIHtmlViewSite::~CUIHtmlViewSite() = default;

void CUIHtmlViewSite::GetHostInfo(win::DWORD& flags, win::DWORD& doubleClick) const
{
    flags = m_hostFlags;
    doubleClick = m_doubleClick;
}

bool CUIHtmlViewSite::TakeVetoedUrl(const QUrl& url)
{
    // Takes out one entry per call: a URL vetoed twice gives true twice, then false.
    return m_vetoed.removeOne(url);
}

void CUIHtmlViewSite::ContextMenu(const QPoint& screen)
{
    if (m_view && m_view->IsCustomSiteEnabled() && m_view->HostShowContextMenu(0, screen.x(), screen.y()) == S_OK)
        return;
    m_page->ShowStandardContextMenu(screen);
}

bool CUIHtmlViewSite::AcceptNavigation(const QUrl& url, bool mainFrame)
{
    if (!m_view)
        return true;
    QString shown = url.toString();
    // The first main-frame "data:" URL uses the flag up; other addresses leave it set.
    if (mainFrame && m_generatedPending && url.scheme() == u"data") {
        m_generatedPending = false;
        shown = QStringLiteral("about:blank");
    }
    bool cancel = false;
    // The engine does not say which frame a frame's navigation targets; the owners learn that it is one.
    m_view->OnBeforeNavigate2(shown, mainFrame ? QString() : QStringLiteral("_frame"), cancel);
    // The handler may have destroyed the view, so the pointer is tested again.
    if (cancel && m_view) {
        // Keeps `url`, not `shown`, so that a generated page is not recorded as "about:blank".
        if (mainFrame)
            m_vetoed.append(url);
        m_view->OnNavigationVetoed(mainFrame);
    }
    return !cancel;
}

void CUIHtmlViewSite::ConsoleError(const QString& message, int line, const QString& source)
{
    // Only errors no script caught; the page's own console output is nobody's business.
    if (!message.startsWith(u"Uncaught"))
        return;
    if (m_showScriptErrors && m_view)
        m_view->ShowScriptError(message, line, source);
}

browser::CWebPage* CUIHtmlViewSite::NewWindow(bool& cancel)
{
    if (!m_view) {
        cancel = true;
        return nullptr;
    }
    CUIHtmlView* newView = nullptr;
    m_view->OnNewWindow2(newView, cancel);
    if (cancel)
        return nullptr;
    return newView && newView->GetSite() ? &newView->GetSite()->Page() : nullptr;
}

bool CUIHtmlViewSite::Alert(const QString& message)
{
    // Any result but E_NOTIMPL, even a failure, counts as the view having dealt with the message.
    return m_view && m_view->IsCustomSiteEnabled() && m_view->HostShowMessage(message) != browser::E_NOTIMPL;
}

QString CUIHtmlViewSite::DownloadFolder()
{
    return m_view ? m_view->DownloadFolder() : QString();
}
