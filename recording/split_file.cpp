#include "recording/split_file.h"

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
    const auto whole = static_cast<long>(seconds); // toward zero
    return QString::asprintf("%02ld:%02ld:%02ld", (whole / 3600) % 24, (whole / 60) % 60, whole % 60);
}
