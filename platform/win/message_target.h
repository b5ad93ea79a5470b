// In-process window messages: targets with handles, posted and sent messages, timers, registered messages.
//
// A target belongs to the thread that created it. Posted messages are queued and delivered on that thread in the
// order they were posted (per sender). Sending from the target's own thread calls the target directly; sending
// from another thread blocks until the target's thread has handled the message, and while it waits the sender
// still handles messages sent to its own thread, so two threads sending to each other do not deadlock.
// A message to a target that no longer exists is dropped: posting answers false, sending answers 0.
//
// A target may be subclassed: a hook procedure set on it takes every message the target would get (posted, sent,
// timers, and what other processes send it) in place of its WindowProc, on the target's thread, and hands on what
// it does not take with CallTargetWindowProc. When the target ends, its hook gets WM_NCDESTROY (the target's own
// WindowProc does not: it may be half torn down by then), on the thread that ends the target.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include <QtCore/QString>

#include "platform/win/win_types.h"

class QObject;

namespace win {

struct Message
{
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // A value that travels with the message (a copy of a text, an id, a shared object). Posting values instead of
    // pointers into the sender keeps a message valid however late it is handled.
    std::any data;
};

class CMessageTarget
{
public:
    CMessageTarget();
    virtual ~CMessageTarget();

    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Ends the target early: no message reaches it afterwards, pending ones are dropped and its timers stop.
    // A derived class calls this first in its destructor when messages could still arrive while it is torn down.
    void DestroyTarget();

    // Starts or restarts timer `id`; WM_TIMER with wParam = id is delivered every `elapseMs` ms on the target's
    // thread. Answers id, or 0 when the target is gone. Timers are set and killed on the target's thread only;
    // a call from another thread is refused.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    bool KillTimer(UINT_PTR id);

protected:
    virtual LRESULT WindowProc(const Message& msg) = 0;

private:
    friend class CTargetReceiver;
    friend LRESULT DispatchToTarget(CMessageTarget* target, const Message& msg);
    friend bool SetWindowProcHook(HWND hwnd, std::function<LRESULT(const Message&)> hook,
                                  std::function<LRESULT(const Message&)>* previous);
    friend LRESULT CallTargetWindowProc(const Message& msg);

    HWND m_hWnd = nullptr;
    // Shared so that a hook that removes itself while it runs stays alive until it returns.
    std::shared_ptr<const std::function<LRESULT(const Message&)>> m_hook;
    QObject* m_receiver = nullptr; // lives on the owner thread, delivers queued messages and timers
};

// A target whose messages go to a function; handy for hidden windows and tests.
class CFunctionTarget : public CMessageTarget
{
public:
    using Handler = std::function<LRESULT(const Message&)>;
    explicit CFunctionTarget(Handler handler);
    ~CFunctionTarget() override;

protected:
    LRESULT WindowProc(const Message& msg) override;

private:
    Handler m_handler;
};

bool IsWindow(HWND hwnd);

// Subclassing (see the top of this file). Sets the hook of a target of the calling thread, handing back the one it
// replaces; an empty hook removes it. Answers false, changing nothing, for a handle that is not a live target of the
// calling thread.
using WindowProcHook = std::function<LRESULT(const Message&)>;
bool SetWindowProcHook(HWND hwnd, WindowProcHook hook, WindowProcHook* previous = nullptr);
// The WindowProc of the target msg.hwnd itself, past its hook; 0 when that is no live target of the calling thread.
LRESULT CallTargetWindowProc(const Message& msg);

// Handles that belong to another process (the cross-process layer hands them out) are served by a forwarder that
// layer installs; the calls below reach it for every handle that is not a target of this process.
class IForeignWindows
{
public:
    virtual ~IForeignWindows() = default;
    virtual bool IsForeignWindow(HWND hwnd) = 0;
    virtual bool PostForeign(const Message& msg) = 0;
    // timeoutMs < 0: the forwarder's own limit.
    virtual bool SendForeign(const Message& msg, int timeoutMs, LRESULT* result) = 0;
};
void SetForeignWindows(IForeignWindows* forwarder);

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::any data = {});
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::any data = {});
// As SendMessage, but gives up after timeoutMs; answers false on time-out or a missing target.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result = nullptr,
                        std::any data = {});

// Same name, same id for the whole run (names compare without case). Answers 0 for an empty name.
UINT RegisterWindowMessage(const QString& name);
// The name an id was registered under (case-folded), or empty for an id that is not a registered message.
QString GetRegisteredMessageName(UINT id);

// Handles what is waiting for the calling thread: messages sent from other threads, then posted messages and
// timers. Answers false when the application is quitting.
bool PumpPendingMessages();

} // namespace win
