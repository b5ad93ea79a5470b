/*
 * Keeps popups in two places: a fixed registry of open ones, searched by kind, and a map of closed
 * ones parked for reuse. Create refills the open popup of the kind, revives a parked one or builds
 * a new one. Build then sets the window up, loads the content and shows it, and a page that loads
 * later is measured again through OnContentLoaded. Timer ticks and close events all end in
 * ClosePopup, which hides, parks or deletes the popup. Both stores hold QPointers, so a popup
 * destroyed elsewhere leaves a null entry and no dangling pointer.
 */
#include "mainwindow/tray/tray_message_wnd.h"

#include <algorithm>
#include <array>
#include <map>
#include <typeinfo>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

#include "mainwindow/tray/tray_window.h"
#include "uiframework/browser/browser_constants.h"

namespace TRAY_MESSAGE {

namespace {

std::array<QPointer<CTrayMessageWnd>, kMaxPopups>& Popups()
{
    static std::array<QPointer<CTrayMessageWnd>, kMaxPopups> popups;
    return popups;
}

// The closed popups that wait for the next record of their kind.
std::map<int, QPointer<CTrayMessageWnd>>& Spares()
{
    static std::map<int, QPointer<CTrayMessageWnd>> spares;
    return spares;
}

// Takes the popup out of the map, so the caller must show or delete it. The result is also null
// when the parked popup has been destroyed meanwhile.
CTrayMessageWnd* TakeSpare(int kind)
{
    auto& spares = Spares();
    const auto found = spares.find(kind);
    if (found == spares.end())
        return nullptr;
    CTrayMessageWnd* spare = found->second;
    spares.erase(found);
    return spare;
}

std::unique_ptr<CTrayCtrl> MakeControl(int kind)
{
    switch (kind) {
    case 1: return std::make_unique<CTrayHtmlCtrl>();
    case 2: return std::make_unique<CTrayPPHtmlStaticCtrl>();
    default: return nullptr;
    }
}

} // namespace

// The old control of this record is destroyed here, even when `other` brings none; the callers
// then make a new one or put the kept one back. The hover timer and seconds stay because they
// belong to the running window, not to the request.
void CTrayMessage::TakeFrom(CTrayMessage& other)
{
    control = std::move(other.control);
    alpha = other.alpha;
    text = other.text;
    animationStyle = other.animationStyle;
    displayTimeMs = other.displayTimeMs;
    animationTimeMs = other.animationTimeMs;
    keepWhileHovered = other.keepWhileHovered;
    width = other.width;
    height = other.height;
    caption = other.caption;
    kind = other.kind;
    owner = other.owner;
    controlKind = other.controlKind;
    persistent = other.persistent;
    placementKey = other.placementKey;
    focusBack = other.focusBack;
    keepForNext = other.keepForNext;
}

// Refuses null, a popup already entered, and an eleventh one while all ten entries are taken.
bool RegisterTrayPopup(CTrayMessageWnd* popup)
{
    auto& popups = Popups();
    if (!popup || std::find(popups.begin(), popups.end(), popup) != popups.end())
        return false;
    for (auto& entry : popups) {
        if (!entry) {
            entry = popup;
            return true;
        }
    }
    return false;
}

void UnregisterTrayPopup(CTrayMessageWnd* popup)
{
    for (auto& entry : Popups())
        if (entry == popup)
            entry = nullptr;
}

void PurgeTrayPopups()
{
    // Entries of destroyed popups are null already; a popup on its way out (closed, not yet deleted) goes too.
    for (auto& entry : Popups())
        if (entry && entry->IsClosing())
            entry = nullptr;
}

CTrayMessageWnd* FindTrayPopup(int kind)
{
    for (const auto& entry : Popups())
        if (entry && entry->Record().kind == kind)
            return entry;
    return nullptr;
}

int CountTrayPopups()
{
    int count = 0;
    for (const auto& entry : Popups())
        count += entry ? 1 : 0;
    return count;
}

bool HasSparePopup(int kind)
{
    const auto found = Spares().find(kind);
    return found != Spares().end() && found->second;
}

void DestroySparePopups()
{
    // The map is emptied before the popups are deleted, so no destructor runs while the shared map
    // still lists them. The clear() is needed because a moved-from map is not promised to be
    // empty.
    auto spares = std::move(Spares());
    Spares().clear();
    for (auto& [kind, spare] : spares)
        delete spare.data();
}

CTrayMessageWnd::CTrayMessageWnd()
    : QWidget(nullptr)
{
}

CTrayMessageWnd::~CTrayMessageWnd()
{
    DestroyTarget();
    UnregisterTrayPopup(this);
}

CTrayMessageWnd* CTrayMessageWnd::Create(CTrayMessage& record)
{
    // Kind 0 is never looked up, so each such record gets a popup of its own.
    if (record.kind != 0) {
        if (CTrayMessageWnd* open = FindTrayPopup(record.kind)) {
            open->m_record.TakeFrom(record);
            if (!open->m_record.control)
                open->m_record.control = MakeControl(open->m_record.controlKind);
            if (open->m_record.control) {
                open->m_record.control->Create(open->rect(), open);
                open->m_record.control->SetContent(open->m_record.text);
            }
            open->ShowAgain(false);
            return open;
        }
        if (CTrayMessageWnd* spare = record.keepForNext ? TakeSpare(record.kind) : nullptr) {
            // A record that brings a control of another class gets a new popup.
            const CTrayCtrl* kept = spare->m_record.control.get();
            // typeid compares the classes the controls really have, not the base. A record without
            // a control accepts whatever the parked popup holds.
            if (kept && (!record.control || typeid(*record.control) == typeid(*kept))) {
                spare->Revive(record);
                return spare;
            }
            delete spare;
        }
    }
    PurgeTrayPopups();
    auto* popup = new CTrayMessageWnd;
    popup->m_record.TakeFrom(record);
    if (!popup->m_record.control)
        popup->m_record.control = MakeControl(popup->m_record.controlKind);
    if (!popup->m_record.control || !popup->Build()) {
        // Build may have registered the popup before it failed; the destructor takes it out again.
        delete popup;
        return nullptr;
    }
    return popup;
}

void CTrayMessageWnd::Revive(CTrayMessage& record)
{
    // The kept control is set aside first because TakeFrom overwrites the field. Putting it back
    // destroys the control the record brought, if any, and keeps the loaded content window.
    std::unique_ptr<CTrayCtrl> kept = std::move(m_record.control);
    m_record.TakeFrom(record);
    m_record.control = std::move(kept);
    m_record.hoverTimer = 0;
    m_closing = false;
    Build(false);
}

bool CTrayMessageWnd::Build(bool fresh)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    // Shown beside the tray without taking the focus from whatever the person works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A popup that goes by itself (or only hides) has neither caption nor sizing frame.
    if (m_record.displayTimeMs != 0 || m_record.persistent || !m_record.caption)
        flags |= Qt::FramelessWindowHint;
    // Changing the flags hides a window, so they are set only when they differ.
    if (windowFlags() != flags)
        setWindowFlags(flags);
    // A revived popup may still have the opacity of its last record, so alpha 0 must set it back
    // to 1.0; a fresh one is opaque already. An alpha of 128 gives about 0.5.
    if (m_record.alpha != 0 || !fresh)
        setWindowOpacity(m_record.alpha != 0 ? m_record.alpha / 255.0 : 1.0);
    // Must precede the control's Create, which gets rect() as its size.
    resize(m_record.width, m_record.height);
    RegisterTrayPopup(this);

    CTrayCtrl& control = *m_record.control;
    if (fresh && !control.Create(rect(), this))
        return false;
    control.SetContent(m_record.text);
    // A page still loading shows at the record's size and is measured when it reports that it has loaded; the
    // creation never waits for it (a wait would let the next song's message re-enter the pop-up being built).
    QSize size(m_record.width, m_record.height);
    const bool measured = control.MeasureContent(m_record.text, size);
    resize(measured ? size : QSize(m_record.width, m_record.height));
    ShowAgain(false);
    if (m_record.displayTimeMs != 0)
        SetTimer(kSecondTimer, kSecondMs);
    return true;
}

void CTrayMessageWnd::OnContentLoaded()
{
    if (m_closing || !m_record.control)
        return;
    // The measure may be answered after the popup is gone, so the callback holds a QPointer and
    // not `this`. An answer that finds the popup closed is dropped.
    QPointer<CTrayMessageWnd> alive(this);
    m_record.control->MeasureLoaded([alive](const QSize& size) {
        if (!alive || alive->m_closing)
            return;
        alive->resize(size);
        // Placed again at the tray's corner for its new size, without a second animation.
        if (alive->isVisible())
            tray::ShowTrayWindow(alive, 0, 0, true, true);
        // Restored last, so that a saved place wins over the tray's corner.
        if (!alive->m_record.placementKey.isEmpty())
            alive->m_record.placement.Restore(alive->m_record.placementKey, alive);
    });
}

void CTrayMessageWnd::ShowAgain(bool reloadContent)
{
    m_record.seconds = 0;
    if (reloadContent && m_record.control)
        m_record.control->SetContent(m_record.text);
    tray::ShowTrayWindow(this, m_record.animationStyle, m_record.animationTimeMs, true, true);
    if (!m_record.placementKey.isEmpty())
        m_record.placement.Restore(m_record.placementKey, this);
}

void CTrayMessageWnd::ClosePopup()
{
    if (m_closing)
        return;
    m_record.seconds = 0;
    // A persistent popup stays registered and its second timer runs on, so it can still be found
    // by kind; ShowAgain starts the count anew.
    if (m_record.persistent) {
        tray::ShowTrayWindow(this, m_record.animationStyle, m_record.animationTimeMs, false, false);
        return;
    }
    if (!m_record.placementKey.isEmpty())
        m_record.placement.Save(m_record.placementKey, this);
    UnregisterTrayPopup(this);
    // Set before hide(), so that a second close or a late measure from here on does nothing.
    m_closing = true;
    KillTimer(kSecondTimer);
    KillTimer(kHoverTimer);
    m_record.hoverTimer = 0;
    hide();
    // Only one popup per kind is parked; a further one is deleted.
    if (m_record.keepForNext && m_record.kind != 0 && m_record.control && !HasSparePopup(m_record.kind)) {
        Spares()[m_record.kind] = this;
        return;
    }
    // Deleted later, not here, because this often runs inside the popup's own timer or close
    // handler.
    deleteLater();
}

bool CTrayMessageWnd::CursorInside() const
{
    return m_cursorTest ? m_cursorTest() : tray::IsCursorInWindow(this);
}

void CTrayMessageWnd::OnSecond()
{
    ++m_record.seconds;
    // Without a display time the popup stays until it is closed.
    if (m_record.displayTimeMs == 0 || m_record.hoverTimer != 0 || m_record.seconds * 1000 < m_record.displayTimeMs)
        return;
    if (m_record.keepWhileHovered && CursorInside())
        m_record.hoverTimer = SetTimer(kHoverTimer, kHoverMs);
    else
        ClosePopup();
}

void CTrayMessageWnd::OnHoverCheck()
{
    if (CursorInside())
        return;
    // The hover timer must end before ClosePopup, which returns early for a persistent popup
    // without stopping it. A value left in hoverTimer would also keep OnSecond from closing the
    // popup after its next showing.
    KillTimer(kHoverTimer);
    m_record.hoverTimer = 0;
    ClosePopup();
}

win::LRESULT CTrayMessageWnd::WindowProc(const win::Message& msg)
{
    if (msg.message == win::WM_TIMER) {
        if (msg.wParam == kSecondTimer)
            OnSecond();
        else if (msg.wParam == kHoverTimer)
            OnHoverCheck();
    } else if (msg.message == win::WM_CLOSE) {
        // close() leads to closeEvent, so the owner is told, as it is after a double-click.
        close();
    } else if (msg.message == browser::WM_UIHTML_DOCUMENTCOMPLETE) {
        // Answered 0: the main window hears of the page too.
        OnContentLoaded();
    }
    return 0;
}

void CTrayMessageWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The first resize in Build comes before the control's window is sure to exist, hence the
    // checks.
    if (m_record.control && m_record.control->GetWindow())
        m_record.control->GetWindow()->setGeometry(rect());
}

void CTrayMessageWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Handing the activation back raises this event again, but the popup is then inactive, so it
    // ends there. A hidden main window is not activated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_record.focusBack &&
        m_record.focusBack->isVisible())
        m_record.focusBack->activateWindow();
}

void CTrayMessageWnd::mousePressEvent(QMouseEvent* event)
{
    // The whole popup is its caption: pressing anywhere drags it.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void CTrayMessageWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    close();
}

void CTrayMessageWnd::closeEvent(QCloseEvent* event)
{
    // Only this path tells the owner; a popup that closes because its time is over calls
    // ClosePopup directly and posts nothing.
    if (m_record.owner)
        win::PostMessage(m_record.owner, UM_TRAY_POPUP_CLOSED, reinterpret_cast<win::WPARAM>(GetSafeHwnd()), 0);
    // Closed by the user or its opener: gone even when persistent, as the default close follows the hiding.
    m_record.persistent = false;
    ClosePopup();
    event->accept();
}

} // namespace TRAY_MESSAGE
