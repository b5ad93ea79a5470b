/*
 * Shows and hides one reusable tip window. ShowTipAt stores the anchor, lets SetText measure and
 * place the window, and ShowTip then displays it, starts the timer and tells the owner. The timer,
 * a relayed mouse move, a click, a key and the loss of activation all lead to HideTip. m_shown
 * ties the two owner messages together, so that hiding a tip that is not shown stays silent.
 */
#include "uiframework/controls/notify_tip.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "platform/win/message_target.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_visual_settings.h"

CNotifyTip::CNotifyTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_border(QApplication::palette().color(QPalette::Shadow))
    , m_background(QApplication::palette().color(QPalette::ToolTipBase))
    , m_textColour(QApplication::palette().color(QPalette::ToolTipText))
    , m_font(GetUIVisualSettings().m_normalFont)
{
    m_font.setFamily(QStringLiteral("Verdana"));
    // The window the user is working in keeps the activation and the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &CNotifyTip::HideTip);
}

CNotifyTip::~CNotifyTip() = default;

bool CNotifyTip::CreateTipWindow(int x, int y, QWidget* owner, int option, int)
{
    m_owner = owner;
    setAttribute(Qt::WA_TransparentForMouseEvents, (option & kOptionTransparent) != 0);
    setGeometry(QRect(QPoint(x, y), QSize(0, 0)));
    return true;
}

void CNotifyTip::ShowTipAt(int x, int y, QWidget* owner, const QString& text, int ms)
{
    // Another owner sets the window up anew with option 0, which also takes back a mouse
    // transparency chosen earlier.
    if (owner != m_owner || geometry().isNull())
        CreateTipWindow(x, y, owner);
    // Must come before SetText, which places the window around this point.
    m_anchor = QPoint(x, y);
    SetText(text);
    ShowTip(ms);
}

void CNotifyTip::ShowTip(int ms)
{
    // Also stops a timer left from the last showing, which could otherwise hide the new tip too
    // early, or hide one shown with 0 for no time limit.
    HideTip();
    show();
    raise();
    m_shown = true;
    if (ms != 0)
        m_hideTimer.start(ms);
    TellOwner(kMsgTipShown);
}

void CNotifyTip::HideTip()
{
    m_hideTimer.stop();
    hide();
    // The flag is cleared before the owner is told: the message is sent and not posted, so an
    // owner that calls HideTip from its handler causes no second message.
    const bool wasShown = m_shown;
    m_shown = false;
    if (wasShown)
        TellOwner(kMsgTipHidden);
}

void CNotifyTip::RelayEvent(const QEvent* event)
{
    if (event && event->type() == QEvent::MouseMove)
        HideTip();
}

// Bottom and right are corrected first, top and left last, so a tip larger than the screen still
// shows its beginning. Example: a text of 100 x 14 without icon or extra width gives a tip of 110
// x 24. At (1900, 1070) on a 1920 x 1080 screen it would end at 2009 and 1093, so it moves to
// (1810, 1056).
QRect CNotifyTip::PlaceTip(const QSize& textSize, const QPoint& anchor, const QRect& screen) const
{
    const int sides = kMargin + (m_extraWidth ? kExtraWidth : 0);
    const int iconRoom = m_icon.isNull() ? 0 : kIconRoom;
    QRect tip(anchor, QSize(textSize.width() + 2 * sides + iconRoom, textSize.height() + 2 * kMargin));
    if (tip.bottom() > screen.bottom())
        tip.moveBottom(screen.bottom());
    if (tip.right() > screen.right())
        tip.moveRight(screen.right());
    if (tip.top() < screen.top())
        tip.moveTop(screen.top());
    if (tip.left() < screen.left())
        tip.moveLeft(screen.left());
    return tip;
}

void CNotifyTip::SetText(const QString& text)
{
    m_text = text;
    const QFontMetrics metrics(m_font);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    QScreen* screen = QGuiApplication::screenAt(m_anchor);
    // An anchor outside every screen is judged by the primary one. Without any screen the large
    // area below leaves practically every position as it is.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), QSize(100000, 100000));
    setGeometry(PlaceTip(textSize, m_anchor, area));
    update();
}

void CNotifyTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_border);
    // A one-pixel outline reaches one pixel past the given width and height, so the rectangle is
    // made smaller to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QRect textArea = rect();
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, QRect(2, 2, 16, 16));
        textArea.setLeft(textArea.left() + kIconRoom);
    }
    painter.setFont(m_font);
    painter.setPen(m_textColour);
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void CNotifyTip::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    // Queued, so that the tip is hidden and its owner told only after this event has been dealt
    // with.
    QMetaObject::invokeMethod(this, &CNotifyTip::HideTip, Qt::QueuedConnection);
}

void CNotifyTip::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    QMetaObject::invokeMethod(this, &CNotifyTip::HideTip, Qt::QueuedConnection);
}

bool CNotifyTip::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ApplicationDeactivate)
        QMetaObject::invokeMethod(this, &CNotifyTip::HideTip, Qt::QueuedConnection);
    return handled;
}

void CNotifyTip::TellOwner(win::UINT message)
{
    if (const win::HWND owner = HwndOf(m_owner))
        win::SendMessage(owner, message, 0, 0);
}
