/*
 * Checks the list control's columns, cell texts, item records and images by calling it directly.
 * The fixture's list starts without columns, so a test adds the columns and items it needs before
 * setting texts, which are refused without them. Widths are compared with the font's own
 * measurements where they are fitted. The tests that change the default locale or the icon
 * resolver put the previous one back, because both are shared beyond the list.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

namespace {

class ListColumns : public testing::Test
{
protected:
    void SetUp() override
    {
        m_list.resize(600, 300);
        m_list.InitControl();
    }
    CUIODListCtrl m_list{false};
};

} // namespace

// A heading is a column's whole heading: "Name" is a column of its own beside "Station Name".
TEST_F(ListColumns, AddColumnAndFindHeadingMatchWholeHeadingsCaseBlind)
{
    EXPECT_EQ(m_list.AddColumn("Station Name"), 0);
    EXPECT_EQ(m_list.AddColumn("Name"), 1);
    EXPECT_EQ(m_list.AddColumn("Bitrate"), 2);
    // Differs from column 1 only in case, so the existing index comes back and no fourth column
    // appears.
    EXPECT_EQ(m_list.AddColumn("name"), 1);
    EXPECT_EQ(m_list.GetColumnCount(), 3);
    EXPECT_EQ(m_list.GetHeadings(), "Station Name|Name|Bitrate");
    // "rat" lies inside "Bitrate" and "Name|Bitrate" runs across a bar of the joined headings, so
    // a plain search in the GetHeadings text would find both. An empty text must not match either.
    const struct
    {
        const char* text;
        int column;
    } cases[] = {{"NAME", 1}, {"station name", 0}, {"Bitrate", 2}, {"rat", -1}, {"Name|Bitrate", -1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m_list.FindHeading(c.text), c.column);
    }
}

// A column added with a width is shown and its record says so, so it can be resized and is stored as shown.
TEST_F(ListColumns, NewColumnsAreShownWithTheirWidthRecorded)
{
    m_list.AddColumn("Genre", LVCFMT_LEFT, 120);
    m_list.AddColumn("A much longer heading than usual");
    EXPECT_FALSE(m_list.IsColumnHidden(0));
    EXPECT_EQ(m_list.GetColumnRecord(0)->m_width, 120);
    EXPECT_EQ(m_list.GetColumnWidth(0), 120);
    // No width was given for this column, so it has to fit its heading, and the record must hold
    // the fitted number.
    const int fitted = m_list.GetColumnWidth(1);
    EXPECT_GE(fitted, m_list.fontMetrics().horizontalAdvance("A much longer heading than usual"));
    EXPECT_EQ(m_list.GetColumnRecord(1)->m_width, fitted);

    // The type overrides the width of 120 given to AddColumn with a fixed one.
    m_list.SetColumnType(0, kColumnStateIcon);
    EXPECT_EQ(m_list.GetColumnWidth(0), kStateIconColumnWidth);
    m_list.SetColumnWidth(1, 0);
    EXPECT_EQ(m_list.GetColumnWidth(1), 0);
    EXPECT_TRUE(m_list.GetHeader()->isSectionHidden(1));
}

TEST_F(ListColumns, CellTextsAreFormattedByKindAndReportAChange)
{
    m_list.AddColumn("Length", LVCFMT_LEFT, 80);
    EXPECT_FALSE(m_list.SetCellText(0, 0, "125", kColumnDuration)); // no items yet
    const int item = m_list.AddItem();
    // Durations are minutes and two-digit seconds; 0 is left as it stands.
    const struct
    {
        const char* seconds;
        const char* shown;
    } durations[] = {{"125", "2:05"}, {"59", "0:59"}, {"3600", "60:00"}, {"0", "0"}, {"61.9", "1:01"}};
    for (const auto& d : durations) {
        SCOPED_TRACE(d.seconds);
        m_list.SetCellText(item, 0, d.seconds, kColumnDuration);
        EXPECT_EQ(m_list.GetItemText(item, 0), d.shown);
    }
    QLocale grouped = QLocale::system();
    // The system locale may be set to leave out group separators; the expected text has them, so
    // that option is cleared.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString number = "1234" + QLocale::system().decimalPoint() + "5";
    EXPECT_TRUE(m_list.SetCellText(item, 0, number, kColumnNumber));
    EXPECT_EQ(m_list.GetItemText(item, 0), grouped.toString(1234.5, 'f', 1));
    // The cell already shows exactly this text, so no change is reported.
    EXPECT_FALSE(m_list.SetCellText(item, 0, grouped.toString(1234.5, 'f', 1)));
    EXPECT_FALSE(m_list.SetCellText(item, 5, "no such column"));
}

// A first start has no stored widths: the columns fit the first rows' texts, not only their headings, and a
// column the person already widened keeps its width.
TEST_F(ListColumns, ColumnsWithoutStoredWidthsFitTheFirstRows)
{
    m_list.show();
    m_list.SetColumnsNoIcons("Name|Genre");
    const int headingOnly = m_list.GetColumnWidth(0);
    const QString longName = "BBC Radio Scotland Classical Highlights";
    kvtest::FillRows(m_list, {{longName, "Pop"}, {"One", "Jazz"}});
    // Waits instead of reading the width at once, since the fitting may come from a later event
    // than the filling.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_list.GetColumnWidth(0) > headingOnly; }));
    EXPECT_GE(m_list.GetColumnWidth(0), m_list.fontMetrics().horizontalAdvance(longName));
    const int fitted = m_list.GetColumnWidth(0);
    // Only the first rows fit the columns: later ones leave the widths alone.
    kvtest::FillRows(m_list, {{longName + longName, "Pop"}});
    // Gives an unwanted second fitting time to happen; the added text is twice as long and would
    // widen the column visibly.
    kvtest::RunEventsFor(20);
    EXPECT_EQ(m_list.GetColumnWidth(0), fitted);
}

// In a comma locale the fraction survives whether the text came with the program's point or the user's comma.
TEST_F(ListColumns, NumbersKeepTheirFractionInACommaLocale)
{
    // Takes the current default so that it can be restored at the end; the default is process-wide
    // and would otherwise reach later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_list.AddColumn("Size", LVCFMT_LEFT, 80);
    const int item = m_list.AddItem();
    // German uses the point for grouping, yet "1234.5" must be read as a fraction and shown as
    // "1.234,5". The number of decimals is kept as typed, so "1234,50" does not shrink to one
    // digit, and a text that is no number stays as it is.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {{"1234.5", "1.234,5"}, {"1234,50", "1.234,50"}, {"12", "12"}, {"-0.25", "-0,25"}, {"n/a", "n/a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_list.SetCellText(item, 0, c.text, kColumnNumber);
        EXPECT_EQ(m_list.GetItemText(item, 0), c.shown);
    }
    QLocale::setDefault(before);
}

namespace {

// Counts its own destruction in a counter owned by the test, which must therefore outlive every
// probe.
struct CProbe
{
    explicit CProbe(int* deleted)
        : m_deleted(deleted)
    {
    }
    ~CProbe() { ++*m_deleted; }
    int* m_deleted;
};

} // namespace

TEST_F(ListColumns, ItemsOwnTheirRecordsAndSelectAsAsked)
{
    EXPECT_EQ(m_list.SelectItem(0), -1);
    m_list.AddColumn("Name", LVCFMT_LEFT, 100);
    kvtest::FillRows(m_list, {{"One"}, {"Two"}, {"Three"}});
    int deleted = 0;
    ASSERT_TRUE(m_list.SetItemUserData(1, new CProbe(&deleted), true));
    EXPECT_EQ(m_list.SelectItem(1), 1);
    EXPECT_TRUE(m_list.IsItemSelected(1));
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 1);
    EXPECT_EQ(m_list.GetNextSelectedItem(1), -1);

    // The record goes with its item, which raises the counter to 1 and moves "Three" up to index
    // 1.
    EXPECT_TRUE(m_list.DeleteItem(1));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"One", "Three"}));
    EXPECT_EQ(m_list.AddDataItem(new CProbe(&deleted), -1, true), 2);
    EXPECT_FALSE(m_list.SetItemUserData(2, &deleted, false)); // not a cell record
    // The list belongs to the fixture and outlives the local counter, so the remaining probe has
    // to be deleted here, before the test returns.
    m_list.DeleteAllItems();
    EXPECT_EQ(deleted, 2);
}

TEST_F(ListColumns, HasCellToolTipFollowsTheTooltipColumn)
{
    for (const char* heading : {"Name", "Genre", "Bitrate"})
        m_list.AddColumn(heading, LVCFMT_LEFT, 60);
    // A valid tooltip column is the only one with tips. Both -1 and the nonexistent 9 fall back to
    // tips on all columns but the first.
    const struct
    {
        int tooltipColumn;
        bool tips[3];
    } cases[] = {
        {-1, {false, true, true}}, {2, {false, false, true}}, {0, {true, false, false}}, {9, {false, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltipColumn);
        m_list.SetToolTipColumn(c.tooltipColumn);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(m_list.HasCellToolTip(column), c.tips[column]) << column;
    }
}

TEST_F(ListColumns, ImagesAreAddedOncePerSource)
{
    int asked = 0;
    // The resolver is set through the class, not through one list, and this one refers to the
    // local counter. It must be replaced by the previous one before the test ends.
    const auto previous = CUIODListCtrl::SetIconResolver([&](int id) {
        ++asked;
        QPixmap pixmap(16, 16);
        pixmap.fill(id == 7 ? Qt::red : Qt::blue);
        return id == 99 ? QIcon() : QIcon(pixmap);
    });
    const int first = m_list.LoadIconResource(7);
    EXPECT_GE(first, 0);
    EXPECT_EQ(m_list.LoadIconResource(7), first);
    // The second request for 7 was answered without asking the resolver again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_list.LoadIconResource(99), -1);
    EXPECT_EQ(m_list.GetIconIndex(0), 0);

    // ".BMP" in any case is a bitmap file: the window colour becomes transparent.
    QTemporaryDir dir;
    const QString bmp = dir.filePath("logo.BMP");
    // This format stores no alpha, so transparency found in the added image must come from
    // AddImageFile. The black pixel shows that other colours stay opaque.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
    image.setPixelColor(8, 8, Qt::black);
    ASSERT_TRUE(image.save(bmp, "BMP"));
    const int index = m_list.AddImageFile(bmp);
    ASSERT_GE(index, 0);
    EXPECT_EQ(m_list.AddImageFile(bmp), index);
    const QImage added = m_list.GetSmallImageList()->GetImage(index).toImage();
    EXPECT_EQ(added.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(added.pixelColor(8, 8).alpha(), 255);
    EXPECT_EQ(m_list.AddImageFile(dir.filePath("missing.png")), -1);
    CUIODListCtrl::SetIconResolver(previous);
}
