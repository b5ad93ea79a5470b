// Colour tones in the HLS model, for owner-drawn menus that shade the system's colours (lighter, darker, more or
// less saturated). Colours are COLORREF values; HLS values are packed: hue in bits 0-7 (0-255 for 0-360 degrees),
// lightness in bits 8-15, saturation in bits 16-23 (both 0-255).
#pragma once

#include <cstdint>

#include "core/records/color_ref.h"

using HLSCOLOR = std::uint32_t;

constexpr int HlsHue(HLSCOLOR hls)
{
    return int(hls & 0xFF);
}
constexpr int HlsLightness(HLSCOLOR hls)
{
    return int((hls >> 8) & 0xFF);
}
constexpr int HlsSaturation(HLSCOLOR hls)
{
    return int((hls >> 16) & 0xFF);
}
constexpr HLSCOLOR MakeHls(int hue, int lightness, int saturation)
{
    return HLSCOLOR((hue & 0xFF) | ((lightness & 0xFF) << 8) | ((saturation & 0xFF) << 16));
}

// Equal components give hue and saturation 0; saturation 0 gives the grey of the lightness.
HLSCOLOR RgbToHls(COLORREF color);
COLORREF HlsToRgb(HLSCOLOR hls);

// A positive change moves lightness (saturation) towards 255 by that per cent of the distance, a negative one
// scales it by (100 + change) per cent; the hue stays. Integer arithmetic, quotients truncated.
COLORREF AdjustColorTone(COLORREF color, int lightnessChange, int saturationChange);
