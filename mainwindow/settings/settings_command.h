// The Settings command (Edit > Settings..., Ctrl+P, the tool bar's Settings button): the settings dialog on a copy
// of the program's settings. After OK, under the wait cursor, the copy is taken over and followed at once: the main
// tool bar's preset buttons (only when their options changed), the hot keys, every panel (UM_SETTINGS_CHANGED),
// the open cover-art window, the Winamp window; then the settings are saved. Cancel changes nothing.
#pragma once

class CMainFrame;
class CSettingsDlg;

namespace settingsui {

// Runs the dialog modally over the frame; true when it ended with OK (and the settings were taken over).
// `startPage` (a CSettingsDlg::EPage; -1 the dialog's own choice) is the page the dialog opens on.
bool RunSettingsCommand(CMainFrame& frame, int startPage = -1);
// The steps after OK, for the dialog's copy.
void ApplyAcceptedSettings(CMainFrame& frame, CSettingsDlg& dialog);

} // namespace settingsui
