/*
 * Checks what a list control puts on screen by rendering it, or one of its cell renderers, into an
 * image and sampling pixels at rectangles the list reports. Other tests send real mouse clicks to
 * the list's viewport, or listen to its paint events, to learn which parts are drawn again after a
 * change. Row numbers given to the list count group rows as well as data rows. A shown list needs
 * the event loop to run before its picture or geometry is used, and notices to a parent are
 * likewise waited for.
 */
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/button_column_ctrl.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace lists;

namespace {

// Ranges instead of one exact colour, because the smoothed edges of text are mixed with the
// background. The text colour 220, 0, 0 passes, while a background such as 250, 245, 220 fails on
// green and blue.
bool IsReddish(const QColor& c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

// Scans row by row and stops at the first match. QRect's right() and bottom() are the last pixels
// inside, hence the inclusive loops; an empty rectangle gives false. The rectangle must lie within
// the image, since pixelColor returns an invalid colour outside it.
bool AnyPixel(const QImage& image, const QRect& rect, const std::function<bool(const QColor&)>& test)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

} // namespace

// A grouped, coloured report view, kept as a picture under the build folder: group rows with their gradient line,
// alternating backgrounds that restart under each group, a red cell text and a bold item.
TEST(ListPaint, GroupedColouredReportView)
{
    CUIODListCtrl list(false);
    kvtest::SetUpList(list, {{"Station", 180}, {"Genre", 120}, {"Bitrate", 80, kColumnInteger}}, {520, 300});
    list.SetColumnFormat(2, LVCFMT_RIGHT);
    kvtest::FillRows(list,
                     {{"Radio One", "Jazz", "128"},
                      {"Blue Note", "Jazz", "192"},
                      {"Smooth", "Jazz", "64"},
                      {"Rock Antenne", "Rock", "320"},
                      {"Classic Rock", "Rock", "128"}});
    // From here on indices include the group rows: 0 is the Jazz group, 1 to 3 its stations, 4 the
    // Rock group, 5 and 6 its stations.
    list.GroupByColumn(1);
    const COLORREF a = MakeColorRef(250, 245, 220);
    const COLORREF b = MakeColorRef(225, 240, 255);
    list.SetAlternateRowColors(a, b, false);
    list.SetCellTextColor(2, 1, MakeColorRef(220, 0, 0));
    list.SetItemBold(5, true);
    list.show();
    kvtest::RunEventsFor(50);

    const QImage picture = list.grab().toImage();
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(picture.save(kvtest::PicturePath("lists_grouped_report.png")));
    ASSERT_TRUE(list.IsGroupRow(0));
    ASSERT_TRUE(list.IsGroupRow(4));
    // The rectangles are in the list's own coordinates and are used directly as pixels of its
    // grabbed picture, which fits a device pixel ratio of 1.
    const QRect group = list.GetItemRect(0);
    const QColor line = picture.pixelColor(group.left() + 2, group.bottom() - 1);
    EXPECT_GT(line.blue(), 200);
    EXPECT_LT(line.red(), 60);
    const QRect second = list.GetSubItemRect(2, 1); // the second row under the first group
    // Sampled two pixels in from the top right corner, away from the left-aligned text, so that
    // only the background is read.
    EXPECT_EQ(picture.pixelColor(second.right() - 2, second.top() + 2), ColorRefToQColor(b));
    const QRect underRock = list.GetSubItemRect(5, 1);
    // Jazz has three rows, coloured a, b, a. An alternation running on across the groups would
    // give b here, so a shows that it starts anew.
    EXPECT_EQ(picture.pixelColor(underRock.right() - 2, underRock.top() + 2), ColorRefToQColor(a));
    EXPECT_TRUE(AnyPixel(picture, second, IsReddish));
    // Row 1 holds the same word, Jazz, without a colour of its own, so the red belongs to the one
    // cell and not to its column.
    EXPECT_FALSE(AnyPixel(picture, list.GetSubItemRect(1, 1), IsReddish));
}

TEST(ListRenderers, CheckBoxCellsDrawTheBoxAndTheTextEighteenPixelsIn)
{
    // Draw gets a null list here, so the check box renderer has to paint from its arguments and
    // its own tick state alone.
    auto render = [](bool ticked, const QString& text) {
        QImage image(120, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CButtonColumnCtrl button;
        button.SetCheck(ticked);
        EXPECT_TRUE(button.Draw(nullptr, 0, 0, painter, image.rect(), text, Qt::white, Qt::black, false));
        return image;
    };
    auto dark = [](const QColor& c) { return c.lightness() < 100; };
    const QImage empty = render(false, {});
    // The area covers x from 15 to 119, so without text the box has to stay within the first 15
    // pixels.
    EXPECT_FALSE(AnyPixel(empty, QRect(15, 0, 105, 16), dark));
    const QImage withText = render(false, "Record");
    // These are x 15 to 17, the gap between box and text; the text may start at 18.
    EXPECT_FALSE(AnyPixel(withText, QRect(15, 0, 3, 16), dark));
    EXPECT_TRUE(AnyPixel(withText, QRect(18, 0, 102, 16), dark));
    // The pixel at 10, 4 is black only when ticked, which tells the tick from the frame of the
    // box.
    EXPECT_EQ(render(true, {}).pixelColor(10, 4), QColor(Qt::black));
    EXPECT_NE(empty.pixelColor(10, 4), QColor(Qt::black));
}

TEST(ListRenderers, IconCellsPaintTheirImageOrLeaveTheCellToTheList)
{
    CUIODListCtrl withoutImages(false);
    CIconColumnCtrl icon;
    QImage image(40, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // With no image set, Draw returns false and the list is left to draw the cell; once an index
    // is set it returns true, even if the list has no image to paint.
    EXPECT_FALSE(icon.Draw(&withoutImages, 0, 0, painter, image.rect(), {}, Qt::white, Qt::black, false));
    icon.SetImage(0);
    EXPECT_TRUE(icon.Draw(&withoutImages, 0, 0, painter, image.rect(), {}, Qt::white, Qt::black, false));
    EXPECT_EQ(image.pixelColor(20, 8), QColor(Qt::white)); // no image list: nothing painted

    CUIODListCtrl list(false);
    QPixmap green(16, 16);
    green.fill(Qt::green);
    // The index has to be 0, as that is the one the renderer was given above.
    ASSERT_EQ(list.AddIcon(QIcon(green)), 0);
    icon.Draw(&list, 0, 0, painter, image.rect(), {}, Qt::white, Qt::black, false);
    EXPECT_EQ(image.pixelColor(20, 8), QColor(Qt::green)); // centred: 12 .. 27
    EXPECT_EQ(image.pixelColor(5, 8), ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
    icon.Draw(&list, 0, 0, painter, image.rect(), {}, Qt::white, Qt::black, true);
    EXPECT_NE(image.pixelColor(20, 8), QColor(Qt::green)); // blended with the highlight
    EXPECT_EQ(image.pixelColor(5, 8), ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
}

TEST(ListRenderers, ClickingACheckBoxCellTurnsItOverAndTellsTheParentEachTime)
{
    std::vector<std::pair<win::WPARAM, win::LPARAM>> notices;
    kvtest::CTargetWidget parent([&](const win::Message& m) -> win::LRESULT {
        if (m.message == UM_LIST_CHECK_CHANGED)
            notices.emplace_back(m.wParam, m.lParam);
        return 0;
    });
    parent.resize(400, 200);
    auto* list = new CUIODListCtrl(false, &parent);
    kvtest::SetUpList(*list, {{"Name", 150}, {"Record", 80}}, {400, 200});
    kvtest::FillRows(*list, {{"One"}, {"Two"}});
    list->AddCheckBoxCell(1, 1, false);
    EXPECT_EQ(list->GetColumnType(1), kColumnCheckBox);
    parent.show();
    kvtest::RunEventsFor(20);

    const QRect cell = list->GetSubItemRect(1, 1);
    QWidget* viewport = list->GetTreeView()->viewport();
    // GetSubItemRect answers in the list's coordinates, but the click goes to the viewport, so the
    // point is mapped first.
    const QPoint at = viewport->mapFrom(list, cell.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_TRUE(list->GetCellCheck(1, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_FALSE(list->GetCellCheck(1, 1));
    kvtest::RunEventsUntil([&] { return notices.size() >= 2; });
    // Both notices carry the same pair, whether the box was ticked or cleared, so a receiver has
    // to ask the list for the new state.
    EXPECT_EQ(notices, (std::vector<std::pair<win::WPARAM, win::LPARAM>>{{1, 1}, {1, 1}}));

    // Outside the details views no check box is attached.
    list->SetViewType(kViewIcon);
    list->AddCheckBoxCell(0, 0, true);
    EXPECT_EQ(list->GetColumnType(0), kColumnText);
    EXPECT_FALSE(list->GetCellCheck(0, 0));
}

namespace {

// Collects what the list's viewport draws.
class CPaintedArea : public QObject
{
public:
    explicit CPaintedArea(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion area;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            area += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the viewport still paints while its regions are
        // added up.
        return false;
    }
};

} // namespace

// A cell's new text (the song list's seconds, every second) draws its column again, not the whole view; where a
// row's text runs across the columns (the multi-line view) the whole view is drawn again.
TEST(ListPaint, ACellsNewTextDrawsItsColumnAgainOnly)
{
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line view" : "details view");
        CUIODListCtrl list(false);
        kvtest::SetUpList(list, {{"Song", 180}, {"Time", 80}, {"State", 100}}, {420, 200});
        kvtest::FillRows(list, {{"One", "0:01", "Playing"}, {"Two", "", "Played"}});
        if (multiLine)
            list.SetViewType(kViewMultiLineReport);
        list.show();
        kvtest::RunEventsFor(50);
        QWidget* viewport = list.GetTreeView()->viewport();
        // Attached after the first painting has settled, so the area starts empty and collects
        // only what the text change causes.
        CPaintedArea painted(viewport);

        list.SetCellText(0, 1, QStringLiteral("0:02"));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !painted.area.isEmpty(); }, 5000));
        // Runs on a little after the first paint, so that a later, wider one would be caught too.
        kvtest::RunEventsFor(20);
        // visualRect is in viewport coordinates, as are the paint regions, so the two compare
        // without mapping.
        const QRect cell = list.GetTreeView()->visualRect(list.GetTreeView()->model()->index(0, 1));
        EXPECT_TRUE(painted.area.contains(cell));
        if (multiLine) {
            EXPECT_EQ(painted.area, QRegion(viewport->rect()));
        } else {
            const QRect song = list.GetTreeView()->visualRect(list.GetTreeView()->model()->index(0, 0));
            const QRect state = list.GetTreeView()->visualRect(list.GetTreeView()->model()->index(1, 2));
            EXPECT_FALSE(painted.area.intersects(song));
            EXPECT_FALSE(painted.area.intersects(state));
            // The strip drawn again is as high as the viewport: the whole column, not just the
            // changed cell.
            EXPECT_EQ(painted.area.boundingRect().height(), viewport->height());
            // Drawn for that area only, the cell shows its text.
            QImage image(viewport->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            viewport->render(&image, cell.topLeft(), QRegion(cell)); // the area lands at the offset given
            // The alpha test is needed because the transparent fill also has a value of 0 and
            // would otherwise count as dark text.
            EXPECT_TRUE(AnyPixel(image, cell, [](const QColor& c) { return c.alpha() == 255 && c.value() < 100; }));
            EXPECT_FALSE(AnyPixel(image, song, [](const QColor& c) { return c.alpha() != 0; }));
        }
        // The same text again draws nothing.
        painted.area = QRegion();
        list.SetCellText(0, 1, QStringLiteral("0:02"));
        // A fixed wait, as there is no event to wait for when nothing is expected to happen.
        kvtest::RunEventsFor(50);
        EXPECT_TRUE(painted.area.isEmpty());
    }
}
