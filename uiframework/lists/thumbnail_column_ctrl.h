// The renderer of a thumbnail cell: paints as the icon renderer; its class marks the cell as a thumbnail.
#pragma once

#include "uiframework/lists/icon_column_ctrl.h"

class CThumbnailColumnCtrl : public CIconColumnCtrl
{
};
