// A renderer that paints one image of the list's small image list, centred in the cell at the top; blended with
// the highlight colour on a selected row. Image -1 lets the list paint the cell as usual.
#pragma once

#include "uiframework/lists/ui_od_column_ctrl.h"

class CIconColumnCtrl : public CUIODColumnCtrl
{
public:
    void SetImage(int image) { m_image = image; }
    int GetImage() const { return m_image; }

    bool Draw(CUIODListCtrl* list, int item, int column, QPainter& painter, const QRect& cell, const QString& text,
              const QColor& background, const QColor& textColor, bool selected) override;

private:
    int m_image = -1;
};
