// The renderer of button cells (column type 15) and check-box cells (type 16): a sunken 14-pixel box, ticked with
// a check mark of seven strokes, and the cell text 18 pixels in. Only the column type tells the two apart; a click
// on a check-box cell turns its check over (the list does that).
#pragma once

#include "uiframework/lists/ui_od_column_ctrl.h"

class CButtonColumnCtrl : public CUIODColumnCtrl
{
public:
    void SetCheck(bool check) { m_check = check; }
    bool GetCheck() const { return m_check; }

    bool Draw(CUIODListCtrl* list, int item, int column, QPainter& painter, const QRect& cell, const QString& text,
              const QColor& background, const QColor& textColor, bool selected) override;

    static constexpr int kBoxSize = 14;
    static constexpr int kTextIndent = 18;

private:
    bool m_check = false;
};
