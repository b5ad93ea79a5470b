// The outlines of a drag over a window: what is drawn at a place, that erasing there leaves the window as it was,
// and which figures an item gets.
#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/dragdrop/drag_drop_image.h"

namespace {

int Count(const CDragImageSurface& surface, CDragFigure::EKind kind)
{
    return int(std::count_if(surface.GetFigures().begin(), surface.GetFigures().end(),
                             [kind](const CDragFigure& f) { return f.kind == kind; }));
}

} // namespace

TEST(DragDropImage, DrawingFollowsTheDropPointAndErasingThereLeavesTheWindowAsItWas)
{
    QWidget window;
    window.resize(300, 200);
    CDragImageSurface surface(&window);
    window.show();
    const QImage before = window.grab().toImage();

    CDragDropImage image(2, 1);
    image.AddItem(QRect(0, 0, 80, 16), QRect(10, 10, 40, 16), QPoint(20, 18));
    image.AddItem(QRect(0, 20, 80, 16), QRect(10, 30, 40, 16), QPoint(20, 38));
    ASSERT_EQ(image.GetItems().size(), 2u);
    EXPECT_EQ(image.GetItems().front().outlineRect, QRect(10, 30, 40, 16)) << "new items come first";

    const QPoint origin(20, 18);
    image.Draw(surface, QPoint(120, 90), origin, QPoint(120, 90));
    // Per item: the outline, the hot-point square and, in mode 1, the line.
    EXPECT_EQ(Count(surface, CDragFigure::EKind::Rectangle), 4);
    EXPECT_EQ(Count(surface, CDragFigure::EKind::Line), 2);
    EXPECT_EQ(surface.GetFigures().front().rect, QRect(110, 102, 40, 16)) << "moved by drop - origin";
    kvtest::RunEventsFor(20);
    window.grab().save(kvtest::PicturePath(QStringLiteral("drag_drop_image.png")));
    EXPECT_NE(window.grab().toImage(), before);

    image.Erase(surface, origin, QPoint(120, 90), QPoint(150, 95), QPoint(120, 90));
    EXPECT_TRUE(surface.GetFigures().empty());
    kvtest::RunEventsFor(20);
    EXPECT_EQ(window.grab().toImage(), before);
}

TEST(DragDropImage, AnItemGetsItsSquareAndLineOnlyWhereTheyBelong)
{
    struct Case
    {
        int mode;
        QRect itemRect;
        QPoint hot; // after the move
        int rectangles;
        int lines;
    };
    const Case cases[] = {
        {0, QRect(0, 0, 80, 16), QPoint(5, 5), 2, 0},  // mode 0: no line
        {2, QRect(0, 0, 80, 16), QPoint(5, 5), 2, 0},  // mode 2: no line
        {3, QRect(0, 0, 80, 16), QPoint(5, 5), 2, 1},  // mode 3: the line
        {1, QRect(0, 0, 0, 16), QPoint(5, 5), 2, 0},   // an item of no width: no line
        {1, QRect(0, 0, 1, 16), QPoint(5, 5), 2, 1},   // one pixel wide: its edges differ, the line is drawn
        {1, QRect(0, 0, 80, 16), QPoint(0, 5), 1, 1},  // hot point on the left edge: no square
        {1, QRect(0, 0, 80, 16), QPoint(5, -3), 1, 1}, // above the window: no square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " hot " << c.hot.x() << "," << c.hot.y());
        QWidget window;
        CDragImageSurface surface(&window);
        CDragDropImage image(1, c.mode);
        image.AddItem(c.itemRect, QRect(0, 0, 40, 16), c.hot);
        image.Draw(surface, QPoint(0, 0), QPoint(0, 0), QPoint(0, 0));
        EXPECT_EQ(Count(surface, CDragFigure::EKind::Rectangle), c.rectangles);
        EXPECT_EQ(Count(surface, CDragFigure::EKind::Line), c.lines);
    }
}
