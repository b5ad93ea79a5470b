// Placing the small windows that open beside the tray, and their show and hide animations.
//
// Linux has no taskbar position to ask: the edge is that of the primary screen's available area that a panel
// takes away (bottom, top, left, right in that order of preference); a screen without a panel counts as one with
// its tray at the bottom, so popups open at the bottom-right corner of the available area. The animation codes
// are the popups' settings (1 slide from the tray's edge, 2 blend, 4 grow from the centre, 8 diagonal slide; 0x10
// added to 1 or 8 rolls instead of sliding); the flags they map to keep the system's numbers, and ShowTrayWindow
// plays them with Qt's property animations, a blend only where the desktop shows a window's opacity (see
// window_opacity.h). UI thread only.
#pragma once

#include <QtCore/QRect>

#include "platform/win/win_types.h"

class QWidget;

namespace tray {

// Edges of the tray's panel.
constexpr int kEdgeNone = 0;
constexpr int kEdgeBottom = 1;
constexpr int kEdgeTop = 2;
constexpr int kEdgeLeft = 3;
constexpr int kEdgeRight = 4;

// Animation flags, with the numbers the settings were written with.
constexpr win::DWORD AW_HOR_POSITIVE = 0x1;
constexpr win::DWORD AW_HOR_NEGATIVE = 0x2;
constexpr win::DWORD AW_VER_POSITIVE = 0x4;
constexpr win::DWORD AW_VER_NEGATIVE = 0x8;
constexpr win::DWORD AW_CENTER = 0x10;
constexpr win::DWORD AW_HIDE = 0x10000;
constexpr win::DWORD AW_SLIDE = 0x40000;
constexpr win::DWORD AW_BLEND = 0x80000;
constexpr int kEffectRoll = 0x10;

win::DWORD TrayShowAnimation(int effect, int edge);
win::DWORD TrayHideAnimation(int effect, int edge);

// The work area of the screen that holds `rect` (its centre); false when no screen does.
bool GetMonitorWorkArea(const QRect& rect, QRect& workArea);
// The tray panel's edge and the primary screen's available area; false without a screen.
bool GetTaskbarEdge(int& edge, QRect& workArea);
// Where a window of `size` opens for that edge: bottom and right at the bottom-right corner, top at the top-right,
// left at the bottom-left; any other edge at (0, 0). With `clip` a window higher than the work area gets its height.
QRect TrayWindowRect(int edge, const QRect& workArea, QSize size, bool clip);

// Shows (moved to its place first) or hides a window with the animation of `effect` lasting `timeMs`. False for no
// window.
bool ShowTrayWindow(QWidget* window, int effect, int timeMs, bool show, bool clip);

// Whether the mouse cursor lies in the window's rectangle.
bool IsCursorInWindow(const QWidget* window);

} // namespace tray
