/*
 * Answers Windows colour indexes from roles of the application's palette. The palette is read
 * afresh on each call, so a changed one takes effect at the next lookup.
 */
#include "uiframework/lists/list_sys_colors.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace lists {

COLORREF GetSysColor(SysColor index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_INACTIVECAPTION: return QColorToColorRef(palette.color(QPalette::Inactive, QPalette::Highlight));
    case COLOR_WINDOW: return QColorToColorRef(palette.color(QPalette::Base));
    case COLOR_MENUTEXT: return QColorToColorRef(palette.color(QPalette::WindowText));
    case COLOR_WINDOWTEXT: return QColorToColorRef(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT: return QColorToColorRef(palette.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return QColorToColorRef(palette.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_BTNFACE: return QColorToColorRef(palette.color(QPalette::Button));
    case COLOR_GRAYTEXT: return QColorToColorRef(palette.color(QPalette::Disabled, QPalette::Text));
    }
    // An index outside the enumerators, such as SysColor(6), ends here and gets the same colour as
    // COLOR_WINDOW.
    return QColorToColorRef(palette.color(QPalette::Base));
}

} // namespace lists
