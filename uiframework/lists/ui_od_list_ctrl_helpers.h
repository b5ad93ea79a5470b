#pragma once

// Small helpers shared by the list control's source files.

#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

namespace lists {

inline Qt::Alignment HorizontalAlignment(int format)
{
    switch (format) {
    case LVCFMT_RIGHT: return Qt::AlignRight;
    case LVCFMT_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The record's per-cell part, if it has one: the records of text items answer without a cast (a regrouping asks
// every row).
inline CUIListCtrlData* ListRecordOf(CBaseUIListCtrlData* record)
{
    if (CUIStrListCtrlData* text = record->AsStrRecord())
        return text;
    return dynamic_cast<CUIListCtrlData*>(record);
}

} // namespace lists
