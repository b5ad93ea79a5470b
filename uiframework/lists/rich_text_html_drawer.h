// The lists' HTML drawer until the browser host's drawer is plugged in: Qt's rich text (QTextDocument), with the
// link colour given per drawing and link hits answered from the last drawing's layout.
#pragma once

#include <QtGui/QTextDocument>

#include "uiframework/lists/list_html_drawer.h"

class CRichTextHtmlDrawer : public IListHtmlDrawer
{
public:
    void Draw(QPainter& painter, const QString& html, const QRect& rect, const QFont& font, const QColor& textColor,
              const QColor& linkColor) override;
    QSize Measure(const QString& html, const QFont& font, int width) override;
    QString LinkAt(const QPoint& point) const override;
    void Clear() override;

private:
    void Layout(const QString& html, const QFont& font, int width, const QColor& linkColor);

    QTextDocument m_document;
    QRect m_lastRect;
    bool m_drawn = false;
};
