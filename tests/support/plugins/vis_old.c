/* A visualisation plug-in of interface version 2, whose module ends before setInfo: the host must load and run
 * it without reading past its module. Paints the whole picture grey. */
#include "platform/winamp/winamp_plugin_abi.h"

#include <string.h>

struct OldVisModule
{
    const char* description;
    void* userData;
    int (*init)(struct OldVisModule* module, const struct KvWinampHost* host);
    int (*render)(struct OldVisModule* module, const struct KvVisFrame* frame);
    void (*config)(struct OldVisModule* module);
    void (*quit)(struct OldVisModule* module);
};

struct OldVisHeader
{
    int version;
    const char* description;
    struct OldVisModule* (*getModule)(int index);
};

static int Render(struct OldVisModule* module, const struct KvVisFrame* frame)
{
    (void)module;
    for (int y = 0; y < frame->height; ++y)
        memset(frame->pixels + (size_t)y * (size_t)frame->stride, 128, (size_t)frame->width * 4);
    return 0;
}

static struct OldVisModule g_module = {"Grey", 0, 0, Render, 0, 0};

static struct OldVisModule* GetModule(int index)
{
    return index == 0 ? &g_module : 0;
}

static const struct OldVisHeader g_header = {2, "Test vis: version 2", GetModule};

__attribute__((visibility("default"))) const struct OldVisHeader* winampVisGetHeader(void)
{
    return &g_header;
}
