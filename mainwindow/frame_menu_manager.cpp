/*
 * Connects the frame's menus to the shared menu manager and translates the frame's Qt key table
 * for it. InstallFrameMenuManager sets the style, installs the manager, supplies the pictures and
 * last loads the keys. MenuAcceleratorTable builds those keys, using VirtualKeyOf to tell virtual
 * keys from typed characters.
 */
#include "mainwindow/frame_menu_manager.h"

#include "mainwindow/main_frame.h"
#include "mainwindow/tool_bar_constants.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/menus/cool_menu_manager.h"

using namespace menus;

namespace {

// The virtual key of a Qt key, 0 for one the table cannot hold.
std::uint16_t VirtualKeyOf(int key)
{
    // Qt's codes for A-Z and 0-9 equal the virtual key codes (both 0x41 for A), so they pass
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return std::uint16_t(key);
    // Both ranges are contiguous, so the offset carries over: Key_F5 is VK_F1 + 4, which is VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::uint16_t(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

} // namespace

std::vector<ACCEL> MenuAcceleratorTable(const std::vector<frame::CAccelerator>& rows)
{
    std::vector<ACCEL> table;
    table.reserve(rows.size());
    for (const frame::CAccelerator& row : rows) {
        ACCEL entry;
        entry.cmd = std::uint16_t(row.commandId);
        if (row.modifiers & Qt::AltModifier)
            entry.fVirt |= FALT;
        if (row.modifiers & Qt::ControlModifier)
            entry.fVirt |= FCONTROL;
        if (row.modifiers & Qt::ShiftModifier)
            entry.fVirt |= FSHIFT;
        // Virtual keys are tried first, because letters and digits would pass the character test
        // below too and lose FVIRTKEY. Ctrl+O becomes FCONTROL | FVIRTKEY with key 0x4F.
        if (const std::uint16_t key = VirtualKeyOf(row.key)) {
            entry.fVirt |= FVIRTKEY;
            entry.key = key;
        } else if (row.key > 0x20 && row.key < 0x7F) {
            entry.key = std::uint16_t(row.key); // a typed character ("+")
        } else {
            // Neither a known key nor a printable character: the row is dropped, so the table can
            // be shorter than `rows`.
            continue;
        }
        table.push_back(entry);
    }
    return table;
}

void InstallFrameMenuManager(CMainFrame& frame)
{
    CCoolMenuManager& manager = GetCoolMenuManager();
    manager.SetMenuStyle(1, false);
    // A frame without a menu bar has the manager installed on itself instead.
    if (CMenuBar* bar = frame.GetMenuBar())
        manager.Install(bar);
    else
        manager.Install(&frame);
    manager.UseToolbarImages(frame.GetMainToolBar());
    // The browser's picture is the desktop's web browser, as on the tool bar.
    for (const frame::CMenuIcon& entry : frame::kMenuIcons)
        manager.AddCommandIcon(entry.iconId == frame::kBrowserIcon ? toolbars::kIconBrowserFallback : entry.iconId,
                               entry.commandId);
    manager.LoadAccel(MenuAcceleratorTable(frame::kAccelerators));
}
