/*
 * Opens an address on a worker thread and plays the resulting engine channel on the player's own
 * thread. Play starts the worker with a shared record; the worker leaves a handle or an error
 * there and posts a notice, and TakeOpened then moves the handle into the player and starts it.
 * Stop, a new Play and the destructor all go through EndOpener and FreeChannel, so a handle has
 * one owner at a time. A generation number marks each attempt, so that a notice from an abandoned
 * one is dropped. Events are posted to the same target and reach the sink later, in order.
 */
#include "audio/stand_in_player.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "audio/bass_error_text.h"
#include "audio/stream_constants.h"
#include "audio/stream_services.h"
#include "core/net/inet_request.h"

using namespace streams;

namespace {

constexpr win::UINT kOpenedNotice = win::WM_APP + 0x301;
constexpr win::UINT kEventNotice = win::WM_APP + 0x302;
// An opener that did not end within this after it was aborted is left to end on its own.
constexpr auto kOpenerStopWait = std::chrono::milliseconds(2000);

} // namespace

// What the opener thread and the player share.
struct CStandInPlayer::COpenShared
{
    // Guards the fields below, which both threads use.
    std::mutex lock;
    std::condition_variable ended;
    // Set by EndOpener; the opener tests it before each blocking step and again when it hands over
    // its result.
    bool stop = false;
    bool finished = false;
    audio::DWORD handle = 0; // opened and not yet taken by the player
    int error = 0;
    std::shared_ptr<CInetRequest> request; // the list being read, cancelled to stop
};

// The value a kOpenedNotice carries: only the number of the attempt, since the result itself stays
// in the shared record.
struct CStandInPlayer::COpened
{
    unsigned generation = 0;
};

namespace {

// Reads the text of a list of addresses; empty when it could not be read or the open was stopped.
QString ReadList(std::mutex& lock, const bool& stop, std::shared_ptr<CInetRequest>& slot, const QString& url)
{
    // The request runs on the opener thread, so its wait cursor, error box and resume offer are
    // turned off.
    CInetRequestSetup setup;
    setup.options.waitCursor = false;
    setup.options.errorBox = false;
    setup.options.offerResume = false;
    auto request = std::make_shared<CInetRequest>(setup);
    {
        // Testing the flag and publishing the request under one lock leaves no gap: EndOpener
        // either finds the request to cancel or has set the flag already.
        std::lock_guard guard(lock);
        if (stop)
            return {};
        slot = request;
    }
    const bool ok = request->GetPage(url, QString(), 1);
    std::lock_guard guard(lock);
    slot.reset();
    // A cancelled read counts as empty even if GetPage reported success, so half a list is not
    // used.
    return ok && !request->IsCancelled() ? request->Results().pageText : QString();
}

} // namespace

CStandInPlayer::CStandInPlayer()
    : m_target(std::make_unique<win::CFunctionTarget>([this](const win::Message& msg) { return OnMessage(msg); }))
{
}

CStandInPlayer::~CStandInPlayer()
{
    m_target.reset(); // nothing posted to the player is handled any more
    EndOpener();
    FreeChannel();
}

bool CStandInPlayer::IsAddressList(const QString& url)
{
    // Only the path is tested: "/a.RAM" followed by a query "x=1" still matches, while ".ram"
    // inside a query does not.
    return QUrl(url).path().endsWith(QLatin1String(".ram"), Qt::CaseInsensitive);
}

QString CStandInPlayer::FirstListedAddress(const QString& text)
{
    // Splitting at either character and dropping empty parts handles CR, LF and CRLF line ends
    // alike.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString address = line.trimmed();
        if (address.isEmpty() || address.startsWith(u'#'))
            continue;
        static const QStringList networkSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                                   QStringLiteral("rtsp"), QStringLiteral("mms"),
                                                   QStringLiteral("mmsh"), QStringLiteral("mmst")};
        // An address without a scheme fails here too: of the lines "# list", "a.rm" and an mms
        // address, the third is returned.
        if (networkSchemes.contains(QUrl(address).scheme(), Qt::CaseInsensitive))
            return address;
    }
    return {};
}

bool CStandInPlayer::Play()
{
    if (m_source.isEmpty())
        return false;
    // An open under way counts as success and is not restarted; a source set meanwhile waits until
    // the player has stopped.
    if (m_opening)
        return true;
    // Asked through GetPlayState, not m_state, so that a channel that has ended is noticed and can
    // be started again.
    if (GetPlayState() == kPlaying)
        return true;
    FreeChannel();
    // Leaves m_opener without a thread; assigning to a joinable std::thread would end the program.
    EndOpener();

    auto shared = std::make_shared<COpenShared>();
    m_opening = shared;
    const unsigned generation = ++m_generation;
    // The thread gets copies and the shared record, never the player itself, because it may be
    // detached and outlive it.
    const win::HWND target = m_target->GetSafeHwnd();
    const QString source = m_source;
    SetState(kContacting);
    Fire({PlayerDispatch::kEventStatusText, 0, 0, StreamText(L_STATUS_CONNECTING)});
    m_opener = std::thread([shared, target, source, generation] {
        QString url = source;
        int error = audio::ERROR_OK;
        if (IsAddressList(url)) {
            url = FirstListedAddress(ReadList(shared->lock, shared->stop, shared->request, url));
            if (url.isEmpty())
                error = audio::ERROR_FILEOPEN;
        }
        audio::DWORD handle = 0;
        if (!url.isEmpty()) {
            // The record's address tags the creation; EndOpener passes the same address to
            // StreamAbortCreate to break it off.
            audio::SetCreateTag(shared.get());
            bool stopped = false;
            {
                std::lock_guard guard(shared->lock);
                stopped = shared->stop;
            }
            if (!stopped) {
                const QByteArray address = url.toUtf8();
                handle = audio::WmaStreamCreateFile(false, address.constData(), 0, 0, 0);
                error = handle ? audio::ERROR_OK : audio::ErrorGetCode();
            }
            audio::SetCreateTag(nullptr);
        }
        {
            std::lock_guard guard(shared->lock);
            // EndOpener has already looked for a handle by now and found none, so the opener must
            // free this one.
            if (shared->stop && handle) {
                audio::StreamFree(handle);
                handle = 0;
            }
            shared->handle = handle;
            shared->error = shared->stop ? audio::ERROR_UNKNOWN : error;
            shared->finished = true;
        }
        shared->ended.notify_all();
        // Posted after the result is stored, so TakeOpened finds it complete.
        win::PostMessage(target, kOpenedNotice, 0, 0, COpened{generation});
    });
    return true;
}

bool CStandInPlayer::Stop()
{
    // Both are read first, because the calls below clear what they test.
    const bool opening = m_opening != nullptr;
    const bool playing = m_channel != 0;
    ++m_generation;
    EndOpener();
    FreeChannel();
    if (m_state != kStopped)
        SetState(kStopped);
    return opening || playing;
}

int CStandInPlayer::GetPlayState()
{
    // Only a stopped channel ends the playing state; a stalled one still counts as playing.
    if (m_state == kPlaying && (!m_channel || audio::ChannelIsActive(m_channel) == audio::ACTIVE_STOPPED)) {
        // The source ended or broke off.
        FreeChannel();
        SetState(kStopped);
    }
    return m_state;
}

bool CStandInPlayer::SetMute(bool on)
{
    // Kept even without a channel: TakeOpened applies it to the next one.
    m_muted = on;
    return !m_channel || audio::ChannelSetAttribute(m_channel, audio::ATTRIB_VOL, on ? 0.0f : 1.0f);
}

int CStandInPlayer::GetBandwidth() const
{
    if (!m_channel)
        return 0;
    // For example, 128,000 bits per second are reported as 128 * 1024 = 131,072.
    return static_cast<int>(audio::ChannelGetBitrate(m_channel) / 1000 * 1024);
}

win::LRESULT CStandInPlayer::OnMessage(const win::Message& msg)
{
    if (msg.message == kOpenedNotice) {
        if (const auto* opened = std::any_cast<COpened>(&msg.data))
            TakeOpened(*opened);
    } else if (msg.message == kEventNotice) {
        const auto* event = std::any_cast<CPlayerEvent>(&msg.data);
        // A copy: the sink may replace itself.
        if (event && m_sink) {
            const EventSink sink = m_sink;
            sink(*event);
        }
    }
    return 0;
}

void CStandInPlayer::TakeOpened(const COpened& opened)
{
    if (opened.generation != m_generation || !m_opening)
        return; // stopped meanwhile: EndOpener freed what it opened
    audio::DWORD handle = 0;
    int error = 0;
    {
        std::lock_guard guard(m_opening->lock);
        // Taken out before EndOpener runs, which would free a handle still in the record.
        handle = std::exchange(m_opening->handle, 0);
        error = m_opening->error;
    }
    EndOpener();
    if (!handle || !audio::ChannelPlay(handle, false)) {
        if (handle) {
            error = audio::ErrorGetCode();
            audio::StreamFree(handle);
        }
        // A failure is never stored as 0, the value that stands for an open that played.
        m_lastError = error ? error : audio::ERROR_UNKNOWN;
        SetState(kStopped);
        Fire({PlayerDispatch::kEventError, 0, 0, GetBassErrorText(m_lastError)});
        return;
    }
    m_channel = handle;
    m_lastError = 0;
    if (m_muted)
        audio::ChannelSetAttribute(m_channel, audio::ATTRIB_VOL, 0.0f);
    std::string title;
    m_title = audio::ChannelGetTitle(m_channel, &title) ? QString::fromStdString(title) : QString();
    SetState(kPlaying);
    Fire({PlayerDispatch::kEventStatusText, 0, 0, StreamText(L_STATUS_PLAYING)});
    if (!m_title.isEmpty())
        Fire({PlayerDispatch::kEventTitle, 0, 0, m_title});
}

void CStandInPlayer::SetState(int state)
{
    const int old = m_state;
    m_state = state;
    Fire({PlayerDispatch::kEventStateChange, old, state, QString()});
}

void CStandInPlayer::Fire(CPlayerEvent event)
{
    if (m_target)
        win::PostMessage(m_target->GetSafeHwnd(), kEventNotice, 0, 0, std::move(event));
}

void CStandInPlayer::EndOpener()
{
    // Emptying m_opening first makes the attempt count as over for Play and TakeOpened.
    std::shared_ptr<COpenShared> shared = std::move(m_opening);
    if (shared) {
        audio::DWORD handle = 0;
        std::shared_ptr<CInetRequest> request;
        {
            std::lock_guard guard(shared->lock);
            shared->stop = true;
            handle = std::exchange(shared->handle, 0);
            request = shared->request;
        }
        // Cancelled outside the lock, which ReadList needs in order to finish.
        if (request)
            request->Cancel();
        audio::StreamAbortCreate(shared.get());
        if (handle)
            audio::StreamFree(handle);
    }
    if (!m_opener.joinable())
        return;
    bool finished = true;
    if (shared) {
        std::unique_lock guard(shared->lock);
        finished = shared->ended.wait_for(guard, kOpenerStopWait, [&] { return shared->finished; });
    }
    // An opener that outlives the wait touches only the shared record and frees what it opened itself.
    if (finished)
        m_opener.join();
    else
        m_opener.detach();
}

void CStandInPlayer::FreeChannel()
{
    // The handle is zeroed as it is freed, so a repeated call does nothing.
    if (m_channel)
        audio::StreamFree(std::exchange(m_channel, 0));
}
