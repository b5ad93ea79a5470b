// The framework's one cache of what its controls take from the system: colours with ready brushes, fonts derived
// from the menu font, icon sizes and the screen's colour depth, and the theme wrapper. Built once on first use;
// a change of the system colours later in the run is not followed (owner-drawn buttons refresh their own).
#pragma once

#include <memory>

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>

class CThemeHelperST;

class CUIVisualSettings
{
public:
    CUIVisualSettings();
    ~CUIVisualSettings();

    // Selection colour: each channel (3 x window + highlight + 2) / 4.
    static QColor BlendSelectionColor(const QColor& window, const QColor& highlight);
    // Halfway between face and highlight; a checkerboard of both on screens of 8 bits or fewer.
    static QBrush MakeLightBrush(const QColor& face, const QColor& highlight, bool lowColor);

    QBrush m_highlightBrush;
    QBrush m_shadowBrush;
    QColor m_buttonFaceColor;
    QColor m_buttonShadowColor;
    QColor m_buttonHighlightColor;
    QColor m_buttonTextColor;
    QColor m_windowFrameColor;
    QColor m_darkShadowColor;
    QColor m_lightColor;
    QColor m_grayTextColor;
    QColor m_selectionColor;
    QColor m_selectionTextColor;
    QColor m_windowColor;
    QColor m_windowTextColor;
    QColor m_highlightColor;
    QBrush m_faceBrush;
    QBrush m_selectionBrush;
    QBrush m_lightBrush;
    QBrush m_darkShadowBrush;

    QFont m_normalFont;
    QFont m_boldFont;
    QFont m_underlinedFont;
    // Qt fonts carry no angle: painters rotate by these (tenths of a degree, as the fonts' escapement).
    QFont m_verticalFont270;
    QFont m_verticalFont90;
    static constexpr int kEscapement270 = 2700;
    static constexpr int kEscapement90 = 900;

    bool m_oldNt = false;
    int m_screenBitsPerPixel = 32;
    int m_smallIconWidth = 16;
    int m_smallIconHeight = 16;
    int m_largeIconWidth = 32;
    int m_largeIconHeight = 32;
    bool m_lowColor = false;
    int m_normalTextHeight = 0;
    int m_verticalTextHeight = 0;

    std::unique_ptr<CThemeHelperST> m_themeHelper;

private:
    void UpdateSysColors();
};

CUIVisualSettings& GetUIVisualSettings();
