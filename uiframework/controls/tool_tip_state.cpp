/*
 * Answers an owner's tooltip request: HandleEvent passes the position to Show, which wraps the
 * text and gives it to QToolTip as HTML. Nothing shows unless the tip is active and has a text.
 */
#include "uiframework/controls/tool_tip_state.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QTextLayout>
#include <QtWidgets/QToolTip>

QStringList CToolTipState::WrapLines(const QString& text, const QFont& font, int maxWidth)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // Kept as an empty line, so that blank lines in the text survive the wrapping.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // A wrapped line still holds the blanks at which it was broken.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

void CToolTipState::SetText(const QString& text, bool activate)
{
    // The activation is ignored together with a null text. An empty text that is not null is
    // stored and leaves the tip with nothing to show.
    if (text.isNull())
        return;
    m_text = text;
    m_active = activate;
}

void CToolTipState::Activate(bool activate)
{
    if (!m_text.isEmpty())
        m_active = activate;
}

bool CToolTipState::Show(QWidget* owner, const QPoint& globalPos) const
{
    if (!m_active || m_text.isEmpty())
        return false;
    QStringList lines = WrapLines(m_text, QToolTip::font());
    // Escaped after wrapping, so the width is measured on the visible '<' and not on "&lt;".
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    const QString html = QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.join(QStringLiteral("<br>")));
    QToolTip::showText(globalPos, html, owner);
    return true;
}

bool CToolTipState::HandleEvent(QWidget* owner, QEvent* event) const
{
    if (event->type() != QEvent::ToolTip)
        return false;
    // An ignored help event lets Qt offer the request to the parent widget.
    if (!Show(owner, static_cast<QHelpEvent*>(event)->globalPos()))
        event->ignore();
    return true;
}
