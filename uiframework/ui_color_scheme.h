// The selection look of the framework's lists: a rounded frame with a vertical gradient, in blue while the
// window has the focus and in grey while it has not.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QColor>

class QBrush;
class QPainter;
class QWidget;

class CUIColorScheme
{
public:
    CUIColorScheme();

    // `window` null counts as focused.
    void DrawHighlight(QPainter& painter, const QWidget* window, const QRect& rect) const;
    void DrawItemText(QPainter& painter, const QString& text, const QRect& rect, const QBrush* brush,
                      bool transparent) const;

    QColor m_background;
    QColor m_text;
    QColor m_focusedFrame{170, 200, 245};
    QColor m_focusedInnerFrame{230, 250, 250};
    QColor m_focusedGradientTop{210, 240, 250};
    QColor m_focusedGradientBottom{185, 215, 250};
    QColor m_unfocusedGradientTop{250, 250, 250};
    QColor m_unfocusedGradientBottom{235, 235, 235};
    QColor m_unfocusedFrame{220, 220, 220};
    QColor m_unfocusedInnerFrame{245, 245, 245};
};
