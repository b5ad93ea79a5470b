/*
 * Works through finished songs on one background thread: writes their tags, adds their album to
 * the library and submits the play to Last.fm. PushTrack queues a copy and starts the thread when
 * needed; Run wakes for a song, a stop or a timeout, retries earlier failed submissions and then
 * drains the queue. m_lock guards the queue, the run flags, the owner window, the last error and
 * the log path, and is not held during tag writing or network requests. m_startStopLock keeps
 * starts and stops apart and is taken before m_lock.
 */
#include "media/track_process_queue_thread.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QUrl>

#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "media/cover_fetch.h"
#include "media/db_albums.h"
#include "media/lastfm.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "platform/win/message_target.h"

using namespace media;

namespace {

// A failed submission is sent again after later handshakes, this many times at most; this many wait at most.
constexpr int kMaxSubmissionTries = 3;
constexpr std::size_t kMaxFailedSubmissions = 50;
// How often a song waiting for a log-in's outcome looks whether the queue is being stopped.
constexpr int kLoginWaitSliceMs = 100;

void Log(const QString& line)
{
    qInfo().noquote() << line;
}

// An empty folder has no slash at its end either, so it becomes "/".
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// "%A, %B %d, %Y %I:%M:%S %p", in English as the log readers expect.
QString LogTimeText()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, MMMM dd, yyyy hh:mm:ss AP"));
}

// For a song without a file the name is empty unless both artist and title are known.
QString LogName(const CSong& song)
{
    return song.IsFileBacked() ? song.GetFileName() : song.GetArtistTitle();
}

} // namespace

CTrackProcessQueueThread::CTrackProcessQueueThread(CAppSettings& settings, std::shared_ptr<CLastFm> lastFm)
    : m_settings(settings)
    , m_lastFm(std::move(lastFm))
    , m_inet(std::make_unique<CINet>())
{
    // Requests run in the background, so a failed one shows no box; it goes to the scrobble log
    // and the owner window instead.
    m_inet->Options().errorBox = false;
    m_inet->Options().waitCursor = false;
}

CTrackProcessQueueThread::~CTrackProcessQueueThread()
{
    // Joins the worker before the members it uses are destroyed; destroying a joinable std::thread
    // would also end the process.
    StopTrackQueue();
}

// Stays true after a stop request until the worker has left its loop, so it does not tell whether
// a stop is pending.
bool CTrackProcessQueueThread::IsRunning() const
{
    std::lock_guard lock(m_lock);
    return m_running;
}

void CTrackProcessQueueThread::StartTrackQueue(win::HWND owner)
{
    std::lock_guard startStop(m_startStopLock);
    std::unique_lock lock(m_lock);
    // A running thread keeps the owner window it was started with. With a stop pending the call
    // goes on, because that thread will take no further songs.
    if (m_running && !m_stop)
        return;
    m_owner = owner;
    if (m_thread.joinable()) {
        // A stopped thread that has not been joined yet: wait for its last song.
        lock.unlock();
        // The worker needs m_lock to finish its song and clear m_running, so joining with the lock
        // held would deadlock. m_startStopLock still keeps out a second start meanwhile.
        m_thread.join();
        lock.lock();
    }
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

// Waits for the song in hand, not for the queue: songs still queued stay there and are processed
// if the thread is started again.
void CTrackProcessQueueThread::StopTrackQueue()
{
    std::lock_guard startStop(m_startStopLock);
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    // A thread cannot join itself. When the worker makes this call, the join is left to the next
    // StartTrackQueue or StopTrackQueue from another thread.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

// Refuses a song only when artist and title are both empty. True means queued, not processed:
// results come later as messages and log lines.
bool CTrackProcessQueueThread::PushTrack(const CSong& song, win::HWND owner)
{
    if (song.GetArtist().isEmpty() && song.GetTitle().isEmpty())
        return false;
    StartTrackQueue(owner);
    {
        std::lock_guard lock(m_lock);
        // The caller keeps its song and may change it at once; the worker alone uses this copy,
        // which is why SaveTags can alter it without a lock.
        m_songs.push_back(std::make_unique<CSong>(song));
    }
    m_wake.notify_one();
    return true;
}

std::unique_ptr<CSong> CTrackProcessQueueThread::PopTrack()
{
    std::lock_guard lock(m_lock);
    if (m_songs.empty())
        return nullptr;
    std::unique_ptr<CSong> song = std::move(m_songs.front());
    m_songs.pop_front();
    return song;
}

void CTrackProcessQueueThread::Run()
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            // The timeout matters even with an empty queue: it gives failed submissions another
            // chance after a new handshake when no song arrives.
            m_wake.wait_for(lock, std::chrono::milliseconds(kTrackQueueWaitMs),
                            [this] { return m_stop || !m_songs.empty(); });
            if (m_stop)
                break;
        }
        RetryFailedSubmissions();
        while (std::unique_ptr<CSong> song = PopTrack()) {
            ProcessSong(*song);
            std::lock_guard lock(m_lock);
            // Leaves only the inner loop; the wait above then returns at once because m_stop is
            // set, and the outer loop ends there.
            if (m_stop)
                break;
        }
    }
    std::lock_guard lock(m_lock);
    m_running = false;
}

void CTrackProcessQueueThread::ProcessSong(CSong& song)
{
    win::HWND owner;
    {
        std::lock_guard lock(m_lock);
        owner = m_owner;
    }
    // Tags come first because SaveTags may change the cover location that AddAlbumRows stores. A
    // failed save does not keep the song from being scrobbled.
    if (song.IsSaveTagsRequested()) {
        if (SaveTags(song)) {
            // A recording whose album is known joins the album library with its track, once its tags are in it.
            if (!song.GetAlbum().isEmpty())
                AddAlbumRows(song);
        } else if (owner) {
            win::PostMessage(owner, UM_TAG_SAVE_FAILED, static_cast<win::WPARAM>(song.GetSongID()),
                             kTagSaveFailedKind, song.GetErrorText());
        }
    }
    if (song.IsScrobbleRequested())
        Scrobble(song);
}

QString CTrackProcessQueueThread::GetLastErrorText() const
{
    std::lock_guard lock(m_lock);
    return m_lastErrorText;
}

void CTrackProcessQueueThread::AnnounceStatus(const QString& path)
{
    if (m_statusWindow)
        win::PostMessage(m_statusWindow, UM_FRAME_STATUS_TEXT, 0, 0, path);
}

bool CTrackProcessQueueThread::SaveTags(CSong& song)
{
    if (!song.IsSaveTagsRequested())
        return false;
    const QString path = song.GetFilePath();
    Log(QStringLiteral("Saving Tags for %1").arg(path));
    Log(QStringLiteral("Artist %1 - %2").arg(song.GetArtist(), song.GetTitle()));

    // The search starts at the second character, so a marker at the very start of the path does
    // not count. Such a file is refused before anything is copied or written.
    if (path.indexOf(kUnknownTagsMarker, 1) > 0) {
        std::lock_guard lock(m_lock);
        m_lastErrorText = kUnknownTagsError;
        song.SetErrorText(kUnknownTagsError);
        return false;
    }

    // "/rec/Jazz/a.mp3" gives the comment "Jazz - " and the time; a path without a slash leaves
    // the part before the dash empty.
    const QString folder = QFileInfo(path).dir().dirName();
    const QString comment =
        QStringLiteral("%1 - %2").arg(path.contains(QLatin1Char('/')) ? folder : QString(), LogTimeText());

    const bool aacOrOgg = song.IsAacOrOggRecording();
    QString cover = song.GetCoverArt();
    QString album = song.GetAlbum();
    MakeSafeFileName(album);
    // Album "Blue" with cover "/tmp/x.png" gives "Blue.png" in the image folder. The album is made
    // safe in a local copy, so the tag keeps its real text.
    const QString target =
        WithSlash(m_settings.GetImageFolder(1, path)) + album + QLatin1Char('.') + QFileInfo(cover).suffix();
    Log(QStringLiteral("Copying Image to %1").arg(target));
    // A web cover is fetched by the tag writer itself; only a local picture is copied.
    const QFileInfo coverFile(cover);
    if (m_settings.GetAutoSaveAlbumCoverYesNo() && (!m_settings.GetSaveCoverArtNotEmbedded() || aacOrOgg) &&
        !cover.isEmpty() && !CCoverFetch::IsWebAddress(cover) && coverFile.isFile() && coverFile.size() > 0) {
        AnnounceStatus(target);
        QDir().mkpath(QFileInfo(target).path());
        // The same-file test must come first: otherwise removing the target would delete the
        // source. QFile::copy does not overwrite, hence the removal. If either step fails, the
        // cover location stays as it was.
        if (coverFile.absoluteFilePath() == QFileInfo(target).absoluteFilePath() ||
            ((!QFile::exists(target) || QFile::remove(target)) && QFile::copy(cover, target)))
            cover = target;
    }

    // The length is that of the stored lyrics, markup included. A lyrics file that cannot be
    // opened is skipped and the tags are still written.
    if (m_settings.GetAutoSaveAlbumCovers() != 0 && song.GetLyrics().size() > kLyricsFileMinChars &&
        (!m_settings.GetSaveLyricsNotEmbedded() || aacOrOgg)) {
        QString name = song.GetArtistTitle();
        MakeSafeFileName(name);
        const QString lyricsPath = WithSlash(m_settings.GetLyricsFolder()) + name + QStringLiteral(".txt");
        AnnounceStatus(lyricsPath);
        QDir().mkpath(QFileInfo(lyricsPath).path());
        QFile file(lyricsPath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The UTF-8 byte order mark lets text editors recognise the encoding.
            file.write("\xEF\xBB\xBF");
            file.write(song.GetPlainLyrics(false).toUtf8());
        }
    }

    // Must precede WriteTags, which gets only the song and so takes cover and comment from it.
    song.SetCoverArt(cover);
    song.SetComment(comment);
    Log(QStringLiteral("FileName=%1").arg(path));
    Log(QStringLiteral("Album=%1").arg(song.GetAlbum()));
    Log(QStringLiteral("AlbumCover=%1").arg(song.GetCoverArt()));
    Log(QStringLiteral("Comment=%1").arg(comment));
    Log(QStringLiteral("TrackNumber=%1").arg(song.GetTrackNumber()));
    return m_tags.WriteTags(song);
}

// Waits in slices of 100 ms so that StopTrackQueue, which joins this thread, is not held up by a
// slow log-in. It may return without an outcome, so the caller has to read the session again.
void CTrackProcessQueueThread::WaitForLoginOutcome()
{
    // The first song of a run ends while the log-in that it started is still under way.
    while (m_lastFm && !m_lastFm->WaitForLoginOutcome(std::chrono::milliseconds(kLoginWaitSliceMs))) {
        std::lock_guard lock(m_lock);
        if (m_stop)
            return;
    }
}

void CTrackProcessQueueThread::Scrobble(const CSong& song)
{
    if (m_lastFm && m_lastFm->GetScrobbleSessionKey().isEmpty())
        WaitForLoginOutcome();
    const CLastFmSessionValues session = m_lastFm ? m_lastFm->GetSessionValues() : CLastFmSessionValues();
    // 29 seconds played is too short, 30 is enough. Without a session key that reason is logged,
    // whatever the time played. Such songs are not kept for a retry.
    if (session.scrobbleKey.isEmpty() || song.GetSecondsPlayed() <= 29) {
        const QString line = QStringLiteral("%1: %2 - ")
                                 .arg(GetLangManager().GetString(QStringLiteral("L_MESS_SCROBBLING")),
                                      GetLangManager().GetString(session.scrobbleKey.isEmpty()
                                                                     ? QStringLiteral("L_MESS_NO_SCROBBLE_SESSION")
                                                                     : QStringLiteral("L_MESS_DURATION_TOO_SHORT"))) +
            LogName(song);
        WriteScrobbleLog(line);
        Log(line);
        return;
    }
    // The start is reckoned back from now: a 240-second song submitted at 10:04:00 counts from
    // 10:00:00. A retry reuses this value, so a late submission keeps its time.
    Submit(song, true, QDateTime::currentSecsSinceEpoch() - song.GetDuration());
}

// Needs m_lastFm: both callers get here only with a session key, which only an existing object
// supplies. Only a first try puts a failure into m_failed; for a retry the caller decides from the
// result.
bool CTrackProcessQueueThread::Submit(const CSong& song, bool firstTry, qint64 start)
{
    const CLastFmSessionValues session = m_lastFm->GetSessionValues();
    const QString source =
        song.GetTrackAuth().isEmpty() ? QStringLiteral("U") : QStringLiteral("L") + song.GetTrackAuth();
    auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString body = QStringLiteral("s=%1&a[0]=%2&t[0]=%3&i[0]=%4&o[0]=%5&r[0]=&l[0]=%6&b[0]=&n[0]=&m[0]=")
                             .arg(session.scrobbleKey, encode(song.GetArtist()), encode(song.GetTitle()))
                             .arg(start)
                             .arg(source)
                             .arg(static_cast<std::uint32_t>(song.GetDuration()));
    Log(QStringLiteral("Scrobbling URL=%1").arg(session.submissionUrl));
    Log(QStringLiteral("Scrobbling PostData=%1").arg(CLastFm::MaskSecrets(body)));
    // Replies are ASCII status lines; UTF-8 keeps the body's percent escapes as they are.
    m_inet->GetPage(session.submissionUrl, body, 2);
    QString reply = m_inet->GetPageText();
    // Without this a reply of "OK\r\n" would give the status "OK\r" and count as a failure.
    reply.remove(QLatin1Char('\r'));
    const QString status = reply.section(QLatin1Char('\n'), 0, 0);
    // Joined into one line, since the log holds one entry per line; an empty reply is replaced by
    // the network error.
    QString logReply = reply;
    logReply.remove(QLatin1Char('\n'));
    if (reply.isEmpty())
        logReply = CLastFm::MaskSecrets(m_inet->GetLastErrorText());
    WriteScrobbleLog(LogName(song) + QStringLiteral(" - ") + logReply);
    const bool ok = status == QLatin1String("OK");
    if (!ok) {
        win::HWND owner;
        {
            std::lock_guard lock(m_lock);
            owner = m_owner;
        }
        if (owner)
            win::PostMessage(owner, UM_SCROBBLE_FAILED, 1, 0);
        if (status == QLatin1String("BADSESSION"))
            m_lastFm->ResetLastFMSession();
        if (firstTry) {
            // At 50 waiting songs the oldest is given up for the new one.
            if (m_failed.size() >= kMaxFailedSubmissions)
                m_failed.pop_front();
            // Stores the handshake count read before any session reset above, so a later handshake
            // shows up as a change. This attempt counts as try 1.
            m_failed.push_back({std::make_unique<CSong>(song), session.handshakes, 1, start});
        }
    } else if (firstTry && !m_failed.empty()) {
        // A first try that succeeds proves the service answers again, which lets waiting songs be
        // retried without a new handshake.
        m_serviceAnswered = true;
    }
    Log(QStringLiteral("Scrobbling Header=%1").arg(QString::fromLatin1(m_inet->GetResponseHeaders())));
    Log(QStringLiteral("Scrobbling GetPage Returned: %1").arg(CLastFm::MaskSecrets(reply)));
    return ok;
}

// Called by Run before it drains the queue. Without a session key nothing is sent and no try is
// used up.
void CTrackProcessQueueThread::RetryFailedSubmissions()
{
    if (m_failed.empty() || !m_lastFm)
        return;
    const CLastFmSessionValues session = m_lastFm->GetSessionValues();
    if (session.scrobbleKey.isEmpty())
        return;
    // Entries to keep go into a second queue, so each is looked at once per call and the loop
    // ends; their order is kept.
    std::deque<CFailedSubmission> waiting;
    while (!m_failed.empty()) {
        CFailedSubmission failed = std::move(m_failed.front());
        m_failed.pop_front();
        if (failed.handshake == session.handshakes && !m_serviceAnswered) { // nothing changed since it failed
            waiting.push_back(std::move(failed));
            continue;
        }
        // The count rises only on failure: after the first try (1), a failed retry makes 2 and
        // waits again, the next makes 3 and the song is dropped.
        if (!Submit(*failed.song, false, failed.startTime) && ++failed.tries < kMaxSubmissionTries) {
            // Read afresh, because the submission may have reset the session.
            failed.handshake = m_lastFm->GetSessionValues().handshakes;
            waiting.push_back(std::move(failed));
        }
    }
    m_failed = std::move(waiting);
    // One success allows one round; songs that failed again wait for another success or a new
    // handshake.
    m_serviceAnswered = false;
}

bool CTrackProcessQueueThread::AddAlbumRows(const CSong& song, const QString& databasePath)
{
    // Quotes are dropped from artist, album and track title but not from the paths: a search for
    // these rows by the song's own texts must drop them too.
    const auto withoutQuotes = [](QString text) { return text.remove(u'"'); };
    CAlbum album;
    album.m_artist = withoutQuotes(song.GetArtist());
    album.m_title = withoutQuotes(song.GetAlbum());
    album.m_cover = song.GetCoverArt();
    CTrack track;
    track.m_trackTitle = withoutQuotes(song.GetTitle());
    track.m_trackFile = song.GetFilePath();
    track.m_trackNumber = song.GetTrackNumber();
    return CDBAlbums(databasePath).AddAlbum(&album, &track);
}

// Sent once and the reply is not looked at: a failure is neither logged nor retried.
void CTrackProcessQueueThread::SendNowPlaying(const CSong& song)
{
    const CLastFmSessionValues session = m_lastFm ? m_lastFm->GetSessionValues() : CLastFmSessionValues();
    if (session.scrobbleKey.isEmpty())
        return;
    auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // All four values go in with one arg call, so an escape such as %2F in an encoded name is not
    // taken for a place marker.
    const QString body =
        QStringLiteral("s=%1&a=%2&t=%3&b=%4&l=&n=&m=")
            .arg(session.scrobbleKey, encode(song.GetArtist()), encode(song.GetTitle()), encode(song.GetAlbum()));
    m_inet->GetPage(session.nowPlayingUrl, body, 2);
}

// Before the first entry this only tells where the log would go; it neither fixes the path nor
// removes the old file.
QString CTrackProcessQueueThread::GetScrobbleLogPath() const
{
    std::lock_guard lock(m_lock);
    return m_scrobbleLogPath.isEmpty() ? DataFolder() + kScrobbleLogName : m_scrobbleLogPath;
}

// Called with m_lock held, so it must not take that lock itself.
QString CTrackProcessQueueThread::DataFolder() const
{
    // The program's own folder is read-only: the log lives with the user's data.
    const QString folder = m_settings.GetDataFolder();
    return WithSlash(folder.isEmpty() ? GetUserDataFolder() : folder);
}

// The first entry fixes the path, so a data folder changed later does not split the log. Entries
// read "text|time", with secrets masked; one that cannot be written is dropped.
void CTrackProcessQueueThread::WriteScrobbleLog(const QString& line)
{
    QString path;
    {
        std::lock_guard lock(m_lock);
        if (m_scrobbleLogPath.isEmpty()) {
            // Each run of the program starts a new log.
            m_scrobbleLogPath = DataFolder() + kScrobbleLogName;
            QFile::remove(m_scrobbleLogPath);
        }
        path = m_scrobbleLogPath;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write((CLastFm::MaskSecrets(line) + QLatin1Char('|') + LogTimeText() + QLatin1Char('\n')).toUtf8());
}
