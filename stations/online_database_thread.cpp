/*
 * Submits station changes to the online directory and reports how each one ended. AddRequest
 * either runs ProcessRequest at once on the caller's thread or queues the request and wakes Run,
 * which calls the same ProcessRequest. That method builds the form body, sends it, keeps the reply
 * and judges the outcome from the reply's text before handing a message to Notify. Everything the
 * two paths share lies in CShared, whose lock is held only for short copies.
 */
#include "stations/online_database_thread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include "core/net/inet.h"
#include "core/system/user_prompts.h"
#include "media/service_hosts.h"
#include "platform/win/message_target.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"

namespace onlinedb {

namespace {

// The separator comes first, so the body must already hold a field; only the value is encoded, so
// a name must be plain form text.
void AppendField(QByteArray& body, const char* name, const QString& value)
{
    body += '&';
    body += name;
    body += '=';
    body += stations::EncodeFormText(value).toLatin1();
}

// Written as unsigned decimal: a rating of -1 would go out as 4294967295.
void AppendNumberField(QByteArray& body, const char* name, quint32 value)
{
    AppendField(body, name, QString::number(value));
}

// Without an application object the answer is false, which sends a request without a parent
// through the HTTP client.
bool OnUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QString DirectoryBase()
{
    QString base = media::ServiceSetting(media::kDirectoryHost);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString UserEmail()
{
    return media::ServiceSetting(media::kUserEmail);
}

bool MayCarryEmail(const QString& url)
{
    // QUrl gives scheme and host in lower case and an IPv6 host without its brackets, so plain
    // comparisons are enough here.
    const QUrl parsed(url);
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    const QString host = parsed.host();
    return parsed.scheme() == QLatin1String("http") &&
        (host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1"));
}

QString ReplyError(const QString& reply)
{
    const QString marker = QString::fromLatin1(kExceptionMarker);
    // The first marker counts, so "Exception: A Exception: B" yields "A Exception: B". A marker
    // with nothing behind it yields an empty text, which callers take as no error.
    const qsizetype at = reply.indexOf(marker, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : reply.mid(at + marker.size()).trimmed();
}

QByteArray BuildRequestBody(const CStation& station, unsigned action, const QString& address, const QString& email)
{
    QByteArray body =
        "station_id=" + stations::EncodeFormText(station.GetID()).toLatin1() + "&action=" + QByteArray::number(action);
    if (!address.isEmpty())
        AppendField(body, "address", address);
    const auto counters = [&] {
        AppendNumberField(body, "station_rating", quint32(station.GetRating()));
        AppendNumberField(body, "station_type", quint32(station.GetStreamType()));
        // Only the upper 16 bits of the state are sent, so 0x00050001 goes out as 5. The cast
        // comes before the shift to keep it unsigned.
        AppendNumberField(body, "station_metadata", quint32(station.m_state) >> 16);
        AppendNumberField(body, "station_bitrate", quint32(station.m_bitrate));
    };
    // The codes are compared whole, not tested as bits: 2 | 4 is 6 and falls to the default, which
    // sends only the ID, the action and any address.
    switch (action) {
    case kActionPlayed:
    case kActionRating:
    case kActionOffline:
    case kActionStreamType:
    case kActionMetadata: counters(); break;
    case kActionUpdate:
    case kActionAdd:
        AppendField(body, "station_name", station.m_name);
        AppendField(body, "station_country", station.m_country);
        AppendField(body, "station_country_state", station.m_countryState);
        AppendField(body, "station_network", station.m_network);
        AppendField(body, "station_genre", station.m_genre);
        AppendField(body, "station_comment", station.GetComment());
        AppendField(body, "station_url", station.GetFirstURL());
        AppendField(body, "station_website", station.m_webSite);
        AppendNumberField(body, "station_rating", quint32(station.GetRating()));
        AppendNumberField(body, "station_type", quint32(station.GetStreamType()));
        // The field is present even when the address is empty.
        AppendField(body, "user_email", email);
        break;
    case kActionFavorite: AppendField(body, "user_email", email); break;
    default: break;
    }
    return body;
}

} // namespace onlinedb

using namespace onlinedb;

namespace {

COnlineDatabaseThread* g_app = nullptr;

} // namespace

COnlineDatabaseThread& COnlineDatabaseThread::App()
{
    // Stands in while no worker is installed, so callers need no null check.
    static COnlineDatabaseThread idle;
    return g_app ? *g_app : idle;
}

void COnlineDatabaseThread::SetApp(COnlineDatabaseThread* thread)
{
    // Ownership stays with the caller, who must pass null before the thread object goes away; App
    // then answers with the idle one again.
    g_app = thread;
}

COnlineDatabaseThread::COnlineDatabaseThread()
    : m_shared(std::make_shared<CShared>())
{
}

COnlineDatabaseThread::~COnlineDatabaseThread()
{
    // The run may outlast this wait; it holds its own reference to the shared state, so that state
    // does not vanish under it.
    StopOnlineDatabaseThread();
}

void COnlineDatabaseThread::SetClientAddressProvider(CClientAddressProvider provider)
{
    // Run reads the provider once at its start, so one set later is never asked to create an
    // address, only for an existing one.
    std::lock_guard lock(m_shared->lock);
    m_shared->clientAddress = std::move(provider);
}

void COnlineDatabaseThread::SetNotifyWindow(win::HWND hwnd)
{
    std::lock_guard lock(m_shared->lock);
    m_shared->notifyWindow = hwnd;
}

int COnlineDatabaseThread::AddRequest(const CStation& station, unsigned action, bool async, bool showResult,
                                      win::HWND parent, QString* reply)
{
    const QString id = station.GetID();
    if (id.isEmpty() || id == QLatin1String("0"))
        return 0;
    // Without a running worker nothing would take the request out of the queue.
    if (async && ExitCode() != kStillActive)
        return 0;
    CRequest request{station, action, showResult, async, parent};
    // A request made at once does not pass through the queue, so it can overtake those waiting
    // there.
    if (!async)
        return ProcessRequest(*m_shared, request, reply);
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->requests.push_back(std::move(request));
    }
    // Set after the push, so the woken worker finds the request, and outside the lock, so it need
    // not wait for it.
    m_shared->wake.Set();
    return 1;
}

int COnlineDatabaseThread::GetPendingCount() const
{
    std::lock_guard lock(m_shared->lock);
    // The request being sent is not counted, since Run removes it before processing.
    return int(m_shared->requests.size());
}

QString COnlineDatabaseThread::GetReply() const
{
    // The latest text from either path; after a failed transfer it is the transfer's error text,
    // not a directory reply.
    std::lock_guard lock(m_shared->lock);
    return m_shared->reply;
}

QString COnlineDatabaseThread::GetReplyError() const
{
    return ReplyError(GetReply());
}

void COnlineDatabaseThread::StopOnlineDatabaseThread()
{
    // Raised before the wake, because the worker's wait checks this flag to decide whether to end.
    m_shared->stop = true;
    if (IsRunning())
        m_shared->wake.WakeWaiters();
    // The stop request also aborts the transfer under way (the HTTP client checks it).
    Stop(kStopWaitMs);
    {
        // Requests the worker has not taken yet are dropped without a message.
        std::lock_guard lock(m_shared->lock);
        m_shared->requests.clear();
    }
    // The next Start runs again.
    m_shared->stop = false;
}

void COnlineDatabaseThread::Notify(CShared& shared, const QString& text, bool error, const CRequest& request)
{
    win::HWND notify = nullptr;
    {
        // The handle is copied so that neither posting nor a message box happens under the lock.
        std::lock_guard lock(shared.lock);
        notify = shared.notifyWindow;
    }
    if (request.async) {
        // A request the person made shows its answer in a box; a report the program sends by itself (play counts,
        // stream types) says its outcome in the status bar, so a directory that cannot be reached does not
        // interrupt every station played.
        if (notify)
            win::PostMessage(notify, UM_DIRECTORY_REPLY, request.showResult ? 1 : 0, error ? 1 : 0, text);
        return;
    }
    if (request.showResult)
        ShowUserMessageBox(stations::StationText(QStringLiteral("IDC_LABEL_PLAYING")), text,
                           error ? EMessageBoxIcon::Error : EMessageBoxIcon::None);
}

// Answers 1 once the directory has replied, even if the reply reports an exception; 0 means
// refused or failed on the way. Callers who need the directory's verdict must look at the reply.
int COnlineDatabaseThread::ProcessRequest(CShared& shared, const CRequest& request, QString* replyOut)
{
    if (request.action == kActionNothing)
        return 0;
    QString address;
    CClientAddressProvider provider;
    {
        // The provider is copied and called after the lock is released, since the mutex is not
        // recursive and the call may take time.
        std::lock_guard lock(shared.lock);
        address = shared.address;
        provider = shared.clientAddress;
    }
    if (address.isEmpty() && provider) {
        // Asks only for an existing address. An empty answer is stored as empty, so the next
        // request asks again.
        address = provider(false);
        std::lock_guard lock(shared.lock);
        shared.address = address;
    }
    const bool carriesEmail =
        request.action == kActionUpdate || request.action == kActionAdd || request.action == kActionFavorite;
    const QString email = carriesEmail ? UserEmail() : QString();
    const QString url = DirectoryBase() + QString::fromLatin1(kSubmitPage);
    // Refused before anything is sent, when there is no e-mail address or the URL may not carry
    // one.
    if (request.action == kActionFavorite && (email.isEmpty() || !MayCarryEmail(url))) {
        Notify(shared, stations::StationText(QStringLiteral("L_MESS_NO_USER_EMAIL")), true, request);
        return 0;
    }
    // Update and add requests still go out to a URL that may not carry the address, but with the
    // e-mail field empty.
    const QByteArray body =
        BuildRequestBody(request.station, request.action, address, MayCarryEmail(url) ? email : QString());

    bool ok = false;
    QString reply;
    const auto& poster = stations::GetStationServices().postDirectoryForm;
    // A parent window selects the poster from whichever thread the call comes; without a poster
    // even the UI thread uses the HTTP client.
    if ((request.parent || OnUiThread()) && poster) {
        // Under the progress window, with Cancel: the UI thread never blocks on the transfer.
        QByteArray raw;
        QString error;
        ok = poster(QString::fromLatin1(kSubmitPage), body, raw, error);
        reply = ok ? QString::fromUtf8(raw) : error;
    } else {
        CINet inet;
        inet.Options().repliesAreUtf8 = true;
        // This branch also runs on the worker, so the client shows nothing itself; its error text
        // becomes the reply and goes through Notify.
        inet.Options().errorBox = false;
        inet.Options().waitCursor = false;
        ok = inet.GetPage(url, QString::fromLatin1(body), 2);
        reply = ok ? inet.GetPageText() : inet.GetLastErrorText();
    }
    {
        std::lock_guard lock(shared.lock);
        shared.reply = reply;
    }
    if (replyOut)
        *replyOut = reply;
    if (!ok) {
        // A request that never reached the directory is a failure, told as one.
        if (request.showResult || request.async)
            Notify(shared, reply, true, request);
        return 0;
    }

    const QString error = ReplyError(reply);
    const auto text = [](const char* key) { return stations::StationText(QString::fromLatin1(key)); };
    switch (request.action) {
    case kActionFavorite: {
        // A reply naming this key means the favourite is already stored, so it counts as success
        // with a different message.
        const bool known = error.contains(QLatin1String(kFavoriteKnown));
        if (!error.isEmpty() && !known) {
            if (request.showResult) {
                // The directory may nest one exception text in another; the part after the second
                // marker is shown when there is one.
                const QString inner = ReplyError(error);
                Notify(shared, inner.isEmpty() ? error : inner, true, request);
            }
            return 1;
        }
        if (request.showResult)
            Notify(shared, text(known ? "L_MESS_FAVORITE_EXIST" : "L_MESS_FAV_STORED_ONLINE"), false, request);
        // Marked only when the directory took it (or had it already).
        CStation marked(request.station);
        // The request is const, so a copy is marked; the caller's own station object does not
        // change.
        marked.SetFavUploaded(true);
        CStationsRecordSet().SetDSPPlugin(marked);
        break;
    }
    case kActionAdd:
        if (error.isEmpty())
            Notify(shared, text("L_MESS_STATION_ADDED_ONLINE_DATABASE"), false, request);
        else if (error.contains(QLatin1String(kPrimaryKey)))
            Notify(shared, text("L_MESS_STATION_ALREADY_ONLINE_DATABASE"), false, request);
        else
            Notify(shared, error, true, request);
        break;
    case kActionUpdate:
        if (error.isEmpty())
            Notify(shared, text("L_MESS_STATION_UPDATED_ONLINE_DATABASE"), false, request);
        else if (error.contains(QLatin1String(kPrimaryKey)))
            Notify(shared, text("L_MESS_STATION_ALREADY_ONLINE_UPDATE_QUEUE"), true, request);
        else if (error.contains(QLatin1String(kUnknownStation)))
            Notify(shared, text("L_MESS_NO_STATIONS_FOUND"), true, request);
        else
            Notify(shared, error, true, request);
        break;
    // The remaining actions report nothing once a reply has come, even one with an exception.
    default: break;
    }
    return 1;
}

int COnlineDatabaseThread::Run()
{
    // Keeps the shared state alive for the whole run, even if the thread object is destroyed
    // first.
    const std::shared_ptr<CShared> shared = m_shared;
    CClientAddressProvider clientAddress;
    {
        std::lock_guard lock(shared->lock);
        clientAddress = shared->clientAddress;
    }
    if (clientAddress) {
        // The one call that may create an address. It runs before the first request is taken, and
        // outside the lock.
        const QString address = clientAddress(true);
        std::lock_guard lock(shared->lock);
        shared->address = address;
    }
    const auto stopping = [&shared] { return shared->stop.load() || CThreadImpl::StopRequested(); };
    try {
        while (!stopping()) {
            if (!shared->wake.Wait(-1, stopping))
                break;
            // One wake can stand for several queued requests, so the queue is drained before
            // waiting again. Stopping is checked between requests, so a long queue does not delay
            // the end.
            while (!stopping()) {
                CRequest request;
                {
                    std::lock_guard lock(shared->lock);
                    if (shared->requests.empty())
                        break;
                    // Taken out under the lock but sent after its release, so callers can go on
                    // queueing during the transfer.
                    request = std::move(shared->requests.front());
                    shared->requests.pop_front();
                }
                ProcessRequest(*shared, request, nullptr);
            }
        }
    } catch (...) {
        // An unexpected fault ends the worker quietly; the queue is dropped with it.
    }
    return 0;
}
