/*
 * Moves one bar rectangle and shifts the edges of its attached windows by the same distance.
 * SetBarFromWindow has to come first, since offsets are measured from the place it records.
 * Dragging and restoring a stored offset both go through MoveBy, which decides on the whole move
 * before changing anything. QRect's right() and bottom() are the last pixels inside, hence the + 1
 * at the far edges.
 */
#include "mainwindow/panel/panel_splitter.h"

#include <algorithm>

CPanelSplitter::CPanelSplitter(EKind kind, int minimum)
    : m_kind(kind)
    , m_minimum(minimum)
{
}

void CPanelSplitter::SetBarFromWindow(const QSize& panel, const QRect& window, int thickness)
{
    // For a window at (0, 0) of 200 x 250 and thickness 4, a vertical bar covers x 200 to 203 and
    // a horizontal one y 250 to 253, so the neighbour starts at 204 or 254.
    if (m_kind == kHorizontal)
        m_bar = QRect(QPoint(window.left(), window.bottom() + 1), QSize(panel.width(), thickness));
    else
        m_bar = QRect(QPoint(window.right() + 1, window.top()), QSize(thickness, window.height()));
    m_initialBar = m_bar;
}

void CPanelSplitter::Attach(QWidget* window, int flags)
{
    // The flags of the first attach stand; attaching the window again with others does not change
    // them.
    if (!window || IsAttached(window))
        return;
    m_attached.push_back(CAttached{window, flags, window->geometry()});
}

bool CPanelSplitter::IsAttached(const QWidget* window) const
{
    return std::any_of(m_attached.begin(), m_attached.end(),
                       [window](const CAttached& entry) { return entry.window == window; });
}

bool CPanelSplitter::MoveBy(const QSize& panel, int delta)
{
    // Staying put counts as success even if the panel has become too small for the bar's present
    // place.
    if (delta == 0)
        return true;
    const bool vertical = m_kind == kVertical;
    const QRect moved = vertical ? m_bar.translated(delta, 0) : m_bar.translated(0, delta);
    const int start = vertical ? moved.left() : moved.top();
    // One past the bar's last pixel, against the panel's size.
    const int end = vertical ? moved.right() + 1 : moved.bottom() + 1;
    const int size = vertical ? panel.width() : panel.height();
    // At least one pixel must remain beyond the bar. In a panel 800 wide, a bar at 200 to 203 may
    // move by 595 (end 799) but not by 596; with a minimum of 10 the most is 586.
    if (start < 0 || end >= size || (m_minimum > 0 && size - end < m_minimum))
        return false;
    m_bar = moved;
    for (CAttached& entry : m_attached) {
        if (entry.window)
            entry.rect = entry.window->geometry();
        QRect& rect = entry.rect;
        const bool resize = (entry.flags & kResize) != 0;
        // A window with top 254 and height 120 moved by 10 gets top 264 and height 110 with
        // kResize, or keeps height 120 without it. Without kResize give one flag per axis, as kTop
        // and kBottom together would shift it twice.
        if (entry.flags & kTop) {
            rect.setTop(rect.top() + delta);
            if (!resize)
                rect.setBottom(rect.bottom() + delta);
        }
        if (entry.flags & kBottom) {
            rect.setBottom(rect.bottom() + delta);
            if (!resize)
                rect.setTop(rect.top() + delta);
        }
        if (entry.flags & kRight) {
            rect.setRight(rect.right() + delta);
            if (!resize)
                rect.setLeft(rect.left() + delta);
        }
        if (entry.flags & kLeft) {
            rect.setLeft(rect.left() + delta);
            if (!resize)
                rect.setRight(rect.right() + delta);
        }
    }
    // All windows move after the bar was accepted, so none is left behind by a refusal halfway.
    for (const CAttached& entry : m_attached) {
        if (entry.window)
            entry.window->setGeometry(entry.rect);
    }
    return true;
}

void CPanelSplitter::FollowWindow(const QSize& panel, const QRect& window)
{
    if (m_kind == kHorizontal) {
        m_bar.setWidth(panel.width());
        m_initialBar.setWidth(panel.width());
        return;
    }
    // An empty window could leave the bar with no length to grab, so the last length is kept.
    if (window.isEmpty())
        return;
    m_bar.setTop(window.top());
    m_bar.setHeight(window.height());
    m_initialBar.setTop(window.top());
    m_initialBar.setHeight(window.height());
}

bool CPanelSplitter::MoveToOffset(const QSize& panel, int offset)
{
    // The offset is absolute: from 30 to 50 the bar moves by 20, and repeating the call moves
    // nothing.
    return MoveBy(panel, offset - GetOffset());
}

int CPanelSplitter::GetOffset() const
{
    return m_kind == kVertical ? m_bar.left() - m_initialBar.left() : m_bar.top() - m_initialBar.top();
}

bool CPanelSplitter::OnMouseDown(const QPoint& point)
{
    m_dragging = m_bar.contains(point);
    return m_dragging;
}

bool CPanelSplitter::OnMouseMove(const QSize& panel, const QPoint& point)
{
    if (m_dragging) {
        // The bar's far edge follows the pointer, as it did when the drag started on it.
        MoveBy(panel, m_kind == kVertical ? point.x() - (m_bar.right() + 1) : point.y() - (m_bar.bottom() + 1));
        // A refused move does not end the drag: the bar waits and follows again once the pointer
        // is back in range.
        return true;
    }
    return m_bar.contains(point);
}
