// The font description of the HTML text drawer: what a run of text is drawn in, as the drawer's tags change it.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include "core/records/color_ref.h"

class QPaintDevice;

class CHTMLFont
{
public:
    QString m_faceName = QStringLiteral("Times New Roman");
    double m_pointSize = 10.0;
    int m_height = 0; // in pixels; 0: from the point size
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    int m_charSet = 0;
    COLORREF m_color = 0;
    int m_htmlSize = 3; // 1 to 7 (larger allowed)

    // Face, height (fixed in pixels, whatever the HTML size says later), bold (exactly bold weight), italic and
    // underline of a window's font.
    void SetFromWindowFont(const QFont& font, const QPaintDevice* device);
    // The font to draw with: the height, or without one the point size at the device's vertical resolution (90
    // dots per inch without a device), truncated.
    QFont CreateFont(const QPaintDevice* device) const;

    // Scale of the point size for an HTML size: 1 0.625, 2 0.8, 3 1.0, 4 1.125, 5 1.5, 6 2.0, 7 3.0; above 7
    // size / 7 * 3.0; below 1 1.0.
    static double SizeFactor(int htmlSize);
};
