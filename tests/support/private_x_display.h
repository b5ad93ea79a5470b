// A private X server (Xvfb) for the tests that need X11 itself: global keys, the wheel over a panel. It picks a
// free display number (-displayfd), listens on no TCP port and ends with the fixture. The helpers below act on
// it through a connection of their own: panel windows as a desktop's panel makes them, and wheel turns and keys
// as a person's hand gives them (XTest).
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QProcess>
#include <QtCore/QString>

namespace kvtest {

class CPrivateXDisplay
{
public:
    CPrivateXDisplay();
    ~CPrivateXDisplay();

    // False when Xvfb is missing or did not start.
    bool Start();
    // ":N"; empty before Start.
    const QString& GetName() const { return m_name; }
    // Sets DISPLAY for this process (and the programs it starts) to the server; the old value comes back at the end.
    void MakeCurrent();

    // A mapped window of type _NET_WM_WINDOW_TYPE_DOCK at the rectangle; its X id, 0 on failure.
    unsigned long MakePanel(int x, int y, int width, int height);
    // A plain window inside `parent` (0: the root), mapped; with `trayOwner` it owns _NET_SYSTEM_TRAY_S0.
    unsigned long MakeWindow(unsigned long parent, int x, int y, int width, int height, bool trayOwner = false);
    // An unmapped window that owns _NET_WM_CM_S0, as a running compositing manager's does; its X id, 0 on failure.
    unsigned long MakeCompositingManager();
    void DestroyWindow(unsigned long window);
    // A wheel turn (up or down) at the screen point, with Ctrl held when asked; `whileHeld` runs after the turn,
    // before a held Ctrl is let go (a hand lets it go later than a grab on another connection may let the turn
    // through).
    void Wheel(int x, int y, bool up, bool ctrl = false, const std::function<void()>& whileHeld = {});
    // The pointer moved to the screen point, and a button (1 left, 3 right) pressed or released there, as a hand
    // does: a drag is a press, moves in steps and a release.
    void PointerTo(int x, int y);
    void Button(int button, bool press);
    // A key press and release of the keysym with the modifier keysyms held.
    void Key(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {});
    // Holds the key combination as another program would, so that nobody else can grab it; false when refused.
    bool HoldKey(unsigned long keysym, unsigned int x11Modifiers);
    void Sync();

private:
    struct CConnection;
    QProcess m_server;
    QString m_name;
    QByteArray m_oldDisplay;
    bool m_current = false;
    std::unique_ptr<CConnection> m_connection;
};

} // namespace kvtest
