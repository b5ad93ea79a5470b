// What one sort of a list compares: the primary column (the group column in grouped lists), the fallback column
// that breaks its ties, and the secondary column that orders items inside their groups (-1: none).
#pragma once

class CUIODListCtrl;

struct CUIODListCtrlSortInfo
{
    CUIODListCtrl* m_list = nullptr;
    bool m_primaryAscending = true;
    bool m_secondaryAscending = true;
    int m_fallbackColumn = -1;
    int m_fallbackType = 0;
    int m_primaryColumn = -1;
    int m_secondaryColumn = -1;
    int m_primaryType = 0;
    int m_secondaryType = 0;

    bool GetSecondaryAscending() const { return m_secondaryAscending; }
    int GetPrimaryColumn() const { return m_primaryColumn; }
    int GetSecondaryColumn() const { return m_secondaryColumn; }
    int GetSecondaryType() const { return m_secondaryType; }
};
