#include "uiframework/subclass_wnd.h"

#include <map>

#include <QtCore/QEvent>

// Window to its newest hook. One dispatcher per hooked window feeds the chain; it goes with the last hook.
class CSubclassWndMap : public QObject
{
public:
    static CSubclassWndMap& Instance()
    {
        static CSubclassWndMap map;
        return map;
    }

    CSubclassWnd* Lookup(QObject* window) const
    {
        auto it = m_newest.find(window);
        return it == m_newest.end() ? nullptr : it->second;
    }

    void Add(QObject* window, CSubclassWnd* hook)
    {
        CSubclassWnd* previous = Lookup(window);
        hook->m_next = previous;
        hook->m_hooked = window;
        m_newest[window] = hook;
        if (!previous) {
            window->installEventFilter(this);
            connect(window, &QObject::destroyed, this, &CSubclassWndMap::RemoveAllOf);
        }
    }

    void Remove(CSubclassWnd* hook)
    {
        QObject* window = hook->m_hooked;
        CSubclassWnd* newest = Lookup(window);
        if (newest == hook) {
            if (hook->m_next) {
                m_newest[window] = hook->m_next;
            } else {
                m_newest.erase(window);
                window->removeEventFilter(this);
                disconnect(window, &QObject::destroyed, this, nullptr);
            }
        } else {
            for (CSubclassWnd* h = newest; h; h = h->m_next) {
                if (h->m_next == hook) {
                    h->m_next = hook->m_next;
                    break;
                }
            }
        }
        hook->m_next = nullptr;
        hook->m_hooked = nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CSubclassWnd* newest = Lookup(watched);
        return newest && newest->WindowProc(watched, event);
    }

private:
    void RemoveAllOf(QObject* window)
    {
        while (CSubclassWnd* hook = Lookup(window)) {
            m_newest[window] = hook->m_next;
            if (!hook->m_next)
                m_newest.erase(window);
            hook->m_next = nullptr;
            hook->m_hooked = nullptr;
        }
    }

    std::map<QObject*, CSubclassWnd*> m_newest;
};

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

bool CSubclassWnd::HookWindow(QObject* window)
{
    CSubclassWndMap& map = CSubclassWndMap::Instance();
    if (m_hooked)
        map.Remove(this);
    if (window)
        map.Add(window, this);
    return true;
}

bool CSubclassWnd::WindowProc(QObject* window, QEvent* event)
{
    return m_next ? m_next->WindowProc(window, event) : false;
}
