/*
 * Paints off-screen and copies the result to the target in one step when the buffer is destroyed,
 * and swaps a painter's pen, brush or font for the life of a scope object. The target painter must
 * outlive these objects, as they hold it by reference.
 */
#include "uiframework/controls/buffer_dc.h"

#include <QtGui/QPaintDevice>

namespace {

QRect BufferRect(QPainter& target, QRect rect)
{
    if (!rect.isEmpty())
        return rect;
    if (target.hasClipping())
        return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

} // namespace

// The pixmap is sized by the far corner, not by the rectangle: 30 x 5 at (10, 20) needs 40 x 25
// pixels.
CBufferDC::CBufferDC(QPainter& target, QRect rect)
    : m_target(target)
    , m_rect(BufferRect(target, rect))
    , m_buffer(std::max(1, m_rect.right() + 1), std::max(1, m_rect.bottom() + 1))
{
    // The buffer reaches from (0, 0) so that both painters use the same coordinates.
    m_buffer.fill(Qt::transparent);
    m_painter.begin(&m_buffer);
    m_painter.setClipRect(m_rect);
    m_painter.setFont(target.font());
}

CBufferDC::~CBufferDC()
{
    // The painter must end before its pixmap is drawn elsewhere.
    m_painter.end();
    if (!m_rect.isEmpty())
        m_target.drawPixmap(m_rect.topLeft(), m_buffer, m_rect);
}

CScopedPen::CScopedPen(QPainter& painter, const QColor& color)
    : m_painter(painter)
    , m_previous(painter.pen())
{
    painter.setPen(QPen(color, 1, Qt::SolidLine));
}

CScopedPen::~CScopedPen()
{
    m_painter.setPen(m_previous);
}

CScopedBrush::CScopedBrush(QPainter& painter, const QColor& color)
    : m_painter(painter)
    , m_previous(painter.brush())
{
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
}

CScopedBrush::~CScopedBrush()
{
    m_painter.setBrush(m_previous);
}

CScopedBoldFont::CScopedBoldFont(QPainter& painter, bool bold)
    : m_painter(painter)
    , m_previous(painter.font())
{
    // Any weight other than Bold counts as not bold and is left as it is.
    if ((m_previous.weight() == QFont::Bold) == bold)
        return;
    QFont font = m_previous;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    m_replaced = true;
}

CScopedBoldFont::~CScopedBoldFont()
{
    if (m_replaced)
        m_painter.setFont(m_previous);
}
