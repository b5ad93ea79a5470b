// The equaliser sent to every open stream at once. The open streams are the main panel's unless a source of
// their own was set (the tests set one). Each call marks the streams as touched, so the equaliser dialog's
// Cancel knows it has something to give back. UI thread only.
#pragma once

#include <functional>

#include "audio/stream_equalizer.h"

class CStreams;

namespace effects {

using OpenStreamSource = std::function<void(CStreams&)>;
// Answers the source it replaces; an empty source means the main panel's streams.
OpenStreamSource SetOpenStreamSource(OpenStreamSource source);

void UpdateEqualizerOnAllStreams(int band, int gain);
// Ten gains install or set the equaliser on every open stream; none removes it.
void EnableEqualizerOnAllStreams(const CStreamEqualizer::CGains* gains);

bool AreStreamsTouched();
void SetStreamsTouched(bool touched);

} // namespace effects
