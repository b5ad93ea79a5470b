/*
 * Turns the list's font and colours into the HTML drawer's base font and passes the work on. Draw
 * goes through m_drawer, which LinkAt then asks for the link at a point; Measure uses the static
 * layout instead, so measuring between a drawing and a click leaves those links alone.
 */
#include "uiframework/lists/html_list_drawer.h"

#include <QtGui/QPainter>

namespace {

// Wide enough that a text measured without a width never wraps.
constexpr int kUnwrappedWidth = 1 << 20;

CHTMLFont BaseFont(const QFont& font, const QPaintDevice* device, const QColor& textColor)
{
    CHTMLFont base;
    base.SetFromWindowFont(font, device);
    // An invalid colour becomes 0, black; Measure passes one because it paints nothing.
    base.m_color = textColor.isValid() ? QColorToColorRef(textColor) : 0;
    return base;
}

} // namespace

void CHtmlListDrawer::Draw(QPainter& painter, const QString& html, const QRect& rect, const QFont& font,
                           const QColor& textColor, const QColor& linkColor)
{
    painter.save();
    // Intersecting keeps a clip the caller has already set; restore brings it back.
    painter.setClipRect(rect, Qt::IntersectClip);
    m_drawer->DrawHtml(painter, html, BaseFont(font, painter.device(), textColor), rect,
                       linkColor.isValid() ? QColorToColorRef(linkColor) : kAutomaticColor);
    painter.restore();
}

QSize CHtmlListDrawer::Measure(const QString& html, const QFont& font, int width)
{
    const QRect area(0, 0, width > 0 ? width : kUnwrappedWidth, kUnwrappedWidth);
    QRect bounds;
    for (const auto& atom : CHTMLDrawer::LayOut(nullptr, html, BaseFont(font, nullptr, {}), area, kHtmlAlignLeft))
        bounds = bounds.united(atom->m_rect);
    // QRect's right and bottom are the last pixels inside, hence + 1: an atom at x = 3, 10 wide,
    // ends at 12 and gives width 13. Nothing laid out gives an invalid size.
    return bounds.isEmpty() ? QSize() : QSize(bounds.right() + 1, bounds.bottom() + 1);
}

QString CHtmlListDrawer::LinkAt(const QPoint& point) const
{
    const CHTMLAtom* link = m_drawer->HitTestLink(point);
    return link ? link->m_link : QString();
}

void CHtmlListDrawer::Clear()
{
    m_drawer = std::make_unique<CHTMLDrawer>();
}
