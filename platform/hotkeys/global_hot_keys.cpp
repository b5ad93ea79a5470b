/*
 * Keeps a process-wide table of hot keys and grabs their combinations through a replaceable
 * backend, by default one that talks to X11. RegisterHotKey checks the table, asks the backend for
 * the grab and records the entry only when that succeeded. A key press travels the other way: the
 * X socket wakes a notifier, ReadEvents matches the event to a grab, and OnPressed finds the owner
 * in the table and posts WM_HOTKEY. The X events are read from Qt's event loop, so presses arrive
 * only while it runs.
 */
#include "platform/hotkeys/global_hot_keys.h"

#include <cerrno>
#include <map>
#include <utility>

#include <QtCore/QSocketNotifier>

#include "platform/win/message_target.h"

// Xlib's macros (None, Bool, Status, KeyPress...) clash with Qt's names: X11 comes last.
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace hotkeys {

namespace {

// One row serves both look-ups, code to keysym and code to label, so a key added to the table gets
// both at once.
struct CKeyName
{
    win::UINT key;
    unsigned long keysym;
    const char* name;
};

// The keys a hot key can name, by virtual-key code. Letters and digits are added in VirtualKeyToKeySym.
// 0x3E is no virtual-key code: it is the settings' default key of "SkipSong", the character code of ">", and is
// taken as that character's key (Shift+period on a US layout, so the default is Ctrl+Shift+period).
constexpr CKeyName kKeys[] = {
    {0x08, XK_BackSpace, "Backspace"}, {0x09, XK_Tab, "Tab"},           {0x0D, XK_Return, "Enter"},
    {0x10, XK_Shift_L, "Shift"},       {0x11, XK_Control_L, "Ctrl"},    {0x12, XK_Alt_L, "Alt"},
    {0x13, XK_Pause, "Pause"},         {0x1B, XK_Escape, "Esc"},        {0x20, XK_space, "Space"},
    {0x21, XK_Prior, "Page Up"},       {0x22, XK_Next, "Page Down"},    {0x23, XK_End, "End"},
    {0x24, XK_Home, "Home"},           {0x25, XK_Left, "Left"},         {0x26, XK_Up, "Up"},
    {0x27, XK_Right, "Right"},         {0x28, XK_Down, "Down"},         {0x2C, XK_Print, "Print"},
    {0x2D, XK_Insert, "Insert"},       {0x2E, XK_Delete, "Delete"},     {0x3E, XK_greater, ">"},
    {0x5B, XK_Super_L, "Windows"},
    {0x6A, XK_KP_Multiply, "Num *"},   {0x6B, XK_KP_Add, "Num +"},      {0x6D, XK_KP_Subtract, "Num -"},
    {0x6E, XK_KP_Decimal, "Num Del"},  {0x6F, XK_KP_Divide, "Num /"},   {0x90, XK_Num_Lock, "Num Lock"},
    {0x91, XK_Scroll_Lock, "Scroll Lock"},
    {0xAD, XF86XK_AudioMute, "Mute"},  {0xAE, XF86XK_AudioLowerVolume, "Volume Down"},
    {0xAF, XF86XK_AudioRaiseVolume, "Volume Up"},                       {0xB0, XF86XK_AudioNext, "Next Track"},
    {0xB1, XF86XK_AudioPrev, "Previous Track"},                         {0xB2, XF86XK_AudioStop, "Stop"},
    {0xB3, XF86XK_AudioPlay, "Play/Pause"},
    {0xBA, XK_semicolon, ";"},         {0xBB, XK_equal, "="},           {0xBC, XK_comma, ","},
    {0xBD, XK_minus, "-"},             {0xBE, XK_period, "."},          {0xBF, XK_slash, "/"},
    {0xC0, XK_grave, "`"},             {0xDB, XK_bracketleft, "["},     {0xDC, XK_backslash, "\\"},
    {0xDD, XK_bracketright, "]"},      {0xDE, XK_apostrophe, "'"},
};

// The bits must be translated one by one because the two systems number them differently:
// Ctrl+Shift is 2|4 = 6 here, while 6 in X would mean Caps Lock and Ctrl. The result is
// ControlMask|ShiftMask, 4|1 = 5.
unsigned int X11Modifiers(win::UINT modifiers)
{
    unsigned int mask = 0;
    if (modifiers & MOD_ALT)
        mask |= Mod1Mask;
    if (modifiers & MOD_CONTROL)
        mask |= ControlMask;
    if (modifiers & MOD_SHIFT)
        mask |= ShiftMask;
    if (modifiers & MOD_WIN)
        mask |= Mod4Mask;
    return mask;
}

// Caps Lock and Num Lock count as modifiers to X: a grab is made for each of their states.
constexpr unsigned int kLockStates[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// An Xlib error handler gets no user pointer, so the result of a grab comes back through this
// flag.
bool g_grabRefused = false;

// BadAccess is the server's answer when another client holds the combination. Having a handler at
// all matters too: Xlib's default one ends the program.
int OnGrabError(Display*, XErrorEvent* event)
{
    if (event->error_code == BadAccess)
        g_grabRefused = true;
    return 0;
}

// Holds its own X connection, opened by the first Grab. m_grabs leads from the key code and X mask
// of an event back to the Windows values the caller passed.
class CX11HotKeyBackend : public CHotKeyBackend
{
public:
    // The notifier watches the connection's socket, so it goes before the connection closes.
    // Closing also makes the server release the remaining grabs.
    ~CX11HotKeyBackend() override
    {
        delete m_notifier;
        if (m_display)
            XCloseDisplay(m_display);
    }

    int Grab(win::UINT modifiers, win::UINT key) override
    {
        if (!Open())
            return ENODEV;
        const KeyCode code = KeyCodeOf(key);
        // Covers both a code without a keysym and a keysym that the current keyboard layout does
        // not have.
        if (code == 0)
            return EINVAL;
        const unsigned int mask = X11Modifiers(modifiers);
        g_grabRefused = false;
        XErrorHandler previous = XSetErrorHandler(OnGrabError);
        for (const unsigned int lock : kLockStates)
            XGrabKey(m_display, code, mask | lock, DefaultRootWindow(m_display), True, GrabModeAsync, GrabModeAsync);
        // Xlib buffers requests and errors come back later; the sync brings in the answers to all
        // four grabs before the flag is read.
        XSync(m_display, False);
        const bool refused = g_grabRefused;
        // A combination is held in all four lock states or in none. If one was refused, the others
        // are given back, and the second sync lets that finish while the handler is still
        // installed.
        if (refused) {
            for (const unsigned int lock : kLockStates)
                XUngrabKey(m_display, code, mask | lock, DefaultRootWindow(m_display));
            XSync(m_display, False);
        }
        XSetErrorHandler(previous);
        if (refused)
            return EBUSY;
        m_grabs[{code, mask}] = {modifiers, key};
        return 0;
    }

    // Without a display nothing was ever grabbed. Otherwise the code and mask are worked out as in
    // Grab, so they name the same four grabs and the same m_grabs entry.
    void Ungrab(win::UINT modifiers, win::UINT key) override
    {
        if (!m_display)
            return;
        const KeyCode code = KeyCodeOf(key);
        const unsigned int mask = X11Modifiers(modifiers);
        for (const unsigned int lock : kLockStates)
            XUngrabKey(m_display, code, mask | lock, DefaultRootWindow(m_display));
        XFlush(m_display);
        m_grabs.erase({code, mask});
    }

private:
    // A failed attempt leaves m_display null, so the next Grab tries again.
    bool Open()
    {
        if (m_display)
            return true;
        // A connection of our own: Qt's may be Wayland or none at all (offscreen), and ours stays headless.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !(m_display = XOpenDisplay(nullptr)))
            return false;
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { ReadEvents(); });
        return true;
    }

    // Needs an open display. 0 stands for no key.
    KeyCode KeyCodeOf(win::UINT key) const
    {
        const unsigned long keysym = VirtualKeyToKeySym(key);
        return keysym ? XKeysymToKeycode(m_display, keysym) : 0;
    }

    void ReadEvents()
    {
        // Drains the whole queue: the notifier reports only new data on the socket, not events
        // Xlib has already read into memory.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != KeyPress)
                continue;
            // Drops the lock and mouse button bits that the event also carries. Ctrl with Num Lock
            // on arrives as 4|16 = 20 and becomes 4, the mask under which Grab stored it.
            const unsigned int mask = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
            auto it = m_grabs.find({KeyCode(event.xkey.keycode), mask});
            if (it != m_grabs.end() && m_pressed)
                m_pressed(it->second.first, it->second.second);
        }
    }

    Display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::map<std::pair<KeyCode, unsigned int>, std::pair<win::UINT, win::UINT>> m_grabs;
};

struct CRegistration
{
    win::UINT modifiers;
    win::UINT key;
};

// The target and id together form the key, so an id holds at most one combination, and different
// windows may use the same id.
struct CRegistry
{
    std::unique_ptr<CHotKeyBackend> backend;
    std::map<std::pair<win::HWND, int>, CRegistration> registrations;
    int lastError = 0;
};

CRegistry& Registry()
{
    static CRegistry registry;
    return registry;
}

// RegisterHotKey lets a combination into the table only once, so the first match is the only one.
// Ctrl+F5 has modifiers 2 and key 0x74, which gives an lParam of 0x00740002.
void OnPressed(win::UINT modifiers, win::UINT key)
{
    for (const auto& [owner, registration] : Registry().registrations) {
        if (registration.modifiers == modifiers && registration.key == key) {
            const win::LPARAM lParam = win::LPARAM(modifiers & 0xFFFF) | (win::LPARAM(key & 0xFFFF) << 16);
            win::PostMessage(owner.first, WM_HOTKEY, win::WPARAM(owner.second), lParam);
            return;
        }
    }
}

// Makes the X11 backend when none is set and connects it to OnPressed; without that handler,
// presses would be read and dropped.
CHotKeyBackend& Backend()
{
    CRegistry& registry = Registry();
    if (!registry.backend) {
        registry.backend = std::make_unique<CX11HotKeyBackend>();
        registry.backend->SetPressedHandler(OnPressed);
    }
    return *registry.backend;
}

} // namespace

// Runs of consecutive codes are computed, the rest come from the table. 0x74 is XK_F1 + 4, which
// is XK_F5; the last code of that run, 0x87, is F24.
unsigned long VirtualKeyToKeySym(win::UINT key)
{
    if (key >= 'A' && key <= 'Z')
        return XK_a + (key - 'A');
    if (key >= '0' && key <= '9')
        return XK_0 + (key - '0');
    if (key >= 0x60 && key <= 0x69)
        return XK_KP_0 + (key - 0x60);
    if (key >= 0x70 && key <= 0x87)
        return XK_F1 + (key - 0x70);
    for (const CKeyName& entry : kKeys)
        if (entry.key == key)
            return entry.keysym;
    return 0;
}

// Letter and digit codes equal their characters. 0x64 gives "Num 4", and 0x74 gives 0x74 - 0x70 +
// 1 = 5, so "F5".
QString GetKeyName(win::UINT key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(char16_t(key)));
    if (key >= 0x60 && key <= 0x69)
        return QStringLiteral("Num %1").arg(key - 0x60);
    if (key >= 0x70 && key <= 0x87)
        return QStringLiteral("F%1").arg(key - 0x70 + 1);
    for (const CKeyName& entry : kKeys)
        if (entry.key == key)
            return QString::fromLatin1(entry.name);
    return QString();
}

// The table is emptied without Ungrab calls; grabs of an X11 backend end when its destructor
// closes the connection. A null backend leaves the slot empty for Backend() to fill.
void SetHotKeyBackend(std::unique_ptr<CHotKeyBackend> backend)
{
    CRegistry& registry = Registry();
    registry.registrations.clear();
    registry.backend = std::move(backend);
    if (registry.backend)
        registry.backend->SetPressedHandler(OnPressed);
}

bool RegisterHotKey(win::HWND target, int id, win::UINT modifiers, win::UINT key)
{
    CRegistry& registry = Registry();
    modifiers &= kModifierMask;
    // Released first, so that registering an id again with the same combination does not collide
    // with itself. When a later step fails, the id is left without a hot key.
    UnregisterHotKey(target, id);
    // X refuses a grab only when another client holds it, so a duplicate within this program has
    // to be found here.
    for (const auto& [owner, registration] : registry.registrations) {
        if (registration.modifiers == modifiers && registration.key == key) {
            registry.lastError = EBUSY;
            return false;
        }
    }
    if (const int error = Backend().Grab(modifiers, key); error != 0) {
        registry.lastError = error;
        return false;
    }
    registry.registrations[{target, id}] = {modifiers, key};
    registry.lastError = 0;
    return true;
}

bool UnregisterHotKey(win::HWND target, int id)
{
    CRegistry& registry = Registry();
    auto it = registry.registrations.find({target, id});
    if (it == registry.registrations.end())
        return false;
    // Ungrab reads its values through the iterator, so the erase comes after it.
    Backend().Ungrab(it->second.modifiers, it->second.key);
    registry.registrations.erase(it);
    return true;
}

void UnregisterAllHotKeys(win::HWND target)
{
    CRegistry& registry = Registry();
    for (auto it = registry.registrations.begin(); it != registry.registrations.end();) {
        if (it->first.first == target) {
            Backend().Ungrab(it->second.modifiers, it->second.key);
            // The erase returns the next entry; the erased iterator must not be advanced.
            it = registry.registrations.erase(it);
        } else {
            ++it;
        }
    }
}

// The value is from the last RegisterHotKey call, 0 after a success. Unregistering leaves it as it
// was.
int GetHotKeyError()
{
    return Registry().lastError;
}

int CountHotKeys(win::HWND target)
{
    int count = 0;
    for (const auto& entry : Registry().registrations)
        count += entry.first.first == target ? 1 : 0;
    return count;
}

} // namespace hotkeys
