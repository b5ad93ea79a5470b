#include "audio/global_stream_volume.h"

#include "platform/audio/audio_engine.h"

int GetGlobalStreamVolume()
{
    const audio::DWORD value = audio::GetConfig(audio::CONFIG_GVOL_STREAM);
    if (value == 0 || value > 10000)
        return 0;
    if (value % 100 == 0)
        return static_cast<int>(value / 100);
    // Written back so that the control and the engine agree from now on.
    const audio::DWORD raised = (value / 100 + 1) * 100;
    audio::SetConfig(audio::CONFIG_GVOL_STREAM, raised);
    return static_cast<int>(raised / 100);
}

bool SetGlobalStreamVolume(int percent)
{
    return audio::SetConfig(audio::CONFIG_GVOL_STREAM, static_cast<audio::DWORD>(percent) * 100);
}
