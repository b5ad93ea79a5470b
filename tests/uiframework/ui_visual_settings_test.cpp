/*
 * Checks the colours, brushes and fonts of the shared visual settings, the highlight drawn by the
 * colour scheme, and the theme helper's drawing and function lookup. The blending functions are
 * static and are tested with fixed colours, while the shared settings object is only compared with
 * itself, since its values depend on the system. Drawing is done into off-screen images, and
 * single pixels are read back after the painter has ended.
 */
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "uiframework/theme_helper_st.h"
#include "uiframework/ui_color_scheme.h"
#include "uiframework/ui_visual_settings.h"

TEST(UIVisualSettings, SelectionColourIsAQuarterOfTheHighlightOverTheWindow)
{
    // A quarter of the highlight and three quarters of white give 203.5, 217.75 and 240.5, which
    // must come out as 204, 218 and 241.
    EXPECT_EQ(CUIVisualSettings::BlendSelectionColor(Qt::white, QColor(49, 106, 197)), QColor(204, 218, 241));
    const CUIVisualSettings& vs = GetUIVisualSettings();
    EXPECT_EQ(vs.m_selectionColor, CUIVisualSettings::BlendSelectionColor(vs.m_windowColor, vs.m_highlightColor));
    EXPECT_EQ(vs.m_selectionTextColor, vs.m_windowTextColor);
}

TEST(UIVisualSettings, LightBrushIsSolidHalfwayOrACheckerboardOnLowColourScreens)
{
    const QColor face(212, 208, 200);
    const QColor highlight(10, 36, 106);
    const QBrush solid = CUIVisualSettings::MakeLightBrush(face, highlight, false);
    EXPECT_EQ(solid.style(), Qt::SolidPattern);
    // Halfway between the two colours: 212 - 101 = 111, 208 - 86 = 122 and 200 - 47 = 153.
    EXPECT_EQ(solid.color(), QColor(212 + (10 - 212) / 2, 208 + (36 - 208) / 2, 200 + (106 - 200) / 2));

    const QBrush checker = CUIVisualSettings::MakeLightBrush(face, highlight, true);
    const QImage pattern = checker.textureImage();
    // An ASSERT, because the pixel reads below need an image of at least 2 x 2. Neighbours across
    // and down both differ from pixel (0, 0), which tells a checkerboard from stripes.
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    EXPECT_EQ(pattern.pixelColor(0, 0), face);
    EXPECT_EQ(pattern.pixelColor(1, 0), highlight);
    EXPECT_EQ(pattern.pixelColor(0, 1), highlight);
}

TEST(UIVisualSettings, FontsDeriveFromTheMenuFontAndVerticalOnesAreArial)
{
    const CUIVisualSettings& vs = GetUIVisualSettings();
    EXPECT_EQ(vs.m_boldFont.family(), vs.m_normalFont.family());
    EXPECT_EQ(vs.m_boldFont.weight(), QFont::Bold);
    EXPECT_TRUE(vs.m_underlinedFont.underline());
    EXPECT_EQ(vs.m_verticalFont270.family(), "Arial");
    EXPECT_EQ(vs.m_verticalFont90.family(), "Arial");
    EXPECT_GT(vs.m_normalTextHeight, 2);
    EXPECT_GE(vs.m_smallIconWidth, 1);
}

TEST(ThemeHelperST, ThemingIsOnAndDrawsButtonParts)
{
    CThemeHelperST theme;
    EXPECT_EQ(theme.IsThemingOn(), 1);
    HTHEME handle = theme.OpenThemeHandle(nullptr, "BUTTON");
    ASSERT_NE(handle, nullptr);
    QImage image(40, 20, QImage::Format_ARGB32);
    // Starting fully transparent makes any alpha at the centre proof that the theme painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_EQ(theme.DrawThemedBackground(handle, nullptr, &painter, 1, 1, image.rect()), 0);
    painter.end();
    EXPECT_NE(image.pixelColor(20, 10).alpha(), 0);
    EXPECT_EQ(theme.DrawThemedBackground(nullptr, nullptr, &painter, 1, 1, image.rect()), 1);
}

TEST(UIColorScheme, HighlightIsBlueWhenFocusedAndGreyOtherwise)
{
    CUIColorScheme scheme;
    QLineEdit unfocused; // never shown, so never focused
    QImage image(60, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    // A null widget is drawn in the focused colours. The two calls fill the left and right halves
    // of the image, so x = 15 and x = 45 are their centres.
    scheme.DrawHighlight(painter, nullptr, QRect(0, 0, 30, 20));
    scheme.DrawHighlight(painter, &unfocused, QRect(30, 0, 30, 20));
    painter.end();
    // Allows 3 steps per channel because row 2 and row 17 lie slightly inside the gradient, where
    // the colour has already moved off its end value. Row 0 is the flat frame and is compared
    // exactly.
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
            std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(image.pixelColor(15, 2), scheme.m_focusedGradientTop));
    EXPECT_TRUE(near(image.pixelColor(45, 2), scheme.m_unfocusedGradientTop));
    EXPECT_TRUE(near(image.pixelColor(15, 17), scheme.m_focusedGradientBottom));
    EXPECT_EQ(image.pixelColor(15, 0), scheme.m_focusedFrame);
    EXPECT_EQ(image.pixelColor(45, 0), scheme.m_unfocusedFrame);
}

TEST(ThemeHelperST, FunctionsAreFoundByNameAndShape)
{
    CThemeHelperST theme;
    ASSERT_TRUE(theme.IsLoaded()); // a widget application runs
    // The plus turns the lambda into a plain function pointer, which can be compared with the one
    // looked up. Its answer, 5, also differs from the 0 expected of the real function.
    auto* fallback = +[](HTHEME, QWidget*, QPainter*, int, int, const QRect&) { return 5; };
    auto* draw = theme.GetThemeProc<theme::DrawThemeBackgroundProc>("DrawThemeBackground", fallback);
    ASSERT_NE(draw, nullptr);
    EXPECT_NE(draw, fallback); // the library's own, not the caller's stand-in
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_EQ(draw(theme.OpenThemeHandle(nullptr, "BUTTON"), nullptr, &painter, 1, 3, image.rect()), 0);
    painter.end();
    EXPECT_NE(image.pixelColor(20, 10).alpha(), 0);

    auto* themed = theme.GetThemeProc<theme::IsAppThemedProc>("IsAppThemed");
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed(), 1);
    // A loaded library without the function answers none, whatever the caller offers instead.
    EXPECT_EQ(theme.GetThemeProc<theme::IsAppThemedProc>(
                  "GetThemeColor", +[] { return 9; }),
              nullptr);
    EXPECT_EQ(theme.GetThemeProc<theme::IsAppThemedProc>("DrawThemeBackground"), nullptr); // a name of another shape
}
