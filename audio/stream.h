// One open station: a channel wrapper (audio/bass.h) with the station it plays, the song playing now, the
// recording of it, the encoder it records with and its connect and download workers. The main panel keeps every
// open stream and is each stream's notify window; the other stream kinds derive from this class.
//
// Threads. A stream is made, used and deleted on the user-interface thread. Its channel is created on its connect
// thread; the engine calls the download, DSP, recording and encoder callbacks on its own threads, which touch only
// the record buffer (locked), atomics and the fade fields. Waiting is done by handling messages (Play, the fade of
// StopPlaying): a stream deleted meanwhile is noticed and nothing of it is touched afterwards.
//
// Messages to the notify window carry the stream in wParam (stream_messages.h); receivers check it with IsOpen
// before use. UM_INFO_TEXT carries its field in wParam, the stream's id in lParam and the text as the message's
// value; UM_RECORDING_FAILED and UM_CHECK_STATION_UPDATE carry their texts as values too.
//
// Recording. The bytes downloaded are recorded as they arrive (natively), or the decoded sound goes to an
// encoder program or the WMA writer. Title changes are handled when they are heard; the engine tells where each
// lies in the sound and in the download, so a recording split at a title change ends exactly where the song
// ended, and the next file starts exactly there.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "audio/bass.h"
#include "audio/stream_equalizer.h"
#include "core/records/encoder.h"
#include "media/song.h"
#include "recording/record_buffer.h"
#include "recording/split_meta_data_file.h"

class CConnectThread;
class CFileDownloadThread;
class CStation;
class IAlbumCoverWorker;
class IDspPlugin;
class IVisPlugin;

class CStream;

// The engine's download callback of a channel reaches its stream through this, so that a channel still being
// created when its stream is deleted calls into nothing.
struct CDownloadRelay
{
    std::mutex lock;
    CStream* stream = nullptr;
};

// What a connect attempt needs, copied so that the attempt never reaches back into its stream while it blocks.
struct CConnectJob
{
    QString url;
    bool showStatus = false;
    bool wmaFirst = false; // an "mms://" address, or a WMA station with a log-in
    bool hasLogin = false;
    QString user;
    QString password;
    win::HWND notifyWindow = nullptr;
    std::uint32_t streamId = 0;
    std::shared_ptr<CDownloadRelay> relay;
    QString textTryAac;
    QString textTryWma;
};
// What it found.
struct CConnectResult
{
    audio::DWORD handle = 0;
    audio::DWORD streamKind = 0;
    int lastError = 0;
    bool formatNotSupported = false; // the final failure was "format not supported"
};

class CStream : public BASS::CBass
{
public:
    CStream();
    ~CStream() override;

    // ---- Identity. ----
    // The stream is open (made and not yet deleted); safe from any thread.
    static bool IsOpen(const CStream* stream);
    // The open stream with that id, or null (UI thread).
    static CStream* FindOpen(std::uint32_t streamId);
    std::uint32_t GetStreamId() const { return m_streamId; }
    // Each stream kind answers its own class.
    virtual const std::type_info& GetTypeId() const { return typeid(*this); }

    // ---- Replaced operations of the channel wrapper. ----
    void ReportError(const QString& text, bool show) override;
    void SetTimedOut() override;
    void OnDownloadData(const void* buffer, audio::DWORD length) override;
    void OnDsp(audio::HDSP handle, audio::DWORD channel, void* buffer, audio::DWORD length) override;
    bool OnRecordData(audio::HRECORD handle, const void* buffer, audio::DWORD length) override;
    void OnAlbumCover(win::WPARAM wParam, win::LPARAM lParam) override;
    void OnMetaData() override;
    void FreeChannel() override;
    void OnStarted() override;
    void SetMute(bool mute) override;
    void OnOwnMessage(const win::Message& msg) override;
    // Device -1 offers the device choice (the default device without one), input -2 the choice of an input.
    bool StartRecordDevice(audio::DWORD frequency, audio::DWORD channels, audio::DWORD flags, int device,
                           int input) override;

    // ---- Station, songs, addresses. ----
    void EnsureStation();
    CStation& GetStation();
    virtual void SetStation(const CStation& station);
    bool HasNoStation() const;
    CSong& GetCurrentSong() { return m_currentSong; }
    void SetCurrentSong(const CSong& song) { m_currentSong = song; }
    void SetNewSong(const CSong& song) { m_newSong = song; }
    virtual void ClearCurrentSong();
    void SetURLs(const QStringList& urls) { m_urls = urls; }
    QStringList GetURLs() const { return m_urls; }
    void SetOwnerWindow(win::HWND hwnd) { SetNotifyWindow(hwnd); }
    QString GetStreamName() const;
    QString GetErrorText() const { return m_errorText; }
    virtual void SetErrorText(const QString& text) { m_errorText = text; }
    QString GetCurrentURL() const { return m_currentUrl; }
    QString GetPlaylistText() const { return m_playlistText; }
    QString GetRecordFileName() const { return m_recordFileName; }
    // The folder of the last file whose write failed; empty when none did.
    QString GetFailedWriteFolder() const { return m_failedWriteFolder; }
    void SetNowPlayingText(const QString& text) { m_nowPlayingText = text; }
    QString GetNowPlayingText() const { return m_nowPlayingText; }

    // ---- Status. ----
    virtual QString GetStatusText();
    void SetStatusLine(const QString& text);
    void SendStatusLine(const QString& text);
    QString GetStatusLine() const;
    // UM_INFO_TEXT to the notify window while progress notices are on.
    void SendInfoText(int field, const QString& text);
    void SendLogLine(const QString& text) { SendInfoText(2, text); }
    bool IsActiveInt() { return IsActive(); }
    bool IsPlayingNow() { return IsPlaying(); }
    bool IsPausedNow() { return IsPaused(); }
    virtual bool IsConnecting() const { return m_connecting; }
    virtual bool IsConnectAborted() const { return m_abortConnect; }
    virtual void SetConnectAborted(bool abort) { m_abortConnect = abort; }
    virtual void SetConnecting(bool connecting) { m_connecting = connecting; }
    void SetMetadataReported(bool on) { m_metadataReported = on; }
    bool IsMetadataReported() const { return m_metadataReported; }
    void SetStreamTypeReported(bool on) { m_streamTypeReported = on; }
    bool IsStreamTypeReported() const { return m_streamTypeReported; }
    void SetBackground(bool on) { m_background = on; }
    int GetCompressorLevel() const { return m_compressorLevel; }
    void SetCompressorLevel(int level) { m_compressorLevel = level; }
    bool IsBackground() const { return m_background; }

    // ---- Once a second (the main panel's tick). ----
    void TickSecond();
    void TickSplitDelay();
    virtual int GetSongSeconds() const { return m_songSeconds; }
    virtual int GetPlayedSeconds() const { return m_playedSeconds; }
    // A reconnected scheduled station goes on counting its duration from where it was.
    void SetPlayedSeconds(int seconds) { m_playedSeconds = seconds; }
    int GetRecordedSeconds() const { return m_recordedSeconds; }
    std::uint64_t GetRecordedFileSize() const { return m_recordedFileSize; }
    std::uint64_t GetRecordedBytes() const { return m_recordedBytes; }
    int GetRemainingDurationSeconds() const;
    int GetStallSeconds() const { return m_stallSeconds; }
    void CountStallSecond() { ++m_stallSeconds; }
    void ResetStallSeconds() { m_stallSeconds = 0; }
    virtual void ResetPlayState();

    // ---- Playing and stopping (stream_connect.cpp). ----
    virtual bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors);
    // True only when the final failure was "format not supported"; success is told by the channel handle.
    virtual bool CreateStream(const QString& url, bool showStatus);
    // The three steps of CreateStream, for the connect thread: the job is made under the thread's owner lock,
    // run without the stream, and its result taken over under the lock again.
    CConnectJob PrepareConnect(const QString& url, bool showStatus);
    static CConnectResult RunConnect(const CConnectJob& job);
    void FinishConnect(const CConnectResult& result);
    virtual void RunConnectThread(const QString& url);
    void WaitConnectThread();
    virtual bool FetchPlaylistFile(const QString& url, QStringList& urls, bool fresh, QString& text, bool wait);
    // Stops the channel, fading it out over two seconds with `fade`; nothing while a fade-out runs.
    virtual void StopPlaying(bool fade);
    bool IsFadingOut() const { return m_fadingOut; }
    // Ends a running fade-out of StopPlaying: the stream plays on at its volume.
    void CancelFade() { m_fadeCancelled = true; }
    virtual void SetAudible(bool audible);
    // The engine's file position of the channel (audio::FILEPOS_...); -1 without a channel.
    std::int64_t GetFilePosition(audio::DWORD mode);
    // A WMA channel for a file or a memory block; becomes the stream's channel unless it already has one.
    audio::DWORD CreateWmaFileStream(bool memory, const void* file, audio::QWORD offset, audio::QWORD length,
                                     audio::DWORD flags);

    // ---- Song change (stream_song_change.cpp). ----
    virtual void OnSongEnded();
    virtual void ScrobbleSong();
    virtual bool CanScrobble() const;
    bool ToggleScrobbleSong() { return m_scrobbleThisSong = !m_scrobbleThisSong; }
    // The Last.fm log-in with the stored account (on the session's own worker), and its reset.
    virtual void ConnectLastFm();
    void ResetLastFmSession();
    void QueueScrobble(CSong song);
    void QueueTagSave(CSong song);
    void QueueSongForScrobble() { QueueScrobble(m_currentSong); }
    void QueueSongForTags() { QueueTagSave(m_currentSong); }
    bool DownloadAlbumCover(const CSong& song, std::optional<int> source = std::nullopt);
    void ChooseAlbumCover(int index);
    void CancelAlbumCover();
    bool IsAlbumCoverBusy() const;
    IAlbumCoverWorker* GetAlbumCoverWorker() const { return m_albumCoverWorker.get(); }
    bool MatchesActivateWish() const;
    bool MatchesRecordWish(const CSong& song) const;
    bool CurrentSongMatchesRecordWish() const { return MatchesRecordWish(m_currentSong); }

    // ---- Recording (stream_recording.cpp). ----
    virtual bool IsRecording() const;
    virtual bool QuickRecord(bool ask);
    virtual bool StartRecording(bool notify);
    virtual CSong StopRecording(bool stopInput, bool notify);
    void StopRecordingNow() { StopRecording(false, true); }
    virtual bool SplitRecording(bool keepPrevious);
    virtual bool RestartRecording();
    virtual void RestartRecordingKeepMode();
    void ToggleRecording(std::uint32_t mode);
    std::uint32_t GetRecordMode() const { return m_recordMode; }
    virtual void SetRecordMode(std::uint32_t mode) { m_recordMode = mode; }
    virtual bool OpenRecordFile();
    void MarkSongRecorded();
    QString MakeRecordFileName();
    virtual QString GetRecordFileExtension(bool withDot);
    virtual void WriteTrackListEntry();
    virtual bool HasBufferedData();
    bool IsTimeSplitActive() const;
    const CEncoder& GetEncoderSettings() const { return m_encoder; }
    QString GetTrackListFile() const { return m_trackListFile; }
    CRecordBuffer& GetRecordBuffer() { return m_recordBuffer; }

    // ---- Encoders (stream_encoders.cpp). ----
    bool RecordsNatively() const;
    virtual bool NeedsEncoder() const;
    int GetRecordingFormatCode() const;
    // Each opens the recording's file under `fileName` (made unique, so the name may change).
    virtual bool StartEncoder(QString& fileName, const CEncoder& encoder);
    virtual bool StartCommandLineEncoder(QString& fileName, const CEncoder* encoder);
    virtual bool StartOggEncoder(QString& fileName, const CEncoder* encoder);
    virtual bool StartWmaEncoder(QString& fileName, const CEncoder* encoder);
    // Fades of at least a second, none while one runs; a fade-out is followed by a fade-in of the same length.
    void StartFadeIn(int ms);
    void StartFadeOut(int ms);
    int GetEncoderBitrate() const { return m_encoderBitrate; }
    void SetDspPlugin(IDspPlugin* plugin, bool install);
    IDspPlugin* GetDspPlugin() const { return m_dspPlugin; }
    // Takes `plugin` off the stream (when it is the stream's) and returns once no sample call can still be inside
    // it, leaving the stream's callback with its fades and writer in place.
    void DetachDspPlugin(const IDspPlugin* plugin);

    // ---- Effects (stream_effects.cpp). ----
    // Ten band gains (dB) install or set the equaliser; none removes it. False without a channel, on a stream
    // not active, or when a band could not be installed or set (the other bands are set all the same).
    bool EnableEqualizer(const CStreamEqualizer::CGains* gains);
    // False before EnableEqualizer installed the band, or when the stream is not active.
    bool UpdateEqualizer(int band, int gain);
    bool IsEqualizerOn();
    const CStreamEqualizer& GetEqualizer() const { return m_equalizer; }
    // The visualisation plug-in drawn from this stream's channel (not owned; the host keeps it alive).
    void SetVisPlugin(IVisPlugin* plugin) { m_visPlugin = plugin; }
    IVisPlugin* GetVisPlugin() const { return m_visPlugin; }
    void RenderVisPlugin();
    void QuitVisPlugin();
    // The encoder's output (engine thread).
    void OnEncodedData(const void* buffer, audio::DWORD length);

    // ---- Waiting on the user-interface thread. ----
    // Handles every waiting message once; a nested call does nothing.
    static void PumpAllMessages();

protected:
    // A place in the channel: decoded sound bytes and downloaded bytes before it (kUnknown where not known).
    struct CStreamPlace
    {
        static constexpr std::uint64_t kUnknown = UINT64_MAX;
        std::uint64_t sound = kUnknown;
        std::uint64_t download = kUnknown;
    };

    // Play, step by step; after each wait the caller tests whether the stream still exists.
    bool PlaySteps(bool interactive, bool showErrors);
    void ReadWebPlayerPage();
    void ConnectUrls(bool interactive);
    // False when the stream was deleted meanwhile.
    bool Buffer(bool interactive);
    void StartPlaying();
    void ReportConnectFailure(const QString& url, bool showErrors);
    // Handles messages for `ms`; false when the stream was deleted meanwhile (touch nothing then).
    bool PumpFor(int ms);
    // Recording helpers.
    bool OpenNativeFile(QString& fileName, bool discard);
    bool CreateRecordFolder(QString& folder);
    // Seconds into the recording's file where `place` lies.
    double RecordedSecondsAt(const CStreamPlace& place) const;
    // The sound position where the downloaded byte at `download` is heard.
    std::uint64_t SoundOfDownload(std::uint64_t download) const;
    // The station's bytes per second of sound, from the download buffer's length (it holds the configured time of
    // sound); 0 when not known.
    double DownloadBytesPerSecond() const;
    // `change` moved on by `seconds` of sound; unknown parts stay unknown.
    CStreamPlace DelayedPlace(const std::optional<CStreamPlace>& change, int seconds) const;
    double SongSecondsUntil(const CStreamPlace& place) const;
    // The current song's length heard and bytes recorded, up to `place`.
    void MeasureSongLength(const CStreamPlace& place);
    void CloseWriters(std::optional<std::uint64_t> cutAt);
    void OnWriteFailed(const QString& textKey);
    bool StartEncoderProcess(QString& fileName, const std::vector<std::string>& arguments, audio::DWORD flags);
    // The ring's sound from the song's start up to what plays now, for an encoder starting; empty when the ring
    // holds none (or it cannot be decoded).
    std::vector<float> BufferedSoundForEncoder();
    CStreamPlace PlaceNow() const;
    void StartFade(int mode, int ms);

    // The station played; null until EnsureStation.
    std::unique_ptr<CStation> m_station;
    bool m_progressNotices = true;
    CSong m_currentSong;
    std::atomic<IDspPlugin*> m_dspPlugin{nullptr};
    IVisPlugin* m_visPlugin = nullptr;
    CStreamEqualizer m_equalizer;
    std::atomic<audio::DWORD> m_wmaEncoder{0};
    std::atomic<audio::DWORD> m_encoderHandle{0};
    // The open file takes the encoder's output: from before the file opens until it is closed, so that no
    // downloaded byte slips into it while the encoder starts or after it stopped.
    std::atomic<bool> m_encodedFile{false};
    MetaInfo m_lastMeta;
    CRecordBuffer m_recordBuffer;
    CSong m_newSong;
    CSong m_previousSong;
    QString m_recordFileName;
    QString m_failedWriteFolder;
    QString m_lastRecordingFolder;
    std::unique_ptr<IAlbumCoverWorker> m_albumCoverWorker;
    int m_splitCountdown = 0;
    int m_stallSeconds = 0;
    int m_compressorLevel = 0;
    int m_encoderBitrate = 0;
    bool m_connecting = false;
    bool m_abortConnect = false;
    bool m_scrobbleThisSong = false;
    std::atomic<bool> m_dataReceived{false};
    bool m_skippedRecording = false;
    bool m_metadataReported = false;
    bool m_streamTypeReported = false;
    bool m_fadeCancelled = false;
    bool m_background = false;
    std::atomic<double> m_fadeGain{0.0};
    std::atomic<double> m_fadeStep{0.0};
    std::uint64_t m_recordedFileSize = 0;
    std::atomic<std::uint64_t> m_recordedBytes{0};
    std::atomic<std::uint64_t> m_songBytesRecorded{0};
    CEncoder m_encoder;
    std::atomic<int> m_fadeMode{0}; // 0 none, 1 fading in, 2 fading out
    std::atomic<bool> m_dspMuted{false};
    std::uint32_t m_recordMode = 0;
    QString m_statusLine;
    QString m_nowPlayingText;
    QString m_currentUrl;
    QString m_lastTriedUrl;
    QString m_playlistText;
    QStringList m_urls;
    QString m_errorText;
    QString m_trackListFile;
    CTrackListState m_trackListState;
    int m_lastBassError = 0;
    std::atomic<int> m_fadeLength{0};
    std::unique_ptr<CConnectThread> m_connectThread;
    std::unique_ptr<CFileDownloadThread> m_downloadThread;
    int m_songSeconds = 0;
    int m_recordedSeconds = 0;
    int m_playedSeconds = 0;
    QString m_statusText;
    bool m_keepPlaylistFiles = true;
    bool m_fadingOut = false;

    // Where the current song began in the channel, where the title change now being handled lies, and where the
    // recording's file begins in the sound (encoders) and in the download (native files).
    CStreamPlace m_songStart;
    std::optional<CStreamPlace> m_changePlace;
    // Where a delayed split ends the previous song: the title change's place plus the delay's sound and bytes,
    // kept from the change on, so the cut does not move with how far the download runs ahead of the sound.
    std::optional<CStreamPlace> m_delayedCut;
    std::uint64_t m_recordStartSound = CStreamPlace::kUnknown;
    // Bytes downloaded on this channel so far (the engine counts title places the same way).
    std::atomic<std::uint64_t> m_downloadCount{0};
    std::atomic<bool> m_writeFailed{false};
    // Engine callbacks of a channel being created reach the stream through this, never directly.
    std::shared_ptr<CDownloadRelay> m_relay;
    // Expires when the stream is deleted: the nested message loops test it.
    std::shared_ptr<int> m_lifetime;

private:
    const std::uint32_t m_streamId;
};
