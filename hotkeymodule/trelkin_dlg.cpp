#include "hotkeymodule/trelkin_dlg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "platform/win/window_registry.h"

namespace {

constexpr char kWindowTitle[] = "KvTrelkin";
constexpr char kClassName[] = "Trelkin";
constexpr char kMainWindowClass[] = "KvStreamer_Class";

} // namespace

CTrelkinDlg::CTrelkinDlg(QWidget* parent)
    : QWidget(parent)
    , m_setHotKeys(win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_SET_HOTKEYS")))
    , m_setCtrlHotKeys(win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_SET_CTRL_HOTKEYS")))
    , m_activate(win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_ACTIVATE")))
    , m_includeTray(win::RegisterWindowMessage(QStringLiteral("WM_TRELKIN_INCLUDE_TRAY")))
{
    setWindowTitle(QString::fromLatin1(kWindowTitle));
}

CTrelkinDlg::~CTrelkinDlg()
{
    win::UnregisterTopLevelWindow(GetSafeHwnd());
    DestroyTarget();
}

void CTrelkinDlg::OnInitDialog()
{
    win::RegisterTopLevelWindow(GetSafeHwnd(), QString::fromLatin1(kClassName), QString::fromLatin1(kWindowTitle));
    m_lookTimer.setInterval(kLookIntervalMs);
    connect(&m_lookTimer, &QTimer::timeout, this, [this] {
        if (m_libraryLoaded || m_errorShown || --m_looksLeft <= 0)
            m_lookTimer.stop();
        else
            LoadHook();
    });
    if (!LoadHook())
        LookAgain();
}

void CTrelkinDlg::LookAgain()
{
    // A main program busy with its start (or waiting for this one's answer) answers a moment later.
    m_looksLeft = kLooks;
    if (!m_lookTimer.isActive())
        m_lookTimer.start();
}

bool CTrelkinDlg::LoadHook()
{
    // Without the main program there is nothing to send wheel turns to: no hook, no box; the window waits for it.
    const win::HWND main = win::FindWindow(QString::fromLatin1(kMainWindowClass), QString());
    if (!main)
        return false;
    m_hook.Unhook();
    m_libraryLoaded = m_hook.Hook(main);
    if (!m_libraryLoaded) {
        if (!m_errorShown)
            ShowError(QStringLiteral("Missing DLL!"), m_hook.GetError());
        m_errorShown = true;
        return true;
    }
    // The orders that came before the hook.
    m_hook.SetHotKeys(m_ids[0], m_ids[1]);
    m_hook.SetCtrlHotKeys(m_ctrlIds[0], m_ctrlIds[1]);
    m_hook.SetIncludeTray(m_includeTrayFlag);
    if (!m_active)
        m_hook.Suspend();
    return true;
}

void CTrelkinDlg::ShowError(const QString& line, int error)
{
    const QString reason = error == ENODEV ? QStringLiteral("The mouse wheel over the desktop's panels needs an X11 "
                                                            "display, and there is none.")
                                           : QString::fromLocal8Bit(std::strerror(error));
    const QString text = line.isEmpty() ? reason : line + u'\n' + reason;
    std::fprintf(stderr, "Trelkin: %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    // Not modal: the orders of the main program and its WM_CLOSE are obeyed while the box shows.
    auto* box = new QMessageBox(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
}

void CTrelkinDlg::End(int code)
{
    if (m_libraryLoaded)
        m_hook.Unhook();
    m_libraryLoaded = false;
    // The sender waits for the answer to its close: it leaves before the program ends.
    QTimer::singleShot(kExitDelayMs, [code] { QApplication::exit(code); });
}

win::LRESULT CTrelkinDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == win::WM_CLOSE) {
        End(kExitCancel);
        return 0;
    }
    if (msg.message == win::WM_COMMAND) {
        const int id = int(msg.wParam & 0xFFFF);
        if (id == kIdAbout)
            QMessageBox::about(this, QStringLiteral("About"), QStringLiteral("Trelkin Application v1.0"));
        else if (id == kExitOk || id == kExitCancel)
            End(id == kExitOk ? kExitOk : kExitCancel);
        return 0;
    }
    if (msg.message == m_setHotKeys) {
        m_ids[0] = int(msg.wParam);
        m_ids[1] = int(msg.lParam);
    } else if (msg.message == m_setCtrlHotKeys) {
        m_ctrlIds[0] = int(msg.wParam);
        m_ctrlIds[1] = int(msg.lParam);
    } else if (msg.message == m_activate) {
        m_active = msg.wParam != 0;
    } else if (msg.message == m_includeTray) {
        m_includeTrayFlag = msg.wParam != 0;
    } else {
        return 0;
    }
    if (m_libraryLoaded) {
        m_hook.SetHotKeys(m_ids[0], m_ids[1]);
        m_hook.SetCtrlHotKeys(m_ctrlIds[0], m_ctrlIds[1]);
        m_hook.SetIncludeTray(m_includeTrayFlag);
        m_active ? m_hook.Resume() : m_hook.Suspend();
    } else if (!m_errorShown) {
        // The main program was too busy to answer when this one started; its order says it is there now.
        LookAgain();
    }
    return 0;
}
