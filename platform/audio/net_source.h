// The network side of a URL stream: one thread running libcurl, the ICY reader, and the download buffer it fills.
// The transfer waits for the network in a poll that Stop wakes, so a stop ends it at once, also while the server
// sends nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/download_ring.h"
#include "platform/audio/icy_reader.h"

namespace audio {

class CNetSource
{
public:
    struct Callbacks
    {
        std::function<void(const char* data, std::size_t length)> onAudio; // before the bytes enter the buffer
        std::function<void(const std::string& text)> onMeta;
        std::function<void()> onEnd; // the download ended (also after an error once connected)
    };

    // `user` and `password` (when `user` is not empty) log in to the server; they never travel in the address.
    CNetSource(std::string url, Callbacks callbacks, CDownloadRing& ring, std::string user = {},
               std::string password = {});
    ~CNetSource(); // stops and joins

    void Start();
    // Waits for the response headers. False with an engine error code when the connection failed, the server
    // answered an error status or nothing came within timeoutMs.
    bool WaitHeaders(int timeoutMs, int* error);
    void Stop(); // any thread; the transfer ends without waiting for data or a timer of libcurl

    // Valid once WaitHeaders answered true.
    std::vector<std::string> HeaderLines() const; // the status line first
    std::string Header(const char* name) const;   // first value of a header, case-blind; empty when absent
    bool IsConnected() const { return m_connected; }

private:
    void Run();
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);

    struct CMultiDeleter
    {
        void operator()(void* multi) const;
    };

    std::string m_url;
    std::string m_user;
    std::string m_password;
    Callbacks m_callbacks;
    CDownloadRing& m_ring;
    CIcyReader m_icy;
    // Made before the thread starts and freed after it ended, so Stop can always wake it.
    std::unique_ptr<void, CMultiDeleter> m_multi;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_connected{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines; // of the response being read
    std::vector<std::string> m_final; // of the final response
    bool m_headersDone = false;
    bool m_finished = false;
    int m_error = 0;
    long m_status = 0;
};

} // namespace audio
