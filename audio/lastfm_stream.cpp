/*
 * Tunes a Last.fm station on a worker thread and plays the playlist it gets track by track through
 * the ordinary stream. TuneStation settles the address, marks the stream busy and handles messages
 * until ConnectHook, on the worker, has logged in, tuned and stored the parsed playlist.
 * PlayNextTrack and PlayMenuTrack choose a position for PlayTrack, which swaps the media address,
 * announces the song and, at the last entry, asks for another playlist. The worker takes the owner
 * lock before it touches the stream, and the playlist lock second. Three recording flags carry a
 * request over the gaps between tracks.
 */
#include "audio/lastfm_stream.h"

#include <chrono>

#include <QtCore/QDateTime>

#include "audio/lastfm_connect_thread.h"
#include "audio/lastfm_playlist.h"
#include "audio/lastfm_station_picker.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "media/album_cover_thread.h"
#include "media/album_cover_worker.h"
#include "media/lastfm.h"

using namespace streams;

namespace {

const QString kBusyKey = QStringLiteral("L_MESS_APP_BUSY");
const QString kArtistTitleKey = QStringLiteral("ID_ARTIST_INFO");
const QString kSimilarTitleKey = QStringLiteral("L_TITLE_SIMILAR_ARTIST");
const QString kBoxCaption = QStringLiteral("Last.fm");
const QString kLoggingInKey = QStringLiteral("L_MESS_LOGGING_IN");
const QString kLoggingInService = QStringLiteral("LastFM");

// Guards the pointer alone. A picker is called after the lock is dropped, so a dialog that stays
// open holds up nobody who reads or replaces the pointer.
std::mutex g_pickerLock;
std::shared_ptr<ILastFmStationPicker> g_picker;

// Null when no session is set or it is of another type, so callers test it before use.
std::shared_ptr<CLastFm> Session()
{
    return std::dynamic_pointer_cast<CLastFm>(GetLastFmSession());
}

// Asked of the session at each use and not kept in a local, so that requests after a new log-in
// carry the key it brought. Empty means there is no radio session to tune with.
QString RadioKey(const CLastFm& session)
{
    return session.GetSessionValues().radioKey;
}

bool Pick(ELastFmStationKind kind, const QString& title, QString& value)
{
    // The local pointer keeps the picker alive while it asks, even if another one is installed
    // meanwhile.
    const auto picker = GetLastFmStationPicker();
    return picker && picker->PickLastFmStation(kind, title, value);
}

// Restores the tuning-busy flag on every way out of the worker's part, unless the stream was given up.
class CBusyScope
{
public:
    explicit CBusyScope(std::atomic<bool>& busy)
        : m_busy(busy)
    {
    }
    ~CBusyScope()
    {
        // The reference points into the stream, which may be gone when a late run unwinds. The
        // owner lock tests for that before the flag is written.
        if (auto owner = CThreadImpl::LockOwner())
            m_busy = false;
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    std::atomic<bool>& m_busy;
};

} // namespace

std::shared_ptr<ILastFmStationPicker> SetLastFmStationPicker(std::shared_ptr<ILastFmStationPicker> picker)
{
    std::lock_guard lock(g_pickerLock);
    // The previous picker is moved out to the caller; if that was its last owner, its destructor
    // runs after the lock is released.
    return std::exchange(g_picker, std::move(picker));
}

std::shared_ptr<ILastFmStationPicker> GetLastFmStationPicker()
{
    std::lock_guard lock(g_pickerLock);
    return g_picker;
}

CLastFM::CLastFM()
    : m_lastFmThread(std::make_unique<CLastFMConnectThread>())
{
}

CLastFM::~CLastFM()
{
    // The worker goes first: nothing it still does may reach a stream being torn down.
    if (m_lastFmThread->IsRunning())
        m_lastFmThread->Stop(kWorkerStopWaitMs);
    m_lastFmThread.reset();
    if (HasChannel())
        CBass::FreeChannel();
}

// ---- Tuning. ----

bool CLastFM::IsBusy(bool show) const
{
    if (!m_tuningBusy)
        return false;
    if (show)
        ShowUserMessageBox(QString(), StreamText(kBusyKey), EMessageBoxIcon::Information);
    return true;
}

// Similar artists puts the picked name into the address itself, while artist, user and tag leave
// the address alone and pass the answer on as a separate parameter. Both members are written only
// after the questions, so a Cancel leaves the previous station address and parameter as they were.
// The result is read only after the wait has seen the worker end.
bool CLastFM::TuneStation(const QString& address, const QString& initialText, win::HWND notifyWindow)
{
    if (IsBusy(true))
        return false;
    SetOwnerWindow(notifyWindow);
    QString station = address;
    QString parameter;
    if (address == lastfm::kArtistStation || address == lastfm::kSimilarArtistsStation) {
        const bool similar = address == lastfm::kSimilarArtistsStation;
        QString artist = initialText;
        if (!Pick(ELastFmStationKind::Artist, StreamText(similar ? kSimilarTitleKey : kArtistTitleKey), artist))
            return false;
        // Here the name becomes part of the address, so it is form-encoded at once; the parameter
        // of the other kinds is kept as typed and given to MakeTuneUrl.
        if (similar)
            station.replace(QStringLiteral("{0}"), lastfm::FormEncode(artist));
        else
            parameter = artist;
    } else if (address == lastfm::kUserStation || address == lastfm::kGlobalTagStation) {
        const bool user = address == lastfm::kUserStation;
        QString value = initialText;
        if (!Pick(user ? ELastFmStationKind::User : ELastFmStationKind::Tag, QString(), value))
            return false;
        parameter = value;
    } else if (address.contains(lastfm::kUserNamePlaceholder, Qt::CaseInsensitive)) {
        const QString user = StreamSettings().GetLastFMUserName();
        if (!user.isEmpty())
            station.replace(lastfm::kUserNamePlaceholder, user, Qt::CaseInsensitive);
    }
    m_stationAddress = station;
    m_stationParameter = parameter;

    // The guard against a second tuning holds from here, before the worker has even started.
    m_tuningBusy = true;
    // Zero means that no request has begun, which keeps the time limit in WaitForWorker off while
    // the first log-in runs. ConnectHook writes the time once it has a key.
    m_requestsSince = 0;
    // Taken before any message is handled: a handler may delete this stream during the wait, and
    // then not even the busy flag may be written.
    const std::weak_ptr<int> alive = m_lifetime;
    if (!StartWorker(true)) {
        m_tuningBusy = false;
        return false;
    }
    if (!WaitForWorker(true)) {
        if (!alive.expired())
            m_tuningBusy = false; // timed out; deleted while it tuned: touch nothing
        return false;
    }
    m_tuningBusy = false;
    return m_lastFmThread->GetTuneResult();
}

bool CLastFM::StartWorker(bool showProgress)
{
    // A log-in alone fetches nothing: the request waits for it to end.
    if (IsWorkerRunning() && m_lastFmThread->IsLoginOnly() && !WaitForWorker())
        return false;
    if (m_lastFmThread->IsRunning())
        return false;
    // Written while no worker runs and before the start, so the worker's read in ConnectHook
    // cannot meet a change halfway.
    m_radioHost = StreamSettings().GetLastFMRadioHost();
    return m_lastFmThread->Tune(this, showProgress);
}

bool CLastFM::IsWorkerRunning() const
{
    return m_lastFmThread && m_lastFmThread->IsRunning();
}

namespace {

std::int64_t SteadyMs()
{
    // The steady clock ignores changes of the system time, which would otherwise cut the tune wait
    // short or stretch it.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Alternates between handling messages and looking at the worker, so the windows go on working
// during the wait. With the limit of 60000 ms and requests begun at 5000 on the steady clock, the
// worker is stopped once the clock has passed 65000.
bool CLastFM::WaitForWorker(bool limited)
{
    const std::weak_ptr<int> alive = m_lifetime;
    while (IsWorkerRunning()) {
        // The lifetime is tested straight after the messages, before the loop condition reads a
        // member of a stream that a handler may have deleted.
        if (!PumpFor(20) || alive.expired())
            return false;
        // Copied once, as the worker may write the field between the test against zero and the
        // subtraction.
        const std::int64_t since = m_requestsSince;
        // The worker is looked at again so that a run that has ended meanwhile is not reported as
        // timed out.
        if (limited && since != 0 && SteadyMs() - since > m_tuneWaitMs && IsWorkerRunning()) {
            m_lastFmThread->Stop(kWorkerStopWaitMs);
            StreamLog(QStringLiteral("Last.fm tuning stopped after %1 ms without an answer").arg(m_tuneWaitMs));
            ShowUserMessageBox(
                kBoxCaption,
                FormatPrintfText(StreamText(QStringLiteral("L_MESS_STATION_TIMED_OUT2")), {GetStreamName()}),
                EMessageBoxIcon::Error);
            return false;
        }
    }
    return !alive.expired();
}

// Starts a run and returns without waiting for it. A wParam of 1 turns the status texts on;
// PlayTrack and PlayNextTrack send 0. Each run tunes again and replaces the whole playlist.
void CLastFM::OnLastFmTrack(win::WPARAM wParam, win::LPARAM /*lParam*/)
{
    // A fetch under way answers this request too.
    StartWorker(wParam == 1);
}

// Works in a fixed order: copy the inputs, log in if there is no key, empty the playlist, tune,
// fetch, store. A failure after the emptying leaves no entries and no current one, and
// PlayNextTrack then asks for a playlist again.
bool CLastFM::ConnectHook(bool showProgress)
{
    // What the run needs, copied while the stream is surely alive; afterwards members are touched only under the
    // owner lock, since a request may outlast the stop time-out.
    QString host;
    QString address;
    QString parameter;
    QString streamName;
    win::HWND notify = nullptr;
    std::uint32_t streamId = 0;
    {
        auto owner = CThreadImpl::LockOwner();
        if (!owner)
            return false;
        // A null window turns the status texts off for the run, because PostStatus drops a text
        // that has no receiver.
        notify = showProgress ? GetNotifyWindow() : nullptr;
        streamId = GetStreamId();
        host = m_radioHost;
        address = m_stationAddress;
        parameter = m_stationParameter;
        streamName = GetStreamName();
    }
    const auto session = Session();
    if (!session)
        return false;
    // A log-in that reports success is not enough: the key is tested again, since both requests
    // below are built with it.
    if (RadioKey(*session).isEmpty() && (!Login(showProgress, true) || RadioKey(*session).isEmpty()))
        return false;

    {
        auto owner = CThreadImpl::LockOwner();
        if (!owner)
            return false;
        // A run started by a playlist request has not passed through TuneStation, so the flag is
        // set here as well.
        m_tuningBusy = true;
        m_requestsSince = SteadyMs();
        std::lock_guard lock(m_playlistLock);
        m_playlist.clear();
        // With -1 as the current entry PlayNextTrack computes -1 + 1 = 0 and goes on with the
        // first track of the new playlist.
        m_currentEntry = -1;
        m_nextPlaylistAsked = false;
    }
    // Declared before the final owner lock, it is destroyed after that lock is released and can
    // take the lock itself.
    CBusyScope busy(m_tuningBusy);
    const auto status = [&](const QString& key) {
        PostStatus(notify, streamId, key.isEmpty() ? QString() : StreamText(key));
    };

    CINet inet;
    // Its own boxes would show the request with the session key: failures are told here, masked.
    inet.Options().errorBox = false;
    inet.Options().waitCursor = false;
    const auto get = [&](const QString& url) {
        if (CThreadImpl::StopRequested())
            return false;
        StreamLog(QStringLiteral("Last.fm request %1").arg(lastfm::MaskRadioUrl(url)));
        if (inet.GetPage(url, QString(), 1))
            return true;
        // A stop can be what made the request fail. WaitForWorker tells the person about a
        // time-out itself, so a second box is held back.
        if (!CThreadImpl::StopRequested())
            ShowUserMessageBox(kBoxCaption, lastfm::MaskRadioUrl(inet.GetLastErrorText()), EMessageBoxIcon::Error);
        return false;
    };

    // A session the service no longer knows logs in once more and tunes again with the new key.
    for (int attempt = 0;; ++attempt) {
        status(L_MESS_DOWNLOADING);
        if (!get(lastfm::MakeTuneUrl(host, RadioKey(*session), address, parameter)))
            return false;
        const QString reply = inet.GetPageText();
        // The words are looked for anywhere in the reply, in either letter case. A reply with
        // neither of them counts as tuned, and one with both as failed.
        if (reply.contains(QLatin1String("FAILED"), Qt::CaseInsensitive)) {
            ShowUserMessageBox(kBoxCaption, lastfm::MaskRadioUrl(reply), EMessageBoxIcon::Error);
            return false;
        }
        if (!reply.contains(QLatin1String("BADSESSION"), Qt::CaseInsensitive))
            break;
        StreamLog(QStringLiteral("Last.fm radio session expired"));
        if (attempt > 0 || !Login(true, true) || RadioKey(*session).isEmpty())
            return false;
    }

    status(L_MESS_STARTING);
    if (!get(lastfm::MakePlaylistUrl(host, RadioKey(*session), QDateTime::currentSecsSinceEpoch()))) {
        status(QString());
        return false;
    }
    const QString reply = inet.GetPageText();
    std::vector<CSong> songs = lastfm::ParseXspfPlaylist(reply, streamName);
    // The parsing above used locals only, so neither lock was held during it. The order is owner
    // first, playlist second, as in the emptying above; the user-interface methods take only the
    // playlist lock.
    auto owner = CThreadImpl::LockOwner();
    if (!owner)
        return false;
    std::lock_guard lock(m_playlistLock);
    m_playlist = std::move(songs);
    m_currentEntry = -1;
    m_playlistReply = reply;
    return true;
}

void CLastFM::PostStatus(win::HWND notify, std::uint32_t streamId, const QString& text)
{
    if (notify)
        win::PostMessage(notify, StreamMsg::UM_INFO_TEXT, 2, streamId, text);
}

// Puts back the earlier busy value instead of plain false. In a log-in during a tuning the flag
// was true already and has to remain so, or a second tuning could slip in; a log-in on its own
// goes back to false.
bool CLastFM::Login(bool showProgress, bool ask)
{
    const auto session = Session();
    if (!session)
        return false;
    win::HWND notify = nullptr;
    std::uint32_t streamId = 0;
    bool wasBusy = false;
    {
        auto owner = CThreadImpl::LockOwner();
        if (!owner)
            return false;
        notify = showProgress ? GetNotifyWindow() : nullptr;
        streamId = GetStreamId();
        wasBusy = m_tuningBusy.exchange(true);
    }
    PostStatus(notify, streamId, FormatPrintfText(StreamText(kLoggingInKey), {kLoggingInService}));
    // Called without the owner lock, as it can wait on the network or on a person.
    const bool loggedIn = session->LastFMLoginFromSettings(showProgress, ask);
    // A log-in may outlast the worker's stop time-out: the stream is touched only while it surely lives.
    if (auto owner = CThreadImpl::LockOwner())
        m_tuningBusy = wasBusy;
    return loggedIn;
}

void CLastFM::ConnectLastFm()
{
    if (IsWorkerRunning())
        return;
    m_lastFmThread->LogIn(this);
}

// ---- Tracks. ----

std::vector<CSong> CLastFM::GetPlaylist() const
{
    // The copy is made under the lock, so the caller can walk it while the worker replaces the
    // original.
    std::lock_guard lock(m_playlistLock);
    return m_playlist;
}

int CLastFM::GetCurrentEntry() const
{
    std::lock_guard lock(m_playlistLock);
    return m_currentEntry;
}

QString CLastFM::GetPlaylistReply() const
{
    std::lock_guard lock(m_playlistLock);
    return m_playlistReply;
}

// The first match wins when an ID occurs twice, and -1 means none. The position holds only until
// the next fetch replaces the playlist.
int CLastFM::IndexOfTrack(std::int32_t songId) const
{
    std::lock_guard lock(m_playlistLock);
    for (size_t i = 0; i < m_playlist.size(); ++i) {
        if (m_playlist[i].GetSongID() == songId)
            return static_cast<int>(i);
    }
    return -1;
}

// Returns false while busy or for a position outside the playlist, before anything has changed.
// Otherwise it works on a copy of the entry: the messages sent below may lead back into methods
// that take the playlist lock, and a std::mutex must not be locked twice by one thread.
bool CLastFM::PlayTrack(int position, bool showProgress)
{
    if (IsBusy(true))
        return false;
    CSong song;
    bool last = false;
    {
        std::lock_guard lock(m_playlistLock);
        if (position < 0 || position >= static_cast<int>(m_playlist.size()))
            return false;
        song = m_playlist[static_cast<size_t>(position)];
        // With five entries, position 4 is the last, as 4 + 1 equals 5.
        last = position + 1 == static_cast<int>(m_playlist.size());
    }
    m_trackPlayed = false;
    SetNowPlayingText(song.GetArtistTitle());
    const bool coverAsked = PrepareTrackCover(song);
    // The previous track's channel ends here; the main panel's play opens the new track's address.
    if (HasChannel())
        FreeChannel();
    SetURLs(QStringList{song.GetLocation()});

    song.SetState(kSongStatePlaying);
    SendToOwner(StreamMsg::UM_SONG_FINISHED, showProgress ? 1 : 0);
    SetNewSong(song);
    if (coverAsked) {
        SendToOwner(StreamMsg::UM_COVER_DOWNLOAD_STATE, 1);
        // The static cast holds because PrepareTrackCover returns true only after its dynamic cast
        // to this type succeeded.
        static_cast<CAlbumCoverThread&>(*m_albumCoverWorker).Wake();
    }
    // The finished track goes to scrobbling before the song change: a recording split there makes the incoming
    // track the current song.
    ScrobbleSong();
    OnSongEnded();
    SetCurrentSong(song);
    // Cleared only once the new song is in place; any earlier, the old song could be queued a
    // second time.
    m_currentScrobbled = false;
    SendToOwner(StreamMsg::UM_LASTFM_TRACK_INFO, 0);
    PostToOwner(StreamMsg::UM_NEW_SONG, 0);

    bool askNext = false;
    {
        std::lock_guard lock(m_playlistLock);
        m_currentEntry = position;
        // Tested and marked under one lock, so playing the last track again does not ask twice.
        // ConnectHook clears the mark when it empties the playlist.
        askNext = last && !m_nextPlaylistAsked;
        if (askNext)
            m_nextPlaylistAsked = true;
    }
    // The next playlist is fetched while the last track plays, without progress texts.
    if (askNext)
        PostToSelf(StreamMsg::UM_LASTFM_TRACK, 0);
    return true;
}

bool CLastFM::PrepareTrackCover(const CSong& song)
{
    if (!m_albumCoverWorker)
        return false;
    // The reset comes before the tests, so it also happens for a track without a cover, for which
    // the worker is then not woken.
    m_albumCoverWorker->Reset();
    // The playlist names each track's cover: the worker downloads that picture (and the lyrics) instead of
    // searching the catalogue. Only the cover thread takes a known result.
    auto* thread = dynamic_cast<CAlbumCoverThread*>(m_albumCoverWorker.get());
    if (!thread || song.GetCoverArt().isEmpty())
        return false;
    AlbumInfo album;
    album.m_title = song.GetAlbum().left(lastfm::kMaxCoverAlbumChars);
    album.m_mediumImageUrl = song.GetCoverArt().left(lastfm::kMaxCoverUrlChars);
    album.m_artist = song.GetArtist();
    thread->PutChosenResult(album);
    thread->SetSong(0, song);
    thread->SetRequestFlags(CAlbumCoverThread::kChoose | CAlbumCoverThread::kLyrics);
    return true;
}

bool CLastFM::PlayNextTrack(bool showProgress)
{
    // A fetch under way (the next playlist) is waited for: its playlist is the one to go on with.
    if (IsWorkerRunning() && !WaitForWorker())
        return false;
    if (IsBusy(true))
        return false;
    bool empty = false;
    {
        std::lock_guard lock(m_playlistLock);
        empty = m_playlist.empty();
    }
    if (empty) {
        // Sent and not posted, because the wait below relies on the worker having been started
        // already.
        SendToSelf(StreamMsg::UM_LASTFM_TRACK, 0);
        if (!WaitForWorker())
            return false;
    }
    int next = -1;
    {
        std::lock_guard lock(m_playlistLock);
        // Read after the waits, since a fetch that ended meanwhile has set it back to -1. With
        // five entries and entry 4 current, next is 5 and the call fails.
        next = m_currentEntry + 1;
        if (next >= static_cast<int>(m_playlist.size()))
            return false;
    }
    return PlayTrack(next, showProgress);
}

// Finds the entry by the command that AddPlaylistMenu stored in it. The lock ends before
// PlayTrack, which takes it again.
bool CLastFM::PlayMenuTrack(int command)
{
    if (command == 0 || IsBusy(true))
        return false;
    int position = -1;
    {
        std::lock_guard lock(m_playlistLock);
        for (size_t i = 0; i < m_playlist.size(); ++i) {
            if (m_playlist[i].GetMenuCommand() == command) {
                position = static_cast<int>(i);
                break;
            }
        }
    }
    return position >= 0 && PlayTrack(position, true);
}

void CLastFM::AddPlaylistMenu(std::vector<CLastFmMenuEntry>& menu, int firstCommand, int lastCommand)
{
    if (IsBusy(false))
        return;
    std::lock_guard lock(m_playlistLock);
    // With entry 2 current and a first command of 2850, the menu begins at entry 3 with command
    // 2853. With no current entry (-1) it begins at entry 0.
    for (size_t i = static_cast<size_t>(m_currentEntry + 1); i < m_playlist.size(); ++i) {
        const int command = firstCommand + static_cast<int>(i);
        if (command > lastCommand)
            break;
        m_playlist[i].SetMenuCommand(command);
        menu.push_back({command, m_playlist[i].GetArtistTitle()});
    }
}

void CLastFM::ShowPlaylist()
{
    if (IsBusy(true))
        return;
    QStringList lines;
    // Works on a copy, so the box can stay open without the playlist lock.
    for (const CSong& song : GetPlaylist())
        lines << song.GetArtistTitle();
    ShowUserMessageBox(kBoxCaption, lines.join(u'\n'), EMessageBoxIcon::Information);
}

// ---- Replaced operations. ----

void CLastFM::FreeChannel()
{
    // Between tracks the stream stays what it is: only the channel goes.
    CBass::FreeChannel();
    m_songSeconds = 0;
}

// Turns requests noted while nothing played into a recording. m_keepRecording is not cleared here
// and so starts one again at each track. The base versions are called by name, because the
// overrides might only note the request once more.
void CLastFM::OnStarted()
{
    if (m_quickRecordOnPlay) {
        m_quickRecordOnPlay = false;
        CStream::QuickRecord(false);
    } else if (m_startRecordingOnPlay || m_keepRecording) {
        m_startRecordingOnPlay = false;
        CStream::StartRecording(true);
    }
}

// True means that a recording runs, has been started or is noted for OnStarted; the last says
// nothing yet about its success.
bool CLastFM::QuickRecord(bool ask)
{
    if (IsRecording())
        return true;
    if (IsPlaying())
        return CStream::QuickRecord(ask);
    m_quickRecordOnPlay = true;
    return true;
}

bool CLastFM::StartRecording(bool notify)
{
    // In mode 0 the request outlives the track: the flag makes OnStarted record each following one
    // too.
    if (GetRecordMode() == 0)
        m_keepRecording = true;
    if (IsPlaying())
        return CStream::StartRecording(notify);
    m_startRecordingOnPlay = true;
    return true;
}

CSong CLastFM::StopRecording(bool stopInput, bool notify)
{
    // A stop the person asked for ends the recording across tracks; a stop at a track's end does not.
    if (notify)
        m_keepRecording = false;
    return CStream::StopRecording(stopInput, notify);
}

void CLastFM::StopPlaying(bool fade)
{
    // Queued before the base class stops the stream, while m_currentSong is still the song that
    // was playing.
    ScrobbleSong();
    CStream::StopPlaying(fade);
    ResetStallSeconds();
    // Requests that waited for a start are dropped with the stop, while m_keepRecording is not
    // touched here.
    m_startRecordingOnPlay = false;
    m_quickRecordOnPlay = false;
    if (m_lastFmThread->IsRunning())
        m_lastFmThread->Stop(kWorkerStopWaitMs);
}

void CLastFM::SetErrorText(const QString& text)
{
    CStream::SetErrorText(text);
    m_currentSong.SetErrorText(text);
    m_currentSong.SetState(kSongStateFailed);
}

void CLastFM::SetRecordMode(std::uint32_t mode)
{
    // Recording the current song only ends the recording across tracks.
    if (mode == kRecordModeCurrentSong)
        m_keepRecording = false;
    CStream::SetRecordMode(mode);
}

// The mark starts as true, so a call before the first track queues nothing. With scrobbling off it
// is left unset, and the song can still be queued if the setting is turned on before it ends.
void CLastFM::ScrobbleSong()
{
    // Stopping and the next track both finish the current song: it goes to the queue once.
    if (m_currentScrobbled || !StreamSettings().GetLastFMScrobbling())
        return;
    m_currentScrobbled = true;
    QueueScrobble(m_currentSong);
}
