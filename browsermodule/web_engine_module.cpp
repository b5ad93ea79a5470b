// The browser module: Qt WebEngine behind the program's page interface (uiframework/browser/web_engine.h), and its
// entry point, the one symbol the program looks up in it. It links nothing of the program.
//
// One off-the-record profile serves every page: it keeps nothing on disk, and it answers every request for a
// private scheme with a failure itself, so such a link never reaches the network or another program even when no
// page's host turned it into a command.
#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtQuick/QQuickWindow>
#include <QtWebEngineCore/QWebEngineContextMenuRequest>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QMenu>

#include "uiframework/browser/web_engine.h"

namespace browser {

namespace {

CWebEngineSetup g_setup;

class CPrivateSchemeRefusal : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::UrlNotFound); }
};

// The page of a new window nobody took: it learns where the window was to go and hands the address on, as the
// browser control opened a window of its own. Nothing of it is shown.
class CNewWindowPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            if (g_setup.openExternally)
                g_setup.openExternally(url);
            deleteLater();
        }
        return false;
    }

private:
    bool m_done = false;
};

class CEnginePage : public QWebEnginePage
{
public:
    CEnginePage(CWebPageHost* host, QWebEngineProfile* profile)
        : QWebEnginePage(profile)
        , m_host(host)
    {
    }

    CWebPageHost* Host() const { return m_host; }
    void Detach() { m_host = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !m_host || m_host->AcceptNavigation(url, isMainFrame);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override
    {
        if (level == ErrorMessageLevel && m_host)
            m_host->ConsoleError(message, lineNumber, sourceId);
    }

    QWebEnginePage* createWindow(WebWindowType) override;

    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override
    {
        if (!m_host || !m_host->Alert(message))
            QWebEnginePage::javaScriptAlert(securityOrigin, message);
    }

private:
    CWebPageHost* m_host;
};

// Where the pages' loads go: held back, for a moment, while the engine is being made to read a new proxy.
class CLoadGate
{
public:
    virtual ~CLoadGate() = default;
    virtual void Load(QWebEnginePage* page, const QUrl& url) = 0;
};

class CEnginePageWindow final : public CWebPage
{
public:
    CEnginePageWindow(CWebPageHost* host, QWebEngineProfile* profile, QWidget* parent, const CWebPageOptions& options,
                      CLoadGate* gate)
        : m_page(new CEnginePage(host, profile))
        , m_view(new QWebEngineView(parent))
        , m_gate(gate)
    {
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::AutoLoadImages, options.loadImages);
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options.runScripts);
        if (!options.documentScript.isEmpty()) {
            QWebEngineScript script;
            script.setName(QStringLiteral("kv-document-script"));
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setRunsOnSubFrames(true);
            script.setSourceCode(options.documentScript);
            m_page->scripts().insert(script);
        }
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_view, &QWidget::customContextMenuRequested, m_page, [this](const QPoint& pos) {
            if (m_view && m_view->lastContextMenuRequest() && m_page->Host())
                m_page->Host()->ContextMenu(m_view->mapToGlobal(pos));
        });
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [this](const QWebEngineLoadingInfo& info) {
            if (!m_page->Host())
                return;
            const auto state = info.status() == QWebEngineLoadingInfo::LoadStartedStatus ? CWebPageHost::ELoad::Started
                : info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? CWebPageHost::ELoad::Succeeded
                                                                              : CWebPageHost::ELoad::Failed;
            m_page->Host()->LoadingChanged(state, info.url());
        });
        QObject::connect(m_page, &QWebEnginePage::loadProgress, m_page, [this](int progress) {
            if (m_page->Host())
                m_page->Host()->LoadProgress(progress);
        });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, m_page, [this](const QString& title) {
            if (m_page->Host())
                m_page->Host()->TitleChanged(title);
        });
        QObject::connect(m_page, &QWebEnginePage::linkHovered, m_page, [this](const QString& url) {
            if (m_page->Host())
                m_page->Host()->LinkHovered(url);
        });
        QObject::connect(m_page, &QWebEnginePage::urlChanged, m_page, [this] {
            if (m_page->Host())
                m_page->Host()->UrlChanged();
        });
    }

    ~CEnginePageWindow() override
    {
        // The page goes before the window that shows it and the profile it belongs to; the window is its parent's.
        m_page->Detach();
        if (m_view)
            m_view->setPage(nullptr);
        delete m_page;
    }

    CEnginePage* Page() const { return m_page; }

    QWidget* Window() const override { return m_view; }
    void Load(const QUrl& url) override { m_gate->Load(m_page, url); }
    void SetHtml(const QString& html, const QUrl& base) override { m_page->setHtml(html, base); }
    QString Title() const override { return m_page->title(); }
    QUrl Url() const override { return m_page->url(); }

    void RunScript(const QString& script, bool ownWorld, std::function<void(const QVariant&)> done) override
    {
        const quint32 world = ownWorld ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
        if (done)
            m_page->runJavaScript(script, world, [done](const QVariant& value) { done(value); });
        else
            m_page->runJavaScript(script, world);
    }

    void Trigger(EAction action) override
    {
        switch (action) {
        case EAction::Back: m_page->triggerAction(QWebEnginePage::Back); break;
        case EAction::Forward: m_page->triggerAction(QWebEnginePage::Forward); break;
        case EAction::Reload: m_page->triggerAction(QWebEnginePage::Reload); break;
        case EAction::Stop: m_page->triggerAction(QWebEnginePage::Stop); break;
        }
    }

    bool CanGoBack() const override { return m_page->history()->canGoBack(); }
    bool CanGoForward() const override { return m_page->history()->canGoForward(); }

    QList<CHistoryEntry> History(bool back, int count) const override
    {
        QList<CHistoryEntry> entries;
        for (const QWebEngineHistoryItem& item : Items(back, count))
            entries.append({item.title(), item.url()});
        return entries;
    }

    void GoToHistory(bool back, int count, int index) override
    {
        const QList<QWebEngineHistoryItem> items = Items(back, count);
        if (index >= 0 && index < items.size())
            m_page->history()->goToItem(items.at(index));
    }

    double ZoomFactor() const override { return m_page->zoomFactor(); }
    void SetZoomFactor(double factor) override { m_page->setZoomFactor(factor); }
    void PrintToPdf(const QString& path) override { m_page->printToPdf(path); }
    void SaveComplete(const QString& path) override
    {
        m_page->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
    }
    void FindText(const QString& text) override { m_page->findText(text); }
    void ToHtml(std::function<void(const QString&)> done) const override
    {
        m_page->toHtml([done](const QString& html) { done(html); });
    }

    bool LastContextRequest(CContextRequest& request) const override
    {
        const QWebEngineContextMenuRequest* last = m_view ? m_view->lastContextMenuRequest() : nullptr;
        if (!last)
            return false;
        request.position = last->position();
        request.linkUrl = last->linkUrl();
        request.image = last->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage;
        request.selectedText = last->selectedText();
        return true;
    }

    void ShowStandardContextMenu(const QPoint& screen) override
    {
        if (!m_view)
            return;
        QMenu* standard = m_view->createStandardContextMenu();
        standard->setAttribute(Qt::WA_DeleteOnClose);
        standard->popup(screen);
    }

private:
    QList<QWebEngineHistoryItem> Items(bool back, int count) const
    {
        QWebEngineHistory* history = m_page->history();
        return back ? history->backItems(count) : history->forwardItems(count);
    }

    CEnginePage* m_page;
    QPointer<QWebEngineView> m_view;
    CLoadGate* m_gate;
};

QWebEnginePage* CEnginePage::createWindow(WebWindowType)
{
    if (!m_host)
        return nullptr;
    bool cancel = false;
    CWebPage* target = m_host->NewWindow(cancel);
    if (cancel)
        return nullptr;
    // Every page the program has is one of this module's.
    if (target)
        return static_cast<CEnginePageWindow*>(target)->Page();
    return new CNewWindowPage(profile(), this);
}

class CEngine final : public CWebEngine, public CLoadGate
{
public:
    CEngine()
    {
        // No storage name: an off-the-record profile, so no page writes cookies or a cache into the user's folders.
        m_profile = new QWebEngineProfile(QCoreApplication::instance());
        auto* refusal = new CPrivateSchemeRefusal(m_profile);
        for (const QByteArray& name : g_setup.privateSchemes)
            m_profile->installUrlSchemeHandler(name, refusal);
        // A download nobody accepts is cancelled by the engine; the host of the page decides.
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                         [](QWebEngineDownloadRequest* download) {
                             if (download->isSavePageDownload()) {
                                 download->accept();
                                 return;
                             }
                             auto* page = dynamic_cast<CEnginePage*>(download->page());
                             if (!page || !page->Host())
                                 return;
                             QPointer<QWebEngineDownloadRequest> request(download);
                             const QString folder = page->Host()->DownloadFolder();
                             if (!request)
                                 return;
                             if (folder.isNull()) {
                                 request->cancel();
                                 return;
                             }
                             request->setDownloadDirectory(folder);
                             request->accept();
                         });
    }

    CWebPage* NewPage(CWebPageHost* host, QWidget* parent, const CWebPageOptions& options) override
    {
        return new CEnginePageWindow(host, m_profile, parent, options, this);
    }

    void Load(QWebEnginePage* page, const QUrl& url) override
    {
        // A page that asked while the engine learns a new proxy loads once it has: a request sent meanwhile could
        // still go the old way (directly, or through the proxy the person just left).
        if (m_priming == 0 || url.isLocalFile() || url.scheme() == QLatin1String("data") ||
            url.scheme() == QLatin1String("about")) {
            page->load(url);
            return;
        }
        m_held.emplace_back(page, url);
    }

    void ProxyChanged() override
    {
        const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
        if (proxy == m_primedFor)
            return;
        m_primedFor = proxy;
        // The engine's network stack asks for the proxy again only when a request is made, and sends that request
        // the way it knew. One request of our own, to a listener on loopback (which no proxy rule sends through a
        // proxy), makes it ask; the pages' loads from the network wait until that request is answered, so the
        // person's next page already goes through the new proxy.
        if (!m_primeListener) {
            m_primeListener = new QTcpServer(m_profile);
            m_primeListener->setProxy(QNetworkProxy::NoProxy);
            QObject::connect(m_primeListener, &QTcpServer::newConnection, m_primeListener, [this] {
                while (QTcpSocket* socket = m_primeListener->nextPendingConnection()) {
                    socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
            m_primeListener->listen(QHostAddress::LocalHost, 0);
        }
        if (!m_primeListener->isListening())
            return;
        // Gone once it has its answer: no page may outlive the profile.
        auto* page = new QWebEnginePage(m_profile);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        ++m_priming;
        auto done = std::make_shared<bool>(false);
        const auto primed = [this, page, done] {
            if (std::exchange(*done, true))
                return;
            page->deleteLater();
            if (--m_priming == 0)
                ReleaseHeldLoads();
        };
        QObject::connect(page, &QWebEnginePage::loadFinished, page, primed);
        // Never held for long, should the engine not answer.
        QTimer::singleShot(kPrimeWaitMs, page, primed);
        page->load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_primeListener->serverPort())));
    }

private:
    static constexpr int kPrimeWaitMs = 5000;

    void ReleaseHeldLoads()
    {
        for (auto& [page, url] : std::exchange(m_held, {}))
            if (page)
                page->load(url);
    }

    QWebEngineProfile* m_profile = nullptr;
    // The proxy the engine was last made to read (the one of its start at first), and the listener that makes it.
    QNetworkProxy m_primedFor = QNetworkProxy::applicationProxy();
    QTcpServer* m_primeListener = nullptr;
    // Requests made to have the engine read a new proxy that are not answered yet, and the loads held meanwhile.
    int m_priming = 0;
    std::vector<std::pair<QPointer<QWebEnginePage>, QUrl>> m_held;
};

void RegisterSchemes()
{
    // Before the engine's first object; not local schemes, so links from web pages may reach them too (and be
    // vetoed or refused).
    for (const QByteArray& name : g_setup.privateSchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
            QWebEngineUrlScheme scheme(name);
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

} // namespace

} // namespace browser

extern "C" __attribute__((visibility("default"))) browser::CWebEngine*
kv_web_engine(int version, const browser::CWebEngineSetup* setup)
{
    if (version != browser::kWebEngineVersion || !setup || !QCoreApplication::instance())
        return nullptr;
    static browser::CEngine* engine = [setup] {
        browser::g_setup = *setup;
        // Before the first view: the scene graph's way is fixed with the first window that uses it.
        if (setup->softwareScene)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        browser::RegisterSchemes();
        return new browser::CEngine;
    }();
    return engine;
}
