// The taskbar hot-key module, Trelkin: started from the program's folder, told the wheel's orders of the chosen
// mode, suspended and resumed, closed at exit.
#include <csignal>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "core/system/run_program.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/registered_messages.h"
#include "platform/win/window_registry.h"

namespace {

win::HWND FindHotKeyModule()
{
    return win::FindWindow(QString(), QString::fromLatin1(app::kHotKeyModuleTitle));
}

void SendToModule(win::HWND module, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    win::SendMessageTimeout(module, message, wParam, lParam, app::kHotKeyModuleSendWaitMs);
}

struct CWheelOrders
{
    win::WPARAM first[2];
    win::WPARAM ctrl[2];
};

// The hot-key ids the wheel sends in each mode: next and previous stream, volume up and down, the tray menu.
CWheelOrders OrdersOfMode(unsigned int mode)
{
    switch (mode) {
    case 3: return {{20, 20}, {5, 6}};
    case 2: return {{1, 12}, {5, 6}};
    default: return {{5, 6}, {20, 20}};
    }
}

} // namespace

win::HWND CKvStreamerApp::StartHotKeyModule()
{
    if (m_settings.GetMouseWheelChangesVolume() == 0)
        return nullptr;
    if (const win::HWND module = FindHotKeyModule())
        return module;
    CRunProgramOptions options;
    options.fromProgramFolder = true;
    options.processId = &m_hotKeyModuleProcess;
    RunProgram(QString::fromLatin1(app::kHotKeyModuleProgram), {}, options);
    return nullptr;
}

void CKvStreamerApp::CloseHotKeyModule()
{
    if (const win::HWND module = FindHotKeyModule()) {
        win::SendMessageTimeout(module, win::WM_CLOSE, 0, 0, app::kHotKeyModuleCloseWaitMs);
        return;
    }
    // The module this run started has no window yet (an exit right after the start): it would wait for this
    // program for ever. Ended by its process id, once that is still the module's.
    if (m_hotKeyModuleProcess <= 0)
        return;
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(m_hotKeyModuleProcess)).canonicalFilePath();
    const QString module = QFileInfo(QCoreApplication::applicationDirPath() + u'/' +
                                     QString::fromLatin1(app::kHotKeyModuleProgram))
                               .canonicalFilePath();
    if (!running.isEmpty() && running == module)
        ::kill(pid_t(m_hotKeyModuleProcess), SIGTERM);
    m_hotKeyModuleProcess = 0;
}

void CKvStreamerApp::ConfigureHotKeyModule()
{
    if (const win::HWND module = FindHotKeyModule()) {
        m_hotKeyModuleLooksLeft = 0;
        SendHotKeyModuleOrders(module);
        return;
    }
    // A module started a moment ago is still on its way: it gets this call's orders when it comes.
    if (m_hotKeyModuleLooksLeft > 0)
        return;
    StartHotKeyModule();
    m_hotKeyModuleLooksLeft = app::kHotKeyModuleLooks;
    QTimer::singleShot(app::kHotKeyModuleLookMs, [] {
        if (CKvStreamerApp* app = GetKvStreamerApp())
            app->LookForHotKeyModule();
    });
}

void CKvStreamerApp::LookForHotKeyModule()
{
    if (m_hotKeyModuleLooksLeft <= 0)
        return;
    --m_hotKeyModuleLooksLeft;
    if (const win::HWND module = FindHotKeyModule()) {
        m_hotKeyModuleLooksLeft = 0;
        SendHotKeyModuleOrders(module);
        return;
    }
    // Not there after the last look: it stays unconfigured until the next ConfigureHotKeyModule.
    if (m_hotKeyModuleLooksLeft > 0)
        QTimer::singleShot(app::kHotKeyModuleLookMs, [] {
            if (CKvStreamerApp* app = GetKvStreamerApp())
                app->LookForHotKeyModule();
        });
}

void CKvStreamerApp::SendHotKeyModuleOrders(win::HWND module)
{
    const CRegisteredMessages& messages = GetRegisteredMessages();
    ActivateHotKeyModule(module);
    const CWheelOrders orders = OrdersOfMode(m_settings.GetMouseWheelChangesVolume());
    SendToModule(module, messages.trelkinSetHotKeys, orders.first[0], win::LPARAM(orders.first[1]));
    SendToModule(module, messages.trelkinSetCtrlHotKeys, orders.ctrl[0], win::LPARAM(orders.ctrl[1]));
    // Said both ways: an exclusion given earlier to the same module run would otherwise stay until it restarts.
    SendToModule(module, messages.trelkinIncludeTray, m_settings.GetExcludeSystemTray() ? 0 : 1, 0);
}

void CKvStreamerApp::ActivateHotKeyModule(win::HWND module)
{
    if (!module)
        module = FindHotKeyModule();
    if (module)
        SendToModule(module, GetRegisteredMessages().trelkinActivate, 1, 0);
}

void CKvStreamerApp::DeactivateHotKeyModule(win::HWND module)
{
    if (!module)
        module = FindHotKeyModule();
    if (module)
        SendToModule(module, GetRegisteredMessages().trelkinActivate, 0, 0);
}
