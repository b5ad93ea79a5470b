// The frame's commands for the current DSP and visualisation plug-ins: open the plug-in's configuration, or
// switch it off and on (the plug-in stays current). Each is enabled while there is a current plug-in of its
// kind; switching refreshes the plug-in status pane. UI thread only.
#pragma once

#include <QtCore/QString>

namespace effects {

constexpr int ID_DSP_CONFIGURE = 32821;
constexpr int ID_DSP_TURN_OFF = 32822;
constexpr int ID_VIS_TURN_OFF = 32823;
constexpr int ID_VIS_CONFIGURE = 32824;
constexpr int kPluginCommands[] = {ID_DSP_CONFIGURE, ID_DSP_TURN_OFF, ID_VIS_TURN_OFF, ID_VIS_CONFIGURE};

void RunPluginCommand(int commandId);
bool IsPluginCommandEnabled(int commandId);
// The switch's menu text: "L_MENU_TURN_OFF" while the plug-in is on, else "L_MENU_TURN_ON", with its name;
// empty for the other commands or without a current plug-in.
QString PluginSwitchText(int commandId);

} // namespace effects
