/*
 * Keeps and paints the outlines that follow a drag. CDragDropImage shifts its items by the
 * distance dragged and passes each figure to CDragImageSurface::Invert, which toggles it in a list
 * that paintEvent draws. Erase works by repeating the calls of Draw, so the items, the mode and
 * the offset must be the same for both.
 */
#include "uiframework/dragdrop/drag_drop_image.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QPainter>

CDragImageSurface::CDragImageSurface(QWidget* covered)
    : QWidget(covered)
{
    // Lets mouse events through to the window beneath, which the surface would otherwise block.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    raise();
}

void CDragImageSurface::Invert(const CDragFigure& figure)
{
    // Figures match by kind, rectangle and line together. Two equal figures within one Draw
    // therefore also cancel each other.
    const auto found = std::find(m_figures.begin(), m_figures.end(), figure);
    if (found != m_figures.end())
        m_figures.erase(found);
    else
        m_figures.push_back(figure);
    update();
}

void CDragImageSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const CDragFigure& figure : m_figures) {
        // A one-pixel pen paints drawRect one pixel beyond the width and height, so both shrink by
        // one to stay inside the figure.
        if (figure.kind == CDragFigure::EKind::Rectangle)
            painter.drawRect(figure.rect.adjusted(0, 0, -1, -1));
        else
            painter.drawLine(figure.line);
    }
}

bool CDragImageSurface::eventFilter(QObject* watched, QEvent* event)
{
    // The surface covers the whole window whatever its size.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base answers false, so the covered window still gets its resize event.
    return QWidget::eventFilter(watched, event);
}

CDragDropImage::CDragDropImage(int itemCount, int mode)
    : m_itemCount(itemCount)
    , m_mode(mode)
{
}

CDragDropImage::~CDragDropImage() = default;

void CDragDropImage::AddItem(const QRect& itemRect, const QRect& outlineRect, const QPoint& hotPoint)
{
    m_items.push_front({itemRect, outlineRect, hotPoint});
}

void CDragDropImage::Draw(CDragImageSurface& surface, const QPoint& drop, const QPoint& origin, const QPoint&)
{
    // A drag from (10, 10) to (30, 15) moves every figure by (20, 5).
    const QPoint offset = drop - origin;
    for (const CDragDropItem& item : m_items)
        DrawOutline(surface, offset.x(), offset.y(), item);
}

void CDragDropImage::Erase(CDragImageSurface& surface, const QPoint& origin, const QPoint&, const QPoint&,
                           const QPoint& lastDrop)
{
    const QPoint offset = lastDrop - origin;
    for (const CDragDropItem& item : m_items)
        DrawOutline(surface, offset.x(), offset.y(), item);
}

void CDragDropImage::DrawOutline(CDragImageSurface& surface, int dx, int dy, const CDragDropItem& item)
{
    const QRect outline = item.outlineRect.translated(dx, dy);
    surface.Invert({CDragFigure::EKind::Rectangle, outline, {}});
    const QPoint hot = item.hotPoint + QPoint(dx, dy);
    // Tested after the move, so whether the square appears depends on the drop point; Erase
    // decides alike at the same offset.
    if (hot.x() > 0 && hot.y() > 0) {
        const QRect square(QPoint(hot.x() - kHotSquareHalf, hot.y() - kHotSquareHalf),
                           QPoint(hot.x() + kHotSquareHalf, hot.y() + kHotSquareHalf));
        surface.Invert({CDragFigure::EKind::Rectangle, square, {}});
    }
    // Modes 1 and 3 join the outline to the item's width with a line across its middle. An item has a width when
    // its edges differ: one pixel wide is wide enough (a rectangle's right() is its last pixel, not its edge).
    if (item.itemRect.width() != 0 && (m_mode == 1 || m_mode == 3)) {
        const int middle = outline.top() + outline.height() / 2;
        // For an outline with left 10 and width 40, and an item 100 wide, right() is 49 and the
        // line runs from x = 50 to 110.
        surface.Invert({CDragFigure::EKind::Line,
                        {},
                        QLine(outline.right() + 1, middle, outline.left() + item.itemRect.width(), middle)});
    }
}
