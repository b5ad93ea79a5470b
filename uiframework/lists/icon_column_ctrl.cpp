/*
 * Paints one 16-pixel image over the window colour, ignoring the background it is given, and
 * washes it with the highlight when the row is selected.
 */
#include "uiframework/lists/icon_column_ctrl.h"

#include <QtGui/QPainter>

#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_ctrl.h"

namespace {
constexpr int kIconSize = 16;
}

bool CIconColumnCtrl::Draw(CUIODListCtrl* list, int, int, QPainter& painter, const QRect& cell, const QString&,
                           const QColor&, const QColor&, bool selected)
{
    if (m_image == -1)
        return false;
    const CListImageList* images = list ? list->GetSmallImageList() : nullptr;
    // With no list or no image list the answer is still true, though nothing was painted.
    if (!images)
        return true;
    painter.fillRect(cell, m_windowColor);
    // A cell 40 wide puts the image 12 pixels in; one narrower than 16 starts it at the left edge.
    const int x = cell.left() + std::max(0, (cell.width() - kIconSize) / 2);
    const QRect target(x, cell.top(), kIconSize, kIconSize);
    const QPixmap image = images->GetImage(m_image);
    if (!image.isNull())
        painter.drawPixmap(target, image);
    if (selected) {
        // ILD_BLEND50: half the image's pixels take the highlight colour.
        painter.save();
        painter.setClipRect(target);
        QColor wash = m_highlightColor;
        // 128 of 255 lets about half of the highlight through, over the whole square, including
        // the image's transparent parts.
        wash.setAlpha(128);
        painter.fillRect(target, wash);
        painter.restore();
    }
    return true;
}
