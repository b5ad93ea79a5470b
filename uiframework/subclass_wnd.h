// Hooks on any window by objects that are not the window's own class; several may hook one window. A hook sees
// both kinds of traffic a window of the program gets: the messages of the message layer (posted and sent
// messages, WM_COPYDATA from other processes, timers) through WindowProc, and Qt's events through EventProc.
// The newest hook sees each message or event first and passes it on by calling the base operation; a hook that
// does not consumes it, so older hooks and the window never see it. When the window goes, every hook of it is
// detached (a hooked message target also hands WM_NCDESTROY down the chain as it ends).
// UI thread only: hooks are added, removed and called on the thread that owns the window.
#pragma once

#include <cstddef>

#include <QtCore/QObject>

#include "platform/win/message_target.h"

class QEvent;

class CSubclassWnd
{
public:
    CSubclassWnd() = default;
    virtual ~CSubclassWnd();

    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: attaches this hook (detaching it from a previous one first); its events are hooked, and its
    // messages too when the window is a message target. With null: detaches it. False when the window cannot be
    // hooked (a handle that is no live target of this thread); the hook is then attached to nothing.
    bool HookWindow(QObject* window);
    // A message target that is not a QObject (a hidden window): its messages alone.
    bool HookWindow(win::HWND window);
    bool HookWindow(std::nullptr_t) { return HookWindow(static_cast<QObject*>(nullptr)); }
    QObject* GetHookedWindow() const { return m_object; }
    win::HWND GetHookedHwnd() const { return m_hwnd; }
    bool IsHooked() const { return m_key != nullptr; }

    // Answers the message's result. The base passes it to the next older hook, and after the oldest to the
    // procedure the window had before it was hooked.
    virtual win::LRESULT WindowProc(const win::Message& msg);
    // Answers true when the event was consumed. The base passes it to the next older hook, and after the oldest
    // to the window itself (false).
    virtual bool EventProc(QObject* window, QEvent* event);

private:
    friend class CSubclassWndMap;
    const void* m_key = nullptr; // the window's entry in the hook map
    QObject* m_object = nullptr;
    win::HWND m_hwnd = nullptr;
    CSubclassWnd* m_next = nullptr;  // the hook installed before this one on the same window
    win::WindowProcHook m_savedProc; // the window's procedure before its first hook; empty: its own WindowProc
};
