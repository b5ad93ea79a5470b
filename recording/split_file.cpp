/*
 * Keeps a song's splitter status and turns its times into text; FormatSeconds relies on
 * WholeSeconds for a value that fits a long.
 */
#include "recording/split_file.h"

#include <algorithm>
#include <cmath>

#include "core/lang/lang_manager.h"
#include "recording/recording_constants.h"

using namespace recording;

CSplitFile::CSplitFile()
{
    Reset();
}

void CSplitFile::Reset()
{
    m_ready = false;
    m_statusText = GetLangManager().GetString(L_MESS_UNDEFINED);
}

void CSplitFile::SetReady(bool on)
{
    m_ready = on;
    if (on && m_start.m_framePosition != 0 && m_end.m_framePosition != 0)
        m_statusText = kSplitReadyText;
}

QString CSplitFile::FormatSeconds(double seconds)
{
    const long whole = WholeSeconds(seconds);
    // 3725.9 seconds give 3725 and read "01:02:05".
    return QString::asprintf("%02ld:%02ld:%02ld", (whole / 3600) % 24, (whole / 60) % 60, whole % 60);
}

long CSplitFile::WholeSeconds(double seconds)
{
    // 2^62: exactly representable, well inside a long, and far past any real recording.
    constexpr double kLimit = 4611686018427387904.0;
    // Must come before the clamp, which passes "not a number" through; converting that to long is
    // undefined.
    if (std::isnan(seconds))
        return 0;
    return static_cast<long>(std::clamp(seconds, -kLimit, kLimit));
}
