/*
 * Converts between stored colour numbers and QColor, with the automatic value and an invalid
 * QColor standing for each other.
 */
#include "core/records/color_ref.h"

QColor ColorRefToQColor(COLORREF color)
{
    if (color == kAutomaticColor)
        return {};
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

COLORREF QColorToColorRef(const QColor& color)
{
    if (!color.isValid())
        return kAutomaticColor;
    // Alpha is lost, as only red, green and blue are packed.
    const QColor rgb = color.toRgb();
    return MakeColorRef(rgb.red(), rgb.green(), rgb.blue());
}
