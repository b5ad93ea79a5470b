// The system colours the lists read, by their Windows index, as COLORREF values taken from the application's
// palette: records and lists keep colours as COLORREF and convert them where they paint.
#pragma once

#include "core/records/color_ref.h"

namespace lists {

enum SysColor : int {
    COLOR_INACTIVECAPTION = 3,
    COLOR_WINDOW = 5,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_GRAYTEXT = 17,
};

COLORREF GetSysColor(SysColor index);

} // namespace lists
