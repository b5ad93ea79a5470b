#include "uiframework/browser/browser_profile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOpenGLContext>

// Qt GUI's own, exported though only its private header declares them: the context every OpenGL context of the
// program shares with.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Stands for the browser's shared graphics context until the first page is made. With the sharing attribute set,
// the application object would make that context itself unless one is already set, and on an X display that loads
// the whole software renderer before the first window shows, for pages the person may never open.
QOpenGLContext* g_standIn = nullptr;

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
    qt_gl_set_global_share_context(context);
    delete g_standIn;
    g_standIn = nullptr;
}
