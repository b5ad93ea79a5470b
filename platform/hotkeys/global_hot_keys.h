// System-wide hot keys: RegisterHotKey and UnregisterHotKey for a message target, as the program's windows call
// them. A registered key combination, pressed anywhere on the desktop, posts WM_HOTKEY to its target (wParam the
// id, lParam the modifier bits in the low word and the key code in the high word) on the UI thread.
//
// Keys are Windows virtual-key codes and modifier bits (1 Alt, 2 Ctrl, 4 Shift, 8 the Windows key, which is Super
// here), as the settings store them. On X11 a combination is grabbed on the root window (also with Caps Lock and
// Num Lock on, which the system would otherwise count as modifiers); a combination another program holds fails
// with EBUSY. Without an X11 display (Wayland alone, no display) every registration fails with ENODEV: global
// keys are not available there. Failures leave the reason for GetHotKeyError (an errno code). UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QString>

#include "platform/win/win_types.h"

namespace hotkeys {

constexpr win::UINT WM_HOTKEY = 0x0312;
constexpr win::UINT MOD_ALT = 0x1;
constexpr win::UINT MOD_CONTROL = 0x2;
constexpr win::UINT MOD_SHIFT = 0x4;
constexpr win::UINT MOD_WIN = 0x8;
constexpr win::UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// The X keysym of a virtual-key code; 0 for a code that names no key here.
unsigned long VirtualKeyToKeySym(win::UINT key);
// The key's name as a person reads it ("Ctrl", "Shift", "Alt", "A", "F5", "Right", "Num 4"...); the keysym's own
// name for other keys with a keysym, empty for a code that names no key.
QString GetKeyName(win::UINT key);

// What grabs key combinations for the registry below. The X11 one is made on first use; tests put their own.
class CHotKeyBackend
{
public:
    virtual ~CHotKeyBackend() = default;
    // 0 when the combination is now ours, else an errno code.
    virtual int Grab(win::UINT modifiers, win::UINT key) = 0;
    virtual void Ungrab(win::UINT modifiers, win::UINT key) = 0;
    // Called by the backend when a grabbed combination is pressed.
    void SetPressedHandler(std::function<void(win::UINT modifiers, win::UINT key)> handler)
    {
        m_pressed = std::move(handler);
    }

protected:
    std::function<void(win::UINT modifiers, win::UINT key)> m_pressed;
};

// Null gives back the system's backend (made again on next use). Registrations made before are dropped.
void SetHotKeyBackend(std::unique_ptr<CHotKeyBackend> backend);

// False with GetHotKeyError set: no display, a key with no keysym (EINVAL), a combination held by another program
// or already registered by another id (EBUSY). Registering the same id of the same target again replaces it.
bool RegisterHotKey(win::HWND target, int id, win::UINT modifiers, win::UINT key);
// False when the id was not registered for that target.
bool UnregisterHotKey(win::HWND target, int id);
// Every registration of the target (a window that goes away).
void UnregisterAllHotKeys(win::HWND target);
int GetHotKeyError();
// How many registrations the target holds.
int CountHotKeys(win::HWND target);

} // namespace hotkeys
