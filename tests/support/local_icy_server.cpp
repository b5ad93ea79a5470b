/*
 * Imitates an old streaming station on a loopback port. The accept thread starts a thread for each
 * listener, which reads the request, sends the ICY head and then alternates sound and title blocks
 * at the set pace. Sound, title and rates are constants and need no lock, the stop flag and
 * listener count are atomic, and the lists of descriptors and threads are filled under the mutex.
 * Accepted descriptors are closed only in the destructor, after the threads have been joined.
 */
#include "tests/support/local_icy_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

namespace {

bool SendAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// A metadata block: its length in 16-byte units, then the text padded with zero bytes.
QByteArray MetaBlock(const QByteArray& title)
{
    QByteArray text = "StreamTitle='" + title + "';";
    // Rounds up to whole units: the title "Song" makes 19 bytes of text, so 2 units, and the block
    // is 1 length byte plus 32.
    const int units = static_cast<int>((text.size() + 15) / 16);
    text.resize(units * 16, '\0');
    return char(units) + text;
}

} // namespace

CLocalIcyServer::CLocalIcyServer(QByteArray sound, QString title, int bytesPerSecond, int metaint)
    : m_sound(std::move(sound))
    , m_title(title.toUtf8())
    , m_bytesPerSecond(bytesPerSecond)
    , m_metaint(metaint)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system choose a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listenFd, 16) != 0)
        throw std::runtime_error("local ICY server: cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

CLocalIcyServer::~CLocalIcyServer()
{
    m_stopping = true;
    ::shutdown(m_listenFd, SHUT_RDWR);
    // Joined before the lists are walked, so that no listener can be added behind the destructor's
    // back.
    m_acceptThread.join();
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& thread : m_threads)
        thread.join();
    // Closed after the joins, so no thread is left using a descriptor number that may be given out
    // again.
    for (int fd : m_fds)
        ::close(fd);
    ::close(m_listenFd);
}

QString CLocalIcyServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void CLocalIcyServer::AcceptLoop()
{
    while (!m_stopping) {
        pollfd wait{m_listenFd, POLLIN, 0};
        // The timeout brings the loop back to the stop flag every 100 ms.
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_fds.push_back(fd);
        m_threads.emplace_back([this, fd] { Serve(fd); });
    }
}

void CLocalIcyServer::Serve(int fd)
{
    // The request is read up to its blank line and otherwise ignored, as the old servers did.
    QByteArray request;
    char buffer[1024];
    while (!request.contains("\r\n\r\n") && !m_stopping) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    // Never lowered, so it tells how many listeners have come so far, not how many are connected.
    ++m_listeners;
    const QByteArray head = "ICY 200 OK\r\nicy-notice1: an old server\r\nicy-name: Loopback ICY\r\n"
                            "icy-genre: Test\r\nicy-br: 128\r\ncontent-type: audio/mpeg\r\nicy-metaint: " +
        QByteArray::number(m_metaint) + "\r\n\r\n";
    if (!SendAll(fd, head.constData(), static_cast<std::size_t>(head.size())))
        return;
    const QByteArray meta = MetaBlock(m_title);
    // Each wait is reckoned from this moment, so time spent sending does not add up: at 16000
    // bytes per second, the first 8192 bytes are due to last 512 ms.
    const auto start = std::chrono::steady_clock::now();
    qsizetype sent = 0;
    while (sent < m_sound.size() && !m_stopping) {
        // The last piece may be shorter than the interval; no title block follows it then, as the
        // client expects one only after a full interval.
        const qsizetype piece = std::min<qsizetype>(m_metaint, m_sound.size() - sent);
        if (!SendAll(fd, m_sound.constData() + sent, static_cast<std::size_t>(piece)))
            return;
        sent += piece;
        if (piece == m_metaint && !SendAll(fd, meta.constData(), static_cast<std::size_t>(meta.size())))
            return;
        // Paced like a station: no faster than its bit rate.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(sent * 1000 / m_bytesPerSecond));
    }
    // Holds the connection open after the sound, drops what the client sends and leaves when it
    // closes.
    while (!m_stopping) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

} // namespace kvtest
