// Orders a run of a list's item records by a sort description: by the list's own compare function when it has
// one, else by the cells' values under their columns' content types (keys made once per run, custom columns by the
// list's CompareItems). Number and date keys are left with the cells that keep keys, and read from there by the
// next sort until the text changes. Equal rows fall back to the fallback column, then to the order they were added in, so the
// result is the same whatever order the rows came in.
// One sorter may sort many runs by one description (the groups of a list, each in turn): a text column whose rows
// proved mostly distinct in one run makes a key a row in the next ones at once, without looking for repeated texts
// again.
#pragma once

#include <vector>

#include "uiframework/lists/ui_od_list_ctrl.h"

class CUIODListSorter
{
public:
    explicit CUIODListSorter(const CUIODListCtrl& list)
        : m_list(list)
    {
    }

    // Sorts rows[begin, end).
    void Sort(std::vector<CBaseUIListCtrlData*>& rows, size_t begin, size_t end, CUIODListCtrl::CompareFunction compare,
              const CUIODListCtrlSortInfo& info) const;

private:
    bool IsDistinct(int column) const;
    void NoteDistinct(int column, bool distinct) const;

    const CUIODListCtrl& m_list;
    mutable std::vector<int> m_distinctColumns; // text columns whose rows proved mostly distinct
};
