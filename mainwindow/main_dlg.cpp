#include "mainwindow/main_dlg.h"

#include <any>
#include <cstdint>

#include <QtCore/QByteArray>
#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "browser/genre_tree_ctrl.h"
#include "core/net/program_proxy.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/command_states.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/panel/kv_streamer_image_display.h"
#include "mainwindow/panel/stations_list_adapter.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/lastfm_session.h"
#include "media/media_constants.h"
#include "platform/audio/audio_engine.h"
#include "recording/recording_files.h"
#include "stations/online_database_thread.h"
#include "stations/station.h"
#include "uiframework/browser/web_engine.h"
#include "uiframework/controls/custom_draw_slider_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

// The engine's output: the default device, CD rate.
constexpr int kDefaultDevice = -1;
constexpr audio::DWORD kOutputRate = 44100;
// The user agent of every request the streams make.
constexpr char kUserAgent[] = "WexlaRadio";
// NetTimeout is taken only inside this range (seconds); any other value leaves the engine's own.
constexpr int kMinNetTimeout = 1;
constexpr int kMaxNetTimeout = 60; // the settings page accepts a minute too
// What the record button does (RecordButtonAction) while the current stream does not record.
constexpr std::uint32_t kRecordActionSplit = 1;
constexpr std::uint32_t kRecordActionNoSplit = 2;
constexpr std::uint32_t kRecordActionToggle = 3;

} // namespace

using streams::StreamText;

CMainDlg::CMainDlg(QWidget* parent)
    : CBaseDlg(app::kMainPanelTemplate, parent)
    , m_genreTree(new CGenreTreeCtrl(this))
{
    // A panel fills the view: it takes the size the view gives it, however small.
    m_minTrackSizeEnabled = false;
    SetControlId(m_genreTree, PanelMsg::IDC_GENRE_TREE);
    m_stationsList = new CStationsListCtrl(this);
    SetControlId(m_stationsList, PanelMsg::IDC_STATIONS_LIST);
    m_stationsListAdapter = std::make_unique<CStationsListAdapter>(m_stationsList);
    SetStationListView(m_stationsListAdapter.get());
    // Stations dropped on a favourites folder of the tree are filed by the list.
    m_genreTree->SetStationsList(m_stationsList->GetSafeHwnd());
    m_songList = new CSongPlayingListCtrl(this);
    SetControlId(m_songList, PanelMsg::IDC_SONG_LIST);
    CreatePanelControls();
    setAcceptDrops(true);
    // The bars show their cursor as soon as the pointer is over them, before any button is pressed.
    setMouseTracking(true);
}

void CMainDlg::CreatePanelControls()
{
    m_pictureDisplay = new CKvStreamerImageDisplay(this);
    SetControlId(m_pictureDisplay, PanelMsg::IDC_PICTURE);
    m_pictureDisplay->SetBackgroundColor(Qt::white);

    auto* position = new CCustomDrawSliderCtrl(Qt::Horizontal, this);
    position->SetColors(Qt::black, QColor(192, 192, 192));
    m_positionSlider = position;
    SetControlId(m_positionSlider, PanelMsg::IDC_POSITION_SLIDER);
    m_positionSlider->hide();
    // A step or a click on the groove seeks at once; the thumb seeks when it is let go.
    connect(m_positionSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove)
            OnPositionScroll(PanelMsg::SB_THUMBTRACK, m_positionSlider->sliderPosition());
        else if (action != QAbstractSlider::SliderNoAction)
            OnPositionScroll(PanelMsg::SB_LINERIGHT, m_positionSlider->sliderPosition());
    });
    connect(m_positionSlider, &QSlider::sliderReleased, this,
            [this] { OnPositionScroll(PanelMsg::SB_THUMBPOSITION, m_positionSlider->value()); });

    auto* volume = new CVolumeSliderCtrl(Qt::Horizontal, this);
    volume->SetColors(Qt::black, QColor(192, 192, 192));
    m_volumeSlider = volume;
    SetControlId(m_volumeSlider, PanelMsg::IDC_VOLUME_SLIDER);
    m_volumeSlider->setRange(0, 100);
    connect(m_volumeSlider, &QSlider::actionTriggered, this,
            [this](int) { OnVolumeScroll(m_volumeSlider->sliderPosition()); });
    // The right click's jump to 50 (a drag reports through its actions above).
    connect(m_volumeSlider, &QSlider::sliderMoved, this, [this](int value) {
        if (!m_volumeSlider->isSliderDown())
            OnVolumeScroll(value);
    });
    CreateTransportButtons();
}

CMainDlg::~CMainDlg()
{
    OnDestroy();
    // No message may reach a half torn-down panel.
    DestroyTarget();
}

CAppSettings& CMainDlg::Settings()
{
    return streams::StreamSettings();
}

bool CMainDlg::OnInitDialog()
{
    const QSize size = this->size();
    CBaseDlg::OnInitDialog();
    InitAudio();
    InstallCoverWorkers();
    InstallStreamKinds();
    InstallLastFmPrompts();
    // The file views ask before they move a file the panel records into.
    SetRecordingFilesQuery([this] {
        std::vector<CStream*> streams;
        GetStreams(streams);
        QStringList files;
        for (const CStream* stream : streams)
            files.append(stream->GetRecordFileName());
        return files;
    });
    if (Settings().IsGradientMeters())
        m_metersMode = 0;
    InitEffects();
    StartTimers();
    SetLogo(nullptr, DefaultPictureFile());
    m_genreTree->InitControl();
    m_stationsList->InitControl();
    m_songList->SetUp();
    CreateInfoPanel();
    PlaceChildren(size);
    ShowPanelControls();
    return true;
}

bool CMainDlg::InitAudio()
{
    // A machine without an output device still records and shows its stations: the engine then runs on the
    // "no sound" device, and the person learns why nothing is heard.
    bool started = audio::Init(kDefaultDevice, kOutputRate, 0);
    if (!started && audio::ErrorGetCode() != audio::ERROR_ALREADY) {
        streams::StreamLog(QStringLiteral("BASS_Init failed (%1); using no sound").arg(audio::ErrorGetCode()));
        started = audio::Init(audio::DEVICE_NOSOUND, kOutputRate, 0);
        ShowUserMessageBox(QString(), streams::StreamText(QStringLiteral("L_MESS_NO_SOUND_DEVICE")),
                           EMessageBoxIcon::Warning);
    }
    m_audioStarted = started;
    if (!started)
        streams::StreamLog(QStringLiteral("The audio engine could not start (%1)").arg(audio::ErrorGetCode()));

    ApplyProxy();
    audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    audio::SetConfigPtr(audio::CONFIG_NET_AGENT, kUserAgent);
    const int timeout = Settings().GetNetTimeout();
    if (timeout >= kMinNetTimeout && timeout <= kMaxNetTimeout)
        audio::SetConfig(audio::CONFIG_NET_TIMEOUT, audio::DWORD(timeout) * 1000);
    audio::SetConfig(audio::CONFIG_FLOATDSP, 1);
    return started;
}

void CMainDlg::ApplyProxy()
{
    // The engine copies the texts, so a change (also to none) is simply set again. The log-in goes apart from
    // the address.
    const bool proxy = Settings().HasProxy();
    const QByteArray address = proxy ? Settings().GetProxyString().toUtf8() : QByteArray();
    const QByteArray user = proxy ? Settings().GetProxyUserName().toUtf8() : QByteArray();
    const QByteArray password = proxy && !user.isEmpty() ? Settings().GetProxyPassword().toUtf8() : QByteArray();
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY, address.constData());
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY_USER, user.constData());
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY_PASSWORD, password.constData());
    SetProgramProxy(Settings());
    browser::WebEngineProxyChanged();
}

void CMainDlg::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_closing = true;
    try {
        StopTimers();
        SaveOpenStreams();
        DeleteAllStreams();
        RemoveStreamKinds();
        RemoveCoverWorkers();
        RemoveLastFmPrompts();
        SetRecordingFilesQuery({});
        if (m_audioStarted)
            audio::Free();
        m_audioStarted = false;
        streams::StreamLog(QStringLiteral("BassFree"));
    } catch (...) {
        streams::StreamLog(QStringLiteral("Fatal Error: CMainDlg::OnDestroy"));
    }
    // Each database is opened per operation and closed with it, so there is no engine left to end; the lines
    // keep the shut-down log as it always read.
    streams::StreamLog(QStringLiteral("AfxDaoTerm Start"));
    streams::StreamLog(QStringLiteral("AfxDaoTerm End"));
}

void CMainDlg::StartTimers()
{
    m_tickSeconds = 1;
    m_tickTimer = SetTimer(PanelMsg::kTickTimer, PanelMsg::kTickMs);
    UpdateMeterTimer();
}

void CMainDlg::SetTickSeconds(int seconds)
{
    if (seconds == m_tickSeconds)
        return;
    m_tickSeconds = seconds;
    // A tick timer that was stopped (the panel closing, or whoever stopped it to count the seconds itself) stays so.
    if (m_tickTimer != 0 && KillTimer(PanelMsg::kTickTimer))
        m_tickTimer = SetTimer(PanelMsg::kTickTimer, win::UINT(seconds) * PanelMsg::kTickMs);
}

void CMainDlg::StopTimers()
{
    if (m_tickTimer != 0)
        KillTimer(m_tickTimer);
    if (m_meterTimer != 0)
        KillTimer(m_meterTimer);
    m_tickTimer = 0;
    m_meterTimer = 0;
}

void CMainDlg::ShowStatusText(const QString& text)
{
    SetMainStatusText(text, 1);
}

CStream* CMainDlg::OpenStreamOf(win::WPARAM wParam) const
{
    // Compared as an address only: a stream that is gone is never dereferenced.
    const auto* stream = reinterpret_cast<const CStream*>(wParam);
    return IsStreamOpen(stream) ? const_cast<CStream*>(stream) : nullptr;
}

win::LRESULT CMainDlg::WindowProc(const win::Message& msg)
{
    using namespace StreamMsg;
    using namespace PanelMsg;
    // A stream's notice may change what the commands can do (play, stop, record): the frame asks them again. The
    // clock, download notices and the tick's own end change nothing by themselves.
    if (msg.message != win::WM_TIMER && msg.message != UM_DATA_DOWNLOADED && msg.message != UM_DSP_DATA &&
        msg.message != UM_TICK_DONE) {
        if (CMainFrame* frame = TrayFrame())
            RequestCommandStates(*frame);
        // Whatever comes may give the tick something to count: it ticks every second again until it finds not.
        if (msg.message != UM_DISK_SPACE_READ)
            SetTickSeconds(1);
    }
    if (win::LRESULT result = 0; OnInfoMessage(msg, result))
        return result;
    switch (msg.message) {
    case win::WM_TIMER:
        if (msg.wParam == kTickTimer)
            OnTick();
        else if (msg.wParam == kMeterTimer)
            OnMeterTick();
        return 0;
    case win::WM_COMMAND:
        if (OnCommand(int(msg.wParam & 0xFFFF)))
            return 0;
        return CBaseDlg::WindowProc(msg);
    case app::UM_STARTUP_FINISHED: ReopenSavedSession(); return 0;
    case app::UM_SETTINGS_CHANGED:
        ApplyProxy();
        // What the settings dialog changes shows at once: the meters (PeakMeter), the song list's height and the
        // record button.
        ShowLevelMeters();
        if (Settings().GetHorzOffset2() > 0)
            SetSongListHeight(Settings().GetHorzOffset2(), false);
        ShowPanelControls();
        ApplyEffectsSettings();
        // The information page takes the changed look and texts.
        win::SendMessage(GetSafeHwnd(), PanelMsg::UM_INFO_PAGE_REFRESH, 1, 0);
        return 0;
    case UM_SPECTRUM_SETTINGS: return OnSpectrumSettings();
    case UM_VIS_PLUGIN_REMOVED: OnVisPluginRemoved(reinterpret_cast<const void*>(msg.wParam)); return 0;
    case UM_START_STATION: OnStartStationMessage(msg); return 0;
    case UM_CONNECT_URL:
        // Each request carries its own address (and name), so two addresses handed over at once both open.
        if (const auto* url = std::any_cast<QString>(&msg.data))
            OnConnectUrl(*url, QString());
        else if (const auto* named = std::any_cast<QStringList>(&msg.data); named && named->size() == 2)
            OnConnectUrl(named->at(0), named->at(1));
        return 0;
    case UM_CONNECT_URL_PAGE:
        if (const auto* page = std::any_cast<CConnectUrlPage>(&msg.data); page && !page->url.isEmpty())
            StartUrl(page->url, page->title, page->genre);
        return 0;
    case UM_MEDIA_PLAYER_URL:
        if (const auto* url = std::any_cast<QString>(&msg.data))
            OnMediaPlayerUrl(*url);
        return 0;
    case UM_RANDOM_STATION: {
        const auto* argument = std::any_cast<QString>(&msg.data);
        RandomStation(int(msg.wParam), argument ? *argument : QString());
        return 0;
    }
    case UM_TICK_DONE: StartPendingStation(); return 0;
    case CSongPlayingListCtrl::UM_HISTORY_COMMAND:
        // The song list filled the history already when it knew the history list; a list made since shows it.
        if (m_songHistory && m_songHistory->FindRowById(std::int32_t(msg.wParam)) < 0)
            m_songHistory->RefillHistory();
        return 0;
    case media::UM_TAG_SAVE_FAILED:
        if (m_songList)
            m_songList->UpdateStateById(std::int32_t(msg.wParam), int(msg.lParam));
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lParam names the slider; the code and the position travel in wParam as the scroll messages carry them.
        if (msg.lParam == IDC_VOLUME_SLIDER)
            OnVolumeScroll(int((msg.wParam >> 16) & 0xFFFF));
        else if (msg.lParam == IDC_POSITION_SLIDER && msg.message == WM_HSCROLL)
            OnPositionScroll(int(msg.wParam & 0xFFFF), int((msg.wParam >> 16) & 0xFFFF));
        return 0;
    case UM_SEEK_STEP: SeekStep(); return 0;
    case UM_SHOW_VIEW: return ShowViewByCode(msg.data.has_value() ? msg.data : std::any(msg.wParam), int(msg.lParam));
    case UM_FILES_DROPPED: OnFilesDropped(msg); return 0;
    case UM_OPEN_FILES:
        if (const auto* texts = std::any_cast<QStringList>(&msg.data))
            OpenFiles(*texts);
        return 0;
    case UM_ADD_TO_PLAYLIST: OnAddToPlaylist(msg); return 0;
    case CPlayListCtrl::UM_OPEN_WITH_CURRENT: return OnOpenWithCurrent(msg);
    case UM_SONG_COVER: OnSongCover(msg); return 0;
    case UM_COVER_DOWNLOAD_STATE:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            SetBusyLogo(stream, msg.lParam == 1);
        return 1;
    case UM_PICTURE_CONTEXTMENU: OnPictureMenu(msg); return 0;
    case UM_LASTFM_LOGIN:
        // The person asked: a missing name or password is asked for rather than failing silently.
        if (const auto session = GetLastFmSession())
            session->LoginFromSettings(true);
        return 0;
    case UM_CLOSE_STREAM:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            return CloseStream(stream, msg.lParam != 0);
        return 0;
    case UM_STREAM_TIMED_OUT:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnStreamTimedOut(stream);
        return 0;
    case UM_RECORDING_FAILED: {
        const auto* text = std::any_cast<QString>(&msg.data);
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnRecordingFailed(stream, text ? *text : QString(), msg.lParam == 1);
        return 0;
    }
    case UM_STREAM_ENDED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnStreamEnded(stream, msg.lParam);
        return 0;
    case UM_DURATION_LIMIT_REACHED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnDurationLimitReached(stream);
        return 0;
    case UM_TIMED_STREAM_END:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnTimedStreamEnd(stream);
        return 0;
    case UM_LIVE365_PAGE_READ: OnLive365PageRead(msg.wParam); return 0;
    case UM_NOW_PLAYING:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnNowPlaying(stream, msg.lParam);
        return 0;
    case UM_MAKE_CURRENT:
        if (CStream* stream = OpenStreamOf(msg.wParam); stream && stream != m_currentStream) {
            DeactivateCurrentStream(false);
            MakeCurrent(stream, true);
        }
        return 0;
    case UM_SELECT_STREAM:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            SwitchToStream(stream, true);
        return 0;
    case UM_NEXT_STREAM:
        if (msg.wParam != 0)
            SelectPreviousStream();
        else
            SelectNextStream();
        return 0;
    case UM_REMEMBER_STREAM:
        if (m_streams.size() < 2)
            return 0;
        if (msg.lParam == 0) {
            SelectNextStream();
            m_rememberedStream = OpenStreamOf(msg.wParam);
        } else if (CStream* stream = OpenStreamOf(reinterpret_cast<win::WPARAM>(m_rememberedStream))) {
            MakeCurrent(stream, true);
        }
        return 0;
    case UM_MARK_SONG_RECORDED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            stream->MarkSongRecorded();
        return 0;
    case UM_READ_META_TAGS:
        if (m_currentStream)
            m_currentStream->ReadMetaTags();
        return 0;
    case UM_RECORD_CURRENT_SONG:
        if (m_currentStream && !m_currentStream->IsRecording()) {
            m_currentStream->SetRecordMode(1);
            if (m_currentStream->IsPlayingNow())
                m_currentStream->StartRecording(true);
        }
        return 0;
    case UM_DATA_DOWNLOADED: return 0;
    case UM_STREAM_COUNTERS:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnStreamCounters(stream);
        return 0;
    case UM_STATUS_TEXT:
        if (CStream* stream = OpenStreamOf(msg.wParam)) {
            const auto* text = std::any_cast<QString>(&msg.data);
            OnStatusText(stream, text ? *text : QString());
        }
        return 0;
    case UM_PLAY_RESULT:
        if (const auto* station = std::any_cast<std::shared_ptr<const CStation>>(&msg.data); station && *station)
            OnPlayResult(**station, int(msg.lParam));
        return 1;
    case UM_STREAM_TYPE:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnStreamType(stream);
        return 0;
    case UM_REFRESH_NOW_PLAYING: return RefreshNowPlaying(msg.lParam == 1);
    case UM_SONG_FINISHED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnSongFinished(stream, msg.lParam != 0);
        return 0;
    case UM_NEW_SONG:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnNewSong(stream, msg.lParam != 0);
        return 0;
    case UM_ALBUM_COVER_READY:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnAlbumCoverReady(stream, msg.lParam);
        return 0;
    case UM_LASTFM_TRACK_INFO:
        if (CStream* stream = OpenStreamOf(msg.wParam); stream && stream == m_currentStream)
            ClearNowPlaying(true);
        return 0;
    case UM_STREAM_STALLED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            OnStreamStalled(stream, msg.lParam);
        return 0;
    case UM_RECORDING_STARTED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            ShowRecordState(stream, media::kSongRecording);
        return 0;
    case UM_RECORDING_STOPPED:
        if (CStream* stream = OpenStreamOf(msg.wParam))
            ShowRecordState(stream, media::kSongRecorded);
        return 0;
    case UM_CONNECTING_SECONDS:
        ShowStatusText(QStringLiteral("%1 %2 %3")
                           .arg(StreamText(QStringLiteral("L_STATUS_CONNECTING")), QString::number(msg.lParam),
                                StreamText(QStringLiteral("L_TITLE_SECONDS"))));
        return 0;
    case UM_SELECT_STATION:
        if (const CStation* station = StationOf(msg))
            OnSelectStation(*station);
        return 0;
    case UM_STOP_STATION:
        if (const CStation* station = StationOf(msg))
            OnStopStation(*station);
        return 0;
    case UM_STATION_CHANGED:
        if (const CStation* station = StationOf(msg))
            OnStationChanged(*station);
        return 0;
    case UM_STATION_LOGO_CHANGED:
        if (const CStation* station = StationOf(msg))
            OnStationLogoChanged(*station, msg.lParam != 0);
        return 0;
    case UM_REFRESH_CURRENT:
        if (const CStation* station = StationOf(msg))
            OnRefreshCurrent(*station);
        return 0;
    case UM_CHECK_STATION_UPDATE:
        if (const auto* id = std::any_cast<QString>(&msg.data))
            CheckStationUpdate(*id);
        return 0;
    case onlinedb::UM_DIRECTORY_REPLY: {
        const auto* text = std::any_cast<QString>(&msg.data);
        OnDirectoryReply(msg.wParam, msg.lParam, text ? *text : QString());
        return 0;
    }
    case UM_SHOW_STREAM_METADATA: {
        // The station's own stream, else the current one; nothing without any.
        const CStation* station = StationOf(msg);
        CStream* stream = station ? FindStreamByStation(station) : nullptr;
        if (!stream)
            stream = m_currentStream;
        if (stream)
            m_seams.ShowMetadata(*stream, 3);
        return 0;
    }
    case UM_OPEN_DEVICE_STATION:
        if (const CStation* station = StationOf(msg))
            OpenDeviceStation(*station);
        return 0;
    case UM_TOGGLE_METERS:
        m_metersMode = m_metersMode == 1 ? 0 : 1;
        Settings().SetGradientMeters(m_metersMode == 0);
        Settings().Save();
        ShowLevelMeters();
        return 1;
    case UM_DISK_SPACE_READ:
        if (const auto* available = std::any_cast<std::uintmax_t>(&msg.data))
            OnDiskSpace(*available);
        else if (const auto* folder = std::any_cast<std::pair<QString, std::uintmax_t>>(&msg.data))
            OnFolderSpace(folder->first, folder->second);
        return 0;
    case UM_SET_VOLUME:
        SetMute(false);
        if (msg.lParam != 0)
            SetVolume(int(msg.wParam), true);
        return 1;
    case UM_VOLUME_UP:
    case UM_VOLUME_DOWN:
        // Shift alone arrives with wParam 0: only Ctrl steps the volume.
        if (msg.wParam != 0) {
            const int step =
                msg.message == UM_VOLUME_UP ? int(Settings().GetVolumeUpStep()) : -int(Settings().GetVolumeDownStep());
            StepVolume(step);
        }
        return 0;
    default: return CBaseDlg::WindowProc(msg);
    }
}

bool CMainDlg::OnCommand(int id)
{
    using namespace PanelMsg;
    switch (id) {
    case frame::ID_COPY: return m_stationsList && m_stationsList->CopySelectedStations();
    case ID_STOP: CloseCurrentStream(); return true;
    case ID_PLAY: OnPlayCommand(); return true;
    case ID_RECORD_BUTTON:
        if (m_currentStream && m_currentStream->IsRecording())
            StopStreamRecording(m_currentStream);
        else
            SetRecordModeCommand(true);
        return true;
    case ID_RECORD:
        if (m_currentStream && m_currentStream->IsRecording()) {
            StopStreamRecording(m_currentStream);
            return true;
        }
        switch (Settings().GetRecordButtonAction()) {
        case kRecordActionSplit: SetRecordModeCommand(true); break;
        case kRecordActionNoSplit: SetRecordModeCommand(false); break;
        case kRecordActionToggle: ToggleRecordCurrent(); break;
        default: break;
        }
        return true;
    case ID_MUTE: SetMute(!m_muted); return true;
    case ID_OPEN_PICTURE: OpenShownPicture(); return true;
    case ID_SAVE_PICTURE_AS: SaveAlbumCoverAs(); return true;
    case ID_STOP_ALBUM_DOWNLOAD: StopAlbumDownload(); return true;
    case ID_PAUSE: TogglePause(); return true;
    // The logo menu's commands are the stations list's.
    case stationlist::ID_STATION_ADD_LOGO: m_stationsList->OnCommand(stationlist::ID_STATION_ADD_LOGO); return true;
    case stationlist::ID_EDIT_PASTE: m_stationsList->PasteLogo(); return true;
    case ID_SKIP:
        // A current local file moves its playlist on; otherwise an open Last.fm stream skips its track, whichever
        // stream is current. A radio stream has nothing to skip to.
        if (dynamic_cast<CLocalStream*>(m_currentStream)) {
            if (m_playlist)
                m_playlist->SelectNextSong(0);
        } else {
            PostLastFmStreamEnded(1);
        }
        return true;
    case ID_RECORD_CONTINUOUSLY_SPLIT: SetRecordModeCommand(true); return true;
    case ID_RECORD_CONTINUOUSLY: SetRecordModeCommand(false); return true;
    case ID_RECORD_CURRENT_SONG:
        if (m_currentStream)
            m_currentStream->QuickRecord(true);
        return true;
    default:
        if (id < ID_LASTFM_TRACK_FIRST || id > ID_LASTFM_TRACK_LAST)
            return false;
        PostLastFmStreamEnded(id);
        return true;
    }
}

const CStation* CMainDlg::StationOf(const win::Message& msg)
{
    const auto* station = std::any_cast<std::shared_ptr<const CStation>>(&msg.data);
    return station && *station ? station->get() : nullptr;
}
