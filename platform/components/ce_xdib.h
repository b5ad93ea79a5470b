// A device-independent image with a palette: 8 bits a pixel, one palette index each. Generated backgrounds are
// built as indices into a palette of shades, so a second look (hover) is the same pixels under a blended palette.
// Rows are counted from the top. A fresh image has all indices 0 and a palette of 256 black entries.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

class QPainter;

class CCeXDib
{
public:
    static constexpr int kPaletteSize = 256;

    // Only a bit depth of 8 is made; false for any other, or an empty size.
    bool Create(int width, int height, int bitsPerPixel = 8);
    bool IsValid() const { return !m_image.isNull(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }

    // Every pixel to palette index `index`.
    void Clear(int index = 0);
    void SetPaletteIndex(int entry, const QColor& color);
    QColor GetPaletteColor(int entry) const;
    void SetPixelIndex(int x, int y, int index);
    int GetPixelIndex(int x, int y) const;
    void Copy(const CCeXDib& other) { m_image = other.m_image.copy(); }
    // Every palette entry moved `percent` (at most 100) of the way toward `color`.
    void BlendPalette(const QColor& color, int percent);
    void Draw(QPainter& painter, const QPoint& at) const;

    const QImage& GetImage() const { return m_image; }

private:
    QImage m_image;
};
