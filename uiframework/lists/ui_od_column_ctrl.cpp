/*
 * Supplies the neutral defaults a renderer falls back on: two system colours read once at
 * construction, an Attach that does nothing, and a Draw whose false leaves the cell to the list.
 */
#include "uiframework/lists/ui_od_column_ctrl.h"

#include "uiframework/lists/list_sys_colors.h"

CUIODColumnCtrl::CUIODColumnCtrl()
    : m_windowColor(ColorRefToQColor(lists::GetSysColor(lists::COLOR_WINDOW)))
    , m_highlightColor(ColorRefToQColor(lists::GetSysColor(lists::COLOR_HIGHLIGHT)))
{
}

CUIODColumnCtrl::~CUIODColumnCtrl() = default;

void CUIODColumnCtrl::Attach(CUIODListCtrl*, const QRect&)
{
}

bool CUIODColumnCtrl::Draw(CUIODListCtrl*, int, int, QPainter&, const QRect&, const QString&, const QColor&,
                           const QColor&, bool)
{
    return false;
}
