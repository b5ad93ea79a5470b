// How a song's numbers read in lists and panels: duration, bit rate and file size.
#pragma once

#include <cstdint>

#include <QtCore/QString>

// Empty for 0 (or less); "%2d:%02d" below an hour; "%2d:%02d:%02d" from an hour on, with the total hours (a song of
// 25 hours shows 25, not 1).
QString FormatDurationText(std::int32_t seconds);

// The bit rate as a number; empty for 0.
QString FormatBitrateText(std::int32_t bitrate);

// Bytes below 1 KB; else KB, MB, GB... with three significant digits, cut rather than rounded, and the user's
// decimal separator ("532 bytes", "1.30 KB", "22.9 KB", "0.97 MB").
QString FormatByteSizeText(std::int64_t bytes);
