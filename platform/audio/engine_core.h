// Shared state of the audio engine: per-thread error codes, the handle table, configuration values and the
// thread that runs syncs.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/audio/audio_engine.h"

namespace audio::detail {

void SetError(int code);
int LastError();

// Anything a handle can name.
class CEngineObject
{
public:
    virtual ~CEngineObject() = default;
};

// Handles are never reused within a run, so a stale handle never reaches a newer object.
class CHandleTable
{
public:
    DWORD Add(std::shared_ptr<CEngineObject> object);
    std::shared_ptr<CEngineObject> Find(DWORD handle) const;
    std::shared_ptr<CEngineObject> Remove(DWORD handle);
    std::vector<DWORD> Handles() const;
    DWORD NewId(); // an id without an object (syncs, DSPs, effects live inside their channel)

    template <class T>
    std::shared_ptr<T> Get(DWORD handle) const
    {
        return std::dynamic_pointer_cast<T>(Find(handle));
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<DWORD, std::shared_ptr<CEngineObject>> m_objects;
    DWORD m_next = 1;
};

struct CConfig
{
    std::atomic<DWORD> gvolStream{10000};
    std::atomic<DWORD> netTimeoutMs{5000};
    std::atomic<DWORD> netBufferMs{5000};
    std::atomic<DWORD> netPrebuf{75};
    std::atomic<DWORD> floatDsp{0};
    std::atomic<DWORD> netPlaylist{0};
    std::atomic<DWORD> wmaPrebuf{0};
    std::atomic<float> masterVolume{1.0f};

    std::string Agent() const;
    std::string Proxy() const;
    void SetAgent(std::string agent);
    void SetProxy(std::string proxy);
    // The proxy's log-in, kept apart from its address.
    void GetProxyLogin(std::string& user, std::string& password) const;
    void SetProxyUser(std::string user);
    void SetProxyPassword(std::string password);

private:
    mutable std::mutex m_mutex;
    std::string m_agent = "WexlaRadio";
    std::string m_proxy;
    std::string m_proxyUser;
    std::string m_proxyPassword;
};

// Runs queued callbacks one after another on one thread, in order. A caller that must be sure no callback of a
// given owner is still running (freeing a channel) calls WaitIdleFor from any other thread.
class CCallbackQueue
{
public:
    CCallbackQueue();
    ~CCallbackQueue();
    void Post(const void* owner, std::function<void()> call);
    void Forget(const void* owner); // drops what is queued for owner and waits until its running call returned
    bool OnQueueThread() const;

private:
    void Run();

    struct Item
    {
        const void* owner;
        std::function<void()> call;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_items;
    const void* m_running = nullptr;
    bool m_stop = false;
    std::thread m_thread;
};

CHandleTable& Handles();
CConfig& Config();
CCallbackQueue& SyncQueue();

} // namespace audio::detail
