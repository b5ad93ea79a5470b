// The page of a browser view: it answers the questions the browser engine asks its host (may this navigation go
// on, what to do with a script error, a new window, a context menu) by asking the view that owns it, so every
// panel can change the answers by overriding the view's operations. Each view has a page of its own; nothing of
// it is process-wide.
//
// Navigations: every navigation of the page and its frames is offered to the view before it starts
// (acceptNavigationRequest is synchronous, so the owner's veto holds). A page the view loads from text is offered
// as "about:blank", the blank document such pages are written into.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEnginePage>

#include "platform/win/win_types.h"

class CUIHtmlView;

class CUIHtmlViewSite : public QWebEnginePage
{
    Q_OBJECT
public:
    // The view may be null (a page without a view answers with the engine's defaults).
    CUIHtmlViewSite(CUIHtmlView* view, bool showScriptErrors, QWebEngineProfile* profile, QObject* parent = nullptr);

    CUIHtmlView* GetView() const { return m_view; }

    // The host flags and double-click behaviour the host reports; kept as the program set them.
    void GetHostInfo(win::DWORD& flags, win::DWORD& doubleClick) const;
    void SetShowScriptErrors(bool show) { m_showScriptErrors = show; }
    bool GetShowScriptErrors() const { return m_showScriptErrors; }

    // The next main-frame navigation to a "data:" address is the text the view is loading: it is offered to the
    // owners as "about:blank".
    void ExpectGeneratedPage() { m_generatedPending = true; }
    // A main-frame URL that was vetoed: the engine still reports a start and stop for it, which the view ignores.
    bool TakeVetoedUrl(const QUrl& url);

    // The context menu the engine asks for at `pos` (view coordinates of the browser window): the view's own when
    // it has one, else the engine's standard menu.
    void ShowContextMenu(const QPoint& pos);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;

private:
    QPointer<CUIHtmlView> m_view;
    win::DWORD m_hostFlags;
    win::DWORD m_doubleClick = 0;
    bool m_showScriptErrors = false;
    bool m_generatedPending = false;
    QList<QUrl> m_vetoed;
};
