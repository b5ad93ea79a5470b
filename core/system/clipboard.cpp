/*
 * Reads and sets the system clipboard's plain text, but reaches for the clipboard only after
 * checking that the running application object is a GUI one.
 */
#include "core/system/clipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

QString CClipboard::GetText()
{
    // The cast gives null both before an application exists and for one without a GUI, where
    // QGuiApplication::clipboard() must not be asked.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                          : nullptr;
    if (!clipboard)
        return {};
    return clipboard->text().left(kMaxTextLength);
}

bool CClipboard::SetText(const QString& text)
{
    if (text.isEmpty())
        return false;
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                          : nullptr;
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
