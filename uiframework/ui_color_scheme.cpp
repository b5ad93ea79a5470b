/*
 * Paints list items in two steps that share one set of colours: the highlight frame first, then
 * the text over it. Both restore the painter's state when done.
 */
#include "uiframework/ui_color_scheme.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include "uiframework/ui_visual_settings.h"

// The two colours are copied here, so later changes to the visual settings do not reach an
// existing scheme.
CUIColorScheme::CUIColorScheme()
    : m_background(GetUIVisualSettings().m_windowColor)
    , m_text(GetUIVisualSettings().m_windowTextColor)
{
}

void CUIColorScheme::DrawHighlight(QPainter& painter, const QWidget* window, const QRect& rect) const
{
    const bool focused = !window || window->hasFocus();
    painter.save();
    painter.fillRect(rect, m_background);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(focused ? m_focusedFrame : m_unfocusedFrame);
    painter.setBrush(m_background);
    // A one-pixel pen draws an outline one pixel larger than its rectangle, hence the -1. For a
    // 100x20 item the outer frame covers 100x20, the inner one 98x18 and the gradient 96x16.
    painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2.5, 2.5);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    painter.setPen(focused ? m_focusedInnerFrame : m_unfocusedInnerFrame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner.adjusted(0, 0, -1, -1), 1, 1);
    const QRect fill = inner.adjusted(1, 1, -1, -1);
    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
    gradient.setColorAt(0, focused ? m_focusedGradientTop : m_unfocusedGradientTop);
    gradient.setColorAt(1, focused ? m_focusedGradientBottom : m_unfocusedGradientBottom);
    painter.fillRect(fill, gradient);
    painter.restore();
}

void CUIColorScheme::DrawItemText(QPainter& painter, const QString& text, const QRect& rect, const QBrush* brush,
                                  bool transparent) const
{
    painter.save();
    // Over a highlight, pass transparent as true, or this fill erases it.
    if (!transparent)
        painter.fillRect(rect, m_background);
    if (brush)
        painter.setBrush(*brush);
    painter.setPen(m_text);
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}
