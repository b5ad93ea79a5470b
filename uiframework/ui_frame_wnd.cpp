#include "uiframework/ui_frame_wnd.h"

#include <QtCore/QDataStream>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include "core/text/text_encoding.h"
#include "platform/win/window_registry.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/window_placement.h"

namespace {

constexpr int kStatusMinHeight = 24;
constexpr int kIconWidth = 20;
constexpr int kBarStateVersion = 1;
constexpr int kToolbarStateVersion = 1;
// A command-line argument is a path or an address; nothing a sender may hand over needs more.
constexpr win::DWORD kMaxCopyDataBytes = 64 * 1024;

// The frame's status bar is a window of its own that views and shell views send status-bar messages to.
class CFrameStatusBar : public QStatusBar, public win::CMessageTarget
{
public:
    CFrameStatusBar(QWidget* parent, std::function<win::LRESULT(const win::Message&)> handler)
        : QStatusBar(parent)
        , m_handler(std::move(handler))
    {
    }
    ~CFrameStatusBar() override { DestroyTarget(); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override { return m_handler(msg); }

private:
    std::function<win::LRESULT(const win::Message&)> m_handler;
};

} // namespace

CUIFrameWnd::CUIFrameWnd(QWidget* parent)
    : QMainWindow(parent)
{
    setStatusBar(new CFrameStatusBar(this, [this](const win::Message& msg) { return StatusBarProc(msg); }));
    qApp->installEventFilter(this);
}

CUIFrameWnd::~CUIFrameWnd()
{
    qApp->removeEventFilter(this);
    // A frame that goes without being closed (the application ends, its owner deletes it) keeps its bar layout
    // as well.
    SaveBarStateOnce();
    if (m_registered)
        win::UnregisterTopLevelWindow(GetSafeHwnd());
    // The status bar's messages are handled by this frame, which is going now.
    if (auto* bar = dynamic_cast<win::CMessageTarget*>(statusBar()))
        bar->DestroyTarget();
    DestroyTarget();
}

void CUIFrameWnd::SaveBarStateOnce()
{
    // A frame that was never built has no layout to keep and leaves the stored one alone.
    if (m_built && !m_barStateSaved) {
        SaveBarState();
        m_barStateSaved = true;
    }
}

bool CUIFrameWnd::LoadFrame()
{
    // The stored place serves as the creation place only when it is on a screen, so a frame saved on a display
    // that is gone does not open out of reach.
    CWindowPlacement placement;
    if (placement.Load(ui::kMainFrameSection) && CWindowPlacement::IsOnScreen(placement.NormalRect()))
        setGeometry(placement.NormalRect());

    CreateStatusBar();
    if (m_hasMenuBar)
        menuBar()->setObjectName("MenuBar");
    if (!m_toolBarButtons.empty() || m_mainToolBar) {
        if (!m_mainToolBar)
            m_mainToolBar = new QToolBar(QString::fromLatin1(ui::kMainToolbarBandName), this);
        m_mainToolBar->setObjectName("MainToolbar");
        m_mainToolBar->setWindowTitle(QString::fromLatin1(ui::kMainToolbarBandName));
        addToolBar(Qt::TopToolBarArea, m_mainToolBar);
        for (int id : m_toolBarButtons) {
            if (id == 0)
                m_mainToolBar->addSeparator();
            else
                m_mainToolBar->addAction(CommandAction(id));
        }
        m_mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        SetUpToolBar(m_mainToolBar);
    }
    LoadBackgroundBitmap();
    LoadBarState();
    m_built = true;

    if (CUIApp* app = GetUIApp(); app && !app->m_windowClassName.isEmpty()) {
        m_registered = win::RegisterTopLevelWindow(GetSafeHwnd(), app->m_windowClassName, windowTitle());
        connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) {
            if (m_registered)
                win::SetTopLevelWindowTitle(GetSafeHwnd(), title);
        });
    }
    return true;
}

void CUIFrameWnd::ActivateFrame(int showCmd)
{
    ShowFrame(showCmd);
}

void CUIFrameWnd::ShowFrame(int showCmd)
{
    CWindowPlacement placement;
    if (placement.Restore(ui::kMainFrameSection, this))
        return;
    switch (showCmd) {
    case SW_SHOWMAXIMIZED: showMaximized(); break;
    case SW_SHOWMINIMIZED: showMinimized(); break;
    case SW_HIDE: hide(); break;
    default: show(); break;
    }
}

void CUIFrameWnd::DestroyWindow()
{
    SaveBarStateOnce();
    if (m_registered) {
        win::UnregisterTopLevelWindow(GetSafeHwnd());
        m_registered = false;
    }
    hide();
}

void CUIFrameWnd::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setMinimumHeight(kStatusMinHeight);
    AddPane(0, true);
}

void CUIFrameWnd::AddPane(int paneId, bool visible)
{
    if (m_panes.count(paneId))
        return;
    Pane pane;
    pane.label = new QLabel(statusBar());
    pane.label->setTextFormat(Qt::PlainText);
    pane.label->setVisible(visible);
    // Pane 0 is the message pane that takes the free width; the others sit at the right.
    if (paneId == 0)
        statusBar()->addWidget(pane.label, 1);
    else
        statusBar()->addPermanentWidget(pane.label);
    m_panes[paneId] = pane;
    m_paneOrder.push_back(paneId);
}

win::LRESULT CUIFrameWnd::StatusBarProc(const win::Message& msg)
{
    switch (msg.message) {
    case ui::SB_SETMINHEIGHT: statusBar()->setMinimumHeight(int(msg.wParam)); return 0;
    case ui::SB_SETTEXTW: {
        // The low byte is the pane's place on the bar, counted in the order the panes were added.
        const size_t index = msg.wParam & 0xFF;
        const auto* text = reinterpret_cast<const QString*>(msg.lParam);
        if (index >= m_paneOrder.size())
            return 0;
        return SetPaneText(m_paneOrder[index], text ? *text : QString()) ? 1 : 0;
    }
    default: return 0;
    }
}

QLabel* CUIFrameWnd::GetPane(int paneId) const
{
    auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second.label;
}

void CUIFrameWnd::SetPaneHandCursor(int paneId, bool on)
{
    if (QLabel* pane = GetPane(paneId))
        on ? pane->setCursor(Qt::PointingHandCursor) : pane->unsetCursor();
}

bool CUIFrameWnd::SetPaneText(int paneId, const QString& text)
{
    QLabel* pane = GetPane(paneId);
    if (!pane)
        return false;
    pane->setText(text);
    return true;
}

void CUIFrameWnd::SetPaneTextFit(int paneId, const QString& text)
{
    auto it = m_panes.find(paneId);
    if (it == m_panes.end() || it->second.lastFitText == text)
        return;
    Pane& pane = it->second;
    pane.lastFitText = text;
    pane.label->setText(text);
    const int width = pane.label->fontMetrics().horizontalAdvance(text) + kIconWidth * int(pane.icons.size());
    pane.label->setMinimumWidth(width);
    pane.label->repaint();
}

void CUIFrameWnd::AddPaneIcon(int paneId, int iconId)
{
    auto it = m_panes.find(paneId);
    if (it != m_panes.end() &&
        std::find(it->second.icons.begin(), it->second.icons.end(), iconId) == it->second.icons.end())
        it->second.icons.push_back(iconId);
}

void CUIFrameWnd::RemovePaneIcon(int paneId, int iconId)
{
    auto it = m_panes.find(paneId);
    if (it != m_panes.end())
        std::erase(it->second.icons, iconId);
}

void CUIFrameWnd::RedrawStatusBar()
{
    statusBar()->repaint();
}

void CUIFrameWnd::ClearPaneIcons()
{
    auto it = m_panes.find(0);
    if (it != m_panes.end())
        it->second.icons.clear();
}

QString CUIFrameWnd::GetPaneText(int paneId) const
{
    QLabel* pane = GetPane(paneId);
    return pane ? pane->text() : QString();
}

std::vector<int> CUIFrameWnd::GetPaneIcons(int paneId) const
{
    auto it = m_panes.find(paneId);
    return it == m_panes.end() ? std::vector<int>{} : it->second.icons;
}

void CUIFrameWnd::AddCommandTarget(win::HWND window)
{
    m_commandTargets.push_back(window);
}

bool CUIFrameWnd::OnCmdMsg(int commandId)
{
    for (win::HWND target : m_commandTargets) {
        if (win::IsWindow(target) && win::SendMessage(target, win::WM_COMMAND, win::WPARAM(commandId), 0) != 0)
            return true;
    }
    auto it = m_handlers.find(commandId);
    if (it == m_handlers.end())
        return false;
    it->second();
    return true;
}

void CUIFrameWnd::SetCommandHandler(int commandId, std::function<void()> handler)
{
    m_handlers[commandId] = std::move(handler);
}

QAction* CUIFrameWnd::CommandAction(int commandId)
{
    QAction*& action = m_actions[commandId];
    if (!action) {
        action = new QAction(this);
        action->setData(commandId);
        connect(action, &QAction::triggered, this, [this, commandId] { OnCmdMsg(commandId); });
        addAction(action); // shortcuts work while the frame is active
    }
    return action;
}

bool CUIFrameWnd::ReplaceAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId)
{
    auto it = m_actions.find(commandId);
    if (it == m_actions.end() || it->second->shortcut().isEmpty())
        return false;
    it->second->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
    return true;
}

void CUIFrameWnd::AddAccelerator(Qt::KeyboardModifiers modifiers, int key, int commandId)
{
    if (ReplaceAccelerator(modifiers, key, commandId))
        return;
    CommandAction(commandId)->setShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
}

void CUIFrameWnd::SaveBarState()
{
    if (m_mainToolBar) {
        QByteArray state;
        QDataStream s(&state, QIODevice::WriteOnly);
        QList<qint32> ids;
        for (QAction* action : m_mainToolBar->actions())
            ids << (action->isSeparator() ? 0 : action->data().toInt());
        s << quint8(kToolbarStateVersion) << qint32(m_mainToolBar->toolButtonStyle()) << ids;
        CUIProfile::WriteProfileBinary(ui::kMainFrameSection, ui::kToolbarMainState, state);
    }
    CUIProfile::WriteProfileBinary(ui::kMainFrameSection, ui::kRebarState, saveState(kBarStateVersion));
}

void CUIFrameWnd::LoadBarState()
{
    if (m_mainToolBar) {
        const QByteArray state = CUIProfile::GetProfileBinary(ui::kMainFrameSection, ui::kToolbarMainState);
        QDataStream s(state);
        quint8 version = 0;
        qint32 style = 0;
        QList<qint32> ids;
        s >> version >> style >> ids;
        if (s.status() == QDataStream::Ok && version == kToolbarStateVersion) {
            m_mainToolBar->setToolButtonStyle(Qt::ToolButtonStyle(style));
            // Buttons the program no longer has are left out; the stored order holds for the rest.
            m_mainToolBar->clear();
            for (qint32 id : ids) {
                if (id == 0)
                    m_mainToolBar->addSeparator();
                else if (m_actions.count(id))
                    m_mainToolBar->addAction(m_actions[id]);
            }
        }
    }
    const QByteArray bars = CUIProfile::GetProfileBinary(ui::kMainFrameSection, ui::kRebarState);
    if (!bars.isEmpty())
        restoreState(bars, kBarStateVersion);
}

void CUIFrameWnd::OnToolBarSkinChanged(QToolBar* toolbar, const QString&)
{
    if (toolbar == m_mainToolBar)
        LoadBackgroundBitmap();
}

std::optional<QString> CUIFrameWnd::DecodeCopyDataText(const void* data, win::DWORD size)
{
    if (!data || size < 2 || size % 2 != 0 || size > kMaxCopyDataBytes)
        return std::nullopt;
    char16_t last = 0;
    std::memcpy(&last, static_cast<const char*>(data) + size - 2, 2); // the block need not be aligned
    if (last != 0)
        return std::nullopt;
    // The text ends at its first NUL, as the sender's string did.
    return Utf16UpToZero(data, size);
}

win::LRESULT CUIFrameWnd::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case win::WM_COPYDATA: {
        const auto* cds = reinterpret_cast<const win::COPYDATASTRUCT*>(msg.lParam);
        if (cds) {
            if (auto text = DecodeCopyDataText(cds->lpData, cds->cbData))
                OnCopyDataText(*text);
        }
        return 0;
    }
    case win::WM_SYSCOMMAND:
        if (msg.wParam == win::SC_RESTORE) {
            // A frame minimised from the maximised state comes back maximised, as the system restores it.
            if (isMinimized() && (m_restoreMaximized || isMaximized()))
                showMaximized();
            else if (isMinimized())
                showNormal();
            show();
            raise();
            activateWindow();
        }
        return 0;
    case win::WM_CLOSE: close(); return 0;
    case win::WM_COMMAND: return OnCmdMsg(int(msg.wParam & 0xFFFF)) ? 1 : 0;
    case ui::UM_ADD_COMMAND_TARGET: AddCommandTarget(reinterpret_cast<win::HWND>(msg.wParam)); return 1;
    case ui::UM_STATUS_TEXT: {
        const auto* text = reinterpret_cast<const QString*>(msg.wParam);
        if (!text)
            return 0;
        // Into the message pane itself: a temporary message of the bar would hide the pane and every later text
        // set into it.
        SetPaneText(0, *text);
        return 1;
    }
    case ui::UM_GET_STATUS_BAR: return reinterpret_cast<win::LRESULT>(HwndOf(statusBar()));
    case ui::UM_SET_PANE_TEXT_FIT:
    case ui::UM_HTML_LINK_STATUS: {
        const auto* text = reinterpret_cast<const QString*>(msg.lParam);
        SetPaneTextFit(int(msg.wParam), text ? *text : QString());
        return msg.message == ui::UM_SET_PANE_TEXT_FIT ? 1 : 0;
    }
    case ui::UM_TOOLBAR_SKIN_CHANGED: {
        const auto* folder = reinterpret_cast<const QString*>(msg.lParam);
        if (folder) {
            m_skinFolder = *folder;
            OnToolBarSkinChanged(reinterpret_cast<QToolBar*>(msg.wParam), *folder);
        } else {
            SaveBarState();
        }
        return 0;
    }
    case ui::UM_SHELL_NOTIFY:
        if (msg.lParam == 0)
            return 0;
        OnShellNotify(msg.wParam, msg.lParam);
        return 1;
    case ui::UM_SHELL_FOLDER_CHANGED:
    case ui::UM_SHELL_FOLDER_PICKED:
    case ui::UM_SHELL_ADDRESS_TEXT: return 1; // the frame has no address box to pass them on to
    default: return 0;
    }
}

void CUIFrameWnd::closeEvent(QCloseEvent* event)
{
    CWindowPlacement placement;
    placement.Save(ui::kMainFrameSection, this);
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        DestroyWindow();
}

void CUIFrameWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        m_restoreMaximized = isMaximized();
    QMainWindow::changeEvent(event);
}

bool CUIFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Alt+D never reaches the menu bar or a shortcut of this frame's windows.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::AltModifier && widget && widget->window() == this) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
