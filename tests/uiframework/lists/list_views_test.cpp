/*
 * Checks the list's views: icons, small icons, list, details, the multi-line report and
 * thumbnails. Most tests send a view command through OnCommand and then look at the view type, the
 * row height, the pictures or the painted result. The fixture puts the list in a parent widget
 * that records the view-change messages, which are posted and so arrive only when events run. The
 * HTML tests paint first and search for links afterwards, because a link is found where it was
 * painted.
 */
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/lists/html_list_drawer.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_profile.h"

using namespace lists;

namespace {

class ListViews : public testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(500, 300);
        m_list = new CUIODListCtrl(false, &m_parent);
        kvtest::SetUpList(*m_list, {{"Name", 150}, {"Genre", 100}});
        kvtest::FillRows(*m_list, {{"One", "Jazz"}, {"Two", "Rock"}});
    }

    // Declared before m_parent so that it is destroyed after it: the parent's handler writes here
    // through the captured this pointer.
    std::vector<win::WPARAM> m_posted;
    kvtest::CTargetWidget m_parent{[this](const win::Message& m) -> win::LRESULT {
        if (m.message == UM_LIST_VIEW_CHANGED)
            m_posted.push_back(m.wParam);
        return 0;
    }};
    // Owned by m_parent through the Qt parent link, so the fixture does not delete it.
    CUIODListCtrl* m_list = nullptr;
};

} // namespace

TEST_F(ListViews, EveryViewCommandSwitchesTheViewAndTellsTheParent)
{
    const struct
    {
        int command;
        int view;
        bool details; // shown by the tree view
    } cases[] = {{ID_VIEW_LARGE_ICONS, kViewIcon, false},
                 {ID_VIEW_SMALL_ICONS, kViewSmallIcon, false},
                 {ID_VIEW_LIST, kViewList, false},
                 {ID_VIEW_REPORT, kViewMultiLineReport, true},
                 {ID_VIEW_DETAILS, kViewDetails, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(m_list->OnCommand(c.command));
        EXPECT_EQ(m_list->GetViewType(), c.view);
        EXPECT_EQ(m_list->GetActiveViewport() == m_list->GetTreeView()->viewport(), c.details);
    }
    // The report view passes through details on its way, and says so too.
    kvtest::RunEventsUntil([&] { return m_posted.size() >= 6; });
    EXPECT_EQ(m_posted, (std::vector<win::WPARAM>{0, 2, 3, 1, 0xFFFF, 1}));
    // The list view was the last one shown by the icon view. Switching to the tree view for report
    // and details leaves that mode in place.
    EXPECT_EQ(m_list->GetIconView()->viewMode(), QListView::ListMode);
}

TEST_F(ListViews, TheReportViewHasTallRowsUntilDetailsComesBack)
{
    // The fixture has no application object, and the profile belongs to one, so this test makes
    // its own.
    CUIApp app;
    m_list->SetProfileSection("Views", true);
    const int normal = m_list->MeasureItem();
    m_list->OnCommand(ID_VIEW_REPORT);
    const int tall = m_list->MeasureItem();
    EXPECT_GT(tall, normal);
    EXPECT_EQ(CUIProfile::GetProfileInt("UIODListControl\\Views", "ViewType", 0), kViewMultiLineReport);
    // Spoils the stored value on purpose. The next command does not change the view, so only a
    // fresh save can bring the report value back.
    CUIProfile::WriteProfileInt("UIODListControl\\Views", "ViewType", 0);
    m_list->OnCommand(ID_VIEW_REPORT); // again: still the report view, saved again
    EXPECT_EQ(m_list->GetViewType(), kViewMultiLineReport);
    EXPECT_EQ(m_list->MeasureItem(), tall);
    EXPECT_EQ(CUIProfile::GetProfileInt("UIODListControl\\Views", "ViewType", 0), kViewMultiLineReport);
    m_list->OnCommand(ID_VIEW_DETAILS);
    EXPECT_EQ(m_list->MeasureItem(), normal);
    // 0 stands for no special row height, which the return to details has to restore along with
    // the font.
    EXPECT_EQ(m_list->GetReportRowHeight(), 0);
    EXPECT_EQ(m_list->GetListFont(), m_list->GetTreeView()->model()->index(0, 0).data(Qt::FontRole).value<QFont>());
}

TEST(ListViewSizes, ReportRowsAndThumbnailCells)
{
    EXPECT_EQ(CUIODListCtrl::ReportRowHeight(2, 13, 0, 16), 54);
    EXPECT_EQ(CUIODListCtrl::ReportRowHeight(4, 13, 1, 16), 92);

    CUIODListCtrl list(false);
    list.InitControl();
    list.AddColumn("Picture", LVCFMT_LEFT, 30);
    // Zero sizes fall back to a picture of 64 by 64. The column is 8 wider than the picture and
    // the row 4 higher: 64 gives 72 and 68, and 100 by 80 below gives 108 and 84.
    list.SetupThumbnailColumn(0, 0, 0);
    EXPECT_EQ(list.GetViewType(), kViewThumbnailCells);
    EXPECT_EQ(list.GetColumnType(0), kColumnThumbnail);
    EXPECT_EQ(list.GetColumnWidth(0), 72);
    EXPECT_EQ(list.MeasureItem(), 68);
    list.SetupThumbnailColumn(0, 100, 80);
    EXPECT_EQ(list.GetColumnWidth(0), 108);
    EXPECT_EQ(list.MeasureItem(), 84);
}

// Thumbnails come from each item's column-0 bitmap, else from its icon; leaving the view gives the icons back.
TEST_F(ListViews, ThumbnailViewBuildsPicturesFromBitmapsOrIconsAndGivesTheIconsBack)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const int icon = m_list->AddIcon(QIcon(red));
    m_list->SetItemImage(0, icon);
    m_list->SetItemImage(1, icon);
    QPixmap photo(200, 100);
    photo.fill(Qt::blue);
    // Both items have the red icon, but item 1 also has a bitmap in column 0. The bitmap must win
    // there, while item 0 falls back to its icon.
    m_list->SetCellBitmap(1, 0, photo);

    m_list->OnCommand(ID_THUMBNAILS_96);
    ASSERT_TRUE(m_list->IsThumbnailView());
    // The thumbnail view has no type of its own here. It reports the icon view, and only
    // IsThumbnailView tells the two apart.
    EXPECT_EQ(m_list->GetViewType(), kViewIcon);
    ASSERT_TRUE(m_list->GetThumbnailImageList());
    EXPECT_EQ(m_list->GetThumbnailImageList()->GetImageSize(), QSize(96, 96));
    const QImage first = m_list->GetItemPicture(0).toImage();
    const QImage second = m_list->GetItemPicture(1).toImage();
    ASSERT_EQ(first.size(), QSize(96, 96));
    EXPECT_EQ(first.pixelColor(48, 48), QColor(Qt::red));
    EXPECT_EQ(second.pixelColor(48, 48), QColor(Qt::blue));
    // The scaled photo takes rows 24 to 71 of the 96, so row 10 lies in the band above it and must
    // stay transparent.
    EXPECT_EQ(second.pixelColor(48, 10).alpha(), 0); // 200 x 100 scaled to 96 x 48, centred

    // Sent while thumbnails are shown, this command turns them off. The image list must go, and
    // the items must get back the icon index they had.
    m_list->OnCommand(ID_VIEW_THUMBNAILS);
    EXPECT_FALSE(m_list->IsThumbnailView());
    EXPECT_FALSE(m_list->GetThumbnailImageList());
    EXPECT_EQ(m_list->GetItemImage(1), icon);
    EXPECT_EQ(m_list->GetItemPicture(1).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(ListViewThumbnails, AMissingFileGivesNoPictureAndOneMessage)
{
    CUIODListCtrl list(false);
    QTemporaryDir dir;
    int boxes = 0;
    // The handler closes each box it is given, since nobody is there to answer it, and counts it
    // so that the number of messages can be checked.
    kvtest::OnModal([&](QWidget* modal) {
        ++boxes;
        EXPECT_TRUE(qobject_cast<QMessageBox*>(modal));
        modal->close();
    });
    EXPECT_TRUE(list.GetFileThumbnail(dir.filePath("gone.jpg"), 64, 64, true).isNull());
    EXPECT_EQ(boxes, 1);
    // With the last argument false the failure is silent. The count checked at the end is still 1,
    // which covers this call and the successful one.
    EXPECT_TRUE(list.GetFileThumbnail(dir.filePath("gone.jpg"), 64, 64, false).isNull());

    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(dir.filePath("wide.png")));
    // The picture keeps its proportions and gets no padding: 300 by 150 fitted into 64 by 64 is 64
    // by 32.
    EXPECT_EQ(list.GetFileThumbnail(dir.filePath("wide.png"), 64, 64, true).size(), QSize(64, 32));
    EXPECT_EQ(boxes, 1);
}

// In the multi-line report view each item shows its HTML text under its first line; the hover timer turns the
// cursor into a hand over a link of it.
TEST_F(ListViews, TheReportViewShowsItemHtmlAndFindsItsLinks)
{
    m_list->SetItemHtmlText(0, "Listen at <a href='http://one.example'>the station's own site</a> tonight");
    m_list->OnCommand(ID_VIEW_REPORT);
    m_parent.show();
    // Grabbing paints the rows, which has to happen before the search below, as links are known by
    // where they were drawn.
    const QImage page = m_list->grab().toImage();
    const QRect row = m_list->GetItemRect(0);
    bool overLink = false;
    // Tries points three pixels apart, from a third of the row's height downwards to stay off the
    // first line. Both loops stop at the first hit, so the cursor is still over the link when its
    // shape is checked.
    for (int x = row.left(); x < row.left() + 300 && !overLink; x += 3) {
        for (int y = row.top() + row.height() / 3; y < row.bottom() && !overLink; y += 3) {
            m_list->OnHoverTick(QPoint(x, y), true);
            overLink = m_list->IsCursorOverLink();
        }
    }
    EXPECT_TRUE(overLink);
    EXPECT_EQ(m_list->GetTreeView()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    m_list->OnHoverTick(QPoint(row.left() + 2, row.top() + 2), true); // on the first line: no link
    EXPECT_FALSE(m_list->IsCursorOverLink());
    EXPECT_FALSE(page.isNull());
}

// HTML cells are drawn by the program's own HTML text drawer unless another is installed: the link is painted in
// the link colour and the drawer finds it where it was painted.
TEST_F(ListViews, AnHtmlCellDrawsItsLinkThroughTheProgramsDrawer)
{
    ASSERT_TRUE(dynamic_cast<CHtmlListDrawer*>(CreateListHtmlDrawer().get()));
    // The list's own drawer, kept in sight.
    IListHtmlDrawer* drawer = nullptr;
    // Must be installed before the list makes its drawer. The factory is shared by all lists and
    // this one refers to a local variable, so the previous one is put back as soon as the page is
    // painted. The raw pointer is good only while the list keeps the drawer.
    const ListHtmlDrawerFactory previous = SetListHtmlDrawerFactory([&drawer] {
        auto made = std::make_unique<CHtmlListDrawer>();
        drawer = made.get();
        return made;
    });

    m_list->SetColumnType(1, kColumnHtml);
    m_list->SetCellText(1, 1, "On <a href=\"http://two.example\">air</a>");
    m_list->OnCommand(ID_VIEW_REPORT);
    m_parent.show();
    QWidget* viewport = m_list->GetTreeView()->viewport();
    const QImage page = viewport->grab().toImage();
    SetListHtmlDrawerFactory(previous);
    ASSERT_NE(drawer, nullptr);
    ASSERT_TRUE(dynamic_cast<CHtmlListDrawer*>(drawer));

    const QRect listCell = m_list->GetSubItemRect(1, 1);
    // The cell's rectangle is in the list's coordinates, while the drawer and the grabbed page use
    // those of the viewport, which differ by what lies around it, such as the header.
    const QRect cell(viewport->mapFrom(m_list, listCell.topLeft()), listCell.size());
    QPoint link(-1, -1);
    // Goes row by row from the top, so the hit is the leftmost link pixel of the highest row that
    // has one.
    for (int y = cell.top(); y <= cell.bottom() && link.x() < 0; ++y)
        for (int x = cell.left(); x <= cell.right() && link.x() < 0; ++x)
            if (drawer->LinkAt({x, y}) == "http://two.example")
                link = {x, y};
    ASSERT_GE(link.x(), 0) << "no link in the cell";
    EXPECT_TRUE(drawer->LinkAt({cell.left() + 1, link.y()}).isEmpty()); // "On " before it
    bool blue = false;
    // Looks only at a box of 30 by 20 from that hit. Text edges are smoothed, so a clearly blue
    // pixel is enough and no exact colour is asked for.
    for (int y = link.y(); y < link.y() + 20 && y < page.height() && !blue; ++y)
        for (int x = link.x(); x < link.x() + 30 && x < page.width() && !blue; ++x) {
            const QColor c = page.pixelColor(x, y);
            blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_TRUE(blue);
}
