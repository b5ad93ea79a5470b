// CStream: connecting and playing, and the playlist files a station's address may name.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include "audio/bass_error_text.h"
#include "audio/connect_thread.h"
#include "audio/playlist_file.h"
#include "audio/playlist_text.h"
#include "audio/stream.h"
#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "audio/url_mask.h"
#include "core/net/file_download_thread.h"
#include "core/net/http_download_thread.h"
#include "core/net/inet.h"
#include "core/settings/app_settings.h"
#include "core/system/error_message.h"
#include "core/system/file_paths.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "core/text/text_encoding.h"
#include "stations/station.h"
#include "stations/station_id.h"

using namespace streams;
using audio::DWORD;
using audio::QWORD;

namespace {

// The download callback gets the relay, not the stream, as its user pointer. The stream pointer is
// tested and used under one lock, so code that clears it under the same lock cannot do so in the
// middle of a call.
void RelayDownload(const void* buffer, DWORD length, void* user)
{
    auto* relay = static_cast<CDownloadRelay*>(user);
    std::lock_guard lock(relay->lock);
    if (relay->stream)
        relay->stream->OnDownloadData(buffer, length);
}

// Reads only the job, never the stream, so RunConnect can report its progress without touching
// CStream members.
void PostInfo(const CConnectJob& job, const QString& text)
{
    if (job.showStatus && job.notifyWindow)
        win::PostMessage(job.notifyWindow, StreamMsg::UM_INFO_TEXT, 2, job.streamId, text);
}

DWORD CreateWma(const CConnectJob& job)
{
    const QByteArray url = job.url.toUtf8();
    if (!job.hasLogin)
        return audio::WmaStreamCreateFile(false, url.constData(), 0, 0, audio::UNICODE);
    // The temporary byte arrays live until the end of this full expression, so the user and
    // password pointers hold for the whole call but no longer.
    return audio::WmaStreamCreateFileAuth(false, url.constData(), 0, 0, audio::UNICODE, job.user.toUtf8().constData(),
                                          job.password.toUtf8().constData());
}

// An empty ID and "0" both mean that the station has no ID of its own yet.
bool IsNewStationId(const QString& id)
{
    return id.isEmpty() || id == QLatin1String("0");
}

// Waits for `done` while handling messages; false when `alive` expired meanwhile.
template <class Done>
bool WaitPumping(const std::weak_ptr<int>& alive, Done done, const std::function<bool(int)>& pumpFor)
{
    // `done` is tested before the first pump, so work that has already finished returns true
    // without handling a message. After each pump the lifetime is checked first, because `done`
    // usually reads members of the object that may just have been deleted.
    while (!done()) {
        if (!pumpFor(20) || alive.expired())
            return false;
    }
    return true;
}

} // namespace

// Guards and resets the state around PlaySteps, which does the work. Messages are handled while it
// waits, so a second Play can arrive in the middle of the first; m_connecting turns it away with
// false.
bool CStream::Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors)
{
    if (IsFadingOut() || m_connecting)
        return false;
    // This local weak pointer outlives the object, so it can still tell after a wait whether
    // `this` may be touched.
    const std::weak_ptr<int> alive = m_lifetime;
    m_lastBassError = 0;
    m_currentUrl.clear();
    const bool savedProgress = m_progressNotices;
    m_progressNotices = progress;
    CWaitCursor wait;
    m_connecting = true;
    SetNotifyWindow(notifyWindow);
    bool played = false;
    try {
        played = PlaySteps(interactive, showErrors);
    } catch (...) {
        // The exception may arrive after the stream was deleted, so the lifetime is checked before
        // ReportError uses any member.
        if (alive.expired())
            return false;
        ReportError(kInternalErrorText, showErrors);
        played = false;
    }
    if (alive.expired())
        return false; // deleted while it waited: nothing of it is left to reset
    m_connecting = false;
    m_progressNotices = savedProgress;
    return played;
}

// Settles the address list, connects, buffers and starts playing. After each step that handles
// messages it checks the lifetime, and mostly m_abortConnect too, before going on.
bool CStream::PlaySteps(bool interactive, bool showErrors)
{
    const std::weak_ptr<int> alive = m_lifetime;
    CStation& station = GetStation();
    GetStreamServices().addConnectLog(FormatPrintfText(StreamText(L_MESS_CONNECTING2), {station.GetName()}));
    SendInfoText(2, QString());

    // An alternative address replaces the whole list. The station's first address is only a
    // fallback, used when nothing is left after the empty entries are removed.
    if (!station.GetAlternativeURL().isEmpty())
        m_urls = QStringList{station.GetAlternativeURL()};
    // An empty address is no address to try.
    m_urls.removeAll(QString());
    if (m_urls.isEmpty() && !station.GetFirstURL().isEmpty())
        m_urls = QStringList{station.GetFirstURL()};
    if (m_urls.isEmpty()) {
        ReportError(StreamText(L_TITLE_NO_URL_FOUND), showErrors);
        return false;
    }
    // Only the first address is checked for the web player path. If the page yields no address,
    // the list stays as it was and the page's own address is tried.
    if (m_urls.front().contains(kWebPlayerPath, Qt::CaseInsensitive)) {
        ReadWebPlayerPage();
        if (alive.expired())
            return false;
    }

    ConnectUrls(interactive);
    if (alive.expired() || m_abortConnect)
        return false;
    if (HasChannel()) {
        SendInfoText(2, StreamText(L_MESS_STARTING));
        SetMainStatusText(FormatPrintfText(StreamText(L_MESS_CONNECTED), {station.GetName()}), 1);
        // Buffer returns false only when pumping was cut short, and the stream may then be gone,
        // so this returns without touching a member. An abort during buffering comes back as true
        // and is caught by the check after PumpAllMessages.
        if (!Buffer(interactive))
            return false;
        SendInfoText(2, StreamText(L_MESS_STARTING));
        PumpAllMessages();
        if (alive.expired() || m_abortConnect)
            return false;
        StartPlaying();
    }
    // A channel alone is not success: if StartPlaying could not get it playing, control falls
    // through to the failure report.
    if (IsActive() && HasChannel()) {
        GetStreamServices().addConnectLog(
            QStringLiteral("%1 - %2").arg(station.GetName(), StreamText(L_TITLE_CURRENTLY_PLAYING)));
        // Play cleared m_currentUrl, so it is filled only while an address is really playing.
        m_currentUrl = m_lastTriedUrl;
        return true;
    }
    ReportConnectFailure(m_lastTriedUrl, showErrors);
    return false;
}

// Downloads the page behind the first address and replaces the whole list with the quoted value
// that follows the key. Any failure on the way leaves m_urls unchanged.
void CStream::ReadWebPlayerPage()
{
    const std::weak_ptr<int> alive = m_lifetime;
    CHttpDownloadThread page;
    page.SetUrl(m_urls.front());
    if (!page.Start() ||
        !WaitPumping(
            alive, [&] { return !page.IsRunning(); }, [this](int ms) { return PumpFor(ms); }) ||
        page.GetResult() != 0)
        return;
    const QString text = page.Client().GetPageText();
    // Each search starts where the last one ended, and a failed one passes -1 on to the next.
    const qsizetype key = text.indexOf(kWebPlayerUrlKey, 0, Qt::CaseInsensitive);
    const qsizetype open = key < 0 ? -1 : text.indexOf(u'"', key + kWebPlayerUrlKey.size());
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
    // This one test covers every failure: nothing found gives -1 > 0, no closing quote gives -1
    // against a positive number, and an empty pair of quotes gives equality. With quotes at 20 and
    // 35, the 14 characters from 21 to 34 are taken.
    if (close > open + 1)
        m_urls = QStringList{text.mid(open + 1, close - open - 1)};
}

void CStream::ConnectUrls(bool interactive)
{
    const std::weak_ptr<int> alive = m_lifetime;
    CStation& station = GetStation();
    // Counts the passes still to come after the current one: a limit of 3 starts at 2 and gives
    // three passes, with 2, 1 and 0 left.
    int passesLeft = interactive ? kInteractivePasses - 1 : kOtherPasses - 1;
    for (;;) {
        if (m_abortConnect)
            return;
        SendInfoText(3, station.GetName());
        // Addresses beyond the cap are not tried, and the reversal below stays within the first
        // `count`. It changes the list in place, so A, B is tried as B, A in the first pass and as
        // A, B in the second.
        const int count = std::min<int>(static_cast<int>(m_urls.size()), kMaxUrlsPerPass);
        // Stations that keep a backup address first alternate the order from pass to pass.
        if (station.m_dspPluginEnabled != 0)
            std::reverse(m_urls.begin(), m_urls.begin() + count);
        for (int i = 0; i < count; ++i) {
            // A copy, because messages are handled during the attempt and the text is needed
            // throughout.
            const QString url = m_urls[i];
            station.ParseComment();
            QString status;
            if (!station.HasNoLogin())
                status = StreamText(ID_EDIT_AUTHENTICATION);
            else if (interactive)
                status = FormatPrintfText(StreamText(L_MESS_CONNECTING1).remove(QLatin1String("%s")),
                                          {QString::number(i + 1), QString::number(count)});
            else
                status = MaskUrlPassword(url);
            SetMainStatusText(status, 1);
            // Set before the attempt, so that both outcomes can use it: as the current address on
            // success and in the error text on failure.
            m_lastTriedUrl = url;
            RunConnectThread(url);
            if (alive.expired())
                return;
            // Handles what the attempt left in the queue before deciding on the next address; an
            // abort or a deletion may be among it.
            PumpAllMessages();
            if (alive.expired())
                return;
            if (HasChannel() || m_abortConnect)
                break;
        }
        if (passesLeft < 1 || HasChannel() || m_abortConnect)
            return;
        --passesLeft;
    }
}

// Waits for the download buffer to fill. True means "go on", not "full": running out of steps, an
// unreadable position or an abort also end in true.
bool CStream::Buffer(bool interactive)
{
    if (GetStreamKind() == BASS::kStreamWma)
        return true;
    const int limit = interactive ? kInteractiveBufferingLimit : kOtherBufferingLimit;
    std::uint64_t percent = 0;
    // The limit serves twice, as the highest number of steps and as the percentage to pass. A
    // limit of 50 waits at most 50 steps, or stops earlier once the filling is above 50 percent.
    for (int counter = 0; counter < limit; ++counter) {
        const QWORD end = audio::StreamGetFilePosition(GetHandle(), audio::FILEPOS_END);
        if (end == QWORD(-1))
            break;
        // Shows the percentage measured in the previous step, so the first text says 0.
        SendInfoText(2, FormatPrintfText(StreamText(L_MESS_BUFFERING_PERCENT), {QString::number(percent)}));
        if (!PumpFor(kBufferingStepMs))
            return false;
        // The channel can be released while messages are handled, so it is checked before its
        // handle is used again.
        if (m_abortConnect || !HasChannel())
            break;
        const QWORD downloaded = audio::StreamGetFilePosition(GetHandle(), audio::FILEPOS_DOWNLOAD);
        const QWORD current = audio::StreamGetFilePosition(GetHandle(), audio::FILEPOS_CURRENT);
        // A buffer of no length counts as full (the filling cannot be measured against it).
        if (end == 0 || downloaded == QWORD(-1) || current == QWORD(-1))
            break;
        // The positions are unsigned, so a read position ahead of the download would wrap to a
        // huge number without this test. With 60000 downloaded, 20000 played and a length of
        // 80000, the result is 50.
        percent = downloaded > current ? (downloaded - current) * 100 / end : 0;
        if (percent > static_cast<std::uint64_t>(limit))
            break;
    }
    return true;
}

void CStream::StartPlaying()
{
    CStation& station = GetStation();
    QString tagFormat;
    if (GetStreamServices().stationTagFormat(station, tagFormat))
        station.m_tagFormat = tagFormat;
    // No failure is reported here; PlaySteps notices it through IsActive.
    if (!PlayChannel(false))
        return;
    ReadAllTags();
    // The genre sent by the server is taken only for a station without an ID; one that has an ID
    // keeps its own. This must follow ReadAllTags and come before the station is copied for the
    // owner.
    if (IsNewStationId(station.GetID()))
        station.m_genre = GetHeaderInfo().Genre;
    SetMetaSyncs();
    SetStallSync();
    ReadChannelInfo();
    if (m_progressNotices)
        SendToOwner(StreamMsg::UM_NOW_PLAYING, 1);
    // The owner gets a copy made now, so later changes to the station, such as the name set below,
    // do not show in it.
    PostToOwner(StreamMsg::UM_PLAY_RESULT, 0, std::make_shared<const CStation>(station));
    SetMainStatusText(StreamText(L_MESS_PLAYING), 1);
    if (IsNewStationId(station.GetID())) {
        const QString known = GetStreamServices().stationNameById(MakeStationID(station));
        if (!known.isEmpty())
            station.m_name = known;
    }
}

// Builds one error text and sends it to the owner, the status line and the info text. It then ends
// either in a timed question about a station update or in ReportError, not both.
void CStream::ReportConnectFailure(const QString& url, bool showErrors)
{
    CStation& station = GetStation();
    // The engine says "file" for any address it could not open; a network address needs a network answer.
    const bool networkAddress = url.contains(QStringLiteral("://")) && !url.startsWith(u"file:", Qt::CaseInsensitive);
    const QString bassError = m_lastBassError == audio::ERROR_FILEOPEN && networkAddress
        ? StreamText(QStringLiteral("L_MESS_ADDRESS_NOT_OPENED"))
        : GetBassErrorText(m_lastBassError);
    // The password is masked because this text is both shown and logged.
    QString text = FormatPrintfText(StreamText(L_MESS_FAILED_CONNECT), {bassError}) + QStringLiteral("\nURL: ") +
        MaskUrlPassword(url);
    if (m_lastBassError == audio::ERROR_TIMEOUT && StreamSettings().GetNetTimeout() < kTimeoutHelpBelowSeconds)
        text += QStringLiteral("\n\n") + StreamText(L_MESS_TIMEOUT_HELP);
    // Stored before the update question is added, so the kept error text holds only the error
    // itself.
    SetErrorText(text);
    PostToOwner(StreamMsg::UM_PLAY_RESULT, 1, std::make_shared<const CStation>(station));
    SendInfoText(3, station.GetName());
    SetMainStatusText(bassError, 1);
    SendInfoText(2, FormatPrintfText(StreamText(L_MESS_NOT_AVAILABLE), {bassError}));
    const int error = m_lastBassError;
    // The question needs the setting, a station with an ID to look up, and one of these four
    // errors. Any other error goes straight to ReportError.
    if (StreamSettings().GetCheckForStationUpdate() && !IsNewStationId(station.GetID()) &&
        (error == audio::ERROR_FILEOPEN || error == audio::ERROR_TIMEOUT || error == audio::ERROR_FILEFORM ||
         error == audio::ERROR_UNKNOWN)) {
        text += QStringLiteral("\n\n") + StreamText(L_MESS_CHECK_FOR_UPDATE);
        // This branch returns before ReportError, so it writes the log entries itself.
        StreamLog(text);
        GetStreamServices().addConnectLog(text);
        // Answered No by itself: a schedule may run with nobody at the screen, and its retries must go on.
        if (AskUserTimed(QString(), text, EQuestionButtons::YesNoCancel, kUnattendedQuestionSeconds, kAnswerNo) ==
            kAnswerYes)
            PostToOwner(StreamMsg::UM_CHECK_STATION_UPDATE, 0, station.GetID());
        return;
    }
    ReportError(text, showErrors);
}

// ---- Creating the channel. ----

CConnectJob CStream::PrepareConnect(const QString& url, bool showStatus)
{
    // Collects from the stream and its settings all that RunConnect needs, so that RunConnect can
    // work from the job alone. The timer started here is stopped in FinishConnect, so the two must
    // be called in pairs.
    StartTimer();
    CConnectJob job;
    job.url = url;
    job.url.replace(u'\\', u'/');
    job.showStatus = showStatus;
    job.notifyWindow = GetNotifyWindow();
    job.streamId = m_streamId;
    // The job keeps its own reference to the relay, whose raw pointer RunConnect hands to the
    // engine as callback data.
    job.relay = m_relay;
    CStation& station = GetStation();
    station.ParseComment();
    job.hasLogin = !station.HasNoLogin();
    job.user = station.GetUserName();
    job.password = station.GetPassword();
    // The decoder's own protocols open "mms://" and RealMedia's "rtsp://" addresses.
    job.wmaFirst = job.url.contains(QLatin1String("mms://"), Qt::CaseInsensitive) ||
        job.url.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) || (job.hasLogin && station.IsWMA());
    job.textTryAac = StreamText(L_STATUS_TRY_AAC);
    job.textTryWma = StreamText(L_STATUS_TRY_WMA);
    if (showStatus) {
        m_statusText = StreamText(L_STATUS_CONNECTING);
        PostInfo(job, m_statusText);
    }
    if (HasChannel())
        job.url.clear(); // the stream has its channel: nothing to create
    // The channel about to be made counts its downloaded bytes from 0, as the engine places its title changes.
    m_downloadCount = 0;
    m_recordBuffer.ResetPositions();
    return job;
}

// Creates the channel from the job without using any member of the stream. An empty address means
// there is nothing to create and returns the result untouched.
CConnectResult CStream::RunConnect(const CConnectJob& job)
{
    CConnectResult result;
    if (job.url.isEmpty())
        return result;
    // The tag applies only to the creating calls below, so every path from here has to reach the
    // reset at the end.
    audio::SetCreateTag(job.relay.get());
    const QByteArray url = job.url.toUtf8();
    const QByteArray user = job.user.toUtf8();
    const QByteArray password = job.password.toUtf8();
    const char* loginUser = job.hasLogin ? user.constData() : nullptr;
    if (job.wmaFirst) {
        PostInfo(job, job.textTryWma);
        result.handle = CreateWma(job);
        // One more attempt, except after a format error, which would only repeat, or the code -1.
        if (!result.handle && audio::ErrorGetCode() != audio::ERROR_FILEFORM && audio::ErrorGetCode() != -1)
            result.handle = CreateWma(job);
        result.streamKind = BASS::kStreamWma;
    } else {
        result.handle = audio::StreamCreateURLAuth(url.constData(), loginUser, password.constData(), 0,
                                                   audio::STREAM_STATUS, &RelayDownload, job.relay.get());
        result.streamKind = BASS::kStreamUrl;
        // The next decoder is tried only when the last one rejected the format: plain, then AAC,
        // then WMA. Any other error, such as a timeout, ends the chain at once, so a dead address
        // is not waited for three times.
        if (!result.handle && audio::ErrorGetCode() == audio::ERROR_FILEFORM) {
            PostInfo(job, job.textTryAac);
            result.handle = audio::AacStreamCreateURLAuth(url.constData(), loginUser, password.constData(), 0,
                                                          audio::STREAM_STATUS, &RelayDownload, job.relay.get());
            result.streamKind = BASS::kStreamAac;
            if (!result.handle && audio::ErrorGetCode() == audio::ERROR_FILEFORM) {
                PostInfo(job, job.textTryWma);
                result.handle = CreateWma(job);
                result.streamKind = BASS::kStreamWma;
            }
        }
    }
    if (!result.handle) {
        // The engine keeps its error code per thread and per latest call, so it is read here at
        // once and carried back in the result.
        result.lastError = audio::ErrorGetCode();
        result.formatNotSupported = result.lastError == audio::ERROR_FILEFORM;
        result.streamKind = BASS::kStreamNone;
    }
    audio::SetCreateTag(nullptr);
    return result;
}

void CStream::FinishConnect(const CConnectResult& result)
{
    StopTimer();
    // If the stream has got a channel in the meantime, that one stays and the new handle is freed,
    // as nobody else would own it.
    if (result.handle && !HasChannel()) {
        m_hChannel = result.handle;
        m_streamKind = result.streamKind;
    } else if (result.handle) {
        audio::StreamFree(result.handle);
    }
    // Each failed address overwrites the code, so the final report shows the error of the last
    // address tried.
    if (!result.handle)
        m_lastBassError = result.lastError;
}

// Runs all three stages in a row on the calling thread. The return value says whether the format
// was refused, not whether a channel was made; ask HasChannel for that.
bool CStream::CreateStream(const QString& url, bool showStatus)
{
    const CConnectResult result = RunConnect(PrepareConnect(url, showStatus));
    FinishConnect(result);
    return result.formatNotSupported;
}

// Tries one address on the worker thread while messages go on being handled here. It returns
// nothing: the caller checks the lifetime first and then HasChannel. The thread object is made
// once and reused for later addresses.
void CStream::RunConnectThread(const QString& url)
{
    const std::weak_ptr<int> alive = m_lifetime;
    if (!m_connectThread)
        m_connectThread = std::make_unique<CConnectThread>();
    if (!m_connectThread->Connect(this, url, m_progressNotices))
        return;
    WaitPumping(
        alive, [this] { return !m_connectThread->IsRunning(); }, [this](int ms) { return PumpFor(ms); });
}

void CStream::WaitConnectThread()
{
    if (m_connectThread)
        m_connectThread->Stop(kConnectThreadWaitMs);
}

void CStream::SetTimedOut()
{
    CBass::SetTimedOut();
    GetStreamServices().addConnectLog(
        FormatPrintfText(StreamText(L_MESS_STATION_TIMED_OUT2), {GetStation().GetName()}));
}

// ---- Playlist files. ----

namespace {

// True means that the file was read, not that it held an address, so `urls` may still be empty. If
// reading fails, `urls` is empty while the title and the whole text keep their old values.
bool ReadPlaylistFile(const QString& path, QStringList& urls, QString& title, QString& wholeText)
{
    if (path.isEmpty())
        return false;
    CWaitCursor wait;
    urls.clear();
    QString text;
    QString error;
    if (!ReadPlaylistText(path, text, &error)) {
        ShowUserMessageBox(QString(), path + u'\n' + error, EMessageBoxIcon::Error);
        return false;
    }
    wholeText = text;
    ParseStationPlaylist(text, urls, &title);
    return true;
}

} // namespace

// Reads a playlist from a local path or from a download kept in the data folder. `text` receives
// the playlist's title; the whole text goes to m_playlistText.
bool CStream::FetchPlaylistFile(const QString& url, QStringList& urls, bool fresh, QString& text, bool wait)
{
    if (url.isEmpty())
        return false;
    const std::weak_ptr<int> alive = m_lifetime;
    CWaitCursor cursor;
    urls.clear();
    QString path;
    bool downloaded = false;
    const bool local = !url.contains(QLatin1String("://")) || url.startsWith(QLatin1String("file://"));
    if (local) {
        path = url.startsWith(QLatin1String("file://")) ? url.mid(7) : url;
    } else {
        CStation& station = GetStation();
        // The station's ID goes in front of the file name, so that two stations whose addresses
        // end alike do not share a file. A made ID and then a random one stand in when there is
        // none.
        QString name = station.GetID();
        if (name.isEmpty())
            name = MakeStationID(station);
        if (name.isEmpty())
            name = QUuid::createUuid().toString(QUuid::Id128).left(16);
        const qsizetype slash = url.lastIndexOf(u'/');
        // With ID "42", an address ending in "/live.m3u" gives "42_live.m3u".
        if (slash >= 0)
            name += u'_' + url.mid(slash + 1);
        if (name.isEmpty())
            name = QStringLiteral("radio.txt");
        // The address's last part names the file: nothing of it may lead out of the folder.
        MakeSafeFileName(name);
        const QString folder = GetStreamServices().appDataFolder();
        QDir().mkpath(folder);
        // The name is appended directly, so the folder has to end with a separator.
        path = folder + name;
        if (fresh)
            QFile::remove(path);
        // A file left by an earlier call is used without a download; `fresh` removes it first to
        // force a new one.
        if (!QFileInfo::exists(path)) {
            SetMainStatusText(FormatPrintfText(StreamText(L_MESS_DOWNLOADING_S), {MaskUrlPassword(url)}), 1);
            if (!m_downloadThread)
                m_downloadThread = std::make_unique<CFileDownloadThread>();
            m_downloadThread->SetUrl(url);
            m_downloadThread->SetFileName(path);
            if (wait) {
                // The thread object is shared between calls, so a download still running is
                // stopped before the next one starts.
                if (m_downloadThread->IsRunning())
                    m_downloadThread->Stop(kConnectThreadWaitMs);
                if (m_downloadThread->Start() &&
                    !WaitPumping(
                        alive, [this] { return !m_downloadThread->IsRunning(); },
                        [this](int ms) { return PumpFor(ms); }))
                    return false;
            } else {
                // Without `wait`, Run is called directly and no messages are pumped here, so no
                // lifetime check is needed.
                m_downloadThread->Run();
            }
            // A partial file left behind would pass the existence checks and be read as the
            // playlist, now or in a later call.
            if (m_downloadThread->GetResult() != 0)
                QFile::remove(path); // a failed download leaves no file
            downloaded = true;
        }
    }
    if (!QFileInfo::exists(path))
        return false;
    const bool read = ReadPlaylistFile(path, urls, text, m_playlistText);
    // Only a file downloaded by this very call is removed; a local file or one kept from earlier
    // stays.
    if (downloaded && !m_keepPlaylistFiles)
        QFile::remove(path);
    return read;
}
