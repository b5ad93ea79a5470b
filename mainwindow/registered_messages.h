// The messages this program shares by name with the hot-key module and the TV program. Registered once, on first
// use; the same name gives the same id wherever it is registered.
#pragma once

#include "platform/win/win_types.h"

struct CRegisteredMessages
{
    win::UINT trelkinSetHotKeys;
    win::UINT trelkinSetCtrlHotKeys;
    win::UINT trelkinActivate;
    win::UINT trelkinIncludeTray;
    win::UINT tvMute;
    win::UINT tvPlay;
    win::UINT tvStop;
    win::UINT tvShow;
    win::UINT tvHide;
    win::UINT tvVolume;
    win::UINT tvTitle;
    win::UINT tvClose;
};
const CRegisteredMessages& GetRegisteredMessages();
