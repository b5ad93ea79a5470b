/*
 * Plays a Live365 station and keeps its title current from the station's play list. Play starts a
 * timer and a refresh thread; OnTimer counts playing time and wakes the thread when the interval
 * named by the service is over. The thread fetches the list, retries failures and posts a
 * CLive365Result to the stream's own window, where OnOwnMessage takes over name, interval and
 * title. Both sides share a CLive365Shared record, so a run that outlasts the stop time-out still
 * has valid memory.
 */
#include "audio/live365_stream.h"

#include <chrono>

#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "audio/stream_constants.h"
#include "audio/stream_messages.h"
#include "audio/stream_services.h"
#include "core/net/inet_request.h"
#include "core/system/status_text.h"
#include "core/text/xml_entities.h"
#include "stations/station.h"

using namespace streams;

namespace {

// The new metadata's notice of the stream's own target, with a CLive365Result as the message's value.
constexpr win::UINT kLive365Notice = StreamMsg::UM_META_CHANGED;
const QString kStationIdKey = QStringLiteral("stationid=");
const QString kStationPagePath = QStringLiteral("/stations/");
const QString kPlaylistPath = QStringLiteral("/pls/front?handler=playlist&cmd=view&viewType=xml&handle=");
const QString kVipPrefix = QStringLiteral("afl:");
const QString L_MESS_UPDATE_METADATA = QStringLiteral("L_MESS_UPDATE_METADATA");

// The handle comes from the station's address: a "&", "/", "#" or blank in it must not change the request.
QString EncodedHandle(const QString& handle)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(handle));
}

// The text of the first element `name` at or after `from` (letter case ignored); empty when there is none.
QString ElementText(const QString& text, const QString& name, qsizetype from = 0, qsizetype* end = nullptr)
{
    // In "<Title>Abc</Title>" the inner text starts at 7 and stops at 10, which gives "Abc" and
    // sets `end` to 18. The opening tag must match whole, so an element with attributes is not
    // found. `end` is left alone on failure.
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    const qsizetype start = text.indexOf(open, from, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype inner = start + open.size();
    const qsizetype stop = text.indexOf(close, inner, Qt::CaseInsensitive);
    if (stop < 0)
        return QString();
    if (end)
        *end = stop + close.size();
    return text.mid(inner, stop - inner);
}

std::shared_ptr<CInetRequest> NewRequest()
{
    CInetRequestSetup setup;
    setup.options.waitCursor = false;
    setup.options.errorBox = false;
    setup.options.offerResume = false;
    return std::make_shared<CInetRequest>(setup);
}

// One GET that the stream's end can cancel; null text when it failed or was stopped.
bool Fetch(CLive365Shared& shared, const QString& url, QString& page)
{
    auto request = NewRequest();
    {
        // The stop test and the storing of the request share one lock: StopRefresh either finds
        // the request and cancels it, or has set `stop` already and no request begins.
        std::lock_guard lock(shared.lock);
        if (shared.stop)
            return false;
        shared.request = request;
    }
    // Runs without the lock, which StopRefresh needs in order to cancel it.
    const bool ok = request->GetPage(url, QString(), 1);
    {
        std::lock_guard lock(shared.lock);
        shared.request.reset();
    }
    if (ok)
        page = request->Results().pageText;
    return ok && !request->IsCancelled();
}

} // namespace

// ---- The refresh thread. ----

CLive365Thread::~CLive365Thread()
{
    StopRefresh(CLive365Stream::kThreadStopWaitMs);
}

bool CLive365Thread::Trigger(bool isCurrent)
{
    if (!m_shared)
        return false;
    {
        std::lock_guard lock(m_shared->lock);
        // A fetch under way answers this call too, so it counts as success.
        if (m_shared->busy)
            return true;
        // Set under the lock that the waiting thread tests it with, so a trigger given before Run
        // reaches its wait is not lost.
        m_shared->triggered = true;
    }
    if (isCurrent)
        SetMainStatusText(StreamText(L_MESS_UPDATE_METADATA), 1);
    m_shared->wake.notify_all();
    return true;
}

void CLive365Thread::StopRefresh(int ms)
{
    if (m_shared) {
        std::lock_guard lock(m_shared->lock);
        m_shared->stop = true;
        m_shared->busy = false;
        if (m_shared->request)
            m_shared->request->Cancel();
        m_shared->wake.notify_all();
    }
    // The lock is released by now. Run needs it to see `stop`, so waiting with it held would keep
    // the thread from ending.
    Stop(ms);
}

bool CLive365Thread::IsBusy() const
{
    if (!m_shared)
        return false;
    std::lock_guard lock(m_shared->lock);
    return m_shared->busy;
}

int CLive365Thread::Run()
{
    // Everything the run uses is in the shared record: it never touches this object again.
    const std::shared_ptr<CLive365Shared> shared = m_shared;
    for (;;) {
        {
            std::unique_lock lock(shared->lock);
            // The condition covers wake-ups without cause as well as flags set before the wait
            // began.
            shared->wake.wait(lock, [&] { return shared->triggered || shared->stop; });
            if (shared->stop)
                return 0;
            shared->triggered = false;
            shared->busy = true;
        }
        int pauseMs = shared->retryBaseMs;
        for (int call = 1; call <= CLive365Stream::kMaxFetches; ++call) {
            if (CLive365Stream::FetchNowPlaying(*shared) || call == CLive365Stream::kMaxFetches)
                break;
            std::unique_lock lock(shared->lock);
            // Only a stop cuts the pause short; a trigger does not. With a base of 1000 ms the
            // pauses are 1000, 2000, 4000 and so on, up to the last permitted fetch, which has
            // none after it.
            if (shared->wake.wait_for(lock, std::chrono::milliseconds(pauseMs), [&] { return shared->stop; }))
                return 0;
            pauseMs *= 2;
        }
        std::lock_guard lock(shared->lock);
        shared->busy = false;
        if (shared->stop)
            return 0;
    }
}

// ---- The stream. ----

CLive365Stream::CLive365Stream() = default;

CLive365Stream::~CLive365Stream()
{
    // The timer goes first, because its handler triggers the thread and uses this object.
    StopRefreshTimer();
    m_thread.StopRefresh(kThreadStopWaitMs);
}

void CLive365Stream::SetHandleFromURL(const QString& url)
{
    const qsizetype at = url.indexOf(kStationIdKey, 0, Qt::CaseInsensitive);
    // Takes everything behind the key, so "stationid=abc" gives "abc". Without the key the handle
    // is empty, and FetchNowPlaying then requests nothing.
    m_stationHandle = at < 0 ? QString() : url.mid(at + kStationIdKey.size());
}

void CLive365Stream::StartRefreshTimer()
{
    // Drops a timer from an earlier play, so that seconds are not counted twice.
    StopRefreshTimer();
    m_refreshTimer = std::make_unique<QTimer>();
    QObject::connect(m_refreshTimer.get(), &QTimer::timeout, [this] { OnTimer(kRefreshTimerId, 0); });
    m_refreshTimer->start(kRefreshTimerMs);
}

void CLive365Stream::StopRefreshTimer()
{
    m_refreshTimer.reset();
}

// The stream may be deleted during the base call, hence the lifetime test before any member is
// used. A thread that still runs keeps its record and is only triggered.
bool CLive365Stream::Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors)
{
    const std::weak_ptr<int> alive = m_lifetime;
    if (!CStream::Play(notifyWindow, interactive, progress, showErrors) || alive.expired())
        return false;
    StartRefreshTimer();
    if (m_thread.IsRunning()) {
        Trigger();
        return true;
    }
    // A new record for each start: an earlier run may still hold the old one, in which `stop`
    // stays set. It is filled before the thread starts.
    auto shared = std::make_shared<CLive365Shared>();
    shared->host = ServiceHost();
    shared->handle = m_stationHandle;
    shared->vip = m_vip;
    shared->needsStationName = GetStation().GetName().isEmpty();
    shared->target = GetOwnWindow();
    shared->owner = GetNotifyWindow();
    shared->streamId = GetStreamId();
    if (m_shared)
        shared->retryBaseMs = m_shared->retryBaseMs;
    m_shared = shared;
    m_thread.SetShared(shared);
    m_thread.Start();
    Trigger();
    return true;
}

namespace {
QString& Host()
{
    static QString host = CLive365Stream::kDefaultHost;
    return host;
}
} // namespace

// Trailing slashes are cut because the request paths begin with one; an empty host restores the
// default. A running thread has its own copy and keeps it.
void CLive365Stream::SetServiceHost(const QString& host)
{
    Host() = host.isEmpty() ? kDefaultHost : host;
    while (Host().endsWith(u'/'))
        Host().chop(1);
}

QString CLive365Stream::ServiceHost()
{
    return Host();
}

void CLive365Stream::SetRetryPause(int ms)
{
    // Before the first play there is no record, so one is made just to hold the pause, which Play
    // copies into its own.
    if (!m_shared)
        m_shared = std::make_shared<CLive365Shared>();
    m_shared->retryBaseMs = ms;
}

void CLive365Stream::Trigger()
{
    m_thread.Trigger(m_isCurrent && m_isCurrent(this));
}

void CLive365Stream::OnTimer(win::UINT_PTR timerId, win::LPARAM unused)
{
    if (timerId != kRefreshTimerId) {
        CStream::OnTimer(timerId, unused);
        return;
    }
    if (IsPlayingNow())
        ++m_seconds;
    // An interval of 0 turns timed refreshes off. With 30, the thirtieth tick while playing
    // triggers, and so does each later one until a play list that was read sets the count back to
    // 0.
    if (m_refreshInterval != 0 && m_seconds >= m_refreshInterval)
        Trigger();
}

void CLive365Stream::OnOwnMessage(const win::Message& msg)
{
    if (msg.message != kLive365Notice) {
        CStream::OnOwnMessage(msg);
        return;
    }
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // such a message is ignored.
    const auto* result = std::any_cast<CLive365Result>(&msg.data);
    if (!result)
        return;
    if (!result->stationName.isEmpty()) {
        GetStation().m_name = result->stationName;
        PostToOwner(StreamMsg::UM_LIVE365_PAGE_READ, 0);
    }
    if (msg.wParam == 0)
        return; // the play list could not be read: the interval in force stays
    m_refreshInterval = result->refresh;
    m_seconds = 0;
    if (!result->hasTitle)
        return;
    {
        std::lock_guard lock(m_tagLock);
        m_metaInfo = result->meta;
    }
    OnMetaData();
}

CLive365Result CLive365Stream::ParsePlaylist(const QString& xml)
{
    CLive365Result result;
    bool isNumber = false;
    const int refresh = ElementText(xml, QStringLiteral("Refresh")).trimmed().toInt(&isNumber);
    // "45" gives 45, while "-5", "soon" or a missing element gives 0.
    result.refresh = isNumber && refresh > 0 ? refresh : 0;
    const qsizetype list = xml.indexOf(QStringLiteral("<Playlist>"), 0, Qt::CaseInsensitive);
    if (list < 0)
        return result;
    qsizetype end = 0;
    const QString entry = ElementText(xml, QStringLiteral("PlaylistEntry"), list, &end);
    QString artist = ElementText(entry, QStringLiteral("Artist"));
    QString title = ElementText(entry, QStringLiteral("Title"));
    const QString seconds = ElementText(entry, QStringLiteral("Seconds"));
    result.meta.Text = entry;
    // Without both names the interval still counts, but hasTitle stays false and the stream keeps
    // its present title.
    if (artist.isEmpty() || title.isEmpty())
        return result;
    // Hyphens leave the artist so that none is taken for the separator: "A-B" and "C" give "AB -
    // C".
    artist.remove(u'-');
    result.meta.Title = UnescapeXmlEntities(artist) + QStringLiteral(" - ") + UnescapeXmlEntities(title);
    // A negative number would wrap to a huge unsigned duration, so it becomes 0, as does text that
    // is no number.
    if (!seconds.isEmpty())
        result.meta.Duration = static_cast<std::uint32_t>(std::max(0, seconds.trimmed().toInt()));
    result.hasTitle = true;
    return result;
}

void CLive365Stream::FetchStationPage(CLive365Shared& shared, CLive365Result& result)
{
    if (shared.handle.isEmpty())
        return;
    QString page;
    if (!Fetch(shared, shared.host + kStationPagePath + EncodedHandle(shared.handle), page))
        return;
    const QString title = ElementText(page, QStringLiteral("Title"));
    const qsizetype dash = title.indexOf(u'-');
    if (dash < 0)
        return;
    qsizetype at = dash;
    // In "Site - My Radio" the hyphen is at 5, the loop moves on to 7 and the name is "My Radio".
    while (at < title.size() && (title[at] == u'-' || title[at] == u' ' || title[at] == u'\t'))
        ++at;
    result.stationName = title.mid(at).trimmed();
    if (!result.stationName.isEmpty()) {
        std::lock_guard lock(shared.lock);
        // Cleared only when a name was found; otherwise the next fetch reads the page again.
        shared.needsStationName = false;
    }
}

// True tells Run that there is nothing to retry, which includes a station without a handle. Only
// the play list decides the result; a failed station page does not.
bool CLive365Stream::FetchNowPlaying(CLive365Shared& shared)
{
    if (shared.handle.isEmpty())
        return true;
    CLive365Result pageResult;
    bool needsName = false;
    {
        std::lock_guard lock(shared.lock);
        needsName = shared.needsStationName;
    }
    if (needsName)
        FetchStationPage(shared, pageResult);
    QString xml;
    // The prefix is added after the encoding, which would turn its colon into %3A.
    const QString handle = (shared.vip ? kVipPrefix : QString()) + EncodedHandle(shared.handle);
    const bool ok = Fetch(shared, shared.host + kPlaylistPath + handle, xml);
    CLive365Result result = ok ? ParsePlaylist(xml) : CLive365Result();
    result.stationName = pageResult.stationName;
    // A name is delivered even when the play list failed; wParam 0 then tells OnOwnMessage to stop
    // after the name. When both are missing nothing is posted.
    if (ok || !result.stationName.isEmpty())
        win::PostMessage(shared.target, kLive365Notice, ok ? 1 : 0, 0, result);
    return ok;
}
