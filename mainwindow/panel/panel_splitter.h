// One splitter bar of the main panel: a rectangle in the panel's client coordinates that the person drags, and
// the windows whose edges follow it. Pure geometry over the panel's mouse events and setGeometry: the panel
// offers each mouse event to its splitters and stores their offsets (the distance of a bar from its designed
// place) when a drag ends.
//
// A move that would take the bar out of the panel, or leave less room than the minimum beyond it, is refused and
// moves nothing. Windows are attached once (a second attach of the same window is ignored) and never detached;
// a window that has gone is skipped. A move starts from where each window is now, so a window the panel's resize
// anchors moved meanwhile is not put back where the bar last left it. UI thread only.
#pragma once

#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

class CPanelSplitter
{
public:
    // A vertical bar moves left and right, a horizontal one up and down.
    enum EKind { kVertical = 1, kHorizontal = 2 };
    // Which edges of an attached window follow the bar; without kResize the window moves as a whole.
    enum EAttach { kBottom = 0x02, kTop = 0x04, kLeft = 0x08, kRight = 0x10, kResize = 0x20 };

    explicit CPanelSplitter(EKind kind, int minimum = 0);

    // The bar along the right edge (vertical) or the bottom edge (horizontal, as wide as the panel) of `window`
    // (in panel coordinates); it becomes the designed place too.
    void SetBarFromWindow(const QSize& panel, const QRect& window, int thickness);
    void Attach(QWidget* window, int flags);
    bool IsAttached(const QWidget* window) const;
    // False (nothing moves) when refused.
    bool MoveBy(const QSize& panel, int delta);
    // The bar's length follows `window` (the one it was made from, in panel coordinates) or, for a horizontal
    // bar, the panel's width; where it lies across its own direction, and so its offset, stays.
    void FollowWindow(const QSize& panel, const QRect& window);
    // Puts the bar at its designed place plus `offset` (a stored offset after a restart); false when refused.
    bool MoveToOffset(const QSize& panel, int offset);

    // Mouse handling: a press on the bar starts a drag; a move while dragging moves the bar to the pointer
    // (true when the pointer is over the bar or a drag runs); a release ends the drag.
    bool OnMouseDown(const QPoint& point);
    bool OnMouseMove(const QSize& panel, const QPoint& point);
    void OnMouseUp() { m_dragging = false; }

    bool IsDragging() const { return m_dragging; }
    EKind GetKind() const { return m_kind; }
    QRect GetBar() const { return m_bar; }
    QRect GetInitialBar() const { return m_initialBar; }
    // The distance of the bar from its designed place (left for a vertical bar, top for a horizontal one).
    int GetOffset() const;
    Qt::CursorShape GetCursor() const { return m_kind == kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor; }

private:
    struct CAttached
    {
        QPointer<QWidget> window;
        int flags = 0;
        QRect rect;
    };

    EKind m_kind;
    int m_minimum;
    QRect m_bar;
    QRect m_initialBar;
    bool m_dragging = false;
    std::vector<CAttached> m_attached;
};
