#include "platform/win/message_target.h"
#include "platform/win/echoed_posts.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace win {

namespace {

struct SendJob;

// What one thread has waiting for it from other threads' SendMessage calls.
struct ThreadState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SendJob>> incoming;
    bool alive = true;
};

struct SendJob
{
    Message msg;
    std::shared_ptr<ThreadState> sender; // its mutex guards `done` and `result`
    bool done = false;
    LRESULT result = 0;

    void Complete(LRESULT value)
    {
        {
            std::lock_guard lock(sender->mutex);
            done = true;
            result = value;
        }
        sender->wake.notify_all();
    }
};

void FailAll(std::deque<std::shared_ptr<SendJob>>& jobs)
{
    for (auto& job : jobs)
        job->Complete(0);
    jobs.clear();
}

// Holds the calling thread's state; when the thread ends, senders still waiting on it get 0.
struct ThreadStateHolder
{
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    ~ThreadStateHolder()
    {
        std::deque<std::shared_ptr<SendJob>> left;
        {
            std::lock_guard lock(state->mutex);
            state->alive = false;
            left.swap(state->incoming);
        }
        FailAll(left);
    }
};

std::shared_ptr<ThreadState> CurrentThreadState()
{
    thread_local ThreadStateHolder holder;
    return holder.state;
}

constexpr QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::User + 0x4d1);
constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x4d2);

class MessageEvent : public QEvent
{
public:
    explicit MessageEvent(Message msg)
        : QEvent(kMessageEvent)
        , m_msg(std::move(msg))
    {
    }
    Message m_msg;
};

struct Entry
{
    CMessageTarget* target = nullptr;
    QObject* receiver = nullptr;
    std::shared_ptr<ThreadState> thread;
};

// Every live target by handle. Posting happens under this lock, so once a target is erased nothing new can be
// queued for it.
std::mutex g_targetsMutex;
std::unordered_map<std::uintptr_t, Entry> g_targets;
std::uintptr_t g_nextHandle = 0x10010;

std::mutex g_registeredMutex;
QHash<QString, UINT> g_registered;
UINT g_nextRegistered = kFirstRegisteredMessage;

std::atomic<IForeignWindows*> g_foreign{nullptr};

// The posted message this thread is handling right now, if any, and how often a handler posted its own message
// back to its own target (see GetEchoedPostCount).
struct HandledPost
{
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
};
thread_local HandledPost t_handledPost;
std::atomic<std::uint64_t> g_echoedPosts{0};

std::uintptr_t Key(HWND hwnd)
{
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

void DrainIncoming(const std::shared_ptr<ThreadState>& state);

} // namespace

class CTargetReceiver : public QObject
{
public:
    explicit CTargetReceiver(CMessageTarget* target)
        : m_target(target)
    {
    }

    CMessageTarget* m_target;
    QHash<UINT_PTR, QTimer*> m_timers;
    int m_dispatchDepth = 0; // on the receiver: a target may destroy itself in its handler, its receiver lives on

    bool event(QEvent* e) override
    {
        if (e->type() == kMessageEvent) {
            if (m_target) {
                const Message& msg = static_cast<MessageEvent*>(e)->m_msg;
                const HandledPost outer = t_handledPost;
                t_handledPost = {msg.hwnd, msg.message};
                DispatchToTarget(m_target, msg);
                t_handledPost = outer;
            }
            return true;
        }
        if (e->type() == kWakeEvent) {
            DrainIncoming(CurrentThreadState());
            return true;
        }
        return QObject::event(e);
    }
};

LRESULT DispatchToTarget(CMessageTarget* target, const Message& msg)
{
    // DestroyTarget defers deleting the receiver while a dispatch runs, so it outlives this call.
    auto* receiver = static_cast<CTargetReceiver*>(target->m_receiver);
    ++receiver->m_dispatchDepth;
    const auto hook = target->m_hook;
    LRESULT result = hook ? (*hook)(msg) : target->WindowProc(msg);
    --receiver->m_dispatchDepth;
    return result;
}

namespace {

// Looks the target up again for each job: it may have gone since the job was queued.
void DrainIncoming(const std::shared_ptr<ThreadState>& state)
{
    for (;;) {
        std::shared_ptr<SendJob> job;
        {
            std::lock_guard lock(state->mutex);
            if (state->incoming.empty())
                return;
            job = state->incoming.front();
            state->incoming.pop_front();
        }
        CMessageTarget* target = nullptr;
        {
            std::lock_guard lock(g_targetsMutex);
            auto it = g_targets.find(Key(job->msg.hwnd));
            if (it != g_targets.end() && it->second.thread == state)
                target = it->second.target;
        }
        job->Complete(target ? DispatchToTarget(target, job->msg) : 0);
    }
}

// Waits for a job sent to another thread, handling what other threads send to this one meanwhile.
// Answers false when the wait timed out (timeoutMs < 0: no limit).
bool WaitForJob(const std::shared_ptr<SendJob>& job, int timeoutMs, LRESULT* result)
{
    const auto& me = job->sender;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(me->mutex);
    while (!job->done) {
        if (!me->incoming.empty()) {
            lock.unlock();
            DrainIncoming(me);
            lock.lock();
            continue;
        }
        if (timeoutMs < 0) {
            me->wake.wait(lock);
        } else if (me->wake.wait_until(lock, deadline) == std::cv_status::timeout && !job->done) {
            return false;
        }
    }
    if (result)
        *result = job->result;
    return true;
}

bool SendImpl(HWND hwnd, Message msg, int timeoutMs, LRESULT* result)
{
    auto me = CurrentThreadState();
    std::shared_ptr<SendJob> job;
    std::shared_ptr<ThreadState> targetThread;
    CMessageTarget* sameThreadTarget = nullptr;
    std::optional<Message> foreignMsg;
    {
        std::lock_guard lock(g_targetsMutex);
        auto it = g_targets.find(Key(hwnd));
        if (it == g_targets.end()) {
            IForeignWindows* foreign = g_foreign.load();
            if (!foreign || !hwnd)
                return false;
            foreignMsg = std::move(msg);
        } else if (it->second.thread == me) {
            sameThreadTarget = it->second.target;
        } else {
            targetThread = it->second.thread;
            job = std::make_shared<SendJob>();
            job->msg = std::move(msg);
            job->sender = me;
            {
                std::lock_guard threadLock(targetThread->mutex);
                if (!targetThread->alive)
                    return false;
                targetThread->incoming.push_back(job);
            }
            // Wakes a target thread that runs an event loop; one blocked in its own send sees the condition.
            QCoreApplication::postEvent(it->second.receiver, new QEvent(kWakeEvent), Qt::HighEventPriority);
        }
    }
    if (foreignMsg) {
        // Outside the lock: a foreign send waits on another process.
        IForeignWindows* foreign = g_foreign.load();
        return foreign && foreign->SendForeign(*foreignMsg, timeoutMs, result);
    }
    if (sameThreadTarget) {
        // Same thread: a direct call, as the original platform does. Only this thread can destroy the target.
        LRESULT r = DispatchToTarget(sameThreadTarget, msg);
        if (result)
            *result = r;
        return true;
    }
    targetThread->wake.notify_all();
    return WaitForJob(job, timeoutMs, result);
}

} // namespace

CMessageTarget::CMessageTarget()
{
    auto* receiver = new CTargetReceiver(this);
    m_receiver = receiver;
    std::lock_guard lock(g_targetsMutex);
    m_hWnd = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 0x10;
    g_targets.emplace(Key(m_hWnd), Entry{this, receiver, CurrentThreadState()});
}

CMessageTarget::~CMessageTarget()
{
    DestroyTarget();
}

void CMessageTarget::DestroyTarget()
{
    if (!m_receiver)
        return;
    const auto hook = std::move(m_hook);
    std::shared_ptr<ThreadState> thread;
    {
        std::lock_guard lock(g_targetsMutex);
        auto it = g_targets.find(Key(m_hWnd));
        if (it != g_targets.end()) {
            thread = it->second.thread;
            g_targets.erase(it);
        }
    }
    // Senders still waiting on this target get 0 now; their wake-up events go with the receiver.
    if (thread) {
        std::deque<std::shared_ptr<SendJob>> orphaned;
        {
            std::lock_guard lock(thread->mutex);
            auto& queue = thread->incoming;
            for (auto it = queue.begin(); it != queue.end();) {
                if ((*it)->msg.hwnd == m_hWnd) {
                    orphaned.push_back(*it);
                    it = queue.erase(it);
                } else {
                    ++it;
                }
            }
        }
        FailAll(orphaned);
    }
    auto* receiver = static_cast<CTargetReceiver*>(m_receiver);
    m_receiver = nullptr;
    receiver->m_target = nullptr;
    for (QTimer* timer : std::as_const(receiver->m_timers))
        timer->stop();
    QCoreApplication::removePostedEvents(receiver);
    // The target is out of the table now, so a hook that hands WM_NCDESTROY on reaches nothing of it.
    if (hook)
        (*hook)(Message{m_hWnd, WM_NCDESTROY, 0, 0, {}});
    // Deleting the receiver while it is delivering (a target that ends itself from its own handler) or from a
    // foreign thread is left to its own thread's loop.
    if (receiver->thread() != QThread::currentThread() || receiver->m_dispatchDepth > 0)
        receiver->deleteLater();
    else
        delete receiver;
}

UINT_PTR CMessageTarget::SetTimer(UINT_PTR id, UINT elapseMs)
{
    auto* receiver = static_cast<CTargetReceiver*>(m_receiver);
    if (!receiver || receiver->thread() != QThread::currentThread())
        return 0;
    QTimer*& timer = receiver->m_timers[id];
    if (!timer) {
        timer = new QTimer(receiver);
        const HWND hwnd = m_hWnd;
        QObject::connect(timer, &QTimer::timeout, receiver, [receiver, id, hwnd] {
            if (receiver->m_target)
                DispatchToTarget(receiver->m_target, Message{hwnd, WM_TIMER, id, 0, {}});
        });
    }
    timer->start(static_cast<int>(elapseMs));
    return id;
}

bool CMessageTarget::KillTimer(UINT_PTR id)
{
    auto* receiver = static_cast<CTargetReceiver*>(m_receiver);
    if (!receiver || receiver->thread() != QThread::currentThread())
        return false;
    QTimer* timer = receiver->m_timers.take(id);
    if (!timer)
        return false;
    timer->stop();
    timer->deleteLater();
    return true;
}

CFunctionTarget::CFunctionTarget(Handler handler)
    : m_handler(std::move(handler))
{
}

CFunctionTarget::~CFunctionTarget()
{
    DestroyTarget();
}

LRESULT CFunctionTarget::WindowProc(const Message& msg)
{
    return m_handler ? m_handler(msg) : 0;
}

bool SetWindowProcHook(HWND hwnd, WindowProcHook hook, WindowProcHook* previous)
{
    CMessageTarget* target = nullptr;
    {
        std::lock_guard lock(g_targetsMutex);
        auto it = g_targets.find(Key(hwnd));
        if (it == g_targets.end() || it->second.thread != CurrentThreadState())
            return false;
        target = it->second.target;
    }
    // Only this thread dispatches to the target or destroys it, so the hook is changed without the lock.
    if (previous)
        *previous = target->m_hook ? *target->m_hook : WindowProcHook();
    if (hook)
        target->m_hook = std::make_shared<const WindowProcHook>(std::move(hook));
    else
        target->m_hook.reset();
    return true;
}

LRESULT CallTargetWindowProc(const Message& msg)
{
    CMessageTarget* target = nullptr;
    {
        std::lock_guard lock(g_targetsMutex);
        auto it = g_targets.find(Key(msg.hwnd));
        if (it == g_targets.end() || it->second.thread != CurrentThreadState())
            return 0;
        target = it->second.target;
    }
    return target->WindowProc(msg);
}

bool IsWindow(HWND hwnd)
{
    {
        std::lock_guard lock(g_targetsMutex);
        if (g_targets.find(Key(hwnd)) != g_targets.end())
            return true;
    }
    IForeignWindows* foreign = g_foreign.load();
    return hwnd && foreign && foreign->IsForeignWindow(hwnd);
}

void SetForeignWindows(IForeignWindows* forwarder)
{
    g_foreign.store(forwarder);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::any data)
{
    if (hwnd && t_handledPost.hwnd == hwnd && t_handledPost.message == message)
        g_echoedPosts.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(g_targetsMutex);
        auto it = g_targets.find(Key(hwnd));
        if (it != g_targets.end()) {
            QCoreApplication::postEvent(it->second.receiver,
                                        new MessageEvent(Message{hwnd, message, wParam, lParam, std::move(data)}));
            return true;
        }
    }
    IForeignWindows* foreign = g_foreign.load();
    return hwnd && foreign && foreign->PostForeign(Message{hwnd, message, wParam, lParam, std::move(data)});
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::any data)
{
    LRESULT result = 0;
    SendImpl(hwnd, Message{hwnd, message, wParam, lParam, std::move(data)}, -1, &result);
    return result;
}

bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result,
                        std::any data)
{
    return SendImpl(hwnd, Message{hwnd, message, wParam, lParam, std::move(data)}, timeoutMs < 0 ? 0 : timeoutMs,
                    result);
}

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QString key = name.toCaseFolded();
    std::lock_guard lock(g_registeredMutex);
    auto it = g_registered.constFind(key);
    if (it != g_registered.constEnd())
        return it.value();
    if (g_nextRegistered > kLastRegisteredMessage)
        return 0;
    const UINT id = g_nextRegistered++;
    g_registered.insert(key, id);
    return id;
}

QString GetRegisteredMessageName(UINT id)
{
    if (id < kFirstRegisteredMessage || id > kLastRegisteredMessage)
        return {};
    std::lock_guard lock(g_registeredMutex);
    for (auto it = g_registered.constBegin(); it != g_registered.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return {};
}

std::uint64_t GetEchoedPostCount()
{
    return g_echoedPosts.load(std::memory_order_relaxed);
}

bool PumpPendingMessages()
{
    DrainIncoming(CurrentThreadState());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !QCoreApplication::closingDown();
}

} // namespace win
