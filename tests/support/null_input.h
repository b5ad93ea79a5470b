// ALSA's "null" plugin as a recording input: a real input that PortAudio opens on any machine, sound card or
// not, once the user's ALSA configuration names it. It delivers silence as fast as it is read.
#pragma once

namespace kvtest {

// Names the null inputs in the current test's HOME; call it before anything starts PortAudio in the process.
bool NameNullInput();
// The engine's recording-device number of the named null input, or -1 when PortAudio does not list it.
int NullInputDevice();
// A second null input beside it, for a second sound-card station.
int SecondNullInputDevice();

} // namespace kvtest
