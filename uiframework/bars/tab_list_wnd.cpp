/*
 * Shows a keyboard-driven list of tabs over the frame and reports the one chosen. ShowList copies
 * the tab count, picks the first selection and grabs the keyboard; Tab then moves m_selected until
 * a key release or loss of focus ends in Close. The strip is kept as a plain pointer and asked for
 * captions and icons at each paint, so it must stay alive with the same tabs while the list is up.
 */
#include "uiframework/bars/tab_list_wnd.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include "platform/win/message_target.h"

namespace {

const QColor kFrameColour(0xA8, 0xA8, 0xA8);

} // namespace

CTabListWnd::CTabListWnd(QWidget* frame)
    : QWidget(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void CTabListWnd::ShowList(const ITabStrip* tabs)
{
    const int count = tabs ? tabs->GetTabCount() : 0;
    if (count <= 0)
        return;
    m_tabs = tabs;
    m_count = count;
    // With 5 tabs and tab 4 current, 5 is past the end and wraps to 0. A strip with no current tab
    // (-1) also starts at 0.
    m_selected = tabs->GetCurrentTab() + 1;
    if (m_selected >= count)
        m_selected = 0;
    if (m_selected < 0)
        m_selected = count - 1;
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(tabs->GetTabCaption(i)));
    const int height = kRowHeight * count;
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(widest, height);
    // The extra 34 pixels are the 26 to the left of the text and 8 after it.
    setGeometry((area.width() - widest) / 2, (area.height() - height) / 2, widest + kExtraWidth, height);
    m_open = true;
    show();
    raise();
    setFocus(Qt::ActiveWindowFocusReason);
    // The grab brings the release of Ctrl here, which is what commits the choice.
    grabKeyboard();
}

void CTabListWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_tabs)
        return;
    for (int i = 0; i < m_count; ++i) {
        const int top = i * kRowHeight;
        const QRect row(0, top, width(), kRowHeight);
        if (i == m_selected) {
            painter.fillRect(row.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
            painter.setPen(kFrameColour);
            // drawRect reaches one pixel further than its rectangle, so the outline falls on the
            // edge of the fill.
            painter.drawRect(row.adjusted(1, 1, -2, -2));
        }
        painter.setPen(i == m_selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        painter.drawText(QRect(kTextLeft, top + (i == m_selected ? 1 : 0), width() - kTextLeft, kRowHeight),
                         Qt::AlignVCenter | Qt::TextSingleLine, m_tabs->GetTabCaption(i));
        const QIcon icon = m_tabs->GetTabIcon(i);
        if (!icon.isNull())
            icon.paint(&painter, QRect(4, top + 4, 16, 16));
    }
}

void CTabListWnd::keyPressEvent(QKeyEvent* event)
{
    if (!m_open)
        return QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool up = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // With 3 tabs, going up from 0 gives -1 and wraps to 2.
        m_selected += up ? -1 : 1;
        if (m_selected < 0)
            m_selected = m_count - 1;
        if (m_selected >= m_count)
            m_selected = 0;
        repaint();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Close(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTabListWnd::keyReleaseEvent(QKeyEvent* event)
{
    if (m_open && event->key() == Qt::Key_Control) {
        Close(true);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void CTabListWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_open)
        Close(false);
}

void CTabListWnd::Close(bool commit)
{
    // Cleared before hide, which takes the focus away: focusOutEvent would otherwise call Close
    // again.
    m_open = false;
    releaseKeyboard();
    hide();
    if (!commit)
        return;
    if (auto* target = dynamic_cast<win::CMessageTarget*>(parentWidget()); target && target->GetSafeHwnd())
        win::PostMessage(target->GetSafeHwnd(), UM_TAB_SELECTED, win::WPARAM(m_selected), 0);
    emit Committed(m_selected);
}
