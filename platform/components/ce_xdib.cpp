/*
 * Keeps a picture as palette indices in an Indexed8 QImage, so that colours change by rewriting
 * the palette and the pixels stay untouched. Create must succeed first: until then the image is
 * null, writes and drawing do nothing, and reads give an invalid colour or index 0.
 */
#include "platform/components/ce_xdib.h"

#include <algorithm>

#include <QtGui/QPainter>

bool CCeXDib::Create(int width, int height, int bitsPerPixel)
{
    // A refused request leaves an earlier image as it was.
    if (bitsPerPixel != 8 || width <= 0 || height <= 0)
        return false;
    m_image = QImage(width, height, QImage::Format_Indexed8);
    m_image.setColorTable(QList<QRgb>(kPaletteSize, qRgb(0, 0, 0)));
    m_image.fill(0);
    return !m_image.isNull();
}

void CCeXDib::Clear(int index)
{
    if (IsValid())
        m_image.fill(uint(std::clamp(index, 0, kPaletteSize - 1)));
}

void CCeXDib::SetPaletteIndex(int entry, const QColor& color)
{
    if (IsValid() && entry >= 0 && entry < kPaletteSize)
        m_image.setColor(entry, color.rgb());
}

QColor CCeXDib::GetPaletteColor(int entry) const
{
    if (!IsValid() || entry < 0 || entry >= kPaletteSize)
        return {};
    return QColor(m_image.color(entry));
}

void CCeXDib::SetPixelIndex(int x, int y, int index)
{
    // A position outside the image is ignored, but an index outside the palette is pulled to 0 or
    // 255.
    if (IsValid() && m_image.valid(x, y))
        m_image.setPixel(x, y, uint(std::clamp(index, 0, kPaletteSize - 1)));
}

int CCeXDib::GetPixelIndex(int x, int y) const
{
    return IsValid() && m_image.valid(x, y) ? m_image.pixelIndex(x, y) : 0;
}

void CCeXDib::BlendPalette(const QColor& color, int percent)
{
    if (!IsValid())
        return;
    percent = std::clamp(percent, 0, 100);
    // Whole-number mix: 25 percent from 100 toward 200 gives (200 * 25 + 100 * 75) / 100 = 125.
    // Repeated blends add up, since each starts from the current palette.
    const auto blend = [percent](int to, int from) { return (to * percent + from * (100 - percent)) / 100; };
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        const QRgb old = m_image.color(entry);
        m_image.setColor(entry, qRgb(blend(color.red(), qRed(old)), blend(color.green(), qGreen(old)),
                                     blend(color.blue(), qBlue(old))));
    }
}

void CCeXDib::Draw(QPainter& painter, const QPoint& at) const
{
    if (IsValid())
        painter.drawImage(at, m_image);
}
