// The main panel: the owner of every open stream and the notify window of each. It starts stations (one start at
// a time, with a short queue of starts asked for meanwhile), keeps the current stream (the one that is heard and
// shown; the others play muted or record in the background), answers the streams' notifications and drives them
// from its one-second tick. It keeps what is shown of the current stream (CNowPlaying: the information page's
// fields, the picture, the playing-songs rows), which the page, the frame and the tray read, and puts the boost
// and the equaliser on the streams.
//
// Streams arrive in posted messages as pointers in wParam; a handler compares the pointer with the open streams
// before it touches it, so a stream closed while its messages wait is never used. Streams are deleted only by
// RemoveStream and DeleteAllStreams, on the user-interface thread.
//
// The panel starts the audio engine in OnInitDialog and frees it when it ends; without an output device the
// engine runs on the "no sound" device and the person is told.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "audio/stream_equalizer.h"
#include "core/records/shutdown_timer.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/now_playing.h"
#include "mainwindow/panel/main_dlg_seams.h"
#include "mainwindow/panel/panel_layout.h"
#include "mainwindow/panel/panel_splitter.h"
#include "platform/win/message_target.h"
#include "stations/base_stations.h"
#include "uiframework/base_dlg.h"

class CAppFlatButton;
class CAppSettings;
class COXStatic;
class CCurrentlyPlayingListCtrl;
class CGenreTreeCtrl;
class CSongHistoryListCtrl;
class CSongPlayingListCtrl;
class CStationsListAdapter;
class CStationsListCtrl;
class CHtmlCurrentlyPlayingCtrl;
class CHtmlInfoCtrl;
class CHtmlNetworksCtrl;
class CHtmlRegionCtrl;
class CWebSitesListCtrl;
class CHelpCtrl;
class IStationListView;
class CKvStreamerImageDisplay;
class CLocalStream;
class CRealPlayerStream;
class CMainFrame;
class CPlayListCtrl;
class CRecordingsListCtrl;
class CExplorerCtrl;
class CStationCategoryListCtrl;
class CSpectrumWnd;
class CXGradientZoneBar;
class CSong;
class CSongs;
class CStation;
class CStream;
class CTVStream;
class QMenu;
class QSlider;
struct CLastFmMenuEntry;
enum class EPowerAction;

class CMainDlg : public CBaseDlg
{
    Q_OBJECT
public:
    // At most this many stations wait while another start runs.
    static constexpr int kMaxPendingStations = 2;
    // A stream that neither plays nor connects for this long is timed out.
    static constexpr int kStallTimeoutSeconds = 60;

    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    bool OnInitDialog() override;
    // The buttons' tooltips (the record button's says what it does) and the current stream's status text, at
    // start and after every language change.
    void ApplyLanguage() override;
    // The end of the panel: timers stop, the open streams are deleted and the audio engine is freed. Runs once;
    // the destructor calls it when nobody did.
    void OnDestroy();

    CGenreTreeCtrl* GetGenreTree() const { return m_genreTree; }
    // The panel's own stations list (control 1003), installed as its station list view when the panel is made.
    CStationsListCtrl* GetStationsList() const { return m_stationsList; }
    // The list of the songs of the current stream (control 1068).
    CSongPlayingListCtrl* GetSongList() const { return m_songList; }
    // The currently-playing list (control 1145), made on its first showing; null until then.
    CCurrentlyPlayingListCtrl* FindPlayingList() const { return m_playingList; }

    // ---- Open streams. ----
    void AddStream(std::unique_ptr<CStream> stream);
    void RemoveStream(CStream* stream, bool refresh);
    void DeleteAllStreams();
    void GetStreams(std::vector<CStream*>& streams) const;
    int GetStreamCount() const { return int(m_streams.size()); }
    bool IsStreamOpen(const CStream* stream) const;
    CStream* FindStreamByStation(const CStation* station) const;
    CStream* FindStreamOfStation(const CStation* station) const { return FindStreamByStation(station); }
    int CountActiveStreams() const;
    // The stations' bit rates summed over the streams that play or are paused.
    int SumPlayingBitRate() const;
    int CountRecordingStreams() const;
    int GetRecordingCount() const { return CountRecordingStreams(); }
    bool IsAnyConnectingOrFading() const;
    // A start runs, or a stream connects or fades out.
    bool IsBusy() const { return m_starting || IsAnyConnectingOrFading(); }
    int GetNeighbourStreamIndex(bool forward) const;
    // Copies of the open streams' stations with their run-time status bits.
    void AppendOpenStreamStations(CBaseStations<CStation>& stations) const;

    // ---- The current stream. ----
    CStream* GetCurrentStream() const { return m_currentStream; }
    // The current stream's name, for the window title; empty without a current stream.
    QString GetCurrentStreamName() const;
    void MakeCurrent(CStream* stream, bool refresh);
    void SwitchToStream(CStream* stream, bool refresh);
    void DeactivateStream(CStream* stream, bool refresh);
    void DeactivateCurrentStream(bool refresh) { DeactivateStream(m_currentStream, refresh); }
    void SelectNextStream();
    void SelectPreviousStream();

    // ---- Starting and ending stations. ----
    // The new or reused stream, or null (refused, queued, failed or cancelled). The station is copied.
    CStream* StartStation(const CStation* station, bool play, bool scheduled);
    // The catalogue's station whose address is `url` (exactly, else among its addresses); false when none is.
    static bool LookUpStationByUrl(const QString& url, CStation& station);
    // An address or playlist that is no station of the catalogue, played as one named after it (or `name`).
    // The main window is first told to leave a full-screen view (0x8040, wParam 0).
    CStream* StartUrl(const QString& url, const QString& name, const QString& genre = QString(),
                      bool scheduled = false);
    CStream* PlayUrl(const QString& url, const QString& name, const QString& genre, bool scheduled)
    {
        return StartUrl(url, name, genre, scheduled);
    }
    struct CPlayStep
    {
        CStream* stream = nullptr; // null afterwards when the step removed the stream
        bool makeCurrent = true;
        bool notify = true;
        bool scheduled = false;
    };
    bool PlayStream(CPlayStep& step);
    // 1 when the stream was closed (or its connect aborted), 0 when the person kept it.
    int CloseStream(CStream* stream, bool withoutAsking);
    // A local-file stream through CloseLocalStream (as stopped, not at its end), any other through CloseStream.
    int CloseAnyStream(CStream* stream, bool withoutAsking);
    int CloseCurrentStream();
    // Every stream closes; with `ask` the person is asked whether to keep them for the next start (SaveStreams)
    // and whether recording streams close too (No keeps them). Without `ask` they are kept when SaveStreams is on.
    void CloseAllStreams(bool ask = false);
    // The first connecting stream is told to stop connecting; false when none connects.
    bool AbortConnecting();
    void StartPendingStation();
    const CBaseStations<CStation>& GetPendingStations() const { return m_pendingStations; }
    bool IsStarting() const { return m_starting; }
    void StopStreamRecording(CStream* stream);
    void StopCurrentRecording() { StopStreamRecording(m_currentStream); }
    void ToggleRecordCurrent();

    // ---- Notifications. ----
    // The station IDs of the open streams go to the profile section "OpenStreams" as "Stream<position>"
    // (positions of skipped streams stay empty), when SaveStreams is on.
    void SaveOpenStreams();
    void ClearSavedStreams();
    // "1" is the first local-file stream; any other text by station ID, else the station's temporary ID; exact.
    CStream* FindStreamByText(const QString& text) const;
    // By the station's first address; exact.
    CStream* FindStreamByURL(const QString& url) const;
    // The played and recorded labels of the current stream.
    QString GetPlayedText() const { return m_playedText; }
    QString GetRecordedText() const { return m_recordedText; }
    static QString FormatPlayedLabel(long played, long duration);
    static QString FormatRecordedLabel(long seconds, std::uint64_t bytes, const QString& limitText);
    // The high half of the station's State: the station sends titles. Written to the database when it changed.
    void SetStationMetadataFlag(CStream* stream, int value);
    // The low half of the station's State: the last play result (1 offline).
    void SetStationPlayResult(CStation& station, int result);
    // Who sends usage reports (play count 2, offline 8, stream type 48, titles 64) to the online directory; none
    // is sent while unset.
    using CDirectoryReporter = std::function<void(const CStation& station, int action)>;
    void SetDirectoryReporter(CDirectoryReporter reporter) { m_directoryReporter = std::move(reporter); }
    const CDirectoryReporter& GetDirectoryReporter() const { return m_directoryReporter; }
    // Whether the program gave the panel its song notifier (it has no fallback).
    bool HasSongNotifier() const { return bool(m_songNotifier); }

    // ---- Now playing. ----
    const CNowPlaying& GetNowPlaying() const { return m_nowPlaying; }
    // Field `kind` (1..11) of the information page; 2 also becomes the frame's status text, 3 its title line.
    void SetInfoField(int kind, const QString& text);
    void ClearNowPlaying(bool clearPicture);
    // Rebuilds what the panel shows of the current stream; 1, or 0 when the rebuild failed.
    int RefreshNowPlaying(bool stopLyricsScroll);
    void RefreshStreamRows(CStream* stream);
    void OnSongFinished(CStream* stream, bool flag);
    void OnNewSong(CStream* stream, bool refresh);
    void ShowSongNotification(CStream* stream);
    // Who shows song notifications (the frame); the panel only composes them.
    void SetSongNotifier(std::function<void(const CSongNotification&)> notifier)
    {
        m_songNotifier = std::move(notifier);
    }
    void OnAlbumCoverReady(CStream* stream, win::LPARAM flag);
    // The now-playing pages that show the streams: the panel's view and the tray's cover window, those open.
    std::vector<CHtmlCurrentlyPlayingCtrl*> NowPlayingPages() const;
    // Streams opened from now on get a cover worker on the settings' services (main_dlg_covers.cpp); after
    // RemoveCoverWorkers new streams get none.
    void InstallCoverWorkers();
    void RemoveCoverWorkers();
    // The now-playing panel, told of every new song and rebuilt whenever a stream starts or goes; may be null.
    // View code 64 makes the panel's own and installs it here.
    void SetNowPlayingPanel(CHtmlCurrentlyPlayingCtrl* panel);
    // The now-playing panel (when there is one and, with `onlyWhenCurrent`, it is the current view) is rebuilt
    // from the open streams; it then tells the main window (0x803C, wParam 1).
    void RefreshPlayingPanel(bool onlyWhenCurrent);
    // The panel's own now-playing page when it is the current view, else null.
    CHtmlCurrentlyPlayingCtrl* GetPlayingHtmlView() const;
    static QString DefaultPictureFile();
    static QString BusyPictureFile();
    // The information panel (control 1826) below the song list, made by OnInitDialog (main_dlg_info.cpp).
    CHtmlInfoCtrl* GetInfoPanel() const { return m_infoPanel; }
    // The look settings again on the information panel, then on the now-playing pages.
    void ApplyHtmlSettings();
    // The help's introduction page in the desktop's browser: mode 3 always, mode 0 only when another page than
    // the last one shown is due.
    bool ShowHelp(int mode);
    CHtmlRegionCtrl* GetRegionView() const { return m_regionView; }
    CHtmlNetworksCtrl* GetNetworksView() const { return m_networksView; }
    CWebSitesListCtrl* GetWebSitesView() const { return m_webSitesView; }

    // ---- Sound. ----
    // Both act on the global stream volume, that is on every open stream; a mute keeps the volume it replaced.
    // With a TV stream current, only the TV program is muted (and hidden) or heard (and shown) again.
    bool SetMute(bool mute);
    bool IsMuted() const;
    // Clamped to 0..100; unmutes first; with `store` the Volume setting keeps it.
    int SetVolume(int percent, bool store);
    void StepVolume(int step);
    // Records the current stream continuously, split per song or not.
    void SetRecordModeCommand(bool split);
    // The record state (song state 9 recording, 10 recorded, 7 playing, 0 neither) of a stream in the lists,
    // and for the current stream in the record button.
    void ShowRecordState(CStream* stream, int state);
    void RefreshRecordState();
    // The status bar's boost, equaliser and scrobble icons follow the current stream (none without one).
    void ShowStatusBarIcons();
    // Dynamic boost: level 0 off, 1..3 the low, medium and high presets, 4..7 custom presets by id. Applied to
    // `stream` (null: the current stream) and stored in its station. The equaliser of the EqualizerValues setting
    // is applied beside it, never instead of it.
    void ApplyCompressor(CStream* stream, int level);
    static QString GetDynamicBoostText(const CStation& station);
    // The pause button: only Last.fm and local-file streams pause.
    void TogglePause();
    // The equaliser bands set on an open stream (for the tests and the equaliser panes); null while it has none.
    const CStreamEqualizer* GetEqualizerOf(CStream* stream) const;

    // ---- The sleep timer. ----
    // Runs `timer` from now on (a timer without duration stops it); true when it runs.
    bool StartShutdownTimer(const CShutdownTimer& timer);
    int GetSleepSeconds() const { return m_sleepSeconds; }
    // Who runs the end action ("CloseApp", "Shutdown", ...); the application's RunEndAction when unset.
    void SetEndActionRunner(std::function<void(const QString& action)> runner)
    {
        m_endActionRunner = std::move(runner);
    }
    // Who runs a power action after the sleep timer's own question was answered Yes (the power layer by default);
    // the person is not asked a second time.
    void SetPowerActionRunner(std::function<bool(EPowerAction)> runner) { m_powerActionRunner = std::move(runner); }
    // ---- Recording devices (main_dlg_devices.cpp). ----
    // Opens a recording-device station and starts recording it, unless a device stream is open already.
    CStream* OpenDeviceStation(const CStation& station);
    // How a recorded station stops: 0 the recording now, 1 at the end of the song, 2 recording and playing, -1
    // not at all. The stop-recording dialog asks unless a test answers.
    void SetStopRecordingAsker(std::function<int()> asker) { m_stopRecordingAsker = std::move(asker); }
    int AskStopRecording();
    // The RealMedia players' windows and the Live365 host (at the start); closing the players (at the end).
    void InstallStreamKinds();
    void RemoveStreamKinds();
    // What a stream of a kind needs of the panel once it is added (Live365: whether it is the current one).
    void WireStreamKind(CStream& stream);
    // UM_LIVE365_PAGE_READ.
    void OnLive365PageRead(win::WPARAM stream);
    // The frame's rotate switch: while on, the current stream moves on every AutoRotateInterval minutes.
    void SetAutoRotate(bool on);
    bool IsAutoRotate() const { return m_autoRotate; }
    // The level meters (0..100 each) and the spectrum as the 75 ms tick left them.
    int GetMeterLeft() const { return m_meterLeft; }
    int GetMeterRight() const { return m_meterRight; }
    const std::vector<float>& GetSpectrum() const { return m_spectrum; }
    // 1: the two level meters, 0: the spectrum.
    int GetMetersMode() const { return m_metersMode; }
    bool IsMeterTimerRunning() const { return m_meterTimer != 0; }
    // The free space of the recordings folder as the status pane shows it; empty when unknown.
    QString GetDiskSpaceText() const { return m_diskSpaceText; }

    // ---- Seeking and small operations. ----
    // The position slider of a local file (in seconds) and its scroll codes (PanelMsg::SB_*). Seeking stays off
    // until the file's length is known; dragging the thumb only changes the played label.
    void OnPositionScroll(int code, int position);
    // The volume slider moved by the person: the position is posted as UM_SET_VOLUME (position, 1).
    void OnVolumeScroll(int position);
    // One slider step on for the current local file; an internet stream ignores it.
    void SeekStep();
    QSlider* GetPositionSlider() const { return m_positionSlider; }
    // The transport buttons by their command (PanelMsg::ID_PLAY, ID_STOP, ID_RECORD, ID_PAUSE, ID_SKIP,
    // ID_SKIP_TO, ID_MUTE); null for any other id.
    CAppFlatButton* GetPanelButton(int command) const;
    // The played-time and recorded-time labels under the song list.
    COXStatic* GetPlayedLabel() const { return m_playedLabel; }
    COXStatic* GetRecordedLabel() const { return m_recordedLabel; }
    // Their captions (controls 1036 and 1034), in the language's texts.
    COXStatic* GetPlayedCaption() const { return m_playedCaption; }
    COXStatic* GetRecordedCaption() const { return m_recordedCaption; }
    QSlider* GetVolumeSlider() const { return m_volumeSlider; }
    bool IsSliderDragging() const { return m_sliderDragging; }
    // A stream's station that is not in the database yet is offered to the new-station dialog and stored; true
    // when it was stored.
    bool SaveStreamAsStation(CStream* stream);
    // The commands the HTML panels address by a stream's text (its station ID or temporary ID).
    int CloseStreamByText(const QString& text);
    void StopRecordingByText(const QString& text);
    bool EditStreamStationByText(const QString& text);
    // What the frame's menus ask of the current stream; false (empty) without one: its album-cover look-up runs,
    // it has buffered data to record from, it records, it has header tags (and their text).
    bool IsAlbumCoverDownloading() const;
    bool HasBufferedData() const;
    bool IsCurrentStreamRecording() const;
    bool HasTagData() const;
    QString GetTagData() const;
    // The HTML views the panel shows refresh their pages: the now-playing page when it is the current view.
    void RefreshHtmlViews();
    // The dialogs and outside programs the panel reaches through seams (main_dlg_seams.h).
    CMainDlgSeams& Seams() { return m_seams; }

    // ---- Opening dropped texts, addresses and sessions. ----
    // Each text in order: music to the playlist view, a picture as the current station's logo (through the
    // new-logo dialog), anything else offered as a new station.
    void OpenFiles(const QStringList& texts);
    // The picture, once the new-logo dialog accepted it, becomes the current station's logo (stored when the
    // station is in the database); false without a current station or when cancelled.
    bool SetCurrentStationLogo(const QString& picture);
    // The new-station-URL dialog on the text: store it as a station, play it without storing, or nothing.
    void OfferNewStation(const QString& text);

    // The streams of the last run ("OpenStreams", when SaveStreams is on), after one question, in their order.
    void ReopenSavedSession();
    // The play button: `station` when given, else the stations selected in the stations list, in order (a
    // recording device is refused with a message, a TV station goes the TV way). False when nothing started,
    // and the person is told when nothing was selected.
    bool PlaySelected(const CStation* station);
    // Kind 1 any station, 2 a favourite, 4 one of the continent `argument`; with no favourite the person may
    // take any station instead.
    void RandomStation(int kind, const QString& argument);
    // An address as a station, or a local playlist file into the playlist view.
    void OnConnectUrl(const QString& url, const QString& name);
    // A local playlist file opens into the playlist view; a Live365 link becomes its play address; anything
    // else starts as a station. Answers the address started (empty when none).
    QString OpenPlaylistOrLink(const QString& text);
    // Every stream closes (asking as CloseAllStreams(true) does), then each address of the session starts in
    // order.
    void OpenSession(const QStringList& addresses);
    // The play-list address of a Live365 station on the Live365 host setting; "|VIP" marks members-only ids.
    static QString Live365PlayUrl(const QString& stationId);
    // A Live365 link or page text ("stationid=", "javascript:LaunchBroadcast(", "javascript:Launch(" with an id or
    // a stream number whose page is read, or a station page of the Live365 host): with `station` the station is
    // filled from it (play list address, web site, name, network, country), without one it is played. False when
    // the text names no Live365 station.
    bool GetLive365Station(const QString& text, CStation* station);
    // Posts the Live365 address as UM_CONNECT_URL and answers it; empty ids are refused with a message.
    QString PlayLive365Station(const QString& stationId);
    // Reads the page on a worker and opens the address of its embedded media player, if any.
    void FindMediaPlayerUrl(const QString& pageUrl);
    static QString FindMediaPlayerUrlInPage(const QString& page);
    // What the view codes and searches fill: the panel's own stations list (through CStationsListAdapter) from
    // the start; another list may be installed instead, and with none a code that needs it leaves the view.
    void SetStationListView(IStationListView* list) { m_stationList = list; }
    IStationListView* GetStationListView() const { return m_stationList; }

    // ---- Views, search and panel texts. ----
    // The view of a UM_SHOW_VIEW code with its item (a QString, a PanelMsg::CSearchItem, a win::WPARAM flag or
    // nothing). A code whose view is not installed leaves the current view. Answers 0.
    win::LRESULT ShowViewByCode(const std::any& item, int code);
    // A typed search: a prefix ("genre:", "played:", ...) selects its field unless `fieldCode` is the prefix's
    // keep code (then the whole text is searched in that field); fills the stations list. False when refused
    // or when no stations list is installed.
    bool SearchStations(int fieldCode, const QString& text, int bitrateFilter, int filterMode);
    static PanelMsg::CSearchItem ParseSearch(int fieldCode, const QString& text);
    // 4 for the recording status text, 2 for the playing one (any case), else 0.
    static int StatusTextToCode(const QString& text);
    // The now-playing page's small texts: "<n> kbps" (empty for 0) and a song comment as page text (its line
    // breaks as "<br/>" unless it holds "<br" already).
    static QString FormatBitrate(const CStation& station);
    static QString FormatSongBitrate(const CSong& song);
    static QString FormatSongComment(const CSong& song);
    // Opens an http(s) address with the desktop's browser; anything else is refused (false).
    static bool OpenWebAddress(const QString& address);
    // A TV station played outside the panel: the in-program browser, the desktop's browser or the TV program.
    static void OpenTvStationOutside(const CStation& station);
    // The commands the HTML panels address by a stream's text; nothing happens for a text no stream has.
    void SelectStreamStationByText(const QString& text);
    void SkipStreamByText(const QString& text);
    void SwitchToStreamByText(const QString& text, bool refresh);
    int GetLastViewCode() const { return m_lastViewCode; }
    // A search of the search dialog (its field code and text) with the dialog's bit-rate filter and filter mode.
    bool SearchFromDialog(const PanelMsg::CSearchItem& search, int bitrateFilter, int filterMode);
    void ShowStationsList();
    // The panel keeps the mode for the searches that follow and the stations list takes it.
    void SetStationFilter(int mode);
    int GetStationFilter() const { return m_filterMode; }
    int GetBitrateFilter() const { return m_bitrateFilter; }
    // The stations list selects the row of the stream's station.
    void SelectStreamStation(CStream* stream);
    // Asked for by the stations list: from the currently-playing list back to the stations (view code 12), else
    // the frame's browser window.
    void ShowBrowserOrStations();
    // The current stream's metadata: without `show` its title goes to the clipboard; with it a Last.fm stream's
    // track page ("lastfm.html", its "#XML_TRACKS#" replaced by the escaped track list) opens in the browser
    // dialog and any other stream's metadata in the metadata dialog ("L_MESS_NOTHING_FOUND" when it has none).
    void ShowStreamMetadata(bool show);
    // The current stream's header tags in the metadata dialog (a Last.fm stream lists its tracks instead).
    void ShowStreamTags(bool show);
    // The exclude or wish dialog filled with the stream's song; stored on OK unless the list holds it already.
    bool ExcludeCurrentSong(CStream* stream);
    bool WishCurrentSong(CStream* stream);
    bool ExcludeSongByText(const QString& text);
    bool WishSongByText(const QString& text);
    // The current stream's station addresses, one a line, in the playlist dialog.
    void ShowPlaylistOfStream();
    // The category lists, made on their first showing: 0 genres and TV genres (codes 6, 7, 58), 1 the recording
    // folders (codes 9 and 21), 2 the album artists (code 11); null until then.
    static constexpr int kCategoryListCount = 3;
    CStationCategoryListCtrl* FindCategoryList(int index) const;
    // The recordings list (codes 38 and 39, searches in the recordings), made on its first showing.
    CRecordingsListCtrl* FindRecordingsList() const { return m_recordingsList; }
    // The recordings explorer (codes 9 and 21 while ShowRecordingsExplorer is on), made on its first showing.
    CExplorerCtrl* FindExplorer() const { return m_explorer; }
    // The song history list (view code 37), made and filled on its first showing; null until then.
    CSongHistoryListCtrl* FindSongHistory() const { return m_songHistory; }
    // The tray icon's tooltip: the volume, the number of open streams and a line per stream, the given one marked
    // active; handed to the tray (Seams().setTrayToolTip) and kept.
    void UpdateTrayToolTip(CStream* stream);
    // The tray tip is rebuilt by the next tick that may (at most every five seconds).
    void MarkTrayTipDirty() { m_trayTipDirty = true; }
    bool IsTrayTipDirty() const { return m_trayTipDirty; }
    QString GetTrayToolTip() const { return m_trayToolTip; }

    // ---- Local songs, dropped files and pictures. ----
    // A folder (walked), a playlist file (its entries) or a music file goes to the playlist view, which becomes
    // the current view; false when the path is none of these.
    virtual bool OpenLocalFile(const QString& path);
    // As OpenLocalFile, telling whether anything was added to the playlist view.
    bool AddToPlaylist(const QString& path);
    // Plays a copy of `song` on the one local-file stream; with `makeCurrent` it is heard and shown, else it
    // plays muted in the background. False when it does not play.
    bool PlaySong(const CSong& song, bool makeCurrent);
    // The local-file stream stops and closes (its song marked finished at its end, else stopped); a file that
    // played to its end is followed by the playlist's next entry when the playlist plays on. 1 when one closed.
    int CloseLocalStream(bool atEnd);
    // The song given, else the selected row of the playlist view; the person is told when there is none.
    bool PlaySelectedSong(const CSong* song, bool makeCurrent);
    bool SetLogo(CStream* stream, const QString& picture);
    void SetBusyLogo(CStream* stream, bool busy);
    // 1 BMP, 2 JPEG, 3 GIF, 4 PNG, 5 ICO by the final extension, case-blind; 0 for anything else, also for a name
    // that is nothing but the extension (".png").
    static int GetPictureType(const QString& fileName);
    // Music files and song playlists by their final extension, case-blind ("x.mp3.bak" is no music file).
    static bool IsMusicFileName(const QString& fileName);
    static bool IsSongPlaylistName(const QString& fileName);
    // Saves the album picture the information page shows under a name the person picks.
    void SaveAlbumCoverAs();
    void RefreshAlbumCover();
    void ShowAllAlbums();
    // Opens the shown picture file with the desktop's image viewer (command 57601); false when refused.
    bool OpenShownPicture();
    // The logo the frame shows and the album picture of the information page.
    QString GetLogoFile() const { return m_logoFile; }
    QString GetAlbumPicture() const { return m_albumPicture; }
    void SetAlbumPicture(const QString& location) { m_albumPicture = location; }
    CKvStreamerImageDisplay* GetPictureDisplay() const { return m_pictureDisplay; }
    // The playlist view, created on first use.
    CPlayListCtrl* GetPlaylistView();
    // The playlist view becomes the current view and takes the file (or the song).
    void AddToPlaylistView(const QString& path);
    void AddToPlaylistView(const CSong& song);
    // Command 33082: the current stream's album-cover look-up stops.
    void StopAlbumDownload();
    // The window of the open RealMedia stream's player is shown; false without one.
    bool ShowRealPlayerWindow();
    CPlayListCtrl* FindPlaylistView() const { return m_playlist; }
    // The first open local-file stream, or null.
    CLocalStream* FindLocalStream() const;
    // The view shown right of the tree; null before the stations list is installed.
    QWidget* GetCurrentView() const { return m_currentView; }
    // Shows `view` in the view area (right of the tree, above the song list) instead of the current view. The
    // playlist and currently-playing lists take the tree's place as well; the stations list and the song history
    // bring the tree back. The view then follows the tree and song-list bars.
    virtual void ShowView(QWidget* view);

    // ---- Layout and splitter bars (main_dlg_layout.cpp). ----
    // The resize anchors taken afresh from where the children are now: the tree and the picture keep their size,
    // the view and the song list take the width, the sliders stay at the bottom.
    virtual void ArrangeLayout();
    // The song list and the picture display beside it get `height`; 0 or more than half the panel's height is
    // ignored. With `store` the height is kept in HorzOffset2 and the settings are saved.
    void SetSongListHeight(int height, bool store);
    int GetSongListHeight() const;
    enum ESplitter { kTreeSplitter, kPictureSplitter, kSongListSplitter };
    const CPanelSplitter& GetSplitter(ESplitter which) const;
    bool IsLayoutChanged() const { return m_layoutChanged; }

    // ---- Spectrum and plug-ins (main_dlg_effects.cpp). ----
    // The left and right level meters of the current stream (meters mode 1): made by OnInitDialog at
    // GetLevelMeterPlace and kept at the panel's bottom right corner.
    static constexpr int IDC_LEVEL_METER_LEFT = 1039;
    static constexpr int IDC_LEVEL_METER_RIGHT = 1040;
    CXGradientZoneBar* GetLevelMeter(int side) const { return m_levelMeters[side & 1]; }
    QRect GetLevelMeterPlace(int side) const;
    // The spectrum of the current stream, shown instead of the level meters (meters mode 0), over their place
    // and 50 pixels left of them.
    CSpectrumWnd* GetSpectrumWnd() const { return m_spectrumWnd; }
    QRect GetSpectrumPlace() const;
    // 0x80C9: with the level meters shown they switch between gradient and solid filling; else the spectrum's
    // bars and colours dialog, whose OK is shown and kept in PeakMeterMain.
    win::LRESULT OnSpectrumSettings();
    // View codes 13 and 14: the visualisation or DSP plug-in whose file has that base name (as the plug-in lists
    // show it) becomes current and goes on the current stream. Nothing for an empty name, without a current
    // stream, for a name no plug-in file has or for the plug-in already current; false then.
    bool SelectVisPlugin(const QString& name);
    bool SelectDspPlugin(const QString& name);
    // 0x8026: the visualisation plug-in whose window the person closed is current no more (when it still is).
    void OnVisPluginRemoved(const void* plugin);
    // The steps of a settings change that concern the effects: every open stream gets the current DSP plug-in
    // (or none), the spectrum takes PeakMeterMain anew and the plug-in pane is refreshed.
    void ApplyEffectsSettings();

    // The settings the panel reads: the streams' settings object.
    static CAppSettings& Settings();

    // ---- The frame's tray windows and notifications (main_dlg_tray.cpp). ----
    // The frame whose tray windows the panel keeps in step; the application's frame while none is set.
    void SetTrayFrame(CMainFrame* frame);
    // Each second: the open track-information (else cover-art) window stays on screen.
    void KeepTrayWindowsShown();
    // After a now-playing refresh: the windows' captions, track and cover follow the current stream.
    void ShowTrayTrack();
    // A stream's record state (ShowRecordState): the tray icon shows whether any open stream records, the track
    // window's record button whether the current one does.
    void ShowTrayRecordButton(CStream* stream, int state);
    void ShowTrayMuteButton(bool muted);
    // The stream of a clicked notification becomes current again; false when it closed or the panel is busy.
    bool ReturnToStream(std::uint32_t streamId);
    // The session ends: the output volume the sleep timer noted before its fade is put back.
    void RestoreNotedOutputVolume();

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    // Files (as local file addresses) and links dropped on the panel become UM_FILES_DROPPED.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The splitter bars are the gaps between the children: the panel's own mouse events drag them.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The children at their designed places in a panel of the designed size, then the panel at `size`.
    void PlaceChildren(const QSize& size);
    // The three bars made from the children's places, the stored offsets applied.
    void SetUpSplitters();
    void StoreSplitterOffsets();
    void FitSplitterBars();
    // The splitters in the order they are offered the mouse: song list, tree, picture.
    CPanelSplitter* SplitterAt(int index);
    // The view created on demand for the currently-playing list, and its rows from the open streams.
    CCurrentlyPlayingListCtrl* GetPlayingList();
    // The HTML now-playing page of view code 64, made on its first showing; null when it cannot be made.
    CHtmlCurrentlyPlayingCtrl* GetPlayingPage();
    // 0x8040 to the main window (UM_VIEW_CHANGING): kViewChanged or kLeaveFullScreen.
    void TellMainWindowOfView(win::WPARAM change);
    CStationCategoryListCtrl* GetCategoryList(int index);
    CRecordingsListCtrl* GetRecordingsList();
    CExplorerCtrl* GetExplorer();
    void RefillPlayingList();
    void StartTimers();
    void StopTimers();
    void SetTickSeconds(int seconds);
    bool InitAudio();
    void ApplyProxy();
    void OnTick();
    void OnMeterTick();
    void TickRotation();
    void RunSleepEndAction(int code);
    void ShowStreamsStatus();
    void CheckDiskSpace();
    void OnDiskSpace(std::uintmax_t available);
    // The free space of a folder a recording's write found full.
    void OnFolderSpace(const QString& folder, std::uintmax_t available);
    void TickSleepTimer();
    // The tick's steps for the current stream: its limit's remaining time, the local file's fade to the next.
    void ShowRemainingDuration();
    void TickLocalFileFade();
    void TickThirtySeconds();
    void RunEndAction(const QString& action);
    void OnStreamTimedOut(CStream* stream);
    // A stream that stopped by itself (timed out or dropped by its server): closed, and offered again when the
    // settings or its schedule ask for it; `lostKey` tells the person what happened.
    void OnStreamLost(CStream* stream, const char* lostKey);
    // Tries a lost station again after `pauseMs`, and again with a longer pause, until `until`.
    void RetryLostStation(const CStation& station, bool record, const QDateTime& until, int pauseMs);
    void OnRecordingFailed(CStream* stream, const QString& text, bool diskFull);
    void OnStreamEnded(CStream* stream, win::LPARAM reason);
    void OnDurationLimitReached(CStream* stream);
    void OnTimedStreamEnd(CStream* stream);
    // Ends `stream` at `end` by the clock (a retried schedule's end).
    void EndStreamAt(CStream* stream, const QDateTime& end);
    void OnNowPlaying(CStream* stream, win::LPARAM state);
    void OnStartStationMessage(const win::Message& msg);
    // A TV station plays in the sibling TV program: the open TV stream (stopped first) or a new one waits for the
    // program; the stream is answered, or null when nothing starts (busy, no information panel, or the program
    // cannot be reached at once).
    CStream* PlayTvStation(const CStation& station);
    void OnTvProgramPlaying(CStream* stream, const CStation& station, bool played);
    CTVStream* FindTvStream() const;
    void OnStreamCounters(CStream* stream);
    void OnStatusText(CStream* stream, const QString& text);
    void OnPlayResult(const CStation& played, int result);
    void OnStreamType(CStream* stream);
    void OnStreamStalled(CStream* stream, win::LPARAM resumed);
    void OnSelectStation(const CStation& station);
    void OnStopStation(const CStation& station);
    void OnStationChanged(const CStation& station);
    void OnStationLogoChanged(const CStation& station, bool show);
    void OnRefreshCurrent(const CStation& station);
    // The online directory's answer to a queued request (0x8047): a box (wParam not 0) or the status bar.
    void OnDirectoryReply(win::WPARAM wParam, win::LPARAM lParam, const QString& text);
    // The online update check of the station with this ID (0x8074).
    void CheckStationUpdate(const QString& id);
    // The open stream of a station; with `localFallback` the first local-file stream when none matches.
    CStream* FindStreamForStation(const CStation& station, bool localFallback) const;
    void ReportToDirectory(CStream* stream, int action);
    QString CurrentDisplayName() const;
    void FillInternetStreamFields(CStream& stream);
    CNowPlaying::CSongRow* LastSongRowOf(const CStream* stream);
    void SetSongState(const CStream* stream, int state);
    void ApplyEqualizer(CStream* stream);
    // Last.fm and local-file streams pause; the panel opens neither kind yet.
    // Local files pause; so will Last.fm tracks once that kind opens. A radio stream never pauses.
    static bool CanPause(const CStream* stream);
    // False for a command the panel does not take.
    bool OnCommand(int id);
    void ShowStatusText(const QString& text);
    // The station copy a message carries as its value; null without one.
    static const CStation* StationOf(const win::Message& msg);
    // The open stream that wParam names, or null when it is no longer open.
    CStream* OpenStreamOf(win::WPARAM wParam) const;

    // ---- Seeking and local songs. ----
    void CreatePanelControls();
    void CreateTransportButtons();
    // The skip-to button's menu with its one "no songs" entry, refilled each time it shows.
    std::unique_ptr<QMenu> MakeTrackMenu();
    // The play button (command 1063): what the current view selects plays.
    void OnPlayCommand();
    // The buttons and labels at their designed places, or (with `anchor`) anchored to the panel's bottom left.
    void PlaceTransportControls(bool anchor);
    // The buttons, labels and position slider follow what the panel now shows (m_nowPlaying, the labels' texts,
    // the mute and record states).
    void ShowPanelControls();
    // A song row in the playing-songs list and in the song list (1068), for `stream`.
    void AddSongRow(CStream* stream, const CSong& song);
    // What the now-playing refresh shows of a local file.
    void FillLocalFileFields(CLocalStream& stream);
    // The current stream when it is a local file that plays and whose length is known, else null.
    CLocalStream* SeekableLocalStream() const;
    void SeekTo(CLocalStream& stream, int seconds);
    void UpdatePositionSlider();
    void OnFilesDropped(const win::Message& msg);
    void OnMediaPlayerUrl(const QString& url);
    win::LRESULT OnOpenWithCurrent(const win::Message& msg);
    void OnAddToPlaylist(const win::Message& msg);
    void OnSongCover(const win::Message& msg);
    void OnPictureMenu(const win::Message& msg);
    void SetPanelLogo(CStream* stream, const QString& picture);
    // Adds the music files below `folder` (each once, links that lead back up the tree followed once).
    int AddFolderToPlaylist(const QString& folder);
    // The playlist view becomes the current view and takes the songs over (`songs` comes back empty); answers
    // how many rows were added.
    int FillPlaylistView(CSongs& songs);

    // ---- Spectrum and plug-ins (main_dlg_effects.cpp). ----
    void InitEffects();
    // While the current stream plays (and the PeakMeter setting is on) the level meters show in meters mode 1,
    // the spectrum in meters mode 0; the other is hidden.
    void ShowLevelMeters();
    // The 75 ms tick's levels to the meters, in the recording or playing colours.
    void FeedLevelMeters();
    // The 75 ms tick's spectrum block to the panel's spectrum and the tray's, when they show.
    void FeedSpectrum();
    // Runs the 75 ms meter timer only while the current stream plays and its meters can be seen (the panel shown
    // and not minimised, or the tray's spectrum): an idle or hidden panel wakes nobody. The one-second tick, each
    // refresh of what plays and the meter tick itself look again.
    void UpdateMeterTimer();
    // A stream made current in its play step, and a local file started, get the current plug-ins.
    void AttachPlugins(CStream* stream);
    // After a now-playing refresh: the emulation window's answers and the visualisation follow the current stream.
    void UpdatePluginTitle();

    // ---- Last.fm streams (main_dlg_lastfm.cpp). ----
    // The log-in and station questions are the dialogs while the panel lives, unless others answer them.
    void InstallLastFmPrompts();
    void RemoveLastFmPrompts();
    // Makes, tunes and plays a "lastfm://" station; null when another Last.fm stream is open, or when tuning or
    // the first track fails (the stream is then deleted).
    CStream* StartLastFmStation(const CStation* station, bool play, bool scheduled);
    // The next track, or the track of a menu command (2850 to 2900), then the play step.
    bool PlayLastFmTrack(CStream* stream, int menuCommand, bool makeCurrent);
    // A Last.fm stream whose track ended (command 0), was skipped (1) or given a menu pick goes on with that
    // track; false for other streams.
    bool OnLastFmStreamEnded(CStream* stream, win::LPARAM command);
    static bool IsLastFmStream(const CStream* stream);
    CStream* FindLastFmStream() const;
    // One RealMedia player at a time unless InternalPlayerMultiStream: a RealMedia station goes to the open
    // player's stream (Reused, `reused` null when its play failed); mixing it with other streams asks first
    // (Cancelled when the person keeps the open ones).
    enum class ERealMediaStep { MakeNew, Cancelled, Reused };
    CRealPlayerStream* FindRealPlayerStream() const;
    ERealMediaStep ApplyRealMediaRule(const CStation* station, bool scheduled, CStream*& reused);
    // A play step's second try: the Last.fm stream's next track; false for other streams or without one.
    bool MoveLastFmStreamOn(CStream* stream);
    // The end of a Last.fm stream's play step: a track that started selects its stream.
    void FinishLastFmPlayStep(CStream* stream, bool notify);
    void NoteLastFmTrackStarted(CStream* stream);
    // The one box for a Last.fm stream whose tracks did not play: its text taken while the stream is open (empty
    // for other streams), shown once the stream is gone.
    static QString LastFmPlayFailure(CStream* stream);
    static void ShowLastFmPlayFailure(const QString& failure);
    // Skip (1) or a menu pick for the open Last.fm stream, handled as its end.
    void PostLastFmStreamEnded(int command);

public:
    // The coming tracks of the open Last.fm stream (commands 2850 + playlist position), or one disabled entry.
    std::vector<CLastFmMenuEntry> LastFmTrackMenu();
    void FillLastFmTrackMenu(QMenu& menu);
    // Before the skip-to button's track menu (246) shows: with a Last.fm stream open, a menu whose first entry is
    // the "no songs" entry (33018) or a track (2850 to 2900) takes the stream's coming tracks, or the "no songs"
    // entry alone; the button sends the command picked.
    void OnInitTrackMenu(QMenu& menu);

protected:
    CGenreTreeCtrl* m_genreTree;
    std::vector<std::unique_ptr<CStream>> m_streams;
    CBaseStations<CStation> m_pendingStations;
    CStream* m_currentStream = nullptr;
    CStream* m_rememberedStream = nullptr;
    win::UINT_PTR m_tickTimer = 0;
    // Seconds between ticks: one while a stream, a sleep timer or anything else counts seconds, more while the
    // panel has nothing to count (its counters then go on by as many seconds at each tick).
    int m_tickSeconds = 1;
    win::UINT_PTR m_meterTimer = 0;
    bool m_closing = false;
    bool m_destroyed = false;
    bool m_starting = false;
    bool m_suspended = false;
    bool m_audioStarted = false;
    bool m_muted = false;
    bool m_layoutChanged = false;
    // The stored volume is applied again at the next 10-second step.
    bool m_reapplyVolume = false;
    int m_savedVolume = -1;
    // The first tick checks the disk at once.
    int m_diskCounter = -1;
    int m_statusCounter = 0;
    int m_tipCounter = 0;
    int m_listCounter = 0;
    // Set where the tray tip went stale; the tick rebuilds it at most every five seconds.
    bool m_trayTipDirty = false;
    CShutdownTimer m_sleepTimer;
    int m_sleepSeconds = 0;
    bool m_fadeStarted = false;
    float m_savedOutputVolume = 0;
    std::uint32_t m_savedStreamVolume = 0;
    std::function<void(const QString&)> m_endActionRunner;
    QString m_diskSpaceText;
    // The streams whose recordings a full disk stopped: they record again once the space is back.
    std::vector<std::uint32_t> m_stoppedForDisk;
    // The streams whose writes found the disk full, with the folder they wrote to: they record again once that
    // folder's disk has room. One that failed again after recording again before its disk was ever seen full
    // (a file system whose free space says room where writes find none) waits until the disk is seen full.
    struct CDiskFullWrite
    {
        std::uint32_t streamId = 0;
        QString folder;
        bool seenFull = false;
        bool mustSeeFull = false;
    };
    std::vector<CDiskFullWrite> m_diskFullWrites;
    std::vector<std::uint32_t> m_resumedBeforeSeenFull;
    QString m_playedText;
    QString m_recordedText;
    // Follows the current station: emptied by the now-playing refresh.
    QString m_recordLimitText;
    CNowPlaying m_nowPlaying;
    CStream* m_lastSongStream = nullptr;
    bool m_quiet = false;
    std::function<void(const CSongNotification&)> m_songNotifier;
    CDirectoryReporter m_directoryReporter;
    std::function<bool(EPowerAction)> m_powerActionRunner;
    std::function<int()> m_stopRecordingAsker;
    bool m_autoRotate = false;
    int m_rotateCounter = 0;
    int m_metersMode = 1;
    int m_meterLeft = 0;
    int m_meterRight = 0;
    std::vector<float> m_spectrum;
    // ---- The information panel (main_dlg_info.cpp). ----
    void CreateInfoPanel();
    // 0x8033 (the page again), 0x8036 (a stream's text for a field), 0x803A (the fields again), 0x803D (the
    // panel to an address); false for any other message.
    bool OnInfoMessage(const win::Message& msg, win::LRESULT& result);
    // The picture, the lyrics box and the lyrics the refresh decided go to the information panel.
    void ShowNowPlayingInInfoPanel();
    // The HTML panels' views (main_dlg_html_views.cpp): the maps (3, 4, 20, 57, 59, 61), the networks (5), the
    // help (16) and the web sites (19); false for any other code.
    bool ShowHtmlPanelView(const std::any& item, int code);
    // The generated pages speak the old language: they go, and the flags' page shown is written again.
    void DeleteGeneratedPages();
    CHtmlRegionCtrl* m_regionView = nullptr;
    CWebSitesListCtrl* m_webSitesView = nullptr;
    CHtmlNetworksCtrl* m_networksView = nullptr;
    CHtmlInfoCtrl* m_infoPanel = nullptr;
    CHelpCtrl* m_help = nullptr;
    QPointer<CHtmlCurrentlyPlayingCtrl> m_nowPlayingPanel;
    CHtmlCurrentlyPlayingCtrl* m_playingPage = nullptr;
    CMainDlgSeams m_seams;
    CKvStreamerImageDisplay* m_pictureDisplay = nullptr;
    CPlayListCtrl* m_playlist = nullptr;
    QSlider* m_positionSlider = nullptr;
    QSlider* m_volumeSlider = nullptr;
    CAppFlatButton* m_playButton = nullptr;
    CAppFlatButton* m_stopButton = nullptr;
    CAppFlatButton* m_recordButton = nullptr;
    CAppFlatButton* m_pauseButton = nullptr;
    CAppFlatButton* m_skipButton = nullptr;
    CAppFlatButton* m_skipToButton = nullptr;
    CAppFlatButton* m_muteButton = nullptr;
    COXStatic* m_playedLabel = nullptr;
    COXStatic* m_recordedLabel = nullptr;
    COXStatic* m_playedCaption = nullptr;
    COXStatic* m_recordedCaption = nullptr;
    QWidget* m_currentView = nullptr;
    bool m_sliderDragging = false;
    bool m_seeking = false;
    QString m_logoFile;
    bool m_showPlaylistAfterSession = false;
    QString m_trayToolTip;
    int m_lastViewCode = 0;
    QString m_favoritesText;
    int m_bitrateFilter = 0;
    int m_filterMode = 0;
    IStationListView* m_stationList = nullptr;
    QString m_albumPicture;
    CStationsListCtrl* m_stationsList = nullptr;
    std::unique_ptr<CStationsListAdapter> m_stationsListAdapter;
    CSongPlayingListCtrl* m_songList = nullptr;
    CCurrentlyPlayingListCtrl* m_playingList = nullptr;
    CSongHistoryListCtrl* m_songHistory = nullptr;
    CStationCategoryListCtrl* m_categoryLists[kCategoryListCount] = {};
    CRecordingsListCtrl* m_recordingsList = nullptr;
    CExplorerCtrl* m_explorer = nullptr;
    CPanelSplitter m_treeSplitter{CPanelSplitter::kVertical};
    CPanelSplitter m_pictureSplitter{CPanelSplitter::kVertical};
    CPanelSplitter m_songListSplitter{CPanelSplitter::kHorizontal, panellayout::kSongListBarMinimum};
    bool m_splitterHover = false;
    CSpectrumWnd* m_spectrumWnd = nullptr;
    CXGradientZoneBar* m_levelMeters[2] = {};
    CMainFrame* TrayFrame() const;
    QPointer<CMainFrame> m_trayFrame;
};
