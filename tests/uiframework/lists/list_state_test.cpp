/*
 * Checks which parts of a list's layout reach the profile and come back from it. The tests change
 * a CUIODListCtrl, let it save by SaveState, by a change of section or by going out of scope, then
 * read the entries directly or build a second list on the same section and compare. The section is
 * named before InitControl where stored state has to be picked up, and the columns are added after
 * that. The last test leaves the list out and checks the byte block that carries the font.
 */
#include <QtCore/QtEndian>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/list_font_blob.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_profile.h"

using namespace lists;

namespace {

// Passed as the default of each read, so an entry that was not written can be told from -1, 0 and
// 1, which the list does store.
constexpr int kAbsent = -12345;

class ListState : public testing::Test
{
protected:
    // Reads one entry of the section made of the common prefix and the list's name. The result is
    // kAbsent when the entry is missing.
    static int Stored(const QString& list, const QString& entry)
    {
        return CUIProfile::GetProfileInt(QString(kProfileSectionPrefix) + list, entry, kAbsent);
    }

    CUIApp m_app; // the profile is the application's
};

} // namespace

TEST_F(ListState, AListWithoutProfileNameWritesNothing)
{
    // Saves are tried before a section is named, after an empty one is set, and through OnDestroy.
    // None of them may write to the bare prefix, which is where an empty name would lead.
    CUIODListCtrl list(false);
    list.InitControl();
    list.AddColumn("Name", LVCFMT_LEFT, 100);
    list.SaveState();
    list.SetProfileSection({}, true);
    list.SaveState();
    list.OnDestroy();
    EXPECT_EQ(CUIProfile::GetProfileInt("UIODListControl\\", "SortColumn", kAbsent), kAbsent);
    EXPECT_EQ(list.GetProfileSection(), "");
}

TEST_F(ListState, SavesOneBasedColumnEntriesAndEveryValue)
{
    CUIODListCtrl list(false);
    list.InitControl();
    list.SetProfileSection("ThreeColumns", true);
    for (const char* heading : {"Name", "Genre", "Bitrate"})
        list.AddColumn(heading, LVCFMT_LEFT, 90);
    // The array gives the column shown at each position, counted from zero, while the entry names
    // count from one. So position 0 goes to ColumnOrder1 with the value 2, and position 2 to
    // ColumnOrder3 with the value 1.
    list.SetColumnOrderArray({2, 0, 1});
    list.SaveState();
    EXPECT_EQ(Stored("ThreeColumns", "ColumnOrder1"), 2);
    EXPECT_EQ(Stored("ThreeColumns", "ColumnOrder3"), 1);
    EXPECT_EQ(Stored("ThreeColumns", "ColumnWidths1"), 90);
    EXPECT_EQ(Stored("ThreeColumns", "ColumnWidths3"), 90);
    // Three columns use the numbers 1 to 3, so neither a 0 nor a 4 may appear.
    EXPECT_EQ(Stored("ThreeColumns", "ColumnOrder0"), kAbsent);
    EXPECT_EQ(Stored("ThreeColumns", "ColumnWidths4"), kAbsent);
    EXPECT_EQ(Stored("ThreeColumns", "SortColumn"), -1);
    EXPECT_EQ(Stored("ThreeColumns", "SortAscending"), 1);
    EXPECT_EQ(Stored("ThreeColumns", "GroupColumn"), -1);
    EXPECT_EQ(Stored("ThreeColumns", "ViewType"), kViewDetails);
    EXPECT_EQ(Stored("ThreeColumns", "ColumnSizing"), 1);
    EXPECT_EQ(Stored("ThreeColumns", "Style"), kDefaultExtendedStyle);
    EXPECT_EQ(CUIProfile::GetProfileBinary("UIODListControl\\ThreeColumns", "Font").size(), kLogFontBytes);
}

TEST_F(ListState, AFirstRunKeepsTheDefaultsAndChangingTheSectionSavesTheOldOne)
{
    CUIODListCtrl list(false);
    list.SetProfileSection("First", true);
    list.InitControl();
    EXPECT_EQ(list.GetSortColumn(), -1);
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(list.GetGroupColumn(), -1);
    EXPECT_EQ(list.GetStoredViewType(), kDefaultStoredViewType);
    EXPECT_EQ(list.GetStoredExtendedStyle(), kDefaultExtendedStyle);
    list.SetColumnsNoIcons("Name|Genre");
    EXPECT_GT(list.GetColumnWidth(0), 0); // no stored width: an automatic one, not hidden

    list.SetSortColumn(1);
    // The sort column set just before was not saved by hand. The change of section has to write it
    // under the old name first.
    list.SetProfileSection("Second", true);
    EXPECT_EQ(Stored("First", "SortColumn"), 1);
    list.SetSortColumn(0);
    // Moving on to an empty name writes nothing for the section being left, so the sort by column
    // 0 stays out of "Second".
    list.SetProfileSection({}, true);
    EXPECT_EQ(Stored("Second", "SortColumn"), kAbsent);
}

// Order, widths, a hidden column, sort, view and font come back when the list is made again.
TEST_F(ListState, TheLayoutComesBackAfterARestart)
{
    QFont font("DejaVu Serif");
    font.setPixelSize(15);
    {
        // This list lives only inside the block. There is no call to SaveState, so its end has to
        // leave everything in the profile for the second list.
        CUIODListCtrl list(false);
        list.InitControl();
        list.SetColumnsNoIcons("Name|Genre|Bitrate|Country", "Restart");
        list.SetListFont(font);
        list.SetColumnWidth(0, 150);
        // Width 0 is how a hidden column is stored, and it must come back as 0 and not as an
        // automatic width.
        list.SetColumnWidth(1, 0);
        list.SetColumnWidth(2, 70);
        list.SetColumnOrderArray({3, 0, 2, 1});
        list.OnColumnClick(2);
        // The first click sorts by column 2 ascending and the second turns the direction round,
        // which gives the descending sort expected below.
        list.OnColumnClick(2);
        list.SetViewType(kViewList);
    }
    CUIODListCtrl list(false);
    // The section is named before InitControl and the columns follow without a name, so order and
    // widths can only come from the profile.
    list.SetProfileSection("Restart", true);
    list.InitControl();
    list.SetColumnsNoIcons("Name|Genre|Bitrate|Country");
    EXPECT_EQ(list.GetColumnOrderArray(), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(list.GetColumnWidth(0), 150);
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    EXPECT_TRUE(list.IsColumnHidden(1));
    EXPECT_EQ(list.GetColumnWidth(2), 70);
    EXPECT_EQ(list.GetSortColumn(), 2);
    EXPECT_FALSE(list.IsSortAscending());
    EXPECT_EQ(list.GetViewType(), kViewList);
    EXPECT_EQ(list.GetListFont().family(), font.family());
    EXPECT_EQ(list.GetListFont().pixelSize(), 15);
}

// Lists that add their columns one by one get their stored widths (hidden columns included) back with the order.
TEST_F(ListState, ColumnsAddedOneByOneGetTheirStoredWidthsBack)
{
    const std::vector<CListColumnDef> columns{{"Name", 0, 120, kColumnText}, {"Plays", 1, 60, kColumnInteger}};
    {
        CUIODListCtrl list(false);
        list.SetProfileSection("OneByOne", true);
        list.InitControl();
        list.AddColumns(columns);
        list.SetColumnWidth(0, 200);
        list.SetColumnWidth(1, 0);
    }
    CUIODListCtrl list(false);
    list.SetProfileSection("OneByOne", true);
    list.InitControl();
    list.AddColumns(columns);
    // Called after AddColumns because the stored order and widths need existing columns to apply
    // to. It replaces the 120 and 60 of the definitions with 200 and 0.
    list.LoadStateAndOrder();
    EXPECT_EQ(list.GetColumnWidth(0), 200);
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    EXPECT_EQ(list.GetColumnType(1), kColumnInteger);
}

// The block follows the Windows LOGFONTW layout, little-endian: height at 0, weight at 16, italic
// at 20 and the face name in UTF-16 from 28. With 32 characters of two bytes for the name that
// makes 28 + 64 = 92 bytes. A negative height means a character height in pixels, hence -13.
TEST(ListStateFont, PacksTheLogFontLayout)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    const QByteArray blob = PackLogFont(font);
    ASSERT_EQ(blob.size(), 92);
    EXPECT_EQ(qFromLittleEndian<qint32>(blob.constData()), -13);
    EXPECT_EQ(qFromLittleEndian<qint32>(blob.constData() + 16), 700);
    EXPECT_EQ(blob[20], 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(blob.constData() + 28), u'D');
    const std::optional<QFont> back = UnpackLogFont(blob + QByteArray(8, 'x')); // longer blocks are cut
    ASSERT_TRUE(back);
    EXPECT_EQ(back->family(), font.family());
    EXPECT_EQ(back->pixelSize(), 13);
    EXPECT_TRUE(back->italic());
    EXPECT_EQ(back->weight(), QFont::Bold);
    // A block of the right length without any content and one cut to 40 bytes both give no font,
    // so callers must check the optional.
    EXPECT_FALSE(UnpackLogFont(QByteArray(92, '\0')));
    EXPECT_FALSE(UnpackLogFont(blob.left(40)));
}
