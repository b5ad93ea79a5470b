// The small tip that shows the volume after a volume hot key or the tray menu's volume commands.
#pragma once

#include "uiframework/controls/notify_tip.h"

class CVolumeTip : public CNotifyTip
{
    Q_OBJECT
public:
    CVolumeTip() = default;
    ~CVolumeTip() override = default;

    // Where it was shown last.
    QPoint m_point;
};
