/*
 * Translates between window fonts, the drawer's font description and the QFont to draw with; a
 * nonzero pixel height wins over the point size.
 */
#include "uiframework/browser/html_font.h"

#include <cmath>

#include <QtGui/QFontInfo>
#include <QtGui/QPaintDevice>

namespace {

constexpr int kDefaultDpi = 90;

} // namespace

void CHTMLFont::SetFromWindowFont(const QFont& font, const QPaintDevice* device)
{
    m_faceName = font.family();
    if (font.pixelSize() > 0) {
        m_height = font.pixelSize();
    } else {
        const int dpi = device ? device->logicalDpiY() : kDefaultDpi;
        m_height = int(std::lround(font.pointSizeF() * dpi / 72.0));
    }
    m_bold = font.weight() == QFont::Bold;
    m_italic = font.italic();
    m_underline = font.underline();
    m_charSet = 0;
}

QFont CHTMLFont::CreateFont(const QPaintDevice* device) const
{
    QFont font(m_faceName);
    int pixels = std::abs(m_height);
    if (pixels == 0) {
        const int dpi = device ? device->logicalDpiY() : kDefaultDpi;
        // 10 points at 96 dots per inch are 13.33 pixels and give 13.
        pixels = int(dpi * m_pointSize / 72.0);
    }
    // Qt accepts only pixel sizes above zero, and a tiny point size can truncate to 0.
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(false);
    return font;
}

double CHTMLFont::SizeFactor(int htmlSize)
{
    static constexpr double kFactors[] = {0.625, 0.8, 1.0, 1.125, 1.5, 2.0, 3.0};
    // Goes on in proportion from 3.0 at size 7, so size 14 gives 6.0.
    if (htmlSize > 7)
        return htmlSize / 7.0 * 3.0;
    if (htmlSize < 1)
        return 1.0;
    return kFactors[htmlSize - 1];
}
