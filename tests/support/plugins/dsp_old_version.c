/* A DSP plug-in made for another interface version: the host must refuse it with a reason. */
#include "platform/winamp/winamp_plugin_abi.h"

static struct KvDspModule g_module = {"Old", 0, 0, 0, 0, 0};

static struct KvDspModule* GetModule(int index)
{
    return index == 0 ? &g_module : 0;
}

static const struct KvDspHeader g_header = {KV_WINAMP_PLUGIN_VERSION + 1, "Test DSP: other version", GetModule};

__attribute__((visibility("default"))) const struct KvDspHeader* winampDSPGetHeader2(void)
{
    return &g_header;
}
