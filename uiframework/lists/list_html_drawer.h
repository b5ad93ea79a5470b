// The seam through which the lists draw HTML: item texts in the multi-line report view, HTML cells and the HTML
// tooltips. A drawer draws into a rectangle, remembers where its links went and answers which link lies under a
// point. The lists make their drawers through one factory; without one installed they draw with the program's own
// HTML text drawer (CHtmlListDrawer over CHTMLDrawer).
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QPainter;

class IListHtmlDrawer
{
public:
    virtual ~IListHtmlDrawer() = default;

    // Draws `html` wrapped to the rectangle's width, clipped to it; links in `linkColor` (invalid: blue).
    virtual void Draw(QPainter& painter, const QString& html, const QRect& rect, const QFont& font,
                      const QColor& textColor, const QColor& linkColor) = 0;
    // The size `html` takes when wrapped at `width` pixels (no wrapping for width <= 0).
    virtual QSize Measure(const QString& html, const QFont& font, int width) = 0;
    // The address of the link under `point` in the last drawing, or empty.
    virtual QString LinkAt(const QPoint& point) const = 0;
    // Forgets the last drawing.
    virtual void Clear() = 0;
};

using ListHtmlDrawerFactory = std::function<std::unique_ptr<IListHtmlDrawer>()>;

// Answers the previous factory; an empty factory brings back the program's HTML text drawer.
ListHtmlDrawerFactory SetListHtmlDrawerFactory(ListHtmlDrawerFactory factory);
std::unique_ptr<IListHtmlDrawer> CreateListHtmlDrawer();
