/* A DSP plug-in for the tests: halves every sample and, from the mixer thread, asks the host window for its
 * version, play state and title, which the test reads back through kvtest_dsp_report. */
#include <stdatomic.h>
#include <string.h>

#include "platform/winamp/winamp_plugin_abi.h"

static struct KvWinampHost g_host;
static atomic_int g_version = -1;
static atomic_int g_playState = -1;
static atomic_int g_calls = 0;
static atomic_int g_quits = 0;
static char g_title[256];
static atomic_int g_titleLength = -1;

static int Init(struct KvDspModule* module, const struct KvWinampHost* host)
{
    (void)module;
    g_host = *host;
    return 0;
}

static int ModifySamples(struct KvDspModule* module, float* samples, int frames, int channels, int rate)
{
    (void)module;
    (void)rate;
    for (int i = 0; i < frames * channels; ++i)
        samples[i] *= 0.5f;
    if (g_host.send) {
        g_version = (int)g_host.send(g_host.window, KV_WM_USER, 0, KV_IPC_GETVERSION);
        g_playState = (int)g_host.send(g_host.window, KV_WM_USER, 0, KV_IPC_ISPLAYING);
        char title[256];
        struct KvTextRequest request = {title, sizeof title};
        const int length = (int)g_host.send(g_host.window, KV_WM_USER, (uintptr_t)&request, KV_IPC_GETPLAYLISTTITLE);
        if (length > 0) {
            memcpy(g_title, title, sizeof title);
            g_titleLength = length;
        }
    }
    ++g_calls;
    return frames;
}

static void Quit(struct KvDspModule* module)
{
    (void)module;
    ++g_quits;
}

static atomic_int g_configs = 0;

static void Config(struct KvDspModule* module)
{
    (void)module;
    ++g_configs;
}

static struct KvDspModule g_module = {"Halve the level", 0, Init, ModifySamples, Config, Quit};

static struct KvDspModule* GetModule(int index)
{
    return index == 0 ? &g_module : 0;
}

static const struct KvDspHeader g_header = {KV_WINAMP_PLUGIN_VERSION, "Test DSP: half level", GetModule};

__attribute__((visibility("default"))) const struct KvDspHeader* winampDSPGetHeader2(void)
{
    return &g_header;
}

/* What the plug-in heard: version, play state, calls, quits and the title it read last. */
__attribute__((visibility("default"))) void kvtest_dsp_report(int* version, int* playState, int* calls, int* quits,
                                                              char* title, int size)
{
    *version = g_version;
    *playState = g_playState;
    *calls = g_calls;
    *quits = g_quits;
    if (size > 0) {
        strncpy(title, g_titleLength > 0 ? g_title : "", (size_t)size - 1);
        title[size - 1] = 0;
    }
}

/* How often the host opened the plug-in's configuration. */
__attribute__((visibility("default"))) int kvtest_dsp_configs(void)
{
    return g_configs;
}
