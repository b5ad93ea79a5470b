// The volume of every stream at once, as the main panel's volume control shows it (percent).
#pragma once

// 0..100. A stored value between two whole percent is raised to the next one and written back, so the control
// and the engine agree afterwards.
int GetGlobalStreamVolume();
bool SetGlobalStreamVolume(int percent);
