/*
 * Starts an Xvfb server and drives it through an Xlib connection that belongs to the fixture,
 * apart from any connection Qt opens. Start must succeed first: without a connection the helpers
 * do nothing, or return 0 or false. MakeCurrent is a separate step, so a test decides whether its
 * own process uses the server. The helpers that send requests finish with XSync, because Xlib only
 * queues them; on return the server has processed them, and a program on another connection can
 * see the result.
 */
#include "tests/support/private_x_display.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>

// Xlib's macros (None, Bool, Status...) clash with Qt's names: X11 comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kvtest {

// Defined here so that the header needs no Xlib types. The fixture's constructor and destructor
// are in this file for the same reason: unique_ptr needs the complete type to delete it.
struct CPrivateXDisplay::CConnection
{
    Display* display = nullptr;
    ~CConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

CPrivateXDisplay::CPrivateXDisplay() = default;

CPrivateXDisplay::~CPrivateXDisplay()
{
    // Closed before the server ends, since Xlib's default handler exits the whole process when a
    // connection breaks.
    m_connection.reset();
    if (m_current) {
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing, so both states come back as they were.
        if (m_oldDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_oldDisplay);
    }
    if (m_server.state() != QProcess::NotRunning) {
        // Asked to end first, so that the server can remove its lock and socket files; killed only
        // if it is still there after 5 seconds.
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(2000);
    }
}

bool CPrivateXDisplay::Start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return false;
    // The server writes its display number to the descriptor given: standard output here.
    m_server.setProgram(xvfb);
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    // The server compiles its keyboard map before it answers: on a loaded machine that takes many seconds. The wait
    // ends as soon as it writes its number or exits; the bound only has to outlast such a machine.
    constexpr int kStartWaitMs = 60000;
    if (!m_server.waitForStarted(kStartWaitMs))
        return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray number;
    // The number may come in pieces, so they are collected until the newline that ends it. A
    // server that exits early ends the loop too, and without a newline the start counts as failed.
    while (!number.contains('\n') && clock.elapsed() < kStartWaitMs && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return false;
    // Output "99" and a newline becomes the name ":99".
    m_name = u':' + QString::fromLatin1(number.trimmed());
    m_connection = std::make_unique<CConnection>();
    m_connection->display = XOpenDisplay(m_name.toLatin1().constData());
    return m_connection->display != nullptr;
}

void CPrivateXDisplay::MakeCurrent()
{
    // Only the first call saves the old value; a second one would save this server's own name and
    // lose it.
    if (!m_current)
        m_oldDisplay = qgetenv("DISPLAY");
    m_current = true;
    qputenv("DISPLAY", m_name.toLatin1());
}

unsigned long CPrivateXDisplay::MakeWindow(unsigned long parent, int x, int y, int width, int height, bool trayOwner)
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return 0;
    const Window window =
        XCreateSimpleWindow(d, parent ? parent : DefaultRootWindow(d), x, y, width, height, 0, 0, 0x336699);
    if (trayOwner) {
        // The selection name ends in the screen number, so screen 0 gives _NET_SYSTEM_TRAY_S0.
        const QByteArray tray = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d));
        XSetSelectionOwner(d, XInternAtom(d, tray.constData(), False), window, CurrentTime);
    }
    XMapWindow(d, window);
    XSync(d, False);
    return window;
}

// The owned selection is the whole signal, so a window of one pixel that is never mapped is
// enough. The X server drops the ownership when the window is destroyed or the connection closes.
unsigned long CPrivateXDisplay::MakeCompositingManager()
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return 0;
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    XSetSelectionOwner(d, XInternAtom(d, selection.constData(), False), window, CurrentTime);
    XSync(d, False);
    return window;
}

unsigned long CPrivateXDisplay::MakePanel(int x, int y, int width, int height)
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return 0;
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, width, height, 0, 0, 0x223344);
    // Panels stay where they are put: no window manager runs here, and none is asked.
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(d, window, CWOverrideRedirect, &attributes);
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    // For format 32 Xlib reads an array of long, even where long has 64 bits. Atom is an unsigned
    // long, so its address can be passed directly; a 32-bit integer type would be wrong here. The
    // type is set before mapping, so it is already there when the window appears.
    XChangeProperty(d, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    XMapWindow(d, window);
    XSync(d, False);
    return window;
}

void CPrivateXDisplay::DestroyWindow(unsigned long window)
{
    if (m_connection && m_connection->display) {
        XDestroyWindow(m_connection->display, window);
        XSync(m_connection->display, False);
    }
}

void CPrivateXDisplay::Wheel(int x, int y, bool up, bool ctrl, const std::function<void()>& whileHeld)
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return;
    // XTest sends key codes, not keysyms, so the keysym is looked up in the server's own keyboard
    // map.
    const unsigned int control = XKeysymToKeycode(d, 0xffe3); // Control_L
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    if (ctrl)
        XTestFakeKeyEvent(d, control, True, CurrentTime);
    // X11 reports the wheel as buttons, 4 for up and 5 for down, and one turn step is a press with
    // its release.
    const unsigned int button = up ? 4 : 5;
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    if (whileHeld) {
        // Sends the turn to the server before the callback runs; otherwise it could still be
        // waiting in Xlib's queue while the callback looks for its effect.
        XSync(d, False);
        whileHeld();
    }
    if (ctrl)
        XTestFakeKeyEvent(d, control, False, CurrentTime);
    XSync(d, False);
}

void CPrivateXDisplay::PointerTo(int x, int y)
{
    if (Display* d = m_connection ? m_connection->display : nullptr) {
        XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
        XSync(d, False);
    }
}

void CPrivateXDisplay::Button(int button, bool press)
{
    if (Display* d = m_connection ? m_connection->display : nullptr) {
        XTestFakeButtonEvent(d, static_cast<unsigned int>(button), press ? True : False, CurrentTime);
        XSync(d, False);
    }
}

// Modifiers go down in the given order and come up in reverse, as with a hand: for Control and
// Shift, Shift is let go first. The key's press and release both fall between, so the two events
// carry the full modifier state.
void CPrivateXDisplay::Key(unsigned long keysym, std::initializer_list<unsigned long> modifiers)
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return;
    for (const unsigned long modifier : modifiers)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, modifier), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), False, CurrentTime);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, CurrentTime);
    XSync(d, False);
}

namespace {

// At file level because an Xlib error handler gets no user data; HoldKey clears it before each
// try.
bool g_holdRefused = false;

// Takes the place of Xlib's default handler during HoldKey. Only BadAccess counts as a refusal;
// returning lets the process go on.
int OnHoldError(Display*, XErrorEvent* event)
{
    if (event->error_code == BadAccess)
        g_holdRefused = true;
    return 0;
}

} // namespace

// The grab is made on the root window, so it covers the whole screen, and it lasts until the
// fixture's connection closes. Modifiers have to match exactly: a grab for Control does not cover
// Control with Shift.
bool CPrivateXDisplay::HoldKey(unsigned long keysym, unsigned int x11Modifiers)
{
    Display* d = m_connection ? m_connection->display : nullptr;
    if (!d)
        return false;
    // A combination another client holds is refused with BadAccess, which Xlib's own handler would end the process on.
    g_holdRefused = false;
    XErrorHandler previous = XSetErrorHandler(OnHoldError);
    XGrabKey(d, XKeysymToKeycode(d, keysym), x11Modifiers, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync);
    // XGrabKey has no reply, so a refusal arrives later as an error event. The sync brings it in
    // while the handler is still installed; without it the flag would be read too early and the
    // error would reach the previous handler.
    XSync(d, False);
    XSetErrorHandler(previous);
    return !g_holdRefused;
}

void CPrivateXDisplay::Sync()
{
    if (m_connection && m_connection->display)
        XSync(m_connection->display, False);
}

} // namespace kvtest
