/*
 * Filters the key presses of one attached line edit, running the clipboard keys on it directly and
 * storing and announcing its text on Enter; returning true ends the event there, so the edit does
 * not handle the key a second time.
 */
#include "uiframework/shell/combo_edit_ex.h"

#include <QtGui/QKeyEvent>

CComboEditEx::CComboEditEx(QObject* parent)
    : QObject(parent)
{
}

bool CComboEditEx::Attach(QLineEdit* edit)
{
    if (!edit || m_edit)
        return false;
    m_edit = edit;
    edit->installEventFilter(this);
    return true;
}

bool CComboEditEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Drops bits such as KeypadModifier, so Shift+Insert from the keypad still equals
    // ShiftModifier.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shift = mods == Qt::ShiftModifier;
    const bool control = mods == Qt::ControlModifier;
    if ((shift && key->key() == Qt::Key_Insert) || (control && key->key() == Qt::Key_V)) {
        m_edit->paste();
        return true;
    }
    if ((control && key->key() == Qt::Key_Insert) || (control && key->key() == Qt::Key_C)) {
        m_edit->copy();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_entered = m_edit->text();
        emit textEntered(m_entered);
        return true;
    }
    return false;
}
