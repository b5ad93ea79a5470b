// The main panel's sound controls: mute and volume (both on the one global stream volume, so they act on every
// open stream at once), the record-mode commands and the record state of the current stream.
#include <algorithm>

#include "audio/global_stream_volume.h"
#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_dlg.h"
#include "stations/station.h"

using streams::StreamText;

bool CMainDlg::SetMute(bool mute)
{
    if (mute == m_muted)
        return mute;
    if (mute) {
        m_savedVolume = GetGlobalStreamVolume();
        SetGlobalStreamVolume(0);
    } else if (m_savedVolume >= 0) {
        SetGlobalStreamVolume(m_savedVolume);
    }
    m_muted = mute;
    return mute;
}

int CMainDlg::SetVolume(int percent, bool store)
{
    SetMute(false);
    const int value = std::clamp(percent, 0, 100);
    SetGlobalStreamVolume(value);
    if (store) {
        Settings().SetVolume(std::uint32_t(value));
        m_layoutChanged = true;
    }
    SetMainStatusText(FormatPrintfText(QStringLiteral("%s %u%%"),
                                       {StreamText(QStringLiteral("IDC_LABEL_VOLUME_APP")), QString::number(value)}),
                      1);
    return value;
}

void CMainDlg::StepVolume(int step)
{
    SetMute(false);
    SetVolume(GetGlobalStreamVolume() + step, true);
}

void CMainDlg::SetRecordModeCommand(bool split)
{
    if (!m_currentStream)
        return;
    CAppSettings& settings = Settings();
    if (!split && settings.HasSplitTime()) {
        ShowUserMessageBox(QString(),
                           FormatPrintfText(StreamText(QStringLiteral("L_MESS_TIME_SPLIT")),
                                            {QString::number(settings.GetSplitTimeValue())}),
                           EMessageBoxIcon::Information);
    }
    m_currentStream->GetStation().m_noSplit = split ? 0 : 1;
    m_currentStream->SetRecordMode(0);
    if (!m_currentStream->IsRecording())
        m_currentStream->StartRecording(true);
}
