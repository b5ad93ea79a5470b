/*
 * Keeps one QTextDocument for both drawing and measuring; Draw and Measure lay it out afresh
 * through Layout. Draw also records its rectangle, so LinkAt can answer from the layout last
 * painted, until Measure or Clear makes that layout stale.
 */
#include "uiframework/lists/rich_text_html_drawer.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>

void CRichTextHtmlDrawer::Layout(const QString& html, const QFont& font, int width, const QColor& linkColor)
{
    const QColor link = linkColor.isValid() ? linkColor : QColor(Qt::blue);
    m_document.setDefaultFont(font);
    // The style sheet affects only HTML set after it, so it must come before setHtml or links keep
    // their former colour.
    m_document.setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(link.name()));
    m_document.setDocumentMargin(0);
    m_document.setHtml(html);
    m_document.setTextWidth(width > 0 ? width : -1);
}

void CRichTextHtmlDrawer::Draw(QPainter& painter, const QString& html, const QRect& rect, const QFont& font,
                               const QColor& textColor, const QColor& linkColor)
{
    Layout(html, font, rect.width(), linkColor);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, textColor);
    // The painter is moved to the rectangle's corner first, so the clip starts at 0,0 in document
    // coordinates.
    context.clip = QRectF(0, 0, rect.width(), rect.height());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(context.clip);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
    m_lastRect = rect;
    m_drawn = true;
}

QSize CRichTextHtmlDrawer::Measure(const QString& html, const QFont& font, int width)
{
    Layout(html, font, width, {});
    // The shared document now holds the measured text, so links answer nothing until the next
    // Draw.
    m_drawn = false;
    return m_document.size().toSize();
}

QString CRichTextHtmlDrawer::LinkAt(const QPoint& point) const
{
    if (!m_drawn || !m_lastRect.contains(point))
        return {};
    return m_document.documentLayout()->anchorAt(QPointF(point - m_lastRect.topLeft()));
}

void CRichTextHtmlDrawer::Clear()
{
    m_document.clear();
    m_drawn = false;
    m_lastRect = {};
}
