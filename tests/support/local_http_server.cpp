/*
 * Serves scripted HTTP replies over raw loopback sockets. An accept thread gives each connection a
 * thread of its own, which reads one request, records it, looks up the handler for its path, sends
 * the reply and closes. One mutex guards the routes, the recorded requests, the open descriptors
 * and the stop flag, and one condition variable serves both the waiting test and the timed pauses.
 * A route is looked up when its request has been read, so it must be set before the client asks.
 * The destructor wakes whatever is blocked and joins the threads before it closes the listening
 * socket.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

namespace {

// Reading stops once this much has come without a blank line; the request is then recorded as raw
// bytes only and gets no reply.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QByteArray ReasonFor(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool HasHeader(const CHttpHeaderList& headers, const QByteArray& name)
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "bytes=N-" or "bytes=N-M"; false for anything else (suffix ranges, several ranges).
bool ParseRange(const QByteArray& value, qsizetype size, qsizetype& first, qsizetype& last)
{
    const QByteArray v = value.trimmed();
    if (!v.startsWith("bytes=") || v.contains(','))
        return false;
    const QByteArray spec = v.mid(6);
    const qsizetype dash = spec.indexOf('-');
    // A dash at 0 is a suffix range such as "bytes=-500"; -1 means there is no dash.
    if (dash <= 0)
        return false;
    bool ok = false;
    first = spec.left(dash).toLongLong(&ok);
    if (!ok)
        return false;
    const QByteArray end = spec.mid(dash + 1);
    // An open end means the last byte, and an end past the body is clamped to it: for 100 bytes,
    // "bytes=90-" and "bytes=90-500" both give 90 to 99.
    last = size - 1;
    if (!end.isEmpty()) {
        last = std::min<qsizetype>(end.toLongLong(&ok), size - 1);
        if (!ok)
            return false;
    }
    // The caller still has to check that first lies inside the body and not after last.
    return true;
}

} // namespace

QByteArray CHttpRequestRecord::Header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool CHttpRequestRecord::HasHeader(const QByteArray& name) const
{
    // The qualified name reaches the free function; unqualified, it would find this member.
    return kvtest::HasHeader(headers, name);
}

CHttpReply CHttpReply::Text(const QByteArray& body, const QByteArray& contentType)
{
    CHttpReply reply;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

CHttpReply CHttpReply::Png(const QByteArray& contentType)
{
    static const char png[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
                              "\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c"
                              "\x63\xf8\xcf\xc0\xc0\xf0\x1f\x8c\x80\x18\x00\x1d\xf0\x03\xfd\xd3\xd0\x7d\x26\x00\x00"
                              "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The picture contains zero bytes, so its length is given outright, less the zero that ends
    // the literal.
    return Text(QByteArray(png, sizeof(png) - 1), contentType);
}

CHttpReply CHttpReply::Redirect(int status, const QByteArray& location)
{
    CHttpReply reply;
    reply.status = status;
    reply.headers.append({"Location", location});
    reply.body = "moved";
    return reply;
}

CHttpReply CHttpReply::Unauthorized(const QByteArray& realm)
{
    CHttpReply reply;
    reply.status = 401;
    reply.headers.append({"WWW-Authenticate", "Basic realm=\"" + realm + "\""});
    reply.body = "<html><title>Unauthorized</title></html>";
    return reply;
}

CLocalHttpServer::CLocalHttpServer()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0 || ::pipe2(m_wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("local HTTP server: no socket");
    int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reports below.
    addr.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 64) != 0)
        throw std::runtime_error("local HTTP server: cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started in the body, not the initialiser list, because the loop uses the mutex and lists,
    // which are declared after the thread member.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

CLocalHttpServer::~CLocalHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the same lock as the walk over the descriptors: a connection accepted later
        // sees the flag and is closed at once, so none misses the shutdown.
        m_stopping = true;
        // Wakes connections blocked in a read or a write.
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Ends the pauses of replies that are being delayed.
    m_changed.notify_all();
    const char byte = 0;
    // Makes the pipe readable, which ends the accept thread's poll; that poll has no time limit.
    [[maybe_unused]] auto written = ::write(m_wakePipe[1], &byte, 1);
    m_acceptThread.join();
    // With the accept thread gone no more threads are added. The list is swapped out so that the
    // joins run without the mutex, which each connection thread needs in order to finish.
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& t : connections)
        t.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void CLocalHttpServer::Route(const QByteArray& path, const CHttpReply& reply)
{
    Route(path, [reply](const CHttpRequestRecord&) { return reply; });
}

// A second route for the same path replaces the first; a request that has already fetched its
// handler keeps its own copy.
void CLocalHttpServer::Route(const QByteArray& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(handler);
}

QString CLocalHttpServer::Url(const QString& path) const
{
    // The port goes in first, so a percent sign in the path is not taken for a marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

std::vector<CHttpRequestRecord> CLocalHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    // A copy made under the lock, so the caller can go through it while more requests arrive.
    return m_requests;
}

int CLocalHttpServer::RequestCount(const QByteArray& path) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const CHttpRequestRecord& r) { return r.path == path; }));
}

// Malformed requests count too, since they are recorded like the others. A request is recorded
// before its reply goes out, so the client may still be waiting when this returns true.
bool CLocalHttpServer::WaitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return int(m_requests.size()) >= count; });
}

// True at once when nothing has been accepted yet, so a test that expects a request should wait
// for that first.
bool CLocalHttpServer::WaitForIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_openFds.empty(); });
}

void CLocalHttpServer::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the listening socket, so that stopping wins over clients still in the
        // queue.
        if (fds[1].revents)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1;
        // Pieces must leave as separate segments for the client to read them apart.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(fd);
            return;
        }
        // Descriptor and thread are added under one lock, so the destructor sees both or neither.
        // A finished thread stays in the list until the destructor joins it.
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

// Waits on the condition variable so that the destructor can end a long pause early. True when the
// full time has passed, false when the server is stopping.
bool CLocalHttpServer::Pause(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stopping; });
}

bool CLocalHttpServer::SendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // connection into an error instead of a signal that would end the test program.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void CLocalHttpServer::Serve(int fd)
{
    QByteArray buffer;
    char chunk[8192];
    // One request per connection: every reply says "Connection: close".
    qsizetype headerEnd = -1;
    // The condition itself sets headerEnd, so leaving by a break keeps it at -1 and the request
    // counts as malformed.
    while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0 && buffer.size() < kMaxHeaderBytes) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        buffer.append(chunk, n);
        // Not HTTP at all (a TLS handshake, say): keep what came and hang up.
        if (!std::isupper(static_cast<unsigned char>(buffer[0])))
            break;
    }

    CHttpRequestRecord request;
    request.raw = headerEnd < 0 ? buffer : buffer.left(headerEnd + 4);
    bool wellFormed = headerEnd > 0;
    if (wellFormed) {
        // Split at the newline alone; trimming each line removes the carriage return.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Exactly three parts are wanted: "GET /a?b=1 HTTP/1.1" gives the target /a?b=1 and the
        // path /a.
        wellFormed = requestLine.size() == 3 && requestLine[2].startsWith("HTTP/");
        if (wellFormed) {
            request.method = requestLine[0];
            request.target = requestLine[1];
            request.version = requestLine[2];
            const qsizetype q = request.target.indexOf('?');
            request.path = q < 0 ? request.target : request.target.left(q);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
        }
    }

    if (wellFormed) {
        // A client that sends this may hold back its body until the interim reply comes, and the
        // read below would wait for it in vain.
        if (request.Header("Expect").toLower().contains("100-continue")) {
            static const QByteArray kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            SendAll(fd, kContinue.constData(), kContinue.size());
        }
        // A missing or unreadable length gives 0, and then nothing is read beyond what came along
        // with the headers.
        const qsizetype length = request.Header("Content-Length").toLongLong();
        request.body = buffer.mid(headerEnd + 4);
        while (request.body.size() < length) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // A body that ends early is still recorded, as far as it came.
            if (n <= 0)
                break;
            request.body.append(chunk, n);
        }
    }

    // Copied out and called after the lock is released, so a handler may itself call Route or
    // Requests without a deadlock.
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        if (wellFormed) {
            auto it = m_routes.find(request.path);
            if (it != m_routes.end())
                handler = it->second;
        }
    }
    m_changed.notify_all();

    if (wellFormed) {
        CHttpReply reply;
        if (handler) {
            reply = handler(request);
        } else {
            reply.status = 404;
            reply.body = "<html><title>Not Found</title></html>";
        }
        SendReply(fd, request, std::move(reply));
    }

    ::shutdown(fd, SHUT_WR);
    // Lets the client read the end of the reply before the socket goes away.
    while (::recv(fd, chunk, sizeof chunk, 0) > 0) { }
    {
        // Erased and closed under one lock, so the destructor cannot shut down a number that has
        // been closed and perhaps given to another file.
        std::lock_guard lock(m_mutex);
        m_openFds.erase(std::find(m_openFds.begin(), m_openFds.end(), fd));
        ::close(fd);
    }
    m_changed.notify_all();
}

// Applies the range first, as it changes the status, headers, body and splits, then sends the head
// and the body. False means the reply was not completed; Serve closes the connection either way.
bool CLocalHttpServer::SendReply(int fd, const CHttpRequestRecord& request, CHttpReply reply)
{
    if (reply.delayMs > 0 && !Pause(reply.delayMs))
        return false;

    QByteArray body = reply.body;
    const QByteArray range = request.Header("Range");
    if (reply.honourRange && !range.isEmpty() && reply.status == 200) {
        qsizetype first = 0;
        qsizetype last = 0;
        // For a body of 10 bytes, "bytes=4-" sends bytes 4 to 9 with "Content-Range: bytes
        // 4-9/10". A range that cannot be parsed or starts past the end gets 416 and no body.
        if (ParseRange(range, body.size(), first, last) && first < body.size() && first <= last) {
            reply.status = 206;
            reply.headers.append({"Content-Range",
                                  QByteArray("bytes ") + QByteArray::number(first) + '-' + QByteArray::number(last) +
                                      '/' + QByteArray::number(body.size())});
            body = body.mid(first, last - first + 1);
            // Split offsets were given for the whole body.
            QList<qsizetype> split;
            for (qsizetype at : reply.splitAt) {
                // With first at 4, a split at 6 becomes 2 in the shortened body, and one at 4 or
                // before is dropped.
                if (at > first && at <= last)
                    split.append(at - first);
            }
            reply.splitAt = split;
        } else {
            reply.status = 416;
            reply.headers.append({"Content-Range", "bytes */" + QByteArray::number(body.size())});
            body.clear();
            reply.splitAt.clear();
        }
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
        (reply.reason.isEmpty() ? ReasonFor(reply.status) : reply.reason) + "\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    // No length is added to a chunked reply. Otherwise one is added unless the script set its own,
    // so a test can announce a length that differs from the body.
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.sendContentLength && !HasHeader(reply.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(qint64(body.size()) * std::max<qint64>(reply.repeatBody, 1)) +
            "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head.constData(), head.size()))
        return false;
    // HEAD gets the headers a GET would, the length included, but no body.
    if (request.method == "HEAD")
        return true;
    if (reply.repeatBody > 1) {
        // Chunk sizes are hexadecimal: a body of 26 bytes is framed with "1a".
        const QByteArray wire = reply.chunked ? QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n" : body;
        for (qint64 i = 0; i < reply.repeatBody; ++i) {
            // A client that has had enough closes the connection: the rest is not sent.
            if (!SendAll(fd, wire.constData(), wire.size()))
                return false;
        }
        return !reply.chunked || SendAll(fd, "0\r\n\r\n", 5);
    }

    // Pieces of the body, cut where the test asked, then at the cut-off point.
    QList<qsizetype> ends;
    // Offsets must rise and lie inside the body, or they are dropped: for 10 bytes, splits at 3,
    // 3, 12 and 7 leave the ends 3, 7 and 10.
    for (qsizetype at : reply.splitAt) {
        if (at > 0 && at < body.size() && (ends.isEmpty() || at > ends.last()))
            ends.append(at);
    }
    ends.append(body.size());
    // A cut at 0 sends the head alone; a negative value means no cut.
    const qsizetype limit = reply.cutAfter >= 0 ? std::min(reply.cutAfter, body.size()) : body.size();

    qsizetype pos = 0;
    // With ends 3, 7 and 10 and a cut at 5, the client gets 3 bytes, then 2, then the close.
    for (qsizetype i = 0; i < ends.size() && pos < limit; ++i) {
        if (i > 0 && reply.pieceDelayMs > 0 && !Pause(reply.pieceDelayMs))
            return false;
        const qsizetype end = std::min(ends[i], limit);
        const QByteArray piece = body.mid(pos, end - pos);
        pos = end;
        // In a chunked reply an empty chunk would mark the end of the body.
        if (piece.isEmpty())
            continue;
        QByteArray wire = piece;
        if (reply.chunked)
            wire = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        if (!SendAll(fd, wire.constData(), wire.size()))
            return false;
    }
    if (pos < body.size())
        return false; // cut: the connection closes without the rest (and without the last chunk)
    // An empty body skips the loop but still needs this closing chunk.
    if (reply.chunked) {
        static const QByteArray kLast = "0\r\n\r\n";
        return SendAll(fd, kLast.constData(), kLast.size());
    }
    return true;
}

} // namespace kvtest
