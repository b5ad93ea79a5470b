// Colours as the program's files store them: Windows COLORREF numbers, red in the low byte, then green, then blue.
// They are turned into QColor where they are drawn, and back where they are stored.
#pragma once

#include <cstdint>

#include <QtGui/QColor>

using COLORREF = std::uint32_t;

// The stored value that means "no explicit colour": an invalid QColor.
inline constexpr COLORREF kAutomaticColor = 0xFF000000u;

constexpr COLORREF MakeColorRef(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

QColor ColorRefToQColor(COLORREF color);
COLORREF QColorToColorRef(const QColor& color);
