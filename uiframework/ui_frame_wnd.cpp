#include "uiframework/ui_frame_wnd.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include "core/text/text_encoding.h"
#include "platform/win/window_registry.h"
#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/bars/sizable_re_bar.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"
#include "uiframework/window_placement.h"

namespace {

constexpr int kStatusMinHeight = 24;
// A command-line argument is a path or an address; nothing a sender may hand over needs more.
constexpr win::DWORD kMaxCopyDataBytes = 64 * 1024;

} // namespace

CUIFrameWnd::CUIFrameWnd(QWidget* parent)
    : QMainWindow(parent)
{
    m_statusBar = new CUIStatusBar(this);
    m_statusBar->SetMessageHandler([this](const win::Message& msg) { return StatusBarProc(msg); });
    setStatusBar(m_statusBar);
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
    m_statusBar->SetMessageHandler({});
    m_statusBar->DestroyTarget();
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
    const bool hasPictures = !m_smallBitmaps[0].isEmpty() || !m_largeBitmaps[0].isEmpty();
    if ((hasPictures || !m_toolBarButtons.empty() || m_mainToolBar) && !CreateBars())
        return false;
    m_statusBar->RebuildPanes(false);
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

bool CUIFrameWnd::CreateBars()
{
    if (!m_mainToolBar)
        m_mainToolBar = new CToolBarEx(this);
    else
        m_mainToolBar->setParent(this);
    if (m_mainToolBar->objectName().isEmpty())
        m_mainToolBar->setObjectName(QStringLiteral("MainToolbar"));
    m_mainToolBar->setWindowTitle(QString::fromLatin1(ui::kMainToolbarBandName));
    SetControlId(m_mainToolBar, ui::kMainToolbarId);
    m_reBar = new CSizableReBar(this);
    m_reBar->setObjectName(QStringLiteral("ReBar"));
    if (m_menuResourceId != 0) {
        m_menuBar = new CMenuBar;
        // A menu the program does not have leaves an empty bar: the frame still works by its keys and tool bar.
        m_menuBar->LoadMenuResource(m_menuResourceId);
        QToolBar* band = m_menuBar->MakeBand(this);
        SetControlId(m_menuBar, ui::kMenuBarId);
        if (!m_reBar->AddBar(band, ui::kMenuBarId, {}, true, true))
            return false;
    }
    if (!m_reBar->AddBar(m_mainToolBar, ui::kMainToolbarId, QString::fromLatin1(ui::kMainToolbarBandName), false,
                         true))
        return false;
    m_mainToolBar->SetImageSizes(m_smallImageSize, m_largeImageSize);
    m_mainToolBar->SetBitmaps(m_smallBitmaps[0], m_smallBitmaps[1], m_smallBitmaps[2], m_largeBitmaps[0],
                              m_largeBitmaps[1], m_largeBitmaps[2], m_iconOption, m_skinFolder);
    if (!m_toolBarButtons.empty())
        m_mainToolBar->SetButtonIds(m_toolBarButtons);
    m_mainToolBar->SetTextOptions(bars::kTextBelow, true);
    SetUpToolBar(m_mainToolBar);
    return true;
}

QMenu* CUIFrameWnd::createPopupMenu()
{
    if (!m_reBar)
        return QMainWindow::createPopupMenu();
    auto* menu = new QMenu(this);
    m_reBar->BuildContextMenu(menu, nullptr);
    return menu;
}

void CUIFrameWnd::CreateStatusBar()
{
    m_statusBar->setObjectName("StatusBar");
    SetControlId(m_statusBar, ui::kStatusBarId);
    m_statusBar->setMinimumHeight(kStatusMinHeight);
    AddPane(0, true);
}

void CUIFrameWnd::AddPane(int paneId, bool visible)
{
    // Id 0 stands for the first pane, which every frame has.
    if (m_statusBar->FindPane(paneId))
        return;
    m_statusBar->AddPane(paneId, visible);
    // Panes added to a built frame show at once; LoadFrame shows the ones added while it ran.
    if (m_built)
        m_statusBar->RebuildPanes(false);
}

win::LRESULT CUIFrameWnd::StatusBarProc(const win::Message& msg)
{
    switch (msg.message) {
    case ui::SB_SETMINHEIGHT: m_statusBar->setMinimumHeight(int(msg.wParam)); return 0;
    case ui::SB_SETTEXTW: {
        // The low byte is the pane's place among the shown panes.
        const CStatusBarPane* pane = m_statusBar->PaneAtIndex(int(msg.wParam & 0xFF));
        const auto* text = reinterpret_cast<const QString*>(msg.lParam);
        if (!pane)
            return 0;
        return SetPaneText(pane->m_id, text ? *text : QString()) ? 1 : 0;
    }
    default: return 0;
    }
}

QLabel* CUIFrameWnd::GetPane(int paneId) const
{
    return m_statusBar->GetPaneLabel(paneId);
}

bool CUIFrameWnd::IsFirstPane(int paneId) const
{
    return paneId == 0 || m_statusBar->FindPane(paneId) == m_statusBar->FindPane(0);
}

void CUIFrameWnd::SetPaneHandCursor(int paneId, bool on)
{
    m_statusBar->SetPaneHandCursor(paneId, on);
}

bool CUIFrameWnd::SetPaneText(int paneId, const QString& text)
{
    if (!GetPane(paneId))
        return false;
    m_statusBar->UpdatePaneText(paneId, text, false, false);
    return true;
}

void CUIFrameWnd::SetPaneTextFit(int paneId, const QString& text)
{
    m_statusBar->UpdatePaneText(paneId, text, true, true);
}

void CUIFrameWnd::AddPaneIcon(int paneId, int iconId)
{
    const CStatusBarPane* pane = m_statusBar->FindPane(paneId);
    if (!pane)
        return;
    std::vector<int>& icons = m_paneIcons[pane->m_id];
    // The first pane shows one icon at a time, also when the new one has no picture. Showing it again changes
    // nothing.
    if (IsFirstPane(paneId) && icons.size() == 1 && icons.front() == iconId)
        return;
    if (IsFirstPane(paneId)) {
        icons.clear();
        m_statusBar->ClearPaneIcons(paneId);
    }
    if (std::find(icons.begin(), icons.end(), iconId) == icons.end())
        icons.push_back(iconId);
    m_statusBar->AddPaneIcon(paneId, iconId);
}

void CUIFrameWnd::RemovePaneIcon(int paneId, int iconId)
{
    const CStatusBarPane* pane = m_statusBar->FindPane(paneId);
    if (!pane)
        return;
    std::erase(m_paneIcons[pane->m_id], iconId);
    m_statusBar->RemovePaneIcon(paneId, iconId);
}

void CUIFrameWnd::RedrawStatusBar()
{
    m_statusBar->update();
}

void CUIFrameWnd::ClearPaneIcons()
{
    if (const CStatusBarPane* pane = m_statusBar->FindPane(0)) {
        m_paneIcons.erase(pane->m_id);
        m_statusBar->ClearPaneIcons(0);
    }
}

QString CUIFrameWnd::GetPaneText(int paneId) const
{
    return m_statusBar->GetPaneText(paneId);
}

std::vector<int> CUIFrameWnd::GetPaneIcons(int paneId) const
{
    const CStatusBarPane* pane = m_statusBar->FindPane(paneId);
    auto it = pane ? m_paneIcons.find(pane->m_id) : m_paneIcons.end();
    return it == m_paneIcons.end() ? std::vector<int>{} : it->second;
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
    if (m_mainToolBar)
        m_mainToolBar->SaveState(QString::fromLatin1(ui::kToolbarMainState));
    if (m_reBar)
        m_reBar->SaveState(QString::fromLatin1(ui::kRebarState));
}

void CUIFrameWnd::LoadBarState()
{
    if (m_mainToolBar)
        m_mainToolBar->RestoreState(QString::fromLatin1(ui::kToolbarMainState));
    if (m_reBar)
        m_reBar->LoadState(QString::fromLatin1(ui::kRebarState));
}

void CUIFrameWnd::LoadBackgroundBitmap()
{
    if (m_reBar && !m_reBarBackground.isEmpty()) {
        const QPixmap picture = m_skinFolder.isEmpty() ? QPixmap(m_reBarBackground)
                                                       : LoadSkinBitmap(m_skinFolder, m_reBarBackground);
        if (!picture.isNull())
            m_reBar->SetBackground(picture);
    }
    update();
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
    case win::WM_COMMAND: {
        // A pane click carries its mouse message in the high word; handlers read it through GetCommandCode.
        const int previous = m_commandCode;
        m_commandCode = int((msg.wParam >> 16) & 0xFFFF);
        const bool handled = OnCmdMsg(int(msg.wParam & 0xFFFF));
        m_commandCode = previous;
        return handled ? 1 : 0;
    }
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
