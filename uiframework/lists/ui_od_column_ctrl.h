// Cell renderers: a small object a cell may carry that paints the cell in place of the list's own cell painting.
// The base paints nothing. The cell's record owns its renderer.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>

class CUIODListCtrl;
class QPainter;

class CUIODColumnCtrl
{
public:
    CUIODColumnCtrl();
    virtual ~CUIODColumnCtrl();

    virtual QRect GetRect() const { return {}; }
    // Called when the renderer is given to a cell, with the cell's rectangle.
    virtual void Attach(CUIODListCtrl* list, const QRect& cell);
    // True when the renderer painted the cell; the list then paints nothing more there.
    virtual bool Draw(CUIODListCtrl* list, int item, int column, QPainter& painter, const QRect& cell,
                      const QString& text, const QColor& background, const QColor& textColor, bool selected);

protected:
    QColor m_windowColor;
    QColor m_highlightColor;
};
