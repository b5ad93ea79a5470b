/*
 * Runs one HTTP transfer on its own thread and turns the response into header lines, audio and
 * stream titles. Run drives libcurl, which calls OnHeader and OnBody on that same thread; OnHeader
 * publishes the response under the mutex and wakes WaitHeaders, and OnBody passes the body through
 * the ICY reader to the callbacks and the ring. Stop sets a flag and wakes whatever sleeps, and
 * the destructor then joins the thread. Callbacks therefore must not destroy the object.
 */
#include "platform/audio/net_source.h"

#include <chrono>
#include <cstring>
#include <strings.h>

#include <curl/curl.h>

#include "platform/audio/engine_core.h"

namespace audio {

namespace {

// The longest the transfer sleeps between looks at libcurl's own timers; a stop wakes it at once.
constexpr int kPollMs = 1000;

// A header line holding just CR and LF becomes empty here, which is how OnHeader recognises the
// end of a response.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}

bool IsStatusLine(const std::string& line)
{
    return line.rfind("HTTP/", 0) == 0 || line.rfind("ICY ", 0) == 0;
}

// Reads the number after the first space: "HTTP/1.1 404 Not Found" gives 404 and "ICY 200 OK"
// gives 200. A line without a space gives 0, which OnHeader does not count as an error.
long StatusOf(const std::string& line)
{
    const auto space = line.find(' ');
    return space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
}

int ErrorFromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_ILLPARAM;
    case CURLE_OUT_OF_MEMORY: return ERROR_MEM;
    // The certificate of the server, not a failing connection: the person is told so.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return ERROR_CERTIFICATE;
    default: return ERROR_FILEOPEN;
    }
}

} // namespace

// The header holds the handle as void*, so it needs no libcurl include; the cast back happens
// here.
void CNetSource::CMultiDeleter::operator()(void* multi) const
{
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

// The ring is kept by reference and written from the transfer thread, so it must outlive this
// object.
CNetSource::CNetSource(std::string url, Callbacks callbacks, CDownloadRing& ring, std::string user,
                       std::string password)
    : m_url(std::move(url))
    , m_user(std::move(user))
    , m_password(std::move(password))
    , m_callbacks(std::move(callbacks))
    , m_ring(ring)
    , m_multi(curl_multi_init())
{
}

CNetSource::~CNetSource()
{
    // Must come before the join: a live stream has no end of its own to wait for.
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

void CNetSource::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void CNetSource::Stop()
{
    // Set before the wake-ups below, so the transfer loop finds the flag when its poll returns.
    m_stop = true;
    m_ring.Stop();
    m_changed.notify_all();
    // Wakes the poll the transfer sleeps in, or the next one when it is busy right now.
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi.get()));
}

bool CNetSource::WaitHeaders(int timeoutMs, int* error)
{
    std::unique_lock lock(m_mutex);
    const bool answered = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [&] { return m_headersDone || m_finished || m_stop; });
    // A timeout does not end the transfer; it goes on until Stop or the destructor.
    if (!answered) {
        *error = ERROR_TIMEOUT;
        return false;
    }
    // Good headers count even if the download has finished since. Without them and without a
    // recorded error, the wait was ended by Stop, which is reported as ERROR_FILEOPEN.
    if (m_headersDone && m_error == 0)
        return true;
    *error = m_error != 0 ? m_error : ERROR_FILEOPEN;
    return false;
}

std::vector<std::string> CNetSource::HeaderLines() const
{
    std::lock_guard lock(m_mutex);
    return m_final;
}

std::string CNetSource::Header(const char* name) const
{
    std::lock_guard lock(m_mutex);
    const std::size_t length = std::strlen(name);
    for (const auto& line : m_final) {
        // The name is passed without its colon, and the colon must follow directly: "icy-br" finds
        // "128" in "icy-br:128" but does not match "icy-brand:x". The size test keeps the index
        // inside the line.
        if (line.size() > length && line[length] == ':' && strncasecmp(line.c_str(), name, length) == 0)
            return Trimmed(line.substr(length + 1));
    }
    return {};
}

// libcurl calls this once per header line and aborts the transfer unless the full size is
// returned. A status line starts a new list, so the lines of a redirect do not mix with those of
// the response after it.
std::size_t CNetSource::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* source = static_cast<CNetSource*>(self);
    const std::string line = Trimmed(std::string(data, size * count));
    std::lock_guard lock(source->m_mutex);
    if (IsStatusLine(line)) {
        source->m_lines.clear();
        source->m_status = StatusOf(line);
    }
    if (!line.empty()) {
        source->m_lines.push_back(line);
        return size * count;
    }
    // The blank line ends one response; a redirect is followed by another.
    if (source->m_status >= 300 && source->m_status < 400)
        return size * count;
    // Published together with m_headersDone under the lock, so a woken waiter sees the complete
    // list. A redirect returned above, which leaves WaitHeaders waiting for its target.
    source->m_final = source->m_lines;
    if (source->m_status >= 400)
        source->m_error = ERROR_FILEOPEN;
    else
        source->m_connected = true;
    for (const auto& header : source->m_final) {
        // The 12 characters are the name with its colon; strtoul skips blanks, so "icy-metaint:
        // 16000" gives 16000. The new reader is in place before the first body byte, as both
        // callbacks run on one thread.
        if (strncasecmp(header.c_str(), "icy-metaint:", 12) == 0)
            source->m_icy = CIcyReader(std::strtoul(header.c_str() + 12, nullptr, 10));
    }
    source->m_headersDone = true;
    source->m_changed.notify_all();
    return size * count;
}

std::size_t CNetSource::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* source = static_cast<CNetSource*>(self);
    // Returning less than was offered makes libcurl end the transfer, so the body of an error page
    // never reaches the ring. m_error is read without the lock because only this thread writes it.
    if (source->m_stop || source->m_error != 0)
        return 0;
    bool ok = true;
    source->m_icy.Feed(
        data, size * count,
        [&](const char* audio, std::size_t length) {
            if (!ok)
                return;
            if (source->m_callbacks.onAudio)
                source->m_callbacks.onAudio(audio, length);
            // Once a write is refused, the remaining audio of this chunk is skipped and the 0
            // returned below ends the transfer.
            ok = source->m_ring.Write(audio, length);
        },
        [&](const std::string& text) {
            if (source->m_callbacks.onMeta)
                source->m_callbacks.onMeta(text);
        });
    return ok ? size * count : 0;
}

void CNetSource::Run()
{
    auto* multi = static_cast<CURLM*>(m_multi.get());
    CURL* curl = multi ? curl_easy_init() : nullptr;
    // Reported through the fields WaitHeaders watches, so the caller gets ERROR_MEM instead of a
    // timeout.
    if (!curl) {
        std::lock_guard lock(m_mutex);
        m_error = ERROR_MEM;
        m_finished = true;
        m_changed.notify_all();
        return;
    }
    const auto& config = detail::Config();
    // Settings are read once per transfer; a later change applies to the next one.
    const std::string agent = config.Agent();
    const std::string proxy = config.Proxy();
    curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
    // Older Shoutcast servers answer "ICY 200 OK": taken as HTTP/0.9 it would hide the headers (and the title
    // blocks' interval), so the stream never counted as connected.
    curl_slist* okAliases = curl_slist_append(nullptr, "ICY");
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str()); // "" switches the environment's proxy off too
    std::string proxyUser;
    std::string proxyPassword;
    config.GetProxyLogin(proxyUser, proxyPassword);
    if (!proxy.empty() && !proxyUser.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
    }
    if (!m_user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(config.netTimeoutMs.load()));
    // A connection that delivers nothing for this long is dead; a paused source stalls the channel before that.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_HTTP09_ALLOWED, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP200ALIASES, okAliases);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CNetSource::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CNetSource::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);

    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        result = CURLE_OUT_OF_MEMORY;
    } else {
        int running = 1;
        while (!m_stop && running > 0) {
            // The poll is skipped once nothing is running, so a finished transfer does not sleep
            // up to kPollMs first. Unlike a plain wait on sockets, this poll can be ended by
            // curl_multi_wakeup.
            if (curl_multi_perform(multi, &running) != CURLM_OK ||
                (running > 0 && curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)) {
                result = CURLE_RECV_ERROR;
                break;
            }
        }
        int left = 0;
        // The multi interface reports the transfer's own result only in these messages, and they
        // must be read before the handle is removed.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                result = message->data.result;
        }
        curl_multi_remove_handle(multi, curl); // ends a transfer still under way
    }
    curl_easy_cleanup(curl);
    // libcurl does not copy these lists, so they are freed only after the handle that uses them.
    curl_slist_free_all(headers);
    curl_slist_free_all(okAliases);

    m_connected = false;
    m_ring.SetEnded();
    bool wasConnected;
    {
        std::lock_guard lock(m_mutex);
        wasConnected = m_headersDone && m_error == 0;
        // A failure after good headers leaves m_error at 0: a connection cut in mid-stream is told
        // through onEnd, not as a failed connect. Without headers even CURLE_OK is an error, since
        // nothing usable arrived.
        if (!m_headersDone && m_error == 0)
            m_error = result == CURLE_OK ? ERROR_FILEOPEN : ErrorFromCurl(result);
        m_finished = true;
        m_changed.notify_all();
    }
    // Called outside the lock, so the callback may use Header or HeaderLines, which take it. An
    // end caused by Stop is not reported.
    if (wasConnected && !m_stop && m_callbacks.onEnd)
        m_callbacks.onEnd();
}

} // namespace audio
