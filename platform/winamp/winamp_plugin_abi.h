/* The interface between the program and its DSP and visualisation plug-ins: shared objects named dsp*.so and
 * vis*.so in the plug-in folder, each exporting one header getter. Plain C, so a plug-in can be written in any
 * language that makes C shared objects; plug-ins compiled against another interface version are refused.
 *
 * A DSP module changes interleaved float samples (44,100 Hz, normally stereo) in place, on the mixer thread. A
 * visualisation module draws into an RGBA image the host hands it, on the user-interface thread, from the
 * spectrum and wave data the host feeds it.
 *
 * Both get the host at init: the handle of the program's Winamp-like window and a send call that asks it for its
 * state (version, play state, title, volume...) or presses its buttons, as a Winamp plug-in would with window
 * messages. The send call answers at once from any thread; texts are copied into the caller's buffer. */
#ifndef KV_WINAMP_PLUGIN_ABI_H
#define KV_WINAMP_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface of this header, and the oldest one the host still loads. Version 3 added the visualisation
 * module's setInfo at its end: the host calls it only for modules of version 3 and later. */
#define KV_WINAMP_PLUGIN_VERSION 3
#define KV_WINAMP_PLUGIN_OLDEST_VERSION 2

/* Messages and requests of the send call (Winamp's numbers). */
#define KV_WM_GETTEXT 0x000D /* wParam buffer size, lParam char* buffer: the title text ("1. artist - title...") */
#define KV_WM_COMMAND 0x0111 /* wParam a button command below */
#define KV_WM_USER 0x0400    /* lParam a request id below, wParam its argument */

#define KV_IPC_GETVERSION 0       /* answers 2 */
#define KV_IPC_ISPLAYING 104      /* 0 stopped, 1 playing, 3 paused */
#define KV_IPC_GETOUTPUTTIME 105  /* answers 0 */
#define KV_IPC_SETVOLUME 122      /* wParam 0..255 sets the volume; -666 reads it (0..250) */
#define KV_IPC_GETPLAYLISTFILE 211  /* wParam struct KvTextRequest*: the song's file; answers the length */
#define KV_IPC_GETPLAYLISTTITLE 212 /* wParam struct KvTextRequest*: the title text; answers the length */
#define KV_IPC_GET_EXTENDED_FILE_INFO 290 /* wParam struct KvExtendedFileInfo*; answers 0 */

#define KV_BUTTON_PREVIOUS 40044
#define KV_BUTTON_PLAY 40045
#define KV_BUTTON_PAUSE 40046
#define KV_BUTTON_STOP 40047
#define KV_BUTTON_NEXT 40048

/* A text answer: at most size - 1 bytes of UTF-8 and a terminator; the answer is the text's full length. */
struct KvTextRequest
{
    char* buffer;
    int size;
};

/* "ARTIST", "ALBUM" or "TITLE" of the current song into ret (UTF-8, within retlen). */
struct KvExtendedFileInfo
{
    const char* filename;
    const char* metadata;
    char* ret;
    int retlen;
};

typedef intptr_t (*KvSendMessage)(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);

struct KvWinampHost
{
    void* window;
    KvSendMessage send;
};

struct KvDspModule
{
    const char* description;
    void* userData;
    /* 0 on success. */
    int (*init)(struct KvDspModule* module, const struct KvWinampHost* host);
    /* Changes `frames` frames in place; answers the frames it leaves (the host takes only `frames`). */
    int (*modifySamples)(struct KvDspModule* module, float* samples, int frames, int channels, int rate);
    void (*config)(struct KvDspModule* module);
    void (*quit)(struct KvDspModule* module);
};

struct KvDspHeader
{
    int version;
    const char* description;
    struct KvDspModule* (*getModule)(int index);
};

/* What a visualisation draws from and into. */
struct KvVisFrame
{
    const float* spectrum; /* FFT magnitudes, bin 0 first */
    int spectrumCount;
    const float* wave; /* interleaved float samples of the last moment played */
    int waveFrames;
    int channels;
    uint8_t* pixels; /* RGBA, 8 bits each, rows top down */
    int width;
    int height;
    int stride; /* bytes per row */
};

struct KvVisModule
{
    const char* description;
    void* userData;
    int (*init)(struct KvVisModule* module, const struct KvWinampHost* host);
    /* 0 on success. */
    int (*render)(struct KvVisModule* module, const struct KvVisFrame* frame);
    void (*config)(struct KvVisModule* module);
    void (*quit)(struct KvVisModule* module);
    /* Version 3 and later (may be null): what plays now, "artist - title" in UTF-8, each time it changes. */
    void (*setInfo)(struct KvVisModule* module, const char* songText);
};

struct KvVisHeader
{
    int version;
    const char* description;
    struct KvVisModule* (*getModule)(int index);
};

/* The exports. */
typedef const struct KvDspHeader* (*KvDspHeaderGetter)(void);
typedef const struct KvVisHeader* (*KvVisHeaderGetter)(void);
#define KV_DSP_HEADER_EXPORT "winampDSPGetHeader2"
#define KV_VIS_HEADER_EXPORT "winampVisGetHeader"

#ifdef __cplusplus
}
#endif

#endif
