/*
 * Turns the four plug-in menu commands into calls on the plug-in host. Running, enabling and
 * naming a command all look up the plug-in through Host and PluginOf, so they agree on when a
 * command has something to act on.
 */
#include "mainwindow/effects/plugin_commands.h"

#include "core/lang/lang_manager.h"
#include "core/text/printf_text.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/kv_streamer_app.h"

namespace effects {
namespace {

CPluginHost* Host()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetPluginHost() : nullptr;
}

// Null both for an unknown command and for a kind with no current plug-in; callers treat the two
// alike.
winamp::AMPPlugin* PluginOf(const CPluginHost& host, int commandId)
{
    switch (commandId) {
    case ID_DSP_CONFIGURE:
    case ID_DSP_TURN_OFF: return host.GetDspPlugin();
    case ID_VIS_CONFIGURE:
    case ID_VIS_TURN_OFF: return host.GetVisPlugin();
    default: return nullptr;
    }
}

} // namespace

void RunPluginCommand(int commandId)
{
    CPluginHost* host = Host();
    winamp::AMPPlugin* plugin = host ? PluginOf(*host, commandId) : nullptr;
    if (!plugin)
        return;
    // Configuring returns at once because it changes no switch; the two switch commands break out
    // to refresh the status pane.
    switch (commandId) {
    case ID_DSP_CONFIGURE:
    case ID_VIS_CONFIGURE: plugin->Config(); return;
    case ID_DSP_TURN_OFF: host->SetDspOn(!host->IsDspOn()); break;
    case ID_VIS_TURN_OFF: host->SetVisOn(!host->IsVisOn()); break;
    }
    // The application cannot be null here, since Host found the plug-in host through it.
    GetKvStreamerApp()->ShowPluginStatus();
}

bool IsPluginCommandEnabled(int commandId)
{
    const CPluginHost* host = Host();
    return host && PluginOf(*host, commandId);
}

QString PluginSwitchText(int commandId)
{
    const CPluginHost* host = Host();
    const winamp::AMPPlugin* plugin = host ? PluginOf(*host, commandId) : nullptr;
    if (!plugin || (commandId != ID_DSP_TURN_OFF && commandId != ID_VIS_TURN_OFF))
        return QString();
    const bool on = commandId == ID_DSP_TURN_OFF ? host->IsDspOn() : host->IsVisOn();
    const QString key = QLatin1String(on ? "L_MENU_TURN_OFF" : "L_MENU_TURN_ON");
    return FormatPrintfText(GetLangManager().GetString(key), {plugin->GetName()});
}

} // namespace effects
