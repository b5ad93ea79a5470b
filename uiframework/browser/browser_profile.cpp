#include "uiframework/browser/browser_profile.h"

#include <QtCore/QCoreApplication>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>

#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/ui_html_view_site.h"

namespace {

// Views veto private links before they load; whatever gets this far is answered here and goes nowhere.
class CPrivateSchemeRefusal : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::UrlNotFound); }
};

} // namespace

void RegisterBrowserSchemes()
{
    // The browser's pages share one graphics context with the application's windows; Qt wants this before the
    // application object. Offscreen and without a GPU the pages are drawn in software and need no flag.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    for (const char* name : browser::kPrivateSchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
            QWebEngineUrlScheme scheme(name);
            // Not a local scheme, so links from web pages may reach them too (and be vetoed or refused).
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

QWebEngineProfile* GetBrowserProfile()
{
    static QWebEngineProfile* profile = [] {
        // No storage name: an off-the-record profile, so no view writes cookies or a cache into the user's folders.
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        auto* refusal = new CPrivateSchemeRefusal(made);
        for (const char* name : browser::kPrivateSchemes)
            made->installUrlSchemeHandler(name, refusal);
        // A download nobody accepts is cancelled by the engine; the view of the page decides.
        QObject::connect(made, &QWebEngineProfile::downloadRequested, made, [](QWebEngineDownloadRequest* download) {
            auto* site = qobject_cast<CUIHtmlViewSite*>(download->page());
            if (site && site->GetView())
                site->GetView()->HandleDownload(download);
        });
        return made;
    }();
    return profile;
}
