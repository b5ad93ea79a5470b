#include "uiframework/browser/browser_profile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

// Qt GUI's own, exported though only its private header declares them: the context every OpenGL context of the
// program shares with.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Stands for the browser's shared graphics context until the first page is made. With the sharing attribute set,
// the application object would make that context itself unless one is already set, and on an X display that loads
// the whole software renderer before the first window shows, for pages the person may never open.
QOpenGLContext* g_standIn = nullptr;
bool g_inSoftware = false;

// The renderer's own name, read once with the context current on a small surface of its own.
bool DrawsInSoftware(QOpenGLContext& context)
{
    if (!context.isValid())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("swrast") ||
        renderer.contains("software rasterizer");
}

} // namespace

void ReserveBrowserGraphics()
{
    // Offscreen and without a GPU the pages are drawn in software and need no flag, but it costs nothing.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qt_gl_global_share_context()) {
        g_standIn = new QOpenGLContext;
        qt_gl_set_global_share_context(g_standIn);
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
    g_inSoftware = DrawsInSoftware(*context);
    qt_gl_set_global_share_context(context);
    delete g_standIn;
    g_standIn = nullptr;
}

bool BrowserGraphicsInSoftware()
{
    return g_inSoftware;
}
