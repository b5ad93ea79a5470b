/*
 * Enter, Escape and a lost focus all lead to End, which reports once, hides the box and has it
 * deleted; typing leads to Widen.
 */
#include "uiframework/lists/in_place_edit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>

CInPlaceEdit::CInPlaceEdit(int item, int column, const QString& initialText, QWidget* parent, EndHandler onEnd)
    : QLineEdit(parent)
    , m_item(item)
    , m_column(column)
    , m_initialText(initialText)
    , m_growLimit(parent ? parent->width() : 0)
    , m_onEnd(std::move(onEnd))
{
    setFrame(true);
    setText(initialText);
    selectAll();
    // textEdited fires for the user's changes only, not for setText.
    connect(this, &QLineEdit::textEdited, this, [this] { Widen(); });
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_cancelled = true;
        End();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: End(); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu of the box itself does not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        End();
}

void CInPlaceEdit::Widen()
{
    // The box's frame and text margins come on top of the text itself.
    constexpr int kPadding = 8;
    const int needed = fontMetrics().horizontalAdvance(text()) + kTextSlack + kPadding;
    if (width() >= needed)
        return;
    // With the limit at 200 and the box at x = 150, the width stops at 50. The box never shrinks,
    // even when text is deleted.
    const int newWidth = std::min(needed, m_growLimit - x());
    if (newWidth > width())
        resize(newWidth, height());
}

void CInPlaceEdit::End()
{
    if (m_ended)
        return;
    // Set before the handler and hide(), since either can take the focus away and so enter End
    // again.
    m_ended = true;
    const QString value = text();
    // The pointer is to a local, so the handler must copy the text to keep it.
    if (m_onEnd)
        m_onEnd(m_item, m_column, m_cancelled ? nullptr : &value);
    hide();
    // End runs inside the box's own event handlers, so an immediate delete would pull the object
    // from under them.
    deleteLater();
}
