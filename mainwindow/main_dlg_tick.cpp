// The main panel's ticks. Every second: stall time-outs and per-second counters of the streams, the free-disk
// check, the status text, the stream rotation and the sleep timer with its fade and end action. Every 75 ms while
// the current stream plays and its meters can be seen: the level meters or the spectrum of the current stream. Nothing
// in it waits: the free space is read on a worker and comes back as a message.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include <QtCore/QThreadPool>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "core/text/song_display_text.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "platform/audio/audio_engine.h"
#include "recording/system_shutdown.h"

using streams::StreamLog;
using streams::StreamText;

namespace {

constexpr int kDiskCheckSeconds = 30;
constexpr int kStatusSeconds = 10;
constexpr int kListSeconds = 10;
// The tick's step while nothing counts seconds: the shortest of the periods above.
constexpr int kIdleTickSeconds = 10;
// A stale tray tip is rebuilt at most this often.
constexpr int kTipMinSeconds = 2;
constexpr int kTipSeconds = 5;
// A local file this long or longer fades into the next one this many seconds before its end.
constexpr int kFadeToNextMinSeconds = 4;
constexpr int kFadeToNextSeconds = 3;
// Recordings stop below this much free space, before the disk is full and a file is cut mid-write.
constexpr std::uintmax_t kLowDiskBytes = 100ull * 1024 * 1024;
constexpr std::uintmax_t kDiskUnknown = std::uintmax_t(-1);

// End actions by code; 2 closes the program and is not asked about, 3 shuts the machine down.
constexpr int kEndActionCloseApp = 2;
constexpr int kEndActionShutdown = 3;
constexpr int kEndActionSuspend = 4;
constexpr int kEndActionHibernate = 5;
// The end-action question answers itself with Yes after this long.
constexpr int kEndQuestionSeconds = 5;
// A full-scale level of one channel, and the values of one spectrum block.
constexpr audio::DWORD kFullLevel = 32768;
constexpr size_t kSpectrumValues = 1024;
constexpr int kFadeOutput = 2; // the sleep timer fades the output volume; otherwise the global stream volume

QString EndActionWord(int code)
{
    switch (code) {
    case 2: return QString::fromLatin1(app::kEndActionCloseApp);
    case 3: return QString::fromLatin1(app::kEndActionShutdown);
    case 4: return QString::fromLatin1(app::kEndActionSuspend);
    case 5: return QString::fromLatin1(app::kEndActionHibernate);
    default: return QStringLiteral("NoAction");
    }
}

QString EndActionText(int code)
{
    switch (code) {
    case 2: return StreamText(QStringLiteral("L_ACTION_END_CLOSE_APP"));
    case 3: return StreamText(QStringLiteral("L_ACTION_END_SHUTDOWN"));
    case 4: return StreamText(QStringLiteral("L_ACTION_END_SUSPEND"));
    case 5: return StreamText(QStringLiteral("L_ACTION_END_HIBERNATE"));
    default: return StreamText(QStringLiteral("L_ACTION_END_NONE"));
    }
}

} // namespace

void CMainDlg::OnTick()
{
    if (m_suspended)
        return;
    const int seconds = m_tickSeconds;
    // Streams that neither play nor connect are counted towards their time-out; the list may change while the
    // messages are handled, so the pass works on a copy.
    std::vector<CStream*> streams;
    GetStreams(streams);
    for (CStream* stream : streams) {
        if (!IsStreamOpen(stream))
            continue;
        if (!stream->IsPlayingNow() && !stream->IsPausedNow()) {
            if (stream->IsConnecting())
                continue; // the connect has its own time-out
            stream->CountStallSecond();
            if (stream->GetStallSeconds() >= kStallTimeoutSeconds && !m_closing) {
                stream->ResetStallSeconds();
                win::PostMessage(GetSafeHwnd(), PanelMsg::UM_STREAM_TIMED_OUT, reinterpret_cast<win::WPARAM>(stream),
                                 0);
            }
        } else {
            stream->TickSecond();
            if (const CNowPlaying::CSongRow* row = LastSongRowOf(stream); row && m_songList)
                m_songList->UpdateElapsed(row->song.GetSongID(), stream->GetSongSeconds());
            // The split delay counts whole seconds, for the current stream as for the others.
            stream->TickSplitDelay();
        }
    }
    UpdateMeterTimer();
    ShowRemainingDuration();
    UpdatePositionSlider();
    TickLocalFileFade();
    if (m_diskCounter < 0)
        CheckDiskSpace();
    m_tipCounter += seconds;
    m_diskCounter += seconds;
    m_statusCounter += seconds;
    m_listCounter += seconds;
    TickRotation();
    KeepTrayWindowsShown();
    if (m_sleepTimer.m_durationMins != 0)
        TickSleepTimer();
    if (m_listCounter >= kListSeconds) {
        m_listCounter = 0;
        // A stream that ended on its own leaves a stale row until the list is filled again.
        if (m_playingList && m_currentView == m_playingList && m_playingList->GetItemCount() != CountActiveStreams())
            RefillPlayingList();
    }
    if (m_tipCounter >= kTipMinSeconds && m_trayTipDirty) {
        m_trayTipDirty = false;
        UpdateTrayToolTip(m_currentStream);
    }
    if (m_tipCounter >= kTipSeconds)
        m_tipCounter = 0;
    if (m_diskCounter >= kDiskCheckSeconds)
        TickThirtySeconds();
    if (m_statusCounter >= kStatusSeconds && !m_starting) {
        m_statusCounter = 0;
        CKvStreamerApp* app = GetKvStreamerApp();
        // The web browser keeps the status bar for its own page texts.
        if (!app || !app->IsWebBrowserShown())
            ShowStreamsStatus();
        if (app)
            app->UpdateClockPane();
        // The stored volume once more over whatever set the engine's since (a stream that came up meanwhile); a
        // muted panel stays muted and keeps the request for later. A volume of 0 is the setting's default (nothing
        // stored yet, the program plays at full volume): silencing the streams for it would be no return to anything.
        if (m_reapplyVolume && !m_muted) {
            m_reapplyVolume = false;
            if (const int stored = int(Settings().GetVolume()); stored > 0)
                SetVolume(stored, false);
        }
    }
    if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainDlg() == this)
        app->ShowRecordingPane(CountRecordingStreams());
    // With no stream open and nothing counting down, what is left is due every ten seconds at the most often (the
    // status and clock panes, the free disk space): the panel ticks that often and no wake-up is spent between.
    const bool nothingCounts = streams.empty() && m_sleepTimer.m_durationMins == 0 && !m_autoRotate &&
        !m_trayTipDirty && m_diskFullWrites.empty() && !m_starting && m_diskCounter >= 0;
    SetTickSeconds(nothingCounts ? kIdleTickSeconds : 1);
    win::PostMessage(GetSafeHwnd(), PanelMsg::UM_TICK_DONE, 0, 0);
}

void CMainDlg::TickThirtySeconds()
{
    if (m_layoutChanged) {
        m_layoutChanged = false;
        if (CMainFrame* frame = TrayFrame())
            win::PostMessage(frame->GetSafeHwnd(), frame::UM_SAVE_SETTINGS, 0, 0);
    }
    m_diskCounter = 0;
    CheckDiskSpace();
}

void CMainDlg::ShowRemainingDuration()
{
    // Only the current stream's limit is shown; a local file has none.
    if (!m_currentStream || dynamic_cast<CLocalStream*>(m_currentStream) || m_currentStream->HasNoStation() ||
        m_currentStream->GetStation().m_duration <= 0)
        return;
    if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainDlg() == this)
        app->ShowScheduleCountdown(std::max(0, m_currentStream->GetRemainingDurationSeconds()));
}

void CMainDlg::TickLocalFileFade()
{
    auto* local = dynamic_cast<CLocalStream*>(m_currentStream);
    if (!local || !local->IsPlayingNow() || m_seeking || m_sliderDragging || !Settings().GetFadeMusicFiles())
        return;
    const int length = local->GetCurrentSong().GetDuration();
    if (length < kFadeToNextMinSeconds || local->GetPlayedSeconds() < length - kFadeToNextSeconds ||
        local->IsEndAnnounced())
        return;
    // The next file starts while this one fades out; the end sync that follows finds the stream moved on.
    local->SetEndAnnounced(true);
    win::PostMessage(GetSafeHwnd(), StreamMsg::UM_STREAM_ENDED, reinterpret_cast<win::WPARAM>(local), 1);
}

void CMainDlg::OnMeterTick()
{
    UpdateMeterTimer();
    ShowLevelMeters();
    if (m_suspended || !m_currentStream || m_currentStream->GetHandle() == 0)
        return;
    const audio::DWORD channel = m_currentStream->GetHandle();
    if (m_metersMode == 1) {
        const audio::DWORD level = audio::ChannelGetLevel(channel);
        if (level == audio::DWORD(-1))
            return;
        const auto percent = [](audio::DWORD value) { return std::min(100, int(value * 100 / kFullLevel)); };
        m_meterLeft = percent(level & 0xFFFF);
        m_meterRight = percent(level >> 16);
        FeedLevelMeters();
        return;
    }
    std::vector<float> spectrum(kSpectrumValues, 0.0f);
    if (audio::ChannelGetData(channel, spectrum.data(), audio::DATA_FFT2048) != audio::DWORD(-1)) {
        m_spectrum = std::move(spectrum);
        FeedSpectrum();
    }
}

void CMainDlg::SetAutoRotate(bool on)
{
    m_autoRotate = on;
    m_rotateCounter = 0;
}

void CMainDlg::TickRotation()
{
    const std::uint32_t minutes = Settings().GetAutoRotateInterval();
    if (!m_autoRotate || minutes == 0)
        return;
    if (++m_rotateCounter >= int(minutes) * 60) {
        m_rotateCounter = 0;
        win::PostMessage(GetSafeHwnd(), PanelMsg::UM_NEXT_STREAM, 0, 0);
    }
}

void CMainDlg::ShowStreamsStatus()
{
    const int active = CountActiveStreams();
    QString text;
    const QString bitRate = QString::number(SumPlayingBitRate());
    // A language text without a number's place shows as it stands.
    if (active == 0)
        text = StreamText(QStringLiteral("L_TITLE_NO_STREAMS_ACTIVE"));
    else if (active == 1)
        text = FormatPrintfText(StreamText(QStringLiteral("L_TITLE_STREAM_ACTIVE")), {bitRate});
    else
        text =
            FormatPrintfText(StreamText(QStringLiteral("L_TITLE_STREAMS_ACTIVE")), {QString::number(active), bitRate});
    SetMainStatusText(text, 1);
}

// ---- Free disk space. ----

void CMainDlg::CheckDiskSpace()
{
    const std::filesystem::path folder = Settings().GetRecordingPath().toStdString();
    QStringList fullFolders;
    for (const CDiskFullWrite& write : m_diskFullWrites)
        if (!fullFolders.contains(write.folder))
            fullFolders << write.folder;
    const win::HWND panel = GetSafeHwnd();
    // A recordings folder on a network share may take long to answer: asked on a worker, answered by message.
    QThreadPool::globalInstance()->start([folder, fullFolders, panel] {
        const auto availableIn = [](const std::filesystem::path& path) {
            std::error_code error;
            const std::filesystem::space_info space = std::filesystem::space(path, error);
            return error ? kDiskUnknown : space.available;
        };
        win::PostMessage(panel, PanelMsg::UM_DISK_SPACE_READ, 0, 0, availableIn(folder));
        for (const QString& full : fullFolders)
            win::PostMessage(panel, PanelMsg::UM_DISK_SPACE_READ, 0, 0,
                             std::pair{full, availableIn(full.toStdString())});
    });
}

void CMainDlg::OnFolderSpace(const QString& folder, std::uintmax_t available)
{
    if (available == kDiskUnknown)
        return;
    if (available < kLowDiskBytes) {
        for (CDiskFullWrite& write : m_diskFullWrites)
            if (write.folder == folder)
                write.seenFull = true;
        m_resumedBeforeSeenFull.clear();
        return;
    }
    std::vector<CStream*> streams;
    GetStreams(streams);
    std::erase_if(m_diskFullWrites, [&](const CDiskFullWrite& write) {
        if (write.folder != folder || (write.mustSeeFull && !write.seenFull))
            return false;
        // The space is back: the stream records again, if it is still open and not recording by now.
        const auto stream = std::find_if(streams.begin(), streams.end(),
                                         [&](CStream* open) { return open->GetStreamId() == write.streamId; });
        if (stream != streams.end() && !(*stream)->IsRecording()) {
            if (!write.seenFull)
                m_resumedBeforeSeenFull.push_back(write.streamId);
            (*stream)->StartRecording(true);
        }
        return true;
    });
}

void CMainDlg::OnDiskSpace(std::uintmax_t available)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (app && app->GetMainDlg() != this)
        app = nullptr;
    if (available == kDiskUnknown) {
        m_diskSpaceText.clear();
        if (app)
            app->SetStatusPaneText(app::kPaneDiskSpace, m_diskSpaceText);
        return;
    }
    // As the shell writes a size: three significant digits, so the text changes with the space, not with each file.
    m_diskSpaceText = FormatPrintfText(StreamText(QStringLiteral("L_STATUS_DISK_SPACE")),
                                       {FormatByteSizeText(std::int64_t(available))});
    if (app)
        app->SetStatusPaneText(app::kPaneDiskSpace, m_diskSpaceText);
    std::vector<CStream*> streams;
    GetStreams(streams);
    if (available >= kLowDiskBytes) {
        // The space is back: what the full disk stopped records again, by the streams' ids (a stream closed
        // meanwhile is not there any more).
        for (CStream* stream : streams)
            if (std::find(m_stoppedForDisk.begin(), m_stoppedForDisk.end(), stream->GetStreamId()) !=
                    m_stoppedForDisk.end() &&
                !stream->IsRecording())
                stream->StartRecording(true);
        m_stoppedForDisk.clear();
        return;
    }
    if (CountRecordingStreams() == 0)
        return;
    // Every recording stops, not only the current stream's: each of them writes to the same disk.
    for (CStream* stream : streams)
        if (stream->IsRecording()) {
            m_stoppedForDisk.push_back(stream->GetStreamId());
            StopStreamRecording(stream);
        }
    ShowUserMessageBox(QString(), StreamText(QStringLiteral("L_MESS_RECORDING_STOPPED_NO_DISK_SPAC")),
                       EMessageBoxIcon::Warning);
}

// ---- The sleep timer. ----

bool CMainDlg::StartShutdownTimer(const CShutdownTimer& timer)
{
    m_sleepTimer = timer;
    m_sleepSeconds = timer.GetDurationSeconds();
    m_fadeStarted = false;
    SetTickSeconds(1);
    return m_sleepSeconds > 0;
}

void CMainDlg::TickSleepTimer()
{
    const int fadeLength = m_sleepTimer.m_fade.m_fadeSeconds;
    const bool fadeOutput = m_sleepTimer.m_fade.m_fadeVolume == kFadeOutput;
    if (m_sleepSeconds >= 1 && m_sleepSeconds <= fadeLength) {
        if (!m_fadeStarted) {
            m_fadeStarted = true;
            m_savedOutputVolume = audio::GetVolume();
            m_savedStreamVolume = audio::GetConfig(audio::CONFIG_GVOL_STREAM);
        }
        // Equal steps from the volume at the fade's start, to nothing at its end; exact also when the fade is
        // longer than the volume has steps.
        const double left = double(m_sleepSeconds - 1) / fadeLength;
        if (fadeOutput)
            audio::SetVolume(float(m_savedOutputVolume * left));
        else
            audio::SetConfig(audio::CONFIG_GVOL_STREAM, audio::DWORD(std::lround(m_savedStreamVolume * left)));
    }
    if (m_sleepSeconds >= 1) {
        --m_sleepSeconds;
        if (m_sleepSeconds % 60 == 0)
            if (CKvStreamerApp* app = GetKvStreamerApp(); app && app->GetMainDlg() == this)
                app->ShowShutdownTime(m_sleepSeconds);
    }
    if (m_sleepSeconds > 0)
        return;

    const CShutdownTimer timer = m_sleepTimer;
    const bool faded = m_fadeStarted;
    const float outputVolume = faded ? m_savedOutputVolume : audio::GetVolume();
    const audio::DWORD streamVolume = faded ? m_savedStreamVolume : audio::GetConfig(audio::CONFIG_GVOL_STREAM);
    if (fadeOutput)
        audio::SetVolume(0);
    else
        audio::SetConfig(audio::CONFIG_GVOL_STREAM, 0);
    m_sleepTimer = CShutdownTimer();
    m_fadeStarted = false;
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->ApplyShutdownTimer(m_sleepTimer);

    const auto restoreVolume = [&] {
        audio::SetVolume(outputVolume);
        audio::SetConfig(audio::CONFIG_GVOL_STREAM, streamVolume);
    };
    if (timer.m_action != kEndActionCloseApp) {
        // Nobody there to answer counts as Yes: the sleep timer exists for a person who fell asleep.
        const int answer = AskUserTimed(
            QString(),
            FormatPrintfText(StreamText(QStringLiteral("L_MESS_SHUTDOWN_ACTION")), {EndActionText(timer.m_action)}),
            EQuestionButtons::YesNoCancel, kEndQuestionSeconds, kAnswerYes);
        if (answer != kAnswerYes) {
            // The person stays: so does the sound.
            restoreVolume();
            return;
        }
    }
    CloseAllStreams();
    // The machine that shuts down stays silent; after any other action the program sounds as before.
    if (timer.m_action != kEndActionShutdown)
        restoreVolume();
    StreamLog(QStringLiteral("Sleep timer ended: ") + EndActionWord(timer.m_action));
    RunSleepEndAction(timer.m_action);
}

void CMainDlg::RunSleepEndAction(int code)
{
    // The person has just answered the panel's own question: the power action runs without a second one.
    std::optional<EPowerAction> action;
    switch (code) {
    case kEndActionCloseApp: RunEndAction(EndActionWord(code)); return;
    case kEndActionShutdown: action = EPowerAction::Shutdown; break;
    case kEndActionSuspend: action = EPowerAction::Suspend; break;
    case kEndActionHibernate: action = EPowerAction::Hibernate; break;
    default: return;
    }
    bool done = false;
    if (m_powerActionRunner) {
        done = m_powerActionRunner(*action);
    } else {
        CSystemShutdown power;
        done = *action == EPowerAction::Shutdown ? power.Shutdown()
            : *action == EPowerAction::Suspend   ? power.Suspend()
                                                 : power.Hibernate();
    }
    if (!done)
        ShowUserMessageBox(QString(),
                           FormatPrintfText(StreamText(QStringLiteral("L_MESS_NOT_AVAILABLE")), {EndActionText(code)}),
                           EMessageBoxIcon::Warning);
}

void CMainDlg::RunEndAction(const QString& action)
{
    if (m_endActionRunner)
        m_endActionRunner(action);
    else if (CKvStreamerApp* app = GetKvStreamerApp())
        app->RunEndAction(action);
}
