// Hooks on any window's events by objects that are not the window's own class; several may hook one window.
// The newest hook sees each event first and passes it on by calling the base WindowProc; a hook that does not
// consumes it, so older hooks and the window never see it. When the window goes, every hook of it is detached.
#pragma once

#include <QtCore/QObject>

class QEvent;

class CSubclassWnd
{
public:
    CSubclassWnd() = default;
    virtual ~CSubclassWnd();

    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: attaches this hook (detaching it from a previous one first); with null: detaches it.
    bool HookWindow(QObject* window);
    QObject* GetHookedWindow() const { return m_hooked; }
    bool IsHooked() const { return m_hooked != nullptr; }

    // Answers true when the event was consumed. The base passes it to the next older hook, and after the oldest
    // to the window itself (false).
    virtual bool WindowProc(QObject* window, QEvent* event);

private:
    friend class CSubclassWndMap;
    QObject* m_hooked = nullptr;
    CSubclassWnd* m_next = nullptr; // the hook installed before this one on the same window
};
