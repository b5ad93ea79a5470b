/*
 * Turns wheel movements over desktop panels into WM_HOTKEY messages for one target window. Hook
 * opens an X connection, and Rescan finds the dock windows and grabs the wheel on each; changes on
 * the root window lead to another Rescan, so the set of panels stays current. Each grabbed turn
 * reaches OnWheel, which either hands it back to the panel or posts the id chosen for its
 * direction and Ctrl state. The ids, the tray option and the suspended state live in the CX11
 * object: they can be set only after Hook and are lost with Unhook.
 */
#include "platform/hotkeys/taskbar_wheel_hook.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include <QtCore/QSocketNotifier>

#include "platform/hotkeys/global_hot_keys.h"
#include "platform/win/message_target.h"

// Xlib's macros (None, Bool, Status, KeyPress...) clash with Qt's names: X11 comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace hotkeys {

namespace {

// The wheel is grabbed with and without Ctrl, each also with Caps Lock and Num Lock on.
constexpr unsigned int kLockStates[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// X reports a wheel turn as a button press: button 4 is up, button 5 is down.
constexpr unsigned int kWheelButtons[] = {Button4, Button5};

// Set by the error handler, which has no user pointer. IsDock clears it before its requests and
// reads it after a sync.
bool g_badWindow = false;
int OnWatchError(Display*, XErrorEvent*)
{
    // A panel that went away between the look-up and the grab.
    g_badWindow = true;
    return 0;
}

} // namespace

// Owns the connection, the settings and the set of panels whose wheel is grabbed. The outer class
// only creates it, forwards to it and destroys it.
class CTaskbarWheelHook::CX11
{
public:
    // Takes over the display, which the destructor closes.
    explicit CX11(Display* display)
        : m_display(display)
        , m_root(DefaultRootWindow(display))
    {
        m_clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
        m_windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        m_dockType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        // The tray's selection has one name per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0".
        const QByteArray tray = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
        m_trayAtom = XInternAtom(display, tray.constData(), False);
        // Panels that come and go: the client list changes, or (without a window manager) the root's children.
        XSelectInput(display, m_root, PropertyChangeMask | SubstructureNotifyMask);
        m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    }

    // The notifier goes first, so no event is read from a connection that is being taken down.
    ~CX11()
    {
        m_notifier.reset();
        UngrabAll();
        XCloseDisplay(m_display);
    }

    win::HWND m_target = nullptr;
    bool m_suspended = false;
    bool m_includeTray = true;
    // Index 0 is up and 1 is down, here and in m_ctrlIds. An id of 0 leaves that turn to the
    // panel.
    int m_ids[2] = {0, 0};
    int m_ctrlIds[2] = {0, 0};

    // Brings the grabs in line with the docks that exist now. With A and B watched and B and C
    // found, A is released, B is left alone and C is grabbed.
    void Rescan()
    {
        std::set<Window> panels;
        for (const Window window : Candidates())
            if (IsDock(window))
                panels.insert(window);
        for (auto it = m_watched.begin(); it != m_watched.end();) {
            if (!panels.count(*it)) {
                // The window may already be destroyed; Ungrab installs the error handler that
                // absorbs this.
                Ungrab(*it);
                it = m_watched.erase(it);
            } else {
                ++it;
            }
        }
        // While suspended, nothing new is grabbed. The insert reports true only for a window not
        // yet in the set, so a panel is not grabbed twice.
        if (!m_suspended)
            for (const Window panel : panels)
                if (m_watched.insert(panel).second)
                    Grab(panel);
        XFlush(m_display);
    }

    void UngrabAll()
    {
        for (const Window panel : m_watched)
            Ungrab(panel);
        m_watched.clear();
        XSync(m_display, False);
    }

    std::vector<unsigned long> Watched() const { return {m_watched.begin(), m_watched.end()}; }

    void ReadEvents()
    {
        // Changes are collected and answered with one Rescan after the queue is drained, since a
        // single panel start can bring several events.
        bool rescan = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case ButtonPress: OnWheel(event.xbutton); break;
            // The root window's other properties change as well; only the client list says that
            // windows came or went.
            case PropertyNotify: rescan |= event.xproperty.atom == m_clientList; break;
            case MapNotify:
            case DestroyNotify:
            case UnmapNotify: rescan = true; break;
            default: break;
            }
        }
        if (rescan)
            Rescan();
    }

private:
    // Lists the windows that may be panels; IsDock picks among them.
    std::vector<Window> Candidates() const
    {
        std::vector<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_root, m_clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 32) {
            // Xlib delivers 32-bit property items as an array of long, which is 8 bytes wide on
            // 64-bit Linux, so the data must not be read as 32-bit integers.
            const auto* list = reinterpret_cast<const unsigned long*>(data);
            windows.assign(list, list + count);
        }
        if (data)
            XFree(data);
        // A type other than 0 means the property exists. An empty list is then a valid answer and
        // does not lead to the fallback.
        if (type != 0)
            return windows;
        // No window manager: the root's own children.
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(m_display, m_root, &root, &parent, &children, &childCount) && children) {
            windows.assign(children, children + childCount);
            XFree(children);
        }
        return windows;
    }

    // A window can name several types, so the dock type is searched for in the whole list. A
    // window that vanishes during the query counts as no dock.
    bool IsDock(Window window) const
    {
        g_badWindow = false;
        XErrorHandler previous = XSetErrorHandler(OnWatchError);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool dock = false;
        if (XGetWindowProperty(m_display, window, m_windowType, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            dock = std::find(atoms, atoms + count, m_dockType) != atoms + count;
        }
        if (data)
            XFree(data);
        // Errors still on their way must arrive while the handler is installed and before the flag
        // is read.
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return dock && !g_badWindow;
    }

    // 2 buttons, with and without Ctrl, in 4 lock states make 16 grabs per panel. Turns with Shift
    // or Alt held match none of them and go straight to the panel.
    void Grab(Window panel)
    {
        XErrorHandler previous = XSetErrorHandler(OnWatchError);
        // The pointer freezes at each turn until OnWheel says whether the panel gets it (a turn over the tray
        // while the tray is excluded, a suspended hook, an id of 0) or it was ours.
        for (const unsigned int button : kWheelButtons)
            for (const unsigned int ctrl : {0u, static_cast<unsigned int>(ControlMask)})
                for (const unsigned int lock : kLockStates)
                    XGrabButton(m_display, button, ctrl | lock, panel, False, ButtonPressMask, GrabModeSync,
                                GrabModeAsync, 0, 0);
        XSync(m_display, False);
        XSetErrorHandler(previous);
    }

    // Must go through the same combinations as Grab, or some of the 16 would stay behind.
    void Ungrab(Window panel)
    {
        XErrorHandler previous = XSetErrorHandler(OnWatchError);
        for (const unsigned int button : kWheelButtons)
            for (const unsigned int ctrl : {0u, static_cast<unsigned int>(ControlMask)})
                for (const unsigned int lock : kLockStates)
                    XUngrabButton(m_display, button, ctrl | lock, panel);
        XSync(m_display, False);
        XSetErrorHandler(previous);
    }

    // The owner of the tray selection is the tray's window. The pointer's root position is
    // converted to that window's coordinates and tested against its size: in a tray 200 wide, x
    // from 0 to 199 is inside. With no tray, or when a query fails, the turn counts as outside.
    bool OverTray(const XButtonEvent& event) const
    {
        const Window tray = XGetSelectionOwner(m_display, m_trayAtom);
        if (tray == 0)
            return false;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, tray, &attributes))
            return false;
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_display, m_root, tray, event.x_root, event.y_root, &x, &y, &child))
            return false;
        return x >= 0 && y >= 0 && x < attributes.width && y < attributes.height;
    }

    void OnWheel(const XButtonEvent& event)
    {
        const int direction = event.button == Button4 ? 0 : 1;
        const int id = (event.state & ControlMask) ? m_ctrlIds[direction] : m_ids[direction];
        // The tray test comes last because it asks the server several times; it runs only when the
        // tray is excluded and the turn would otherwise be ours.
        const bool panelsOwn = m_suspended || id == 0 || (!m_includeTray && OverTray(event));
        // Every path has to answer, or the pointer stays frozen. ReplayPointer lets the panel
        // receive the turn as if there were no grab, while AsyncPointer consumes it. The flush
        // sends the answer at once instead of leaving it in Xlib's buffer.
        XAllowEvents(m_display, panelsOwn ? ReplayPointer : AsyncPointer, event.time);
        XFlush(m_display);
        if (!panelsOwn && m_target)
            win::PostMessage(m_target, WM_HOTKEY, win::WPARAM(id), 0);
    }

    Display* m_display;
    Window m_root;
    Atom m_clientList = 0;
    Atom m_windowType = 0;
    Atom m_dockType = 0;
    Atom m_trayAtom = 0;
    // The panels that hold our grabs at the moment; empty while suspended.
    std::set<Window> m_watched;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

CTaskbarWheelHook::CTaskbarWheelHook() = default;

// Defined here, where CX11 is a complete type, because deleting it through the smart pointer
// requires that.
CTaskbarWheelHook::~CTaskbarWheelHook() = default;

// Calling it again keeps the connection and the settings, changes the target and looks for panels
// anew. A suspended hook stays suspended.
bool CTaskbarWheelHook::Hook(win::HWND target)
{
    if (!m_x11) {
        Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
        if (!display) {
            m_error = ENODEV;
            return false;
        }
        m_x11 = std::make_unique<CX11>(display);
    }
    m_x11->m_target = target;
    m_x11->Rescan();
    m_error = 0;
    return true;
}

// Destroying the object releases the grabs and closes the connection.
void CTaskbarWheelHook::Unhook()
{
    m_x11.reset();
}

bool CTaskbarWheelHook::IsHooked() const
{
    return m_x11 != nullptr;
}

void CTaskbarWheelHook::Suspend()
{
    if (!m_x11 || m_x11->m_suspended)
        return;
    // The flag keeps a Rescan from grabbing again, and turns already in the queue are replayed to
    // their panel by OnWheel.
    m_x11->m_suspended = true;
    // The panels get their wheel back while suspended.
    m_x11->UngrabAll();
}

// The watched set is empty at this point, so Rescan grabs every dock it finds, including those
// that appeared during the suspension.
void CTaskbarWheelHook::Resume()
{
    if (!m_x11 || !m_x11->m_suspended)
        return;
    m_x11->m_suspended = false;
    m_x11->Rescan();
}

bool CTaskbarWheelHook::IsSuspended() const
{
    return m_x11 && m_x11->m_suspended;
}

// Has no effect before Hook, as there is no object yet to hold the ids; the same goes for the two
// setters below.
void CTaskbarWheelHook::SetHotKeys(int up, int down)
{
    if (m_x11) {
        m_x11->m_ids[0] = up;
        m_x11->m_ids[1] = down;
    }
}

void CTaskbarWheelHook::SetCtrlHotKeys(int up, int down)
{
    if (m_x11) {
        m_x11->m_ctrlIds[0] = up;
        m_x11->m_ctrlIds[1] = down;
    }
}

void CTaskbarWheelHook::SetIncludeTray(bool include)
{
    if (m_x11)
        m_x11->m_includeTray = include;
}

std::vector<unsigned long> CTaskbarWheelHook::GetWatchedWindows() const
{
    return m_x11 ? m_x11->Watched() : std::vector<unsigned long>{};
}

} // namespace hotkeys
