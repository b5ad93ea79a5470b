/*
 * A click opens the popup, which calls OnPopupMessage at each step; the picker stores the colour,
 * repaints and then tells its parent. m_popupOpen is set on opening and cleared by a chosen or
 * cancelled report, so it blocks a second popup and keeps the arrow sunken in the meantime. On a
 * cancel the popup reports the colour it started with, and storing that undoes whatever tracking
 * had shown.
 */
#include "uiframework/controls/color_picker.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include "platform/win/message_target.h"
#include "uiframework/controls/color_popup.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kEdge = 2;

// At least 10 pixels (5 * kEdge). A style with scroll bars 17 wide gives 17, and sizeHint then
// asks for a height of 21 and a width of at least 38.
int ArrowSize()
{
    const int thumb = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(5 * kEdge, thumb);
}

} // namespace

CColorPicker::CColorPicker(QWidget* parent)
    : QPushButton(parent)
    , m_backColor(QColorToColorRef(QApplication::palette().color(QPalette::Button)))
    , m_textColor(QColorToColorRef(QApplication::palette().color(QPalette::ButtonText)))
{
    connect(this, &QAbstractButton::clicked, this, &CColorPicker::OpenPopup);
}

CColorPicker::~CColorPicker() = default;

QSize CColorPicker::sizeHint() const
{
    const int arrow = ArrowSize();
    return QSize(std::max(QPushButton::sizeHint().width(), 2 * (kEdge + arrow)), arrow + 2 * kEdge);
}

void CColorPicker::SetColour(COLORREF color)
{
    if (m_edited == kEditText)
        m_textColor = color;
    else
        m_backColor = color;
    repaint();
}

void CColorPicker::SetBackColour(COLORREF color)
{
    m_backColor = color;
    repaint();
}

void CColorPicker::SetTextColour(COLORREF color)
{
    m_textColor = color;
    repaint();
}

void CColorPicker::OpenPopup()
{
    if (m_popupOpen)
        return;
    m_popupOpen = true;
    update();
    m_popup = new CColorPopup(mapToGlobal(rect().bottomLeft()), GetColour(), this, m_defaultText, m_customText);
    SendToParent(ctl::WM_COLORPICK_DROPDOWN, GetColour());
}

void CColorPicker::OnPopupMessage(win::UINT message, COLORREF color)
{
    switch (message) {
    case ctl::WM_COLORPICK_CHANGING:
        // Without tracking the sample keeps its colour, but the parent still hears of the change.
        if (m_trackSelection)
            SetColour(color);
        SendToParent(message, color);
        break;
    case ctl::WM_COLORPICK_CHOSEN:
    case ctl::WM_COLORPICK_CANCELLED:
        // The state and the colour are settled before either message goes out, so a parent that
        // queries the picker from its handler finds the popup closed and the final colour in
        // place.
        m_popupOpen = false;
        m_popup = nullptr; // it closes and deletes itself
        SetColour(color);
        SendToParent(ctl::WM_COLORPICK_CLOSEUP, color);
        SendToParent(message, color);
        break;
    default: break;
    }
}

void CColorPicker::SendToParent(win::UINT message, COLORREF color)
{
    const win::HWND parent = HwndOf(parentWidget());
    if (!parent)
        return;
    // A control without the id property sends 0 as its id.
    win::SendMessage(parent, message, win::WPARAM(color), win::LPARAM(property(kControlIdProperty).toInt()));
}

void CColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = isDown() || m_popupOpen;
    const int arrow = ArrowSize();
    QRect item = rect();
    // In a button 100 wide with an arrow of 17, the arrow covers x 81 to 97 and leaves two pixels
    // of edge. The sample is later cut to x 2 to 80, so the two meet without overlapping.
    const QRect arrowRect(item.right() - arrow - kEdge + 1, item.top() + kEdge, arrow, item.height() - 2 * kEdge);

    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    arrowOption.rect = arrowRect;
    if (pressed)
        arrowOption.state |= QStyle::State_Sunken;
    painter.fillRect(arrowRect, palette().color(QPalette::Button));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &painter, this);

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = item;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    item.adjust(kEdge, kEdge, -kEdge, -kEdge);
    item.setRight(item.right() - arrow);

    const bool automatic = m_backColor == kAutomaticColor;
    const QColor fill = (!isEnabled() || automatic) ? palette().color(QPalette::Button) : ColorRefToQColor(m_backColor);
    painter.fillRect(item, fill);
    if (!text().isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        if (!isEnabled()) {
            // Disabled text is drawn twice, a light copy one pixel down and to the right and the
            // dark one over it, which gives the engraved look.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(item.translated(1, 1), flags, text());
            painter.setPen(palette().color(QPalette::Dark));
        } else {
            painter.setPen(m_textColor == kAutomaticColor ? QColor(Qt::black) : ColorRefToQColor(m_textColor));
        }
        painter.drawText(item, flags, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
