// Drawing in the look of the desktop's theme. The visual-styles library here is Qt's widget style: it is there
// whenever the process runs a widget application, and its functions are found by name as the program's code
// looks them up. Every operation answers 0 (nothing done) when the library or its function is missing, so callers
// fall back to their plain drawing. A theme handle stands for the style that draws a class of parts.
#pragma once

#include <typeinfo>

#include <QtCore/QRect>
#include <QtCore/QString>

class QPainter;
class QStyle;
class QWidget;

using HTHEME = QStyle*;

// The visual-styles functions by name, each with the shape its caller uses.
namespace theme {
using IsAppThemedProc = int();
using OpenThemeDataProc = HTHEME(QWidget* window, const QString& classList);
using CloseThemeDataProc = int(HTHEME theme);
using SetWindowThemeProc = int(QWidget* window, const QString& subAppName, const QString& idList);
using DrawThemeParentBackgroundProc = int(QWidget* window, QPainter* painter, const QRect& rect);
// state: 1 normal, 2 hot, 3 pressed, 4 disabled. Answers 0 (S_OK), or 1 when nothing could be drawn.
using DrawThemeBackgroundProc = int(HTHEME theme, QWidget* window, QPainter* painter, int part, int state,
                                    const QRect& rect);
} // namespace theme

class CThemeHelperST
{
public:
    CThemeHelperST();
    virtual ~CThemeHelperST() = default;

    bool IsLoaded() const { return m_loaded; }

    int IsThemingOn() const;
    // The style of the window (or the application's) for any class list; null without a style.
    HTHEME OpenThemeHandle(QWidget* window, const QString& classList) const;
    int CloseThemeHandle(HTHEME theme) const;
    int SetThemeOfWindow(QWidget* window, const QString& subAppName, const QString& idList) const;
    // Draws a button-like part, with the parent's background behind it when a window is given.
    int DrawThemedBackground(HTHEME theme, QWidget* window, QPainter* painter, int part, int state, const QRect& rect,
                             const QRect& clip = {}) const;

    // The library's function `name` of the shape Fn; null when it has none of that name and shape; `fallback` when
    // the library is not loaded.
    template <class Fn>
    Fn* GetThemeProc(const char* name, Fn* fallback = nullptr) const
    {
        if (!m_loaded)
            return fallback;
        return reinterpret_cast<Fn*>(FindProc(name, typeid(Fn)));
    }

private:
    using AnyProc = void (*)();
    static AnyProc FindProc(const char* name, const std::type_info& shape);

    bool m_loaded = false;
};
