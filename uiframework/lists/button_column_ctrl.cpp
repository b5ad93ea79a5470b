/*
 * Paints a cell in layers, each over the last: background, box, tick when m_check is set, then
 * text. The answer is true on every path, so the list adds no painting of its own.
 */
#include "uiframework/lists/button_column_ctrl.h"

#include <QtGui/QPainter>

bool CButtonColumnCtrl::Draw(CUIODListCtrl*, int, int, QPainter& painter, const QRect& cell, const QString& text,
                             const QColor& background, const QColor& textColor, bool)
{
    const int l = cell.left();
    const int t = cell.top();
    painter.fillRect(cell, background);

    // The box: window colour inside a sunken edge (dark on the top and left, light on the bottom and right).
    const QRect box(l + 1, t, kBoxSize - 1, kBoxSize);
    // The fill covers 14 by 14 pixels from l, while the edge lines start at l + 1, so the leftmost
    // pixel column stays window colour.
    painter.fillRect(QRect(l, t, kBoxSize, kBoxSize), m_windowColor);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // Drawn after the dark lines, so the light ones take the two corners they share.
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());

    if (m_check) {
        // Seven vertical strokes of three pixels each.
        static constexpr int kStrokes[7][2] = {{10, 3}, {9, 4}, {8, 5}, {7, 6}, {6, 7}, {5, 6}, {4, 5}};
        painter.setPen(Qt::black);
        // Both ends of a line are painted, so + 2 gives three pixels. From right to left the tops
        // fall from 3 to 7 at x = 6, the tick's lowest point, then rise to 5.
        for (const auto& s : kStrokes)
            painter.drawLine(l + s[0], t + s[1], l + s[0], t + s[1] + 2);
    }

    if (!text.isEmpty()) {
        painter.setPen(textColor);
        painter.drawText(QRect(l + kTextIndent, cell.top(), cell.width() - kTextIndent, cell.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    return true;
}
