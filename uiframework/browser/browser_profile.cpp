#include "uiframework/browser/browser_profile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOpenGLContext>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>

#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/browser/ui_html_view_site.h"

// Qt GUI's own, exported though only its private header declares them: the context every OpenGL context of the
// program shares with.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Stands for the browser's shared graphics context until the first page is made. Linked into the program, the
// browser makes that context as the application object is made unless one is already set, and on an X display that
// loads the whole software renderer before the first window shows, for pages the person may never open.
QOpenGLContext* g_standIn = nullptr;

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
    if (!qt_gl_global_share_context()) {
        g_standIn = new QOpenGLContext;
        qt_gl_set_global_share_context(g_standIn);
    }
    for (const char* name : browser::kPrivateSchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
            QWebEngineUrlScheme scheme(name);
            // Not a local scheme, so links from web pages may reach them too (and be vetoed or refused).
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

void PrepareBrowserGraphics()
{
    if (!g_standIn || qt_gl_global_share_context() != g_standIn)
        return;
    // What the browser would have made at the start; a context made before the application object cannot be
    // created at all, so the stand-in is replaced, not created.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    delete g_standIn;
    g_standIn = nullptr;
}

QWebEngineProfile* GetBrowserProfile()
{
    PrepareBrowserGraphics();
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
