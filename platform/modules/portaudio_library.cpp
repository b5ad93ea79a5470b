// PortAudio is opened when the engine first asks for a sound device, not when the program starts: with the libraries
// it needs (ALSA, JACK, Berkeley DB) it cost the start its mapping and linking before the first line ran, and the
// program begins opening the sound systems on a thread of its own (audio::PrepareDevices). The program is not linked
// with it; the functions below, under PortAudio's own names, open it once and call its own function. Where it cannot
// be opened, one line on stderr says why and each function fails: Pa_Initialize answers paNotInitialized, and the
// engine plays to the "no sound" device, as on a machine without a sound card.
#include <portaudio.h>

#include "platform/modules/system_library.h"

namespace {

constexpr const char* kLibraryFile = "libportaudio.so.2";

struct CFunctions
{
    bool loaded = false;
    decltype(&Pa_Initialize) initialize = nullptr;
    decltype(&Pa_GetDeviceCount) getDeviceCount = nullptr;
    decltype(&Pa_GetDeviceInfo) getDeviceInfo = nullptr;
    decltype(&Pa_GetDefaultOutputDevice) getDefaultOutputDevice = nullptr;
    decltype(&Pa_GetDefaultInputDevice) getDefaultInputDevice = nullptr;
    decltype(&Pa_GetHostApiInfo) getHostApiInfo = nullptr;
    decltype(&Pa_OpenStream) openStream = nullptr;
    decltype(&Pa_StartStream) startStream = nullptr;
    decltype(&Pa_StopStream) stopStream = nullptr;
    decltype(&Pa_AbortStream) abortStream = nullptr;
    decltype(&Pa_CloseStream) closeStream = nullptr;
    decltype(&Pa_WriteStream) writeStream = nullptr;
    decltype(&Pa_ReadStream) readStream = nullptr;
    decltype(&Pa_GetStreamInfo) getStreamInfo = nullptr;
};

CFunctions Open()
{
    CFunctions f;
    // Kept for the rest of the run: its threads and streams live until the very end.
    void* library = OpenSystemLibrary(kLibraryFile, "sound library");
    if (!library)
        return f;
    bool all = true;
    all &= ResolveFunction(library, kLibraryFile, "Pa_Initialize", f.initialize);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetDeviceCount", f.getDeviceCount);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetDeviceInfo", f.getDeviceInfo);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetDefaultOutputDevice", f.getDefaultOutputDevice);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetDefaultInputDevice", f.getDefaultInputDevice);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetHostApiInfo", f.getHostApiInfo);
    all &= ResolveFunction(library, kLibraryFile, "Pa_OpenStream", f.openStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_StartStream", f.startStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_StopStream", f.stopStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_AbortStream", f.abortStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_CloseStream", f.closeStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_WriteStream", f.writeStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_ReadStream", f.readStream);
    all &= ResolveFunction(library, kLibraryFile, "Pa_GetStreamInfo", f.getStreamInfo);
    f.loaded = all;
    return f;
}

const CFunctions& Library()
{
    static const CFunctions functions = Open();
    return functions;
}

} // namespace

extern "C" {

PaError Pa_Initialize(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.initialize() : paNotInitialized;
}

PaDeviceIndex Pa_GetDeviceCount(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getDeviceCount() : paNotInitialized;
}

const PaDeviceInfo* Pa_GetDeviceInfo(PaDeviceIndex device)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getDeviceInfo(device) : nullptr;
}

PaDeviceIndex Pa_GetDefaultOutputDevice(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getDefaultOutputDevice() : paNoDevice;
}

PaDeviceIndex Pa_GetDefaultInputDevice(void)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getDefaultInputDevice() : paNoDevice;
}

const PaHostApiInfo* Pa_GetHostApiInfo(PaHostApiIndex hostApi)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getHostApiInfo(hostApi) : nullptr;
}

PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* inputParameters,
                      const PaStreamParameters* outputParameters, double sampleRate, unsigned long framesPerBuffer,
                      PaStreamFlags streamFlags, PaStreamCallback* streamCallback, void* userData)
{
    const CFunctions& f = Library();
    return f.loaded ? f.openStream(stream, inputParameters, outputParameters, sampleRate, framesPerBuffer, streamFlags,
                                   streamCallback, userData)
                    : paNotInitialized;
}

PaError Pa_StartStream(PaStream* stream)
{
    const CFunctions& f = Library();
    return f.loaded ? f.startStream(stream) : paNotInitialized;
}

PaError Pa_StopStream(PaStream* stream)
{
    const CFunctions& f = Library();
    return f.loaded ? f.stopStream(stream) : paNotInitialized;
}

PaError Pa_AbortStream(PaStream* stream)
{
    const CFunctions& f = Library();
    return f.loaded ? f.abortStream(stream) : paNotInitialized;
}

PaError Pa_CloseStream(PaStream* stream)
{
    const CFunctions& f = Library();
    return f.loaded ? f.closeStream(stream) : paNotInitialized;
}

PaError Pa_WriteStream(PaStream* stream, const void* buffer, unsigned long frames)
{
    const CFunctions& f = Library();
    return f.loaded ? f.writeStream(stream, buffer, frames) : paNotInitialized;
}

PaError Pa_ReadStream(PaStream* stream, void* buffer, unsigned long frames)
{
    const CFunctions& f = Library();
    return f.loaded ? f.readStream(stream, buffer, frames) : paNotInitialized;
}

const PaStreamInfo* Pa_GetStreamInfo(PaStream* stream)
{
    const CFunctions& f = Library();
    return f.loaded ? f.getStreamInfo(stream) : nullptr;
}

} // extern "C"
