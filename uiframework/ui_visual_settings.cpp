/*
 * Reads the application's palette, menu font, style metrics and primary screen depth, and derives
 * ready brushes, font variants and text heights from them. All of it happens in the constructor,
 * which GetUIVisualSettings runs at its first call for the one shared instance, so the
 * QApplication with its final style, palette and fonts must exist by then.
 */
#include "uiframework/ui_visual_settings.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "uiframework/theme_helper_st.h"

CUIVisualSettings::CUIVisualSettings()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_screenBitsPerPixel = screen->depth();
    m_lowColor = m_screenBitsPerPixel <= 8;
    // Needs m_lowColor already set, since the light brush is made as a pattern or a plain colour
    // by it. Without a primary screen the depth stays 32 and the flag false.
    UpdateSysColors();

    if (QStyle* style = QApplication::style()) {
        m_smallIconWidth = m_smallIconHeight = style->pixelMetric(QStyle::PM_SmallIconSize);
        m_largeIconWidth = m_largeIconHeight = style->pixelMetric(QStyle::PM_LargeIconSize);
    }

    const QFont menuFont = QApplication::font("QMenu");
    m_normalFont = menuFont;
    m_boldFont = menuFont;
    m_boldFont.setWeight(QFont::Bold);
    m_underlinedFont = menuFont;
    m_underlinedFont.setUnderline(true);
    // The vertical fonts are Arial whatever the menu font is, with its size, weight and slant.
    m_verticalFont270 = QFont("Arial");
    // pointSizeF() is -1 for a font sized in pixels; 9 points are used then.
    m_verticalFont270.setPointSizeF(menuFont.pointSizeF() > 0 ? menuFont.pointSizeF() : 9);
    m_verticalFont270.setWeight(menuFont.weight());
    m_verticalFont270.setItalic(menuFont.italic());
    m_verticalFont90 = m_verticalFont270;

    m_normalTextHeight = QFontMetrics(m_normalFont).height() + 2;
    m_verticalTextHeight = QFontMetrics(m_verticalFont270).height() + 2;
    m_themeHelper = std::make_unique<CThemeHelperST>();
}

// Defined here, where theme_helper_st.h makes CThemeHelperST a complete type; the header only
// forward-declares it, and unique_ptr cannot delete an incomplete type.
CUIVisualSettings::~CUIVisualSettings() = default;

QColor CUIVisualSettings::BlendSelectionColor(const QColor& window, const QColor& highlight)
{
    // The + 2 rounds to the nearest value: window 255 and highlight 2 give 769 / 4 = 192, where
    // plain division would give 191. The largest sum, 1022, still gives 255, so no clamping is
    // needed.
    auto mix = [](int w, int h) { return (3 * w + h + 2) / 4; };
    return QColor(mix(window.red(), highlight.red()), mix(window.green(), highlight.green()),
                  mix(window.blue(), highlight.blue()));
}

QBrush CUIVisualSettings::MakeLightBrush(const QColor& face, const QColor& highlight, bool lowColor)
{
    if (lowColor) {
        QImage pattern(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) // rows alternate 0x55 and 0xAA
                pattern.setPixelColor(x, y, ((x + y) % 2 == 0) ? face : highlight);
        }
        return QBrush(QPixmap::fromImage(pattern));
    }
    // Works for a highlight darker than the face too: 240 and 51 give 240 - 94 = 146, the odd half
    // being dropped towards the face.
    auto half = [](int f, int h) { return f + (h - f) / 2; };
    return QBrush(QColor(half(face.red(), highlight.red()), half(face.green(), highlight.green()),
                         half(face.blue(), highlight.blue())));
}

void CUIVisualSettings::UpdateSysColors()
{
    const QPalette p = QApplication::palette();
    m_buttonFaceColor = p.color(QPalette::Button);
    m_buttonShadowColor = p.color(QPalette::Dark);
    m_buttonHighlightColor = p.color(QPalette::Light);
    m_buttonTextColor = p.color(QPalette::ButtonText);
    m_windowFrameColor = p.color(QPalette::Shadow);
    m_darkShadowColor = p.color(QPalette::Shadow);
    m_lightColor = p.color(QPalette::Midlight);
    m_grayTextColor = p.color(QPalette::Disabled, QPalette::Text);
    m_windowColor = p.color(QPalette::Base);
    m_windowTextColor = p.color(QPalette::Text);
    m_highlightColor = p.color(QPalette::Highlight);

    // The brushes copy the colours set above, so those come first. m_highlightBrush holds the
    // light edge of buttons; the palette's selection highlight goes into m_selectionBrush.
    m_highlightBrush = QBrush(m_buttonHighlightColor);
    m_shadowBrush = QBrush(m_buttonShadowColor);
    m_faceBrush = QBrush(m_buttonFaceColor);
    m_selectionBrush = QBrush(m_highlightColor);
    m_darkShadowBrush = QBrush(m_darkShadowColor);
    m_lightBrush = MakeLightBrush(m_buttonFaceColor, m_highlightColor, m_lowColor);
    m_selectionColor = BlendSelectionColor(m_windowColor, m_highlightColor);
    m_selectionTextColor = m_windowTextColor;
}

CUIVisualSettings& GetUIVisualSettings()
{
    static CUIVisualSettings settings;
    return settings;
}
