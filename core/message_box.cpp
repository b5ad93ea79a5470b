/*
 * Shows a one-button message box from whichever thread asks. A request goes to the sink if one is
 * set, to the log if there is no QApplication, and otherwise to a box on the UI thread, with a
 * worker blocked until it is closed.
 */
#include "core/message_box.h"

#include <mutex>

#include <QtCore/QThread>
#include <QtCore/QtDebug>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace {

constexpr int kIdOk = 1;

std::mutex g_sinkLock;
MessageBoxSink g_sink;

QMessageBox::Icon ToQtIcon(EMessageBoxIcon icon)
{
    switch (icon) {
    case EMessageBoxIcon::Information:
        return QMessageBox::Information;
    case EMessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case EMessageBoxIcon::Error:
        return QMessageBox::Critical;
    case EMessageBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int ShowOnThisThread(const QString& text, EMessageBoxIcon icon)
{
    QMessageBox box(ToQtIcon(icon), QString(), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return kIdOk;
}

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    std::swap(g_sink, sink);
    return sink;
}

int ShowTopMostMessageBox(const QString& text, EMessageBoxIcon icon)
{
    // The sink is copied so that it runs without the lock; a sink that set another sink or asked
    // for a box itself would otherwise deadlock.
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        return sink(text, icon);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qWarning().noquote() << text;
        return kIdOk;
    }
    if (QThread::currentThread() == app->thread())
        return ShowOnThisThread(text, icon);
    // Widgets live on the UI thread only; the asking worker waits for the answer.
    int result = kIdOk;
    // Capturing by reference works because this call blocks. The UI thread must keep handling
    // events: if it waited for this worker, neither would go on.
    QMetaObject::invokeMethod(
        app, [&] { result = ShowOnThisThread(text, icon); }, Qt::BlockingQueuedConnection);
    return result;
}
