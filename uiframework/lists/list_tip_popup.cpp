/*
 * Sizes, places and paints a small tip window. Setting the text measures it and resizes the window
 * by the margins; placing it then uses that size to keep it on the screen, so the text has to be
 * set before the tip is shown. Measuring and painting branch alike on the HTML flag, and the
 * drawer exists only when it is set.
 */
#include "uiframework/lists/list_tip_popup.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include "uiframework/lists/list_html_drawer.h"

CListTipPopup::CListTipPopup(bool html, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_html(html)
    , m_drawer(html ? CreateListHtmlDrawer() : nullptr)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CListTipPopup::~CListTipPopup() = default;

void CListTipPopup::SetTipText(const QString& text)
{
    m_text = text;
    resize(TextSize() + QSize(2 * kMargin, 2 * kMargin));
    update();
}

QSize CListTipPopup::TextSize()
{
    if (m_html)
        return m_drawer->Measure(m_text, font(), kMaxTextWidth).boundedTo(QSize(kMaxTextWidth, 4096));
    return fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 4096), Qt::TextWordWrap, m_text).size();
}

void CListTipPopup::ShowAt(const QPoint& globalPos)
{
    QPoint at = globalPos + QPoint(12, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a width of 200, x = 1900 becomes 1719. The outer max
        // wins for a tip wider than the screen, keeping its left edge visible.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - height())));
    }
    move(at);
    show();
}

void CListTipPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, hence the
    // -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect text = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_html)
        m_drawer->Draw(painter, m_text, text, font(), palette().color(QPalette::ToolTipText), {});
    else
        painter.drawText(text, Qt::TextWordWrap, m_text);
}
