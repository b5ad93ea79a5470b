// A station on 127.0.0.1 that answers the old Shoutcast way: its status line is "ICY 200 OK" instead of an HTTP
// one, followed by icy- headers and the sound with a title block every `metaint` bytes. Many older servers still
// answer so; Icecast never does, hence this small server. It runs on threads of its own.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace kvtest {

class CLocalIcyServer
{
public:
    // Every listener gets `sound` (an MP3 file's bytes) once, paced at `bytesPerSecond`, with `title` in its
    // metadata blocks; the connection then stays open until the server ends.
    CLocalIcyServer(QByteArray sound, QString title, int bytesPerSecond = 16000, int metaint = 8192);
    ~CLocalIcyServer();

    CLocalIcyServer(const CLocalIcyServer&) = delete;
    CLocalIcyServer& operator=(const CLocalIcyServer&) = delete;

    QString Url(const QString& path = QStringLiteral("/")) const;
    int Listeners() const { return m_listeners; }

private:
    void AcceptLoop();
    void Serve(int fd);

    const QByteArray m_sound;
    const QByteArray m_title;
    const int m_bytesPerSecond;
    const int m_metaint;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_listeners{0};
    std::mutex m_mutex;
    std::vector<int> m_fds;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

} // namespace kvtest
