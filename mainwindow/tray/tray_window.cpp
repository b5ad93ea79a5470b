/*
 * Turns an animation setting and a panel edge into a flag word, works out where a popup belongs,
 * and plays the outcome on the window. ShowTrayWindow ties this together: GetTaskbarEdge supplies
 * the edge and work area, TrayWindowRect the place of a window being shown, and one of the two
 * flag tables the kind of animation, run on either opacity or geometry. Flags of 0, a time of 0 or
 * less, or a desktop without a screen end in a plain show or hide. No state is kept here: a
 * running animation is found again as a child of its window.
 */
#include "mainwindow/tray/tray_window.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include "mainwindow/tray/window_opacity.h"

namespace tray {

namespace {

win::DWORD Slide(int effect)
{
    return (effect & kEffectRoll) ? 0 : AW_SLIDE;
}

} // namespace

// The roll bit is masked out before the switch, so 0x11 takes the branch of 1 and differs only in
// lacking AW_SLIDE: at the bottom edge effect 1 gives 0x40008 and 0x11 gives 0x8. An effect other
// than 1, 2, 4 or 8 gives 0, which ShowTrayWindow takes as no animation.
win::DWORD TrayShowAnimation(int effect, int edge)
{
    const win::DWORD s = Slide(effect);
    switch (effect & ~kEffectRoll) {
    case 1:
        switch (edge) {
        case kEdgeBottom: return s | AW_VER_NEGATIVE;
        case kEdgeTop: return s | AW_VER_POSITIVE;
        case kEdgeLeft: return s | AW_HOR_POSITIVE;
        case kEdgeRight: return s | AW_HOR_NEGATIVE;
        default: return s;
        }
    case 2: return AW_BLEND | AW_CENTER;
    case 4: return AW_CENTER;
    case 8:
        switch (edge) {
        case kEdgeBottom:
        case kEdgeRight: return s | AW_HOR_NEGATIVE | AW_VER_NEGATIVE;
        case kEdgeTop: return s | AW_HOR_NEGATIVE | AW_VER_POSITIVE;
        case kEdgeLeft: return s | AW_HOR_POSITIVE | AW_VER_NEGATIVE;
        default: return s;
        }
    default: return 0;
    }
}

// Each direction flag is the opposite of the one TrayShowAnimation gives for the same effect and
// edge, with AW_HIDE added; a change to one table needs its mirror in the other.
win::DWORD TrayHideAnimation(int effect, int edge)
{
    const win::DWORD s = Slide(effect);
    switch (effect & ~kEffectRoll) {
    case 1:
        switch (edge) {
        case kEdgeBottom: return s | AW_HIDE | AW_VER_POSITIVE;
        case kEdgeTop: return s | AW_HIDE | AW_VER_NEGATIVE;
        case kEdgeLeft: return s | AW_HIDE | AW_HOR_NEGATIVE;
        case kEdgeRight: return s | AW_HIDE | AW_HOR_POSITIVE;
        default: return s | AW_HIDE;
        }
    case 2: return AW_BLEND | AW_HIDE | AW_CENTER;
    case 4: return AW_HIDE | AW_CENTER;
    case 8:
        switch (edge) {
        case kEdgeBottom:
        case kEdgeRight: return s | AW_HIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE;
        case kEdgeTop: return s | AW_HIDE | AW_HOR_POSITIVE | AW_VER_NEGATIVE;
        case kEdgeLeft: return s | AW_HIDE | AW_HOR_NEGATIVE | AW_VER_POSITIVE;
        default: return s | AW_HIDE;
        }
    default: return 0;
    }
}

bool GetMonitorWorkArea(const QRect& rect, QRect& workArea)
{
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        return false;
    // Written only on success, so on false the caller's rectangle keeps its old value.
    workArea = screen->availableGeometry();
    return true;
}

bool GetTaskbarEdge(int& edge, QRect& workArea)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect whole = screen->geometry();
    workArea = screen->availableGeometry();
    // QRect's bottom and right are the last row and column inside it. A screen 1080 high with a
    // panel of 40 below gives 1039 < 1079, hence the bottom edge.
    if (workArea.bottom() < whole.bottom())
        edge = kEdgeBottom;
    else if (workArea.top() > whole.top())
        edge = kEdgeTop;
    else if (workArea.left() > whole.left())
        edge = kEdgeLeft;
    else if (workArea.right() < whole.right())
        edge = kEdgeRight;
    else
        edge = kEdgeBottom;
    return true;
}

QRect TrayWindowRect(int edge, const QRect& workArea, QSize size, bool clip)
{
    // Cut before the position is worked out; otherwise bottom - h would put the top of a too high
    // window above the work area.
    if (clip && size.height() > workArea.height())
        size.setHeight(workArea.height());
    const int w = size.width();
    const int h = size.height();
    // Taken from x + width because QRect::right() is one less. A 300x200 window in a work area of
    // 1920x1040 at (0, 0) lands at (1620, 840) and touches both sides.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    switch (edge) {
    case kEdgeBottom:
    case kEdgeRight: return QRect(right - w, bottom - h, w, h);
    case kEdgeTop: return QRect(right - w, workArea.y(), w, h);
    case kEdgeLeft: return QRect(workArea.x(), bottom - h, w, h);
    default: return QRect(0, 0, w, h);
    }
}

bool ShowTrayWindow(QWidget* window, int effect, int timeMs, bool show, bool clip)
{
    if (!window)
        return false;
    int edge = kEdgeNone;
    QRect workArea;
    if (!GetTaskbarEdge(edge, workArea)) {
        window->setVisible(show);
        return true;
    }
    // A window shown again while it still slides or fades: the running animation gives way to the new one.
    for (QPropertyAnimation* running : window->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        if (running->targetObject() == window) {
            // Stopped before its end, an animation does not emit finished, so an interrupted hide
            // no longer hides the window that is being shown again.
            running->stop();
            running->deleteLater();
        }
    QRect target = window->geometry();
    if (show) {
        target = TrayWindowRect(edge, workArea, window->size(), clip);
        window->setGeometry(target);
    }
    win::DWORD flags = show ? TrayShowAnimation(effect, edge) : TrayHideAnimation(effect, edge);
    // A fade nobody can see (no compositing manager draws the window's opacity) is skipped: its steps, sixty a
    // second, would only wake the program.
    if ((flags & AW_BLEND) && !WindowOpacityShows())
        flags = 0;
    if (flags == 0 || timeMs <= 0) {
        window->setVisible(show);
        return true;
    }
    QPropertyAnimation* animation = nullptr;
    // Tested before AW_CENTER because effect 2 sets both flags; the other order would turn a blend
    // into growing.
    if (flags & AW_BLEND) {
        animation = new QPropertyAnimation(window, "windowOpacity", window);
        animation->setStartValue(show ? 0.0 : window->windowOpacity());
        animation->setEndValue(show ? 1.0 : 0.0);
    } else {
        // Slides and rolls start (or end) as a strip at the side the flags name; growing starts at the centre.
        QRect collapsed = target;
        if (flags & AW_CENTER)
            collapsed = QRect(target.center(), QSize(1, 1));
        else if (flags & (AW_VER_NEGATIVE | AW_VER_POSITIVE))
            collapsed.setTop(collapsed.bottom());
        else if (flags & (AW_HOR_NEGATIVE | AW_HOR_POSITIVE))
            collapsed.setLeft(collapsed.right());
        animation = new QPropertyAnimation(window, "geometry", window);
        animation->setStartValue(show ? collapsed : target);
        animation->setEndValue(show ? target : collapsed);
    }
    animation->setDuration(timeMs);
    if (show) {
        window->show();
    } else {
        // The window is hidden first, so that putting back its size and opacity is not seen. The
        // next show needs both: it takes its size from the window, and a slide never touches the
        // opacity.
        QObject::connect(animation, &QPropertyAnimation::finished, window, [window, target] {
            window->hide();
            window->setGeometry(target);
            window->setWindowOpacity(1.0);
        });
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

bool IsCursorInWindow(const QWidget* window)
{
    return window && window->frameGeometry().contains(QCursor::pos());
}

} // namespace tray
