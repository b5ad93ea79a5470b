/*
 * Holds one atomic volume setting, 10000 at start: SetConfig refuses other options and values
 * outside 0 to 10000, and GetConfig answers -1 for other options.
 */
#include "audio/audio_engine.h"

#include <atomic>

namespace AudioEngine {

namespace {
std::atomic<int> g_globalStreamVolume{10000};
}

int LastErrorCode()
{
    return -1;
}

int GetConfig(int option)
{
    return option == kConfigGlobalStreamVolume ? g_globalStreamVolume.load() : -1;
}

bool SetConfig(int option, int value)
{
    if (option != kConfigGlobalStreamVolume || value < 0 || value > 10000)
        return false;
    g_globalStreamVolume = value;
    return true;
}

} // namespace AudioEngine
