// Whether a window's opacity shows on this desktop: on X only while a compositing manager runs (it owns the
// screen's "_NET_WM_CM_S<n>" selection); without one the X server draws every window opaque. The other platforms
// the program runs on (offscreen, Wayland) do not show a window's opacity at all. Asked again at every call: a
// compositing manager may start or end while the program runs. UI thread only.
#pragma once

namespace tray {

bool WindowOpacityShows();

} // namespace tray
