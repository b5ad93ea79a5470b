#include "audio/global_stream_volume.h"

#include "audio/audio_engine.h"

int GetGlobalStreamVolume()
{
    int value = AudioEngine::GetConfig(AudioEngine::kConfigGlobalStreamVolume);
    if (value <= 0)
        return 0;
    if (value % 100 != 0) {
        value = (value / 100 + 1) * 100;
        AudioEngine::SetConfig(AudioEngine::kConfigGlobalStreamVolume, value);
    }
    return value / 100;
}

bool SetGlobalStreamVolume(int percent)
{
    return AudioEngine::SetConfig(AudioEngine::kConfigGlobalStreamVolume, percent * 100);
}
