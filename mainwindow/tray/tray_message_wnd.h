// The popups beside the tray (track information, cover art, new-song notice): one window class described by a
// CTrayMessage record and filled by one content control. At most one popup of each non-zero kind exists: creating
// another of that kind hands the new record (and its control) to the open one. Ten popups at most are registered
// and found by kind; an eleventh still works but cannot be found.
//
// A popup with a display time counts seconds from its showing and closes itself when the time is over, unless the
// cursor rests on it and the record asks to keep it then: it closes 50 ms checks after the cursor left. A persistent
// popup only hides when it closes, and its opener shows it again; a double-click or an explicit close still ends
// it. Closing by the user tells the owner with 0xA711 (wParam the popup's handle). A popup with a placement key
// keeps its place in that profile section. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "mainwindow/tray/tray_ctrl.h"
#include "platform/win/message_target.h"
#include "uiframework/window_placement.h"

namespace TRAY_MESSAGE {

constexpr int kMaxPopups = 10;
constexpr win::UINT kSecondTimer = 19671;
constexpr win::UINT kHoverTimer = 19672;
constexpr win::UINT kSecondMs = 1000;
constexpr win::UINT kHoverMs = 50;
constexpr win::UINT UM_TRAY_POPUP_CLOSED = 0xA711;

struct CTrayMessage
{
    CTrayMessage() = default;
    CTrayMessage(const CTrayMessage&) = delete;
    CTrayMessage& operator=(const CTrayMessage&) = delete;
    // Every field but the placement, the hover timer and the seconds; the control moves over, so exactly one
    // record owns it.
    void TakeFrom(CTrayMessage& other);

    CWindowPlacement placement;
    win::UINT_PTR hoverTimer = 0;
    int seconds = 0;
    std::unique_ptr<CTrayCtrl> control;
    // 0 opaque; 1..255 the window's constant alpha.
    int alpha = 0;
    QString text;
    int animationStyle = 1;
    int displayTimeMs = 2500;
    int animationTimeMs = 500;
    bool keepWhileHovered = true;
    int width = 200;
    int height = 200;
    // The popup's caption and sizing frame, used only when it stays until closed (no display time, not persistent).
    bool caption = true;
    int kind = 0;
    win::HWND owner = nullptr;
    // The control made when the record has none: 1 HTML, 2 HTML static text.
    int controlKind = 1;
    bool persistent = false;
    QString placementKey;
    // The window that takes the keyboard focus back when a window system gives the popup the focus all the same.
    QPointer<QWidget> focusBack;
    // Closed, the popup (of a non-zero kind) hides and waits for the next record of its kind, which it shows with
    // its content window as it is: a page view made anew for every song costs more than the page.
    bool keepForNext = false;
};

class CTrayMessageWnd : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    // The popup for `record` (its fields taken over), or null when no control can be made.
    static CTrayMessageWnd* Create(CTrayMessage& record);
    ~CTrayMessageWnd() override;

    CTrayMessage& Record() { return m_record; }
    bool IsClosing() const { return m_closing; }
    // Seconds reset; content set again when asked; shown with the animation at the tray's corner, or at its saved
    // place.
    void ShowAgain(bool reloadContent);
    // Hidden with the animation; a persistent popup stays for the next show, one kept for the next record of its
    // kind waits for it hidden (the first of its kind to close), any other one is destroyed.
    void ClosePopup();

    // Called by the timers; public for the tests, which cannot wait for the cursor.
    void OnSecond();
    void OnHoverCheck();
    // Who tells whether the cursor rests on the popup; the real cursor unless set.
    void SetCursorTest(std::function<bool()> test) { m_cursorTest = std::move(test); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CTrayMessageWnd();
    // Sets the window up for its record and shows it: `fresh`, its content window is made first; else the
    // content window kept from its last showing takes the record's text.
    bool Build(bool fresh = true);
    // A hidden popup kept for its kind takes `record` (but for its control, which it keeps) and shows.
    void Revive(CTrayMessage& record);
    // The content's page has loaded: measured without waiting, then the popup takes the size it tells.
    void OnContentLoaded();
    bool CursorInside() const;

    CTrayMessage m_record;
    std::function<bool()> m_cursorTest;
    bool m_closing = false;
};

// The registry of open popups.
bool RegisterTrayPopup(CTrayMessageWnd* popup);
void UnregisterTrayPopup(CTrayMessageWnd* popup);
// Frees the entries of popups that are gone.
void PurgeTrayPopups();
CTrayMessageWnd* FindTrayPopup(int kind);
int CountTrayPopups();
// Whether a closed popup of `kind` waits for the next record of its kind (CTrayMessage::keepForNext): that record
// needs no control of its own.
bool HasSparePopup(int kind);
// Destroys the popups that wait for their next record; their opener calls it when it goes.
void DestroySparePopups();

} // namespace TRAY_MESSAGE
