// The main panel's open streams: starting stations into streams, the play step with its retry, the queue of
// starts asked for while one runs, closing, and the ends of streams (time-outs, drops, limits, failed recordings).
#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimer>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_factory.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "audio/tv_stream.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "htmlpanels/html_info_ctrl.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/tuned_station.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/panel/flag_scope.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "media/media_constants.h"
#include "stations/station.h"
#include "stations/stations_record_set1.h"

using streams::StreamLog;
using streams::StreamText;

namespace {

constexpr int kRecordAtStartDelayMs = 1000;
// The question whether to connect a lost station again answers itself with Yes after this long.
constexpr int kReconnectQuestionSeconds = 10;
// A scheduled or recording station lost and not back at once is tried again after a pause that doubles from the
// first to the longest, until its schedule ends; a recording without a schedule is tried this long.
constexpr int kRetryFirstPauseMs = 2000;
constexpr int kRetryLongestPauseMs = 60000;
// The last try of a lost station comes this long before the end of what it was to play.
constexpr int kRetryBeforeEndMs = 1000;
constexpr qint64 kRetryUnscheduledSeconds = 30 * 60;
// Addresses of the stream kinds of their own.
constexpr char kLastFmScheme[] = "lastfm://";

QString Text(const char* key)
{
    return StreamText(QString::fromLatin1(key));
}

} // namespace

// ---- Open streams. ----

void CMainDlg::AddStream(std::unique_ptr<CStream> stream)
{
    if (!stream)
        return;
    stream->SetOwnerWindow(GetSafeHwnd());
    WireStreamKind(*stream);
    m_streams.push_back(std::move(stream));
    m_reapplyVolume = true;
}

void CMainDlg::RemoveStream(CStream* stream, bool refresh)
{
    if (!stream)
        return;
    const bool wasCurrent = stream == m_currentStream;
    if (wasCurrent)
        m_currentStream = nullptr;
    if (stream == m_rememberedStream)
        m_rememberedStream = nullptr;
    if (stream == m_lastSongStream)
        m_lastSongStream = nullptr;
    const auto it =
        std::find_if(m_streams.begin(), m_streams.end(), [stream](const auto& s) { return s.get() == stream; });
    if (it == m_streams.end())
        return;
    // Taken out of the list first: whatever its destructor dispatches finds it closed already.
    std::unique_ptr<CStream> owned = std::move(*it);
    m_streams.erase(it);
    // The song list's rows keep their songs, never the stream that is about to go.
    if (m_songList)
        m_songList->ForgetStream(stream);
    owned.reset();
    if (!m_destroyed)
        RefreshPlayingPanel(false);
    // The window's title named the stream that has just gone.
    if (wasCurrent && !m_destroyed)
        if (CKvStreamerApp* app = GetKvStreamerApp())
            app->UpdateDocumentTitle();
    if (!refresh || m_destroyed)
        return;
    if (m_playingList && m_currentView == static_cast<QWidget*>(m_playingList))
        RefillPlayingList();
    if (m_streams.empty()) {
        SetMainStatusText(QString(), 2);
        if (m_songList)
            m_songList->DeleteAllItems();
    }
}

void CMainDlg::DeleteAllStreams()
{
    m_currentStream = nullptr;
    m_rememberedStream = nullptr;
    m_lastSongStream = nullptr;
    while (!m_streams.empty()) {
        std::unique_ptr<CStream> owned = std::move(m_streams.back());
        m_streams.pop_back();
        owned.reset();
    }
}

void CMainDlg::GetStreams(std::vector<CStream*>& streams) const
{
    for (const auto& stream : m_streams)
        streams.push_back(stream.get());
}

bool CMainDlg::IsStreamOpen(const CStream* stream) const
{
    if (!stream)
        return false;
    return std::any_of(m_streams.begin(), m_streams.end(), [stream](const auto& s) { return s.get() == stream; });
}

CStream* CMainDlg::FindStreamByStation(const CStation* station) const
{
    if (!station)
        return nullptr;
    for (const auto& stream : m_streams) {
        if (!stream->HasNoStation() && stream->GetStation().IsSameStation(*station))
            return stream.get();
    }
    return nullptr;
}

int CMainDlg::CountActiveStreams() const
{
    return int(std::count_if(m_streams.begin(), m_streams.end(), [](const auto& s) { return s->IsActiveInt(); }));
}

int CMainDlg::SumPlayingBitRate() const
{
    int sum = 0;
    for (const auto& stream : m_streams)
        if (stream->IsPlayingNow() || stream->IsPausedNow())
            sum += stream->GetStation().m_bitrate;
    return sum;
}

int CMainDlg::CountRecordingStreams() const
{
    return int(std::count_if(m_streams.begin(), m_streams.end(), [](const auto& s) { return s->IsRecording(); }));
}

bool CMainDlg::IsAnyConnectingOrFading() const
{
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [](const auto& s) { return s->IsConnecting() || s->IsFadingOut(); });
}

int CMainDlg::GetNeighbourStreamIndex(bool forward) const
{
    const int count = int(m_streams.size());
    if (count == 0)
        return -1;
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (m_streams[size_t(i)].get() == m_currentStream)
            current = i;
    }
    if (current < 0)
        return forward ? 0 : count - 1;
    return forward ? (current + 1) % count : (current + count - 1) % count;
}

void CMainDlg::AppendOpenStreamStations(CBaseStations<CStation>& stations) const
{
    for (const auto& stream : m_streams) {
        if (stream->HasNoStation())
            continue;
        auto* copy = new CStation(stream->GetStation());
        if (stream->IsActiveInt())
            copy->m_statusFlags |= CStation::kStatusPlaying;
        if (stream->IsRecording())
            copy->m_statusFlags |= CStation::kStatusRecording;
        stations.Add(copy);
    }
}

// ---- The current stream. ----

QString CMainDlg::GetCurrentStreamName() const
{
    return m_currentStream ? m_currentStream->GetStreamName() : QString();
}

void CMainDlg::MakeCurrent(CStream* stream, bool refresh)
{
    if (!IsStreamOpen(stream) || !stream->IsActiveInt())
        return;
    // Exactly one stream is heard: the one that was current goes quiet first.
    if (m_currentStream && m_currentStream != stream)
        DeactivateStream(m_currentStream, false);
    stream->SetAudible(true);
    // The TV stream shows the TV program as it becomes audible; another stream hides it.
    if (!dynamic_cast<CTVStream*>(stream) && m_infoPanel && m_infoPanel->IsTvPlaying() && !m_infoPanel->IsTvHidden())
        m_infoPanel->HideTvProgram();
    m_currentStream = stream;
    m_rememberedStream = nullptr;
    if (refresh)
        win::PostMessage(GetSafeHwnd(), StreamMsg::UM_REFRESH_NOW_PLAYING, 0, 0);
}

void CMainDlg::SwitchToStream(CStream* stream, bool refresh)
{
    if (m_starting || !IsStreamOpen(stream))
        return;
    if (stream != m_currentStream)
        DeactivateCurrentStream(false);
    MakeCurrent(stream, refresh);
}

void CMainDlg::DeactivateStream(CStream* stream, bool refresh)
{
    if (!IsStreamOpen(stream))
        return;
    if (stream->IsActiveInt() && !stream->IsMuted())
        stream->SetAudible(false);
    if (stream == m_currentStream)
        m_currentStream = nullptr;
    if (refresh)
        win::PostMessage(GetSafeHwnd(), StreamMsg::UM_REFRESH_NOW_PLAYING, 0, 0);
}

void CMainDlg::SelectNextStream()
{
    const int index = GetNeighbourStreamIndex(true);
    if (index >= 0 && m_streams[size_t(index)].get() != m_currentStream)
        SwitchToStream(m_streams[size_t(index)].get(), true);
}

void CMainDlg::SelectPreviousStream()
{
    const int index = GetNeighbourStreamIndex(false);
    if (index >= 0 && m_streams[size_t(index)].get() != m_currentStream)
        SwitchToStream(m_streams[size_t(index)].get(), true);
}

// ---- Starting. ----

void CMainDlg::OnStartStationMessage(const win::Message& msg)
{
    const CStation* station = StationOf(msg);
    if (!station)
        return;
    if (station->IsTVStation()) {
        PlayTvStation(*station);
        return;
    }
    if (station->IsDeviceStation()) {
        OpenDeviceStation(*station);
        return;
    }
    // A copy of its own kind: a tuned station (an artist to tune a Last.fm station to) keeps what it carries.
    const std::unique_ptr<const CStation> copy(station->Clone());
    StartStation(copy.get(), true, copy->m_scheduled != 0);
}

CStream* CMainDlg::StartUrl(const QString& url, const QString& name, const QString& genre, bool scheduled)
{
    if (url.isEmpty())
        return nullptr;
    TellMainWindowOfView(PanelMsg::kLeaveFullScreen);
    CStation station;
    station.m_url = url;
    station.m_name = name.isEmpty() ? url : name;
    station.m_genre = genre;
    return StartStation(&station, true, scheduled);
}

bool CMainDlg::LookUpStationByUrl(const QString& url, CStation& station)
{
    if (url.isEmpty())
        return false;
    // The exact address first; else a stored station that lists it among its addresses.
    CStationsRecordSet1 records;
    return records.FindByURL(url, &station, false) || records.FindByURL(url, &station, true);
}

CStream* CMainDlg::StartStation(const CStation* station, bool play, bool scheduled)
{
    if (!station)
        return nullptr;
    CAppSettings& settings = Settings();
    if (settings.GetMaxStreams() < GetStreamCount() + 1) {
        ShowUserMessageBox(QString(), Text("L_MESS_MAX_STREAMS"), EMessageBoxIcon::Information);
        return nullptr;
    }
    if (m_starting) {
        const bool multiple = settings.IsAllowMultipleStreams();
        const bool pending = std::any_of(m_pendingStations.begin(), m_pendingStations.end(),
                                         [station](const CStation* s) { return s->GetID() == station->GetID(); });
        if (multiple && !pending && m_pendingStations.GetSize() < kMaxPendingStations) {
            m_pendingStations.Add(station->Clone());
            return nullptr;
        }
        if (multiple)
            ShowUserMessageBox(QString(), Text(lk::L_MESS_APP_BUSY), EMessageBoxIcon::Information);
        else
            ShowStatusText(Text(lk::L_MESS_APP_BUSY));
        return nullptr;
    }
    CFlagScope starting(m_starting, true);
    // A start may take seconds (a connect, a play list read): the pointer says so until it returns.
    CWaitCursor wait;

    // An address that the catalogue holds plays as that station, with its ID, its name and its settings.
    CStation stored;
    if (station->IsNew() && LookUpStationByUrl(station->GetFirstURL(), stored))
        station = &stored;

    // A station that is open already is selected, not connected again, unless a schedule restarts it; a Last.fm
    // template tuned to a text always makes a stream of its own.
    if (CStream* open = CTunedStation::TuningTextOf(station).isEmpty() ? FindStreamByStation(station) : nullptr) {
        // Not SwitchToStream: that waits while a start runs, and this start is the one running.
        MakeCurrent(open, true);
        if (!scheduled)
            return open;
        CloseStream(open, true);
    }

    if (!settings.IsAllowMultipleStreams() && m_currentStream) {
        if (CloseCurrentStream() == 0)
            return nullptr;
    }

    // Last.fm stations are tuned before they play.
    const QString url = station->GetFirstURL();
    if (url.contains(QLatin1String(kLastFmScheme)))
        return StartLastFmStation(station, play, scheduled);

    CStream* reused = nullptr;
    switch (ApplyRealMediaRule(station, scheduled, reused)) {
    case ERealMediaStep::Reused: return reused;
    case ERealMediaStep::Cancelled: return nullptr;
    case ERealMediaStep::MakeNew: break;
    }

    CStream* previous = m_currentStream;
    ClearNowPlaying(m_currentStream != nullptr);
    DeactivateStream(m_currentStream, false);
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->DeleteTempFiles();

    std::unique_ptr<CStream> made = MakeStream(GetSafeHwnd(), station, true);
    if (!made) {
        if (IsStreamOpen(previous))
            MakeCurrent(previous, true);
        return nullptr;
    }
    made->SetBackground(!play);
    CStream* stream = made.get();
    AddStream(std::move(made));
    CPlayStep step{stream, true, play, scheduled};
    PlayStream(step);
    stream = step.stream;
    if (!stream) {
        if (IsStreamOpen(previous) && !m_currentStream)
            MakeCurrent(previous, true);
        return nullptr;
    }
    if (stream->GetStation().GetRecordAtStart()) {
        stream->GetStation().SetRecordAtStart(false);
        // The recording starts a second later, when the stream has sound buffered; the panel goes on meanwhile.
        QTimer::singleShot(kRecordAtStartDelayMs, this, [this, stream] {
            if (IsStreamOpen(stream) && !stream->IsRecording())
                stream->StartRecording(true);
        });
    }
    return stream;
}

bool CMainDlg::PlayStream(CPlayStep& step)
{
    CStream* stream = step.stream;
    if (!IsStreamOpen(stream)) {
        step.stream = nullptr;
        return false;
    }
    CFlagScope starting(m_starting, true);
    // Only scheduled starts try twice: a person can simply try again. A Last.fm stream tries its next track.
    const bool lastFm = IsLastFmStream(stream);
    const int tries = step.scheduled || lastFm ? 2 : 1;
    bool played = false;
    for (int attempt = 0; attempt < tries && !played; ++attempt) {
        if (attempt == 0 || !lastFm || MoveLastFmStreamOn(stream))
            played = stream->Play(GetSafeHwnd(), !lastFm, step.makeCurrent, !step.scheduled && !lastFm);
        if (!IsStreamOpen(stream)) {
            step.stream = nullptr; // closed while it connected
            return false;
        }
    }
    if (!played) {
        const QString lastFmFailure = LastFmPlayFailure(stream);
        if (stream->IsActiveInt())
            CloseStream(stream, true);
        else
            RemoveStream(stream, true);
        step.stream = nullptr;
        ShowLastFmPlayFailure(lastFmFailure);
        return false;
    }
    // Told at once when the server stops sending, instead of only when the tick finds the stream silent.
    stream->SetEndSync();
    ApplyCompressor(stream, stream->GetStation().m_compressorLevel & 0xFFFF);
    if (step.makeCurrent) {
        stream->GetStation().m_played += 1;
        // The station learns its stream type and what its server says of it, and the database keeps them.
        win::PostMessage(GetSafeHwnd(), StreamMsg::UM_STREAM_TYPE, reinterpret_cast<win::WPARAM>(stream), 0);
        if (!stream->IsBackground()) {
            MakeCurrent(stream, false);
            AttachPlugins(stream);
            ShowStatusBarIcons();
        }
    }
    if (lastFm)
        FinishLastFmPlayStep(stream, step.notify);
    else if (step.notify)
        win::SendMessage(GetSafeHwnd(), StreamMsg::UM_REFRESH_NOW_PLAYING, 0, 0);
    return true;
}

void CMainDlg::StartPendingStation()
{
    if (m_starting || m_pendingStations.IsEmpty())
        return;
    // Taken off the queue before it starts, so that the start may queue others.
    std::unique_ptr<CStation> station(m_pendingStations.GetAt(0));
    m_pendingStations.RemoveAt(0);
    StartStation(station.get(), true, false);
}

// ---- Closing. ----

int CMainDlg::CloseStream(CStream* stream, bool withoutAsking)
{
    if (!IsStreamOpen(stream) || stream->IsFadingOut())
        return 0;
    if (stream->IsConnecting()) {
        // Only this stream's connect ends; it is removed when its play step gives up.
        stream->SetConnectAborted(true);
        return 1;
    }
    if (stream->IsRecording() && !withoutAsking) {
        const int answer = AskStopRecording();
        if (answer < 0)
            return 0;
        if (answer == CStopRecordingDlg::kStopNow) {
            StopStreamRecording(stream);
            return 0;
        }
        if (answer == CStopRecordingDlg::kStopAtSongEnd) {
            stream->SetRecordMode(streams::kRecordModeCurrentSong);
            return 0;
        }
    }
    StopStreamRecording(stream);
    SetSongState(stream, media::kSongStopped);
    stream->StopPlaying(!m_suspended && !stream->IsTimedOut());
    if (!IsStreamOpen(stream))
        return 1; // closed by a message handled while it faded
    stream->GetStation().m_scheduledStopTime = QDateTime();
    if (stream == m_currentStream) {
        ClearNowPlaying(true);
        m_nowPlaying.m_pictureFile = DefaultPictureFile();
        ShowStatusText(Text("L_STATUS_SONG_PLAYING") + u' ' + Text("L_STATUS_SONG_STOPPED"));
    }
    RemoveStream(stream, true);
    RefreshRecordState();
    ShowStatusBarIcons();
    UpdateTrayToolTip(m_currentStream);
    return 1;
}

int CMainDlg::CloseAnyStream(CStream* stream, bool withoutAsking)
{
    // A local file closes as the playlist's stream: its row loses the playing mark and the playlist does not
    // move on to its next entry, which it would only at the file's own end.
    if (IsStreamOpen(stream) && dynamic_cast<CLocalStream*>(stream))
        return CloseLocalStream(false);
    return CloseStream(stream, withoutAsking);
}

int CMainDlg::CloseCurrentStream()
{
    if (!m_currentStream)
        return 1;
    return CloseAnyStream(m_currentStream, false);
}

bool CMainDlg::AbortConnecting()
{
    for (const auto& stream : m_streams) {
        if (stream->IsConnecting()) {
            stream->SetConnectAborted(true);
            return true;
        }
    }
    return false;
}

void CMainDlg::StopStreamRecording(CStream* stream)
{
    if (!IsStreamOpen(stream) || !stream->IsRecording())
        return;
    stream->StopRecording(true, true);
}

void CMainDlg::ToggleRecordCurrent()
{
    if (!m_currentStream)
        return;
    if (m_currentStream->IsRecording())
        StopStreamRecording(m_currentStream);
    else
        m_currentStream->StartRecording(true);
}

// ---- Ends of streams. ----

void CMainDlg::OnStreamTimedOut(CStream* stream)
{
    if (m_suspended || stream->IsTimedOut())
        return;
    stream->SetTimedOut();
    OnStreamLost(stream, "L_MESS_STATION_TIMED_OUT2");
}

void CMainDlg::OnStreamLost(CStream* stream, const char* lostKey)
{
    const bool wasCurrent = stream == m_currentStream;
    CStream* previous = wasCurrent ? nullptr : m_currentStream;
    const CStation station(stream->GetStation());
    const bool wasRecording = stream->IsRecording();
    // Where the schedule ends: its stop time, else what its duration had left.
    QDateTime until = station.m_scheduledStopTime;
    if (!until.isValid() && station.m_duration > 0)
        until = QDateTime::currentDateTime().addSecs(stream->GetRemainingDurationSeconds());
    else if (!until.isValid())
        until = QDateTime::currentDateTime().addSecs(kRetryUnscheduledSeconds);
    QString name = station.GetName();
    name.remove(u'%');
    if (wasCurrent)
        ClearNowPlaying(false);
    SetSongState(stream, media::kSongTimedOut);
    StreamLog(FormatPrintfText(Text(lostKey), {name}));
    // What the reconnected stream takes over: its recording (the station's flags word says it recorded) in the
    // same mode, and for a schedule the seconds its duration has run.
    const std::uint32_t recordMode = stream->GetRecordMode();
    const int playedSeconds = stream->GetPlayedSeconds();
    CloseStream(stream, true);

    CStream* restarted = nullptr;
    if (Settings().IsReconnectAfterTimeouts() || station.m_scheduled != 0) {
        // Unanswered, the station is connected again: a schedule's recording goes on without anyone there.
        const int answer = AskUserTimed(QString(), FormatPrintfText(Text("L_MESS_STATION_TIMED_OUT1"), {name}),
                                        EQuestionButtons::YesNoCancel, kReconnectQuestionSeconds, kAnswerYes);
        if (answer == kAnswerYes) {
            // A scheduled station is started as one again, so that it gets its retry and its recording.
            restarted = StartStation(&station, wasCurrent, false);
            if (restarted && station.m_scheduled != 0) {
                restarted->GetStation().m_scheduled = 1;
                restarted->SetPlayedSeconds(playedSeconds);
            }
            // The seconds of the outage were not played: the clock keeps the end where it was.
            if (restarted && station.m_duration > 0)
                EndStreamAt(restarted, until);
            const bool recorded = (station.m_statusFlags & CStation::kStatusRecording) != 0;
            if (restarted && (station.m_scheduled != 0 || recorded) && !restarted->IsRecording()) {
                restarted->GetStation().m_noSplit = station.m_noSplit;
                restarted->SetRecordMode(recorded ? recordMode : streams::kRecordModeContinuous);
                restarted->StartRecording(true);
            }
            // A source down for longer than the connect's own attempts: what a schedule records is not given up.
            if (!restarted && (station.m_scheduled != 0 || wasRecording))
                RetryLostStation(station, wasRecording, until, kRetryFirstPauseMs);
        }
    } else {
        ShowUserMessageBox(QString(), FormatPrintfText(Text(lostKey), {name}), EMessageBoxIcon::Information);
    }
    if (!wasCurrent || !restarted) {
        if (IsStreamOpen(previous))
            MakeCurrent(previous, true);
        else if (!m_currentStream)
            SelectNextStream();
    }
}

void CMainDlg::RetryLostStation(const CStation& station, bool record, const QDateTime& until, int pauseMs)
{
    // The person sees the bound: how long until the next try, and until when the station is tried.
    const QString text = FormatPrintfText(Text("L_MESS_STATION_RETRY"),
                                          {station.GetName(), QString::number(pauseMs / 1000),
                                           QLocale::system().toString(until.time(), QLocale::ShortFormat)});
    StreamLog(text);
    ShowStatusText(text);
    QTimer::singleShot(pauseMs, this, [this, station, record, until, pauseMs] {
        if (m_closing || QDateTime::currentDateTime() >= until || FindStreamByStation(&station))
            return;
        CStation again(station);
        // The schedule's end stays where it was: the new stream plays only what the schedule has left, to the
        // second (its duration counts whole minutes: the part of a minute is counted as played already).
        const qint64 restSeconds = std::max<qint64>(1, QDateTime::currentDateTime().secsTo(until));
        if (again.m_duration > 0)
            again.m_duration = int((restSeconds + 59) / 60);
        CStream* restarted = m_starting ? nullptr : StartStation(&again, false, again.m_scheduled != 0);
        if (!restarted) {
            // The pauses grow, but the last try comes before the end rather than after it: the station is tried
            // until then, as the status line says.
            const qint64 leftMs = QDateTime::currentDateTime().msecsTo(until) - kRetryBeforeEndMs;
            const int next = std::min(pauseMs * 2, kRetryLongestPauseMs);
            RetryLostStation(station, record, until, int(std::clamp<qint64>(leftMs, kRetryFirstPauseMs, next)));
            return;
        }
        if (station.m_scheduled != 0)
            restarted->GetStation().m_scheduled = 1;
        if (again.m_duration > 0) {
            restarted->SetPlayedSeconds(int(again.m_duration * 60 - restSeconds));
            EndStreamAt(restarted, until);
        }
        if (record && !restarted->IsRecording())
            restarted->StartRecording(true);
    });
}

void CMainDlg::EndStreamAt(CStream* stream, const QDateTime& end)
{
    // The played seconds fall behind the clock while the stream connects or stalls: the clock ends it. Found
    // again by its id, so that a stream closed meanwhile is never touched.
    stream->GetStation().m_scheduledStopTime = end;
    const std::uint32_t id = stream->GetStreamId();
    const qint64 waitMs = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(end));
    QTimer::singleShot(waitMs, Qt::PreciseTimer, this, [this, id, end] {
        std::vector<CStream*> streams;
        GetStreams(streams);
        for (CStream* open : streams) {
            if (open->GetStreamId() != id || m_closing)
                continue;
            if (QDateTime::currentDateTime() < end) {
                EndStreamAt(open, end);
                return;
            }
            // As the schedule's own end: the stream closes and the schedule's end action runs.
            open->GetStation().m_duration = 0;
            open->GetStation().m_scheduledStopTime = QDateTime();
            OnDurationLimitReached(open);
            return;
        }
    });
}

void CMainDlg::OnRecordingFailed(CStream* stream, const QString& text, bool diskFull)
{
    // The stream whose recording failed stops recording; a healthy one recording beside it goes on.
    const QString name = stream->GetStation().GetName();
    StopStreamRecording(stream);
    StreamLog(text);
    if (diskFull) {
        // It records again once its disk has room; the disk is looked at on the next tick.
        const std::uint32_t id = stream->GetStreamId();
        const auto resumed = std::find(m_resumedBeforeSeenFull.begin(), m_resumedBeforeSeenFull.end(), id);
        const bool again = resumed != m_resumedBeforeSeenFull.end();
        if (again)
            m_resumedBeforeSeenFull.erase(resumed);
        std::erase_if(m_diskFullWrites, [id](const CDiskFullWrite& write) { return write.streamId == id; });
        QString folder = stream->GetFailedWriteFolder();
        if (folder.isEmpty())
            folder = Settings().GetRecordingPath();
        m_diskFullWrites.push_back({id, folder, false, again});
        m_diskCounter = -1;
    }
    ShowUserMessageBox(QString(), FormatPrintfText(Text("L_MESS_RECORDING_FAILED"), {name, text}),
                       EMessageBoxIcon::Error);
}

void CMainDlg::OnStreamEnded(CStream* stream, win::LPARAM reason)
{
    if (OnLastFmStreamEnded(stream, reason))
        return;
    // A local file that played to its end is no lost station: its playlist goes on. A late report for a file
    // that plays again (the next song already started on the same stream) changes nothing.
    if (dynamic_cast<CLocalStream*>(stream)) {
        // Reason 1 moves on while the file still plays: its last seconds fade under the next one.
        if (!m_closing && (reason == 1 || (!stream->IsPlayingNow() && !stream->IsTimedOut())))
            CloseLocalStream(true);
        return;
    }
    // The engine reports a station whose source went away like any other end. A stream that the panel stops
    // itself is fading or already stopped; one that ended on its own has dropped and is treated as lost.
    if (m_closing || m_suspended || stream->IsFadingOut() || stream->IsTimedOut() || stream->IsConnecting() ||
        stream->IsPlayingNow())
        return;
    OnStreamLost(stream, "L_MESS_STATION_DROPPED");
}

void CMainDlg::OnDurationLimitReached(CStream* stream)
{
    const QString action = stream->GetStation().m_actionEnd;
    CloseStream(stream, true);
    if (!action.isEmpty())
        RunEndAction(action);
}

void CMainDlg::OnTimedStreamEnd(CStream* stream)
{
    QDateTime& stop = stream->GetStation().m_scheduledStopTime;
    if (stop.isValid() && stop.toSecsSinceEpoch() != 0 && QDateTime::currentDateTime() >= stop) {
        stop = QDateTime();
        CloseStream(stream, true);
    }
}

void CMainDlg::OnNowPlaying(CStream* stream, win::LPARAM state)
{
    if (state != 1)
        return;
    NoteLastFmTrackStarted(stream);
    MakeCurrent(stream, false);
    if (stream->GetStation().m_recordOnly != 0 || stream->IsBackground())
        stream->SetAudible(false);
    RefreshPlayingPanel(false);
}
