/*
 * CSplasherThread chooses the picture's source, loads it in InitInstance and owns the window that
 * shows it. The window refuses to close until Finish sets m_finishing, so the source must be set
 * before InitInstance, and Finish is the way to end the splash.
 */
#include "uiframework/controls/splasher_wnd.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include "uiframework/controls/en_bitmap.h"

CSplasherWnd::CSplasherWnd(const QPixmap& picture)
    : QSplashScreen(picture)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void CSplasherWnd::mousePressEvent(QMouseEvent* event)
{
    // Dragging moves the splash; a click does not close it.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    // The base class is left out on purpose, as QSplashScreen hides itself on a mouse press.
    event->accept();
}

void CSplasherWnd::closeEvent(QCloseEvent* event)
{
    if (m_finishing)
        QSplashScreen::closeEvent(event);
    else
        event->ignore();
}

CSplasherThread::CSplasherThread() = default;

CSplasherThread::~CSplasherThread() = default;

void CSplasherThread::SetBitmapResource(const QString& resourcePath)
{
    m_fromFile = false;
    m_resource = resourcePath;
}

void CSplasherThread::SetBitmapFile(const QString& path)
{
    m_fromFile = true;
    m_file = path;
}

bool CSplasherThread::InitInstance()
{
    // A file path wins even when a resource was set after it. If SetBitmapFile was the last call
    // and its path was empty, no resource is tried and nothing is shown.
    const QString path = m_fromFile || !m_file.isEmpty() ? m_file : m_resource;
    if (path.isEmpty())
        return false;
    const QPixmap picture = CEnBitmap::LoadPictureFileNatural(path, Qt::black);
    if (picture.isNull())
        return false;
    m_window = std::make_unique<CSplasherWnd>(picture);
    m_window->show();
    return true;
}

void CSplasherThread::Finish(QWidget* mainWindow)
{
    if (!m_window)
        return;
    // Both ways of closing below pass through closeEvent, which ignores them while this flag is
    // false.
    m_window->m_finishing = true;
    if (mainWindow)
        m_window->finish(mainWindow);
    else
        m_window->close();
}
