// Recorded files read back for tests: decoded to the left channel at 44,100 Hz, and the pitch heard at a moment.
#pragma once

#include <vector>

#include <QtCore/QString>

namespace kvtest {

// The left channel of the whole file, resampled to 44,100 Hz floats; empty (with `error`) when it cannot be
// decoded.
std::vector<float> DecodeLeftChannel(const QString& path, QString* error = nullptr);

// The pitch over a tenth of a second from `seconds` on, from the rising zero crossings of a sine; 0 where the
// sound is not that long.
double ToneAt(const std::vector<float>& samples, double seconds);

// Seconds of sound.
inline double Duration(const std::vector<float>& samples)
{
    return static_cast<double>(samples.size()) / 44100.0;
}

} // namespace kvtest
