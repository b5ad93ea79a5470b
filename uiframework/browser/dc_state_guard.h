// Selects a stock pen, brush or font and a text colour into a painter for a piece of drawing, and puts the
// painter's previous state back when it ends (or at Restore). The stock objects are numbered as the drawing code
// that uses them numbers them: 0-5 brushes (white, light grey, grey, dark grey, black, none), 6-8 pens (white,
// black, none), 10-17 fonts (10, 11 and 16 fixed-pitch, the others the application's font).
#pragma once

#include "core/records/color_ref.h"

class QPainter;

class CDCStateGuard
{
public:
    // A colour of kAutomaticColor leaves the text colour as it is.
    CDCStateGuard(QPainter& painter, int stockObject, COLORREF textColor = kAutomaticColor);
    ~CDCStateGuard();

    CDCStateGuard(const CDCStateGuard&) = delete;
    CDCStateGuard& operator=(const CDCStateGuard&) = delete;

    void SelectStockObject(int stockObject);
    void SetTextColor(COLORREF color);
    // Puts everything back; the guard does nothing afterwards.
    void Restore();

private:
    QPainter* m_painter;
};
