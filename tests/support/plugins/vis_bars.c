/* A visualisation plug-in for the tests: paints one white bar per eighth of the spectrum it gets, on black, and
 * keeps the last song text the host told it (kvtest_vis_info). */
#include "platform/winamp/winamp_plugin_abi.h"

#include <math.h>
#include <string.h>

static int Init(struct KvVisModule* module, const struct KvWinampHost* host)
{
    (void)module;
    (void)host;
    return 0;
}

static int Render(struct KvVisModule* module, const struct KvVisFrame* frame)
{
    (void)module;
    /* Rows are found through stride, because a row in memory may be longer than width * 4 bytes. */
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* row = frame->pixels + (size_t)y * (size_t)frame->stride;
        memset(row, 0, (size_t)frame->width * 4);
        /* The clear above also zeroed the fourth byte of each pixel, so it is put back to 255, the
           value the bars have there too. */
        for (int x = 0; x < frame->width; ++x)
            row[x * 4 + 3] = 255;
    }
    const int bars = 8;
    /* Whole division: 100 values give 12 per bar and the last 4 are not used. Fewer than 8 values
       give 0, which skips the loop and leaves the picture black. */
    const int per = frame->spectrumCount / bars;
    for (int bar = 0; bar < bars && per > 0; ++bar) {
        float sum = 0;
        for (int i = 0; i < per; ++i)
            sum += frame->spectrum[bar * per + i];
        /* The square root lifts quiet bars: a sum of 0.25 in a picture 200 rows high gives 100
           rows. A sum above 1 is cut to the full height, or the first row below would be negative
           and the writes would land before the pixels. */
        int height = (int)(sqrtf(sum) * (float)frame->height);
        if (height > frame->height)
            height = frame->height;
        const int left = bar * frame->width / bars;
        /* The end is exclusive and one column short, which leaves a black gap: at width 100, bar 0
           fills columns 0 to 10 and bar 1 starts at 12. */
        const int right = (bar + 1) * frame->width / bars - 1;
        for (int y = frame->height - height; y < frame->height; ++y) {
            uint8_t* row = frame->pixels + (size_t)y * (size_t)frame->stride;
            for (int x = left; x < right; ++x)
                memset(row + x * 4, 255, 4);
        }
    }
    return 0;
}

static char g_info[256];

static void SetInfo(struct KvVisModule* module, const char* songText)
{
    (void)module;
    /* A null text is kept as an empty one. strncpy writes no terminator when the text fills the
       space, so the last byte is set by hand. */
    strncpy(g_info, songText ? songText : "", sizeof g_info - 1);
    g_info[sizeof g_info - 1] = 0;
}

__attribute__((visibility("default"))) void kvtest_vis_info(char* text, int size)
{
    strncpy(text, g_info, (size_t)size - 1);
    text[size - 1] = 0;
}

static int g_configs = 0;

static void Config(struct KvVisModule* module)
{
    (void)module;
    ++g_configs;
}

/* How often the host opened the plug-in's configuration. */
__attribute__((visibility("default"))) int kvtest_vis_configs(void)
{
    return g_configs;
}

static struct KvVisModule g_module = {"Bars", 0, Init, Render, Config, 0, SetInfo};

static struct KvVisModule* GetModule(int index)
{
    return index == 0 ? &g_module : 0;
}

static const struct KvVisHeader g_header = {KV_WINAMP_PLUGIN_VERSION, "Test vis: bars", GetModule};

__attribute__((visibility("default"))) const struct KvVisHeader* winampVisGetHeader(void)
{
    return &g_header;
}
