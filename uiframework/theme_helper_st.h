// Drawing in the look of the desktop's theme. Qt's style is always there, so theming is always on; the handle
// stands for the style that draws a class of parts.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QPainter;
class QStyle;
class QWidget;

using HTHEME = QStyle*;

class CThemeHelperST
{
public:
    CThemeHelperST() = default;
    virtual ~CThemeHelperST() = default;

    int IsThemingOn() const { return 1; }
    // The style of the window (or the application's) for any class list; null without a style.
    HTHEME OpenThemeHandle(QWidget* window, const QString& classList) const;
    int CloseThemeHandle(HTHEME) const { return 0; }
    int SetThemeOfWindow(QWidget*, const QString&, const QString&) const { return 0; }
    // Draws a button-like part (state: 1 normal, 2 hot, 3 pressed, 4 disabled) with the parent's background
    // behind it when a window is given. Answers 0 (S_OK), or 1 when nothing could be drawn.
    int DrawThemedBackground(HTHEME theme, QWidget* window, QPainter* painter, int part, int state, const QRect& rect,
                             const QRect& clip = {}) const;
};
