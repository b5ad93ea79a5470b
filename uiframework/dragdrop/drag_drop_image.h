// The outlines of dragged items following the cursor over one of the program's windows: each item's outline as a
// dashed rectangle, a 10 x 10 square on its hot point when that lies right of and below the window's origin, and in
// modes 1 and 3 a line across the outline as wide as the item. Every figure is drawn as an inversion: drawing the
// same figure twice at one place removes it, so Erase at the place of the last Draw leaves the window as it was.
//
// Desktops that compose windows cannot invert pixels on screen, so the figures are kept by a transparent surface
// laid over the window (CDragImageSurface), which toggles a figure in or out and paints what it holds.
//
// No window of the program creates one: its drags carry Qt's drag picture instead.
#pragma once

#include <list>
#include <memory>

#include <QtCore/QLine>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

// One figure of an outline, in the surface's coordinates.
struct CDragFigure
{
    enum class EKind { Rectangle, Line };
    EKind kind = EKind::Rectangle;
    QRect rect;
    QLine line;
    bool operator==(const CDragFigure& other) const = default;
};

// The drawing place of the outlines: a transparent child over the window it covers.
class CDragImageSurface : public QWidget
{
    Q_OBJECT
public:
    explicit CDragImageSurface(QWidget* covered);

    // Inverts the figure: adds it, or removes it when the same figure is there.
    void Invert(const CDragFigure& figure);
    const std::list<CDragFigure>& GetFigures() const { return m_figures; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::list<CDragFigure> m_figures;
};

// One dragged item, in the drag source's coordinates at the start of the drag.
struct CDragDropItem
{
    QRect itemRect;
    QRect outlineRect;
    QPoint hotPoint;
};

class CDragDropImage
{
public:
    static constexpr int kHotSquareHalf = 5;

    CDragDropImage(int itemCount, int mode);
    virtual ~CDragDropImage();

    // Adds an item at the head of the list.
    void AddItem(const QRect& itemRect, const QRect& outlineRect, const QPoint& hotPoint);
    const std::list<CDragDropItem>& GetItems() const { return m_items; }
    int GetItemCount() const { return m_itemCount; }
    int GetMode() const { return m_mode; }

    // Each item's outline moved by the drop point minus the drag's origin.
    virtual void Draw(CDragImageSurface& surface, const QPoint& drop, const QPoint& origin, const QPoint& cursor);
    // Each item's outline at the last drop point, which removes what Draw drew there.
    virtual void Erase(CDragImageSurface& surface, const QPoint& origin, const QPoint& previousCursor,
                       const QPoint& cursor, const QPoint& lastDrop);
    virtual void DrawOutline(CDragImageSurface& surface, int dx, int dy, const CDragDropItem& item);

private:
    int m_itemCount;
    int m_mode;
    std::list<CDragDropItem> m_items;
};
