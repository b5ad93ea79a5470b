// The host of a browser view's page: it answers the questions the browser engine asks (may this navigation go on,
// what to do with a script error, a new window, a context menu, a download) by asking the view that owns it, so
// every panel can change the answers by overriding the view's operations, and it passes the page's changes on as
// signals. Each view has a page of its own, which the site owns; nothing of it is process-wide.
//
// Navigations: every navigation of the page and its frames is offered to the view before it starts (the engine
// asks synchronously, so the owner's veto holds). A page the view loads from text is offered as "about:blank", the
// blank document such pages are written into.
#pragma once

#include <memory>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include "platform/win/win_types.h"
#include "uiframework/browser/web_engine.h"

class CUIHtmlView;

class CUIHtmlViewSite : public QObject, public browser::CWebPageHost
{
    Q_OBJECT
public:
    // The view may be null (a page without a view answers with the engine's defaults). The page's window is made
    // in `parent`.
    CUIHtmlViewSite(browser::CWebEngine& engine, CUIHtmlView* view, bool showScriptErrors, QWidget* parent,
                    const browser::CWebPageOptions& options);
    ~CUIHtmlViewSite() override;

    CUIHtmlView* GetView() const { return m_view; }
    browser::CWebPage& Page() const { return *m_page; }

    // The host flags and double-click behaviour the host reports; kept as the program set them.
    void GetHostInfo(win::DWORD& flags, win::DWORD& doubleClick) const;
    void SetShowScriptErrors(bool show) { m_showScriptErrors = show; }
    bool GetShowScriptErrors() const { return m_showScriptErrors; }

    // The next main-frame navigation to a "data:" address is the text the view is loading: it is offered to the
    // owners as "about:blank".
    void ExpectGeneratedPage() { m_generatedPending = true; }
    // A main-frame URL that was vetoed: the engine still reports a start and stop for it, which the view ignores.
    bool TakeVetoedUrl(const QUrl& url);

    // The engine's questions.
    bool AcceptNavigation(const QUrl& url, bool mainFrame) override;
    void ConsoleError(const QString& message, int line, const QString& source) override;
    browser::CWebPage* NewWindow(bool& cancel) override;
    bool Alert(const QString& message) override;
    // The view's own menu when it has one, else the engine's standard menu.
    void ContextMenu(const QPoint& screen) override;
    QString DownloadFolder() override;

    void LoadingChanged(ELoad state, const QUrl& url) override { emit loadingChanged(state, url); }
    void LoadProgress(int percent) override { emit loadProgress(percent); }
    void TitleChanged(const QString& title) override { emit titleChanged(title); }
    void LinkHovered(const QString& url) override { emit linkHovered(url); }
    void UrlChanged() override { emit urlChanged(); }

signals:
    void loadingChanged(browser::CWebPageHost::ELoad state, const QUrl& url);
    void loadProgress(int percent);
    void titleChanged(const QString& title);
    void linkHovered(const QString& url);
    void urlChanged();

private:
    QPointer<CUIHtmlView> m_view;
    std::unique_ptr<browser::CWebPage> m_page;
    win::DWORD m_hostFlags;
    win::DWORD m_doubleClick = 0;
    bool m_showScriptErrors = false;
    bool m_generatedPending = false;
    QList<QUrl> m_vetoed;
};
