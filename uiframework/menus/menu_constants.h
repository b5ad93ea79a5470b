// Numbers and names of the framework's menus, named once: the menu resources and command ids the framework's
// controls use, the popup-tracking flags, the accelerator-table entry and its flag bits, and the virtual-key codes
// the accelerator texts name.
#pragma once

#include <cstdint>

#include "platform/win/win_types.h"

namespace menus {

// The drop menu of a tree's right-button drag.
constexpr int kDropMenuId = 11205;
constexpr int ID_DD_MOVE_HERE = 42768;
constexpr int ID_DD_COPY_HERE = 42769;
constexpr int ID_DD_CANCEL = 42770;

// TrackPopupMenu flags.
constexpr win::UINT TPM_LEFTALIGN = 0x0000;
constexpr win::UINT TPM_RIGHTBUTTON = 0x0002;
constexpr win::UINT TPM_RETURNCMD = 0x0100;

// Item tips stay this long.
constexpr int kItemTipMs = 2000;

// One entry of an accelerator table.
struct ACCEL
{
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};
constexpr std::uint8_t FVIRTKEY = 0x01;
constexpr std::uint8_t FSHIFT = 0x04;
constexpr std::uint8_t FCONTROL = 0x08;
constexpr std::uint8_t FALT = 0x10;

// Virtual-key codes.
constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_TAB = 0x09;
constexpr std::uint16_t VK_RETURN = 0x0D;
constexpr std::uint16_t VK_PAUSE = 0x13;
constexpr std::uint16_t VK_ESCAPE = 0x1B;
constexpr std::uint16_t VK_SPACE = 0x20;
constexpr std::uint16_t VK_PRIOR = 0x21;
constexpr std::uint16_t VK_NEXT = 0x22;
constexpr std::uint16_t VK_END = 0x23;
constexpr std::uint16_t VK_HOME = 0x24;
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_NUMPAD0 = 0x60;
constexpr std::uint16_t VK_NUMPAD9 = 0x69;
constexpr std::uint16_t VK_MULTIPLY = 0x6A;
constexpr std::uint16_t VK_ADD = 0x6B;
constexpr std::uint16_t VK_SUBTRACT = 0x6D;
constexpr std::uint16_t VK_DECIMAL = 0x6E;
constexpr std::uint16_t VK_DIVIDE = 0x6F;
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::uint16_t VK_F24 = 0x87;
constexpr std::uint16_t VK_OEM_PLUS = 0xBB;
constexpr std::uint16_t VK_OEM_COMMA = 0xBC;
constexpr std::uint16_t VK_OEM_MINUS = 0xBD;
constexpr std::uint16_t VK_OEM_PERIOD = 0xBE;

} // namespace menus
