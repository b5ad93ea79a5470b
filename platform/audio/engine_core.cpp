/*
 * Keeps the engine's shared state: a last error per thread, a locked table from handle numbers to
 * shared objects, locked configuration strings, and a worker thread for queued callbacks. Table,
 * configuration and queue are process-wide instances built on first use. Callbacks run with the
 * queue unlocked, so they may post more work themselves.
 */
#include "platform/audio/engine_core.h"

namespace audio::detail {

namespace {
thread_local int t_error = ERROR_OK;
} // namespace

void SetError(int code)
{
    t_error = code;
}

int LastError()
{
    return t_error;
}

DWORD CHandleTable::Add(std::shared_ptr<CEngineObject> object)
{
    std::lock_guard lock(m_mutex);
    const DWORD handle = m_next++;
    m_objects.emplace(handle, std::move(object));
    return handle;
}

// Draws on the same counter as Add: after handle 1 comes id 2, then handle 3, so the two do not
// collide.
DWORD CHandleTable::NewId()
{
    std::lock_guard lock(m_mutex);
    return m_next++;
}

std::shared_ptr<CEngineObject> CHandleTable::Find(DWORD handle) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(handle);
    // The returned reference keeps the object alive even if another thread removes the handle
    // meanwhile.
    return it == m_objects.end() ? nullptr : it->second;
}

std::shared_ptr<CEngineObject> CHandleTable::Remove(DWORD handle)
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(handle);
    if (it == m_objects.end())
        return nullptr;
    // Moved out so that a last reference dies in the caller, after the mutex is released; the
    // destructor may then use the table.
    auto object = std::move(it->second);
    m_objects.erase(it);
    return object;
}

std::vector<DWORD> CHandleTable::Handles() const
{
    std::lock_guard lock(m_mutex);
    std::vector<DWORD> handles;
    for (const auto& [handle, object] : m_objects)
        handles.push_back(handle);
    return handles;
}

std::string CConfig::Agent() const
{
    std::lock_guard lock(m_mutex);
    return m_agent;
}

std::string CConfig::Proxy() const
{
    std::lock_guard lock(m_mutex);
    return m_proxy;
}

void CConfig::SetAgent(std::string agent)
{
    std::lock_guard lock(m_mutex);
    m_agent = std::move(agent);
}

void CConfig::SetProxy(std::string proxy)
{
    std::lock_guard lock(m_mutex);
    m_proxy = std::move(proxy);
}

void CConfig::GetProxyLogin(std::string& user, std::string& password) const
{
    std::lock_guard lock(m_mutex);
    user = m_proxyUser;
    password = m_proxyPassword;
}

void CConfig::SetProxyUser(std::string user)
{
    std::lock_guard lock(m_mutex);
    m_proxyUser = std::move(user);
}

void CConfig::SetProxyPassword(std::string password)
{
    std::lock_guard lock(m_mutex);
    m_proxyPassword = std::move(password);
}

// m_thread is declared last, so the mutex, conditions and queue exist before Run touches them.
CCallbackQueue::CCallbackQueue()
    : m_thread([this] { Run(); })
{
}

// Run empties the queue before it heeds the flag, so calls already posted still run before the
// join returns.
CCallbackQueue::~CCallbackQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CCallbackQueue::Post(const void* owner, std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back({owner, std::move(call)});
    }
    m_wake.notify_one();
}

void CCallbackQueue::Forget(const void* owner)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_items, [owner](const Item& item) { return item.owner == owner; });
    // Only this thread clears m_running, so waiting here for its own call would never end.
    if (OnQueueThread())
        return; // freed from inside its own callback: that call finishes after us
    m_idle.wait(lock, [&] { return m_running != owner; });
}

bool CCallbackQueue::OnQueueThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void CCallbackQueue::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_items.empty(); });
        if (m_items.empty())
            return;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        // Set under the same lock as the pop, so Forget finds a call either queued or running.
        m_running = item.owner;
        lock.unlock();
        item.call();
        // Destroys the captures while m_running still names the owner, so Forget waits for that
        // too.
        item.call = nullptr;
        lock.lock();
        m_running = nullptr;
        m_idle.notify_all();
    }
}

CHandleTable& Handles()
{
    static CHandleTable table;
    return table;
}

CConfig& Config()
{
    static CConfig config;
    return config;
}

CCallbackQueue& SyncQueue()
{
    static CCallbackQueue queue;
    return queue;
}

} // namespace audio::detail
