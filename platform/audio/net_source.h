// The network side of a URL stream: one thread running libcurl, the ICY reader, and the download buffer it fills.
#pragma once

#include "platform/audio/download_ring.h"
#include "platform/audio/icy_reader.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    CNetSource(std::string url, Callbacks callbacks, CDownloadRing& ring);
    ~CNetSource(); // stops and joins: curl gives up within its progress interval

    void Start();
    // Waits for the response headers. False with an engine error code when the connection failed, the server
    // answered an error status or nothing came within timeoutMs.
    bool WaitHeaders(int timeoutMs, int* error);
    void Stop();

    // Valid once WaitHeaders answered true.
    std::vector<std::string> HeaderLines() const; // the status line first
    std::string Header(const char* name) const;   // first value of a header, case-blind; empty when absent
    bool IsConnected() const { return m_connected; }

private:
    void Run();
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, long long, long long, long long, long long);

    std::string m_url;
    Callbacks m_callbacks;
    CDownloadRing& m_ring;
    CIcyReader m_icy;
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
