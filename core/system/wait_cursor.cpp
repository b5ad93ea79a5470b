/*
 * Pairs one override cursor pushed by the constructor with one pop in the destructor; m_shown
 * records whether the push happened.
 */
#include "core/system/wait_cursor.h"

#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

CWaitCursor::CWaitCursor()
    : CWaitCursor(true)
{
}

CWaitCursor::CWaitCursor(bool show)
{
    if (!show)
        return;
    // Null without an application object and also for a console program's plain QCoreApplication.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
}

CWaitCursor::~CWaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
