#include "uiframework/subclass_wnd.h"

#include <map>

#include <QtCore/QEvent>

// Window to its newest hook. The first hook of a window subclasses it: an event filter for its events and the
// message layer's hook procedure for its messages; both go with the last hook.
class CSubclassWndMap : public QObject
{
public:
    static CSubclassWndMap& Instance()
    {
        static CSubclassWndMap map;
        return map;
    }

    CSubclassWnd* Lookup(const void* key) const
    {
        auto it = m_chains.find(key);
        return it == m_chains.end() ? nullptr : it->second.newest;
    }

    // A window that is a QObject is its own key, whether or not it is a message target too; a bare target is
    // keyed by its handle.
    bool Add(QObject* object, win::HWND hwnd, CSubclassWnd* hook)
    {
        const void* key = object ? static_cast<const void*>(object) : static_cast<const void*>(hwnd);
        auto it = m_chains.find(key);
        if (it != m_chains.end()) {
            hook->m_savedProc = it->second.newest->m_savedProc;
            hook->m_next = it->second.newest;
            it->second.newest = hook;
            hwnd = it->second.hwnd;
        } else {
            win::WindowProcHook previous;
            const bool subclassed =
                hwnd &&
                win::SetWindowProcHook(
                    hwnd, [this, key](const win::Message& msg) { return Dispatch(key, msg); }, &previous);
            if (!subclassed) {
                if (!object)
                    return false;
                hwnd = nullptr; // a QObject whose target part is gone: its events only
            }
            hook->m_savedProc = std::move(previous);
            hook->m_next = nullptr;
            if (object) {
                object->installEventFilter(this);
                connect(object, &QObject::destroyed, this, [this, key] { RemoveAll(key); });
            }
            m_chains[key] = Chain{hook, object, hwnd};
        }
        hook->m_key = key;
        hook->m_object = object;
        hook->m_hwnd = hwnd;
        return true;
    }

    void Remove(CSubclassWnd* hook)
    {
        auto it = m_chains.find(hook->m_key);
        if (it != m_chains.end()) {
            Chain& chain = it->second;
            if (chain.newest == hook) {
                if (hook->m_next) {
                    chain.newest = hook->m_next;
                } else {
                    // The last hook gives the window its own procedure back.
                    if (chain.hwnd)
                        win::SetWindowProcHook(chain.hwnd, hook->m_savedProc);
                    if (chain.object) {
                        chain.object->removeEventFilter(this);
                        disconnect(chain.object, &QObject::destroyed, this, nullptr);
                    }
                    m_chains.erase(it);
                }
            } else {
                for (CSubclassWnd* h = chain.newest; h; h = h->m_next) {
                    if (h->m_next == hook) {
                        h->m_next = hook->m_next;
                        break;
                    }
                }
            }
        }
        Forget(hook);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CSubclassWnd* newest = Lookup(watched);
        return newest && newest->EventProc(watched, event);
    }

private:
    struct Chain
    {
        CSubclassWnd* newest = nullptr;
        QObject* object = nullptr;
        win::HWND hwnd = nullptr;
    };

    static void Forget(CSubclassWnd* hook)
    {
        hook->m_key = nullptr;
        hook->m_object = nullptr;
        hook->m_hwnd = nullptr;
        hook->m_next = nullptr;
        hook->m_savedProc = nullptr;
    }

    win::LRESULT Dispatch(const void* key, const win::Message& msg)
    {
        CSubclassWnd* newest = Lookup(key);
        if (msg.message == win::WM_NCDESTROY) {
            // The window is ending: every hook lets go first, then the procedure from before the hooks hears of it.
            const win::WindowProcHook saved = newest ? newest->m_savedProc : win::WindowProcHook();
            RemoveAll(key);
            return saved ? saved(msg) : win::CallTargetWindowProc(msg);
        }
        return newest ? newest->WindowProc(msg) : win::CallTargetWindowProc(msg);
    }

    // The window is gone: nothing of it is touched, the hooks are only let go.
    void RemoveAll(const void* key)
    {
        auto it = m_chains.find(key);
        if (it == m_chains.end())
            return;
        CSubclassWnd* hook = it->second.newest;
        m_chains.erase(it);
        while (hook) {
            CSubclassWnd* next = hook->m_next;
            Forget(hook);
            hook = next;
        }
    }

    std::map<const void*, Chain> m_chains;
};

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

bool CSubclassWnd::HookWindow(QObject* window)
{
    CSubclassWndMap& map = CSubclassWndMap::Instance();
    if (IsHooked())
        map.Remove(this);
    if (!window)
        return true;
    const auto* target = dynamic_cast<const win::CMessageTarget*>(window);
    return map.Add(window, target ? target->GetSafeHwnd() : nullptr, this);
}

bool CSubclassWnd::HookWindow(win::HWND window)
{
    CSubclassWndMap& map = CSubclassWndMap::Instance();
    if (IsHooked())
        map.Remove(this);
    return !window || map.Add(nullptr, window, this);
}

win::LRESULT CSubclassWnd::WindowProc(const win::Message& msg)
{
    if (m_next)
        return m_next->WindowProc(msg);
    return m_savedProc ? m_savedProc(msg) : win::CallTargetWindowProc(msg);
}

bool CSubclassWnd::EventProc(QObject* window, QEvent* event)
{
    return m_next ? m_next->EventProc(window, event) : false;
}
