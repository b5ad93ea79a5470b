/*
 * Checks the arithmetic that makes colours lighter or darker through packed hue, lightness and
 * saturation, and a guard that puts a painter's pen and brush back. The colour functions work on
 * plain values, so known colours go in and the results are compared, with a tolerance where whole
 * steps lose precision. The guard is tried on a painter over a small image.
 */
#include <cstdlib>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "uiframework/browser/color_tone.h"
#include "uiframework/browser/dc_state_guard.h"

namespace {

const COLORREF kColors[] = {MakeColorRef(255, 0, 0),     MakeColorRef(12, 200, 90),   MakeColorRef(240, 240, 240),
                            MakeColorRef(128, 128, 128), MakeColorRef(212, 208, 200), MakeColorRef(10, 36, 106),
                            MakeColorRef(0, 0, 0),       MakeColorRef(255, 255, 255)};

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each byte is compared by itself, after a cast to int, because an unsigned difference below
    // zero would wrap.
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

TEST(ColorTone, NoChangeKeepsTheColourAndFullChangesReachWhiteAndBlack)
{
    for (const COLORREF color : kColors) {
        SCOPED_TRACE(color);
        // Hue in 256 steps, truncated, is 1.4 degrees: a few units of a strongly saturated component.
        EXPECT_TRUE(Near(AdjustColorTone(color, 0, 0), color, 5)) << AdjustColorTone(color, 0, 0);
        EXPECT_EQ(AdjustColorTone(color, 100, 0), MakeColorRef(255, 255, 255));
        EXPECT_EQ(AdjustColorTone(color, -100, 0), MakeColorRef(0, 0, 0));
    }
    // Lighter by 20 per cent of the way to white, darker by scaling: the hue stays.
    const HLSCOLOR face = RgbToHls(MakeColorRef(212, 208, 200));
    const HLSCOLOR lighter = RgbToHls(AdjustColorTone(MakeColorRef(212, 208, 200), 20, 0));
    // With a lightness of 206 the expected value is 206 + 49 * 20 / 100 = 215, the fraction
    // dropped.
    EXPECT_NEAR(HlsLightness(lighter), HlsLightness(face) + (255 - HlsLightness(face)) * 20 / 100, 2);
    EXPECT_NEAR(HlsHue(lighter), HlsHue(face), 3);
}

TEST(ColorTone, PackedHlsOfKnownColours)
{
    const HLSCOLOR red = RgbToHls(MakeColorRef(255, 0, 0));
    EXPECT_EQ(HlsHue(red), 0);
    // Half of 255 + 0, cut from 127.5.
    EXPECT_EQ(HlsLightness(red), 127);
    EXPECT_EQ(HlsSaturation(red), 255);
    const HLSCOLOR grey = RgbToHls(MakeColorRef(128, 128, 128));
    EXPECT_EQ(HlsHue(grey), 0);
    EXPECT_EQ(HlsSaturation(grey), 0);
    EXPECT_EQ(HlsLightness(grey), 128);
    // Without saturation the hue of 170 has no effect, and the lightness becomes all three
    // components.
    EXPECT_EQ(HlsToRgb(MakeHls(170, 200, 0)), MakeColorRef(200, 200, 200));
    EXPECT_EQ(HlsToRgb(MakeHls(170, 255, 255)), MakeColorRef(255, 255, 255));
}

TEST(DCStateGuard, PutsThePaintersStateBack)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QColor(Qt::red));
    painter.setBrush(QColor(Qt::green));
    {
        CDCStateGuard guard(painter, 4, kAutomaticColor);
        EXPECT_EQ(painter.brush().color(), QColor(Qt::black));
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red)); // the text colour was left alone
        // Replaces the pen under the same guard; the end of the block has to put back both pen and
        // brush.
        guard.SelectStockObject(8);
        EXPECT_EQ(painter.pen().style(), Qt::NoPen);
    }
    EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    {
        CDCStateGuard guard(painter, 5, MakeColorRef(0, 0, 255));
        EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
        EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
        // After an early Restore the guard's destructor still runs, and the pen must stay red.
        guard.Restore();
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
}

} // namespace
