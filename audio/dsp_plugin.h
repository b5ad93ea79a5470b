// A sound plug-in that processes a stream's samples on the mixer thread (the Winamp DSP hosting installs its
// plug-ins through this). The stream holds it without owning it; the host keeps it alive while any stream uses it.
#pragma once

class IDspPlugin
{
public:
    virtual ~IDspPlugin() = default;
    // Interleaved 32-bit float samples, changed in place.
    virtual void ModifySamples(float* samples, int frames, int channels, int frequency) = 0;
};
