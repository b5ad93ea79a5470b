// The mouse wheel over the desktop's panels as commands of a window: while hooked and not suspended, a wheel turn
// over a panel (a window of type _NET_WM_WINDOW_TYPE_DOCK, found in the window manager's client list, or among the
// root's children when no window manager runs, and followed as panels come and go) posts WM_HOTKEY to the target
// with the first id of SetHotKeys for a turn up and the second for a turn down, and the ids of SetCtrlHotKeys
// while Ctrl is held. An id of 0 leaves the turn to the panel. With the tray excluded (SetIncludeTray(false)) a
// turn over the notification area (the owner of _NET_SYSTEM_TRAY_S<n>) goes to the panel as if nothing watched.
//
// X11 only, on a connection of its own; without an X11 display Hook fails with ENODEV. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/win/win_types.h"

namespace hotkeys {

class CTaskbarWheelHook
{
public:
    CTaskbarWheelHook();
    ~CTaskbarWheelHook();

    CTaskbarWheelHook(const CTaskbarWheelHook&) = delete;
    CTaskbarWheelHook& operator=(const CTaskbarWheelHook&) = delete;

    // Starts watching the panels for `target`; false with GetError set (ENODEV: no X11 display).
    bool Hook(win::HWND target);
    void Unhook();
    bool IsHooked() const;
    // A suspended hook lets every turn through to the panels until Resume.
    void Suspend();
    void Resume();
    bool IsSuspended() const;
    void SetHotKeys(int up, int down);
    void SetCtrlHotKeys(int up, int down);
    void SetIncludeTray(bool include);
    int GetError() const { return m_error; }
    // The panels watched now (X11 window ids).
    std::vector<unsigned long> GetWatchedWindows() const;

private:
    class CX11;
    std::unique_ptr<CX11> m_x11;
    int m_error = 0;
};

} // namespace hotkeys
