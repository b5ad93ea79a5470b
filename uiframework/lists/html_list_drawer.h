// The lists' HTML drawer: the program's own HTML text drawer (CHTMLDrawer) behind the lists' drawing seam, so
// item texts, HTML cells and HTML tips wrap, colour and hit-test their links the way the browser host's panels do.
// The text colour and font come from the list; links are underlined in the list's link colour. A drawing is
// clipped to its rectangle, and the links found are those of the last drawing.
#pragma once

#include <memory>

#include "uiframework/browser/html_drawer.h"
#include "uiframework/lists/list_html_drawer.h"

class CHtmlListDrawer : public IListHtmlDrawer
{
public:
    void Draw(QPainter& painter, const QString& html, const QRect& rect, const QFont& font, const QColor& textColor,
              const QColor& linkColor) override;
    QSize Measure(const QString& html, const QFont& font, int width) override;
    QString LinkAt(const QPoint& point) const override;
    void Clear() override;

private:
    std::unique_ptr<CHTMLDrawer> m_drawer = std::make_unique<CHTMLDrawer>();
};
