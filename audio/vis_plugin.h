// A visualisation plug-in drawn from a stream's channel (the Winamp visualisation hosting installs its plug-ins
// through this). The stream holds it without owning it; the host keeps it alive while any stream uses it.
// UI thread only.
#pragma once

#include <cstdint>

class IVisPlugin
{
public:
    virtual ~IVisPlugin() = default;
    // Draw from `channel` from now on; a channel it already draws is left as it is.
    virtual void Render(std::uint32_t channel) = 0;
    virtual void Quit() = 0;
};
