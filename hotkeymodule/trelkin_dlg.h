// Trelkin's hidden window, titled "KvTrelkin": it finds KvStreamer's main window ("KvStreamer_Class"), hooks the
// mouse wheel over the desktop's panels for it, and obeys the four orders KvStreamer sends:
// "WM_TRELKIN_SET_HOTKEYS" and "WM_TRELKIN_SET_CTRL_HOTKEYS" (wParam and lParam the two ids), "WM_TRELKIN_ACTIVATE"
// (wParam 0 suspends, else resumes) and "WM_TRELKIN_INCLUDE_TRAY" (wParam the flag). WM_CLOSE ends the program
// with exit code 2. Orders from KvStreamer arrive over the user's own window sockets (mode 0700), so no other user
// can send them.
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "platform/hotkeys/taskbar_wheel_hook.h"
#include "platform/win/message_target.h"

class CTrelkinDlg : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kIdAbout = 57664;
    static constexpr int kExitOk = 1;
    static constexpr int kExitCancel = 2;

    explicit CTrelkinDlg(QWidget* parent = nullptr);
    ~CTrelkinDlg() override;

    // Registers the window, finds the main program and hooks the panels for it.
    void OnInitDialog();
    hotkeys::CTaskbarWheelHook& GetHook() { return m_hook; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    // Finds the main program's window and hooks the panels for it; the error box shows once. False while the main
    // program is not found.
    bool LoadHook();
    void LookAgain();
    void End(int code);
    // The error box: the program's line, then the system's reason.
    void ShowError(const QString& line, int error);

    hotkeys::CTaskbarWheelHook m_hook;
    bool m_libraryLoaded = false;
    bool m_errorShown = false;
    static constexpr int kLooks = 40;
    static constexpr int kExitDelayMs = 200;
    static constexpr int kLookIntervalMs = 250;
    QTimer m_lookTimer;
    int m_looksLeft = 0;
    // The orders as the main program gave them last; a hook loaded later starts from them.
    int m_ids[2] = {0, 0};
    int m_ctrlIds[2] = {0, 0};
    bool m_active = true;
    bool m_includeTrayFlag = true;
    win::UINT m_setHotKeys = 0;
    win::UINT m_setCtrlHotKeys = 0;
    win::UINT m_activate = 0;
    win::UINT m_includeTray = 0;
};
