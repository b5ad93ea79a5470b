// The program's tray icon: the framework's notification-area icon (CUITrayIcon), which the main frame uses for
// minimise-to-tray. It adds nothing of its own.
#pragma once

#include "uiframework/ui_tray_icon.h"

class CTrayIcon : public CUITrayIcon
{
    Q_OBJECT
public:
    using CUITrayIcon::CUITrayIcon;
};
