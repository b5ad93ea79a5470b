// The handle types and constants of the tree control, as its callers were written against them: an item handle
// stays valid until its item is deleted (a deleted item's handle must not be used again), and TVI_... name the
// special insert positions.
#pragma once

#include <cstdint>

struct CUITreeNode;
using HTREEITEM = CUITreeNode*;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFD));

namespace tree {

// Expand actions.
constexpr int TVE_COLLAPSE = 0x0001;
constexpr int TVE_EXPAND = 0x0002;
constexpr int TVE_TOGGLE = 0x0003;

// Hit-test flags of a point.
constexpr unsigned TVHT_NOWHERE = 0x0001;
constexpr unsigned TVHT_ONITEMICON = 0x0002;
constexpr unsigned TVHT_ONITEMLABEL = 0x0004;
constexpr unsigned TVHT_ONITEMINDENT = 0x0008;
constexpr unsigned TVHT_ONITEMBUTTON = 0x0010;
constexpr unsigned TVHT_ONITEMRIGHT = 0x0020;
constexpr unsigned TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

} // namespace tree
