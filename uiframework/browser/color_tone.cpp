/*
 * Converts a colour to packed HLS bytes and back, and shades it between the two steps.
 * AdjustColorTone goes through RgbToHls, changes the lightness and saturation bytes and returns
 * through HlsToRgb, which asks HueToComponent for each channel. The sums run on fractions, but the
 * packed values are whole bytes, so a round trip can shift a colour slightly.
 */
#include "uiframework/browser/color_tone.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMax = 255.0;

// The hue is in turns. Red asks a third of a turn ahead and blue a third behind, so it lies
// between -1/3 and 4/3 and one wrap is enough.
double HueToComponent(double m1, double m2, double hue)
{
    if (hue < 0.0)
        hue += 1.0;
    if (hue > 1.0)
        hue -= 1.0;
    if (hue < 1.0 / 6.0)
        return m1 + (m2 - m1) * hue * 6.0;
    if (hue < 0.5)
        return m2;
    if (hue < 2.0 / 3.0)
        return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
    return m1;
}

int ToByte(double value)
{
    return std::clamp(int(std::lround(value * kMax)), 0, 255);
}

// With value 100, a change of 20 gives 100 + 155 * 20 / 100 = 131 and -20 gives 80. Keep changes
// within -100 to 100: MakeHls masks its arguments to eight bits and does not clamp them.
int Adjust(int value, int change)
{
    if (change > 0)
        return value + (255 - value) * change / 100;
    if (change < 0)
        return value * (100 + change) / 100;
    return value;
}

} // namespace

HLSCOLOR RgbToHls(COLORREF color)
{
    const double r = (color & 0xFF) / kMax;
    const double g = ((color >> 8) & 0xFF) / kMax;
    const double b = ((color >> 16) & 0xFF) / kMax;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2.0;
    // Greys leave here, before the divisions by delta.
    if (high == low)
        return MakeHls(0, int(lightness * kMax), 0);
    const double delta = high - low;
    const double saturation = lightness <= 0.5 ? delta / (high + low) : delta / (2.0 - high - low);
    double hue = 0.0;
    if (r == high)
        hue = (g - b) / delta;
    else if (g == high)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    // Sixths of a turn become turns. Red 255 with blue 128 gives about -0.084, wrapped to 0.916
    // and stored as 233.
    hue /= 6.0;
    if (hue < 0.0)
        hue += 1.0;
    return MakeHls(std::min(int(hue * kMax), 255), int(lightness * kMax), int(saturation * kMax));
}

COLORREF HlsToRgb(HLSCOLOR hls)
{
    const double hue = HlsHue(hls) / kMax;
    const double lightness = HlsLightness(hls) / kMax;
    const double saturation = HlsSaturation(hls) / kMax;
    if (saturation == 0.0) {
        const int grey = ToByte(lightness);
        return MakeColorRef(grey, grey, grey);
    }
    const double m2 =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2.0 * lightness - m2;
    return MakeColorRef(ToByte(HueToComponent(m1, m2, hue + 1.0 / 3.0)), ToByte(HueToComponent(m1, m2, hue)),
                        ToByte(HueToComponent(m1, m2, hue - 1.0 / 3.0)));
}

COLORREF AdjustColorTone(COLORREF color, int lightnessChange, int saturationChange)
{
    const HLSCOLOR hls = RgbToHls(color);
    return HlsToRgb(
        MakeHls(HlsHue(hls), Adjust(HlsLightness(hls), lightnessChange), Adjust(HlsSaturation(hls), saturationChange)));
}
