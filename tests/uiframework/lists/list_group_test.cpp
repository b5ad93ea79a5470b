#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/list_group_cuts.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

namespace {

QStringList Cuts(const std::vector<QString>& values, int column, int type, int low = 0, int medium = 0, int high = 0)
{
    CUIODListColumn record;
    record.m_type = type;
    record.m_low = low;
    record.m_medium = medium;
    record.m_high = high;
    QStringList out;
    for (const CGroupCut& cut : CutGroups(
             values.size(), [&](size_t row) { return QStringView(values[row]); }, column, record, "Empty", "Undefined"))
        out << QString("%1@%2").arg(cut.name).arg(cut.firstRow);
    return out;
}

} // namespace

TEST(ListGroupCuts, FollowTheGroupColumnsContentType)
{
    const std::vector<QString> months{"5 Mar 2020", "6 Mar 2021", "not a date", "", "9 Apr 2021"};
    const QString march2020 = QLocale::system().monthName(3) + " 2020";
    const QString march2021 = QLocale::system().monthName(3) + " 2021";
    const QString april2021 = QLocale::system().monthName(4) + " 2021";
    const struct
    {
        const char* what;
        QStringList cuts;
        QStringList expected;
    } cases[] = {
        {"column 0 by first letter",
         Cuts({"apple", "Avocado", "banana", ""}, 0, kColumnText),
         {"A@0", "B@2", "EMPTY@3"}},
        {"other columns by value, case ignored",
         Cuts({"Jazz", "jazz", "Rock", ""}, 1, kColumnText),
         {"Jazz@0", "Rock@2", "Empty@3"}},
        {"ranges", Cuts({"5", "150", "2000"}, 1, kColumnInteger, 0, 100, 1000), {"Low@0", "Medium@1", "High@2"}},
        {"descending ranges",
         Cuts({"2000", "150", "5"}, 1, kColumnInteger, 0, 100, 1000),
         {"High@0", "Medium@1", "Low@2"}},
        // Values below the low threshold get a group of their own instead of none.
        {"below low",
         Cuts({"-5", "3", "50", "120"}, 1, kColumnIntegerInText, 10, 100, 1000),
         {"Below Low@0", "Low@2", "Medium@3"}},
        {"reals are one group", Cuts({"1.5", "2.5"}, 1, kColumnReal), {"Empty@0"}},
        {"months of two years",
         Cuts(months, 1, kColumnDate),
         {march2020 + "@0", march2021 + "@1", "Undefined@2", april2021 + "@4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cuts, c.expected);
    }
}

namespace {

class ListGroups : public testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::SetUpList(m_list, {{"Name", 120}, {"Genre", 100}, {"Bitrate", 80, kColumnInteger}});
    }
    void Fill()
    {
        kvtest::FillRows(
            m_list,
            {{"Delta", "Rock", "320"}, {"alpha", "Jazz", "64"}, {"Charlie", "Rock", "128"}, {"bravo", "Jazz", "192"}});
    }
    CUIODListCtrl m_list{false};
};

} // namespace

// The groups are cut from rows in group order whatever order the list had, and inside them the items follow the
// sort column. Grouping by the same column again reverses the groups.
TEST_F(ListGroups, GroupByCutsSortedGroupsAndTwiceReverses)
{
    EXPECT_EQ(m_list.EnableGroupView(true), 0); // nothing to group yet
    m_list.EnableGroupView(false);
    Fill();
    m_list.SetSortColumn(2);
    m_list.GroupByColumn(1);
    EXPECT_TRUE(m_list.IsGroupViewShown());
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"[Jazz]", "alpha", "bravo", "[Rock]", "Charlie", "Delta"}));
    EXPECT_TRUE(m_list.IsGroupRow(0));
    EXPECT_FALSE(m_list.IsGroupRow(1));
    m_list.GroupByColumn(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"[Rock]", "Charlie", "Delta", "[Jazz]", "alpha", "bravo"}));

    // Another column keeps the group direction (now descending).
    m_list.SetColumnGroupRanges(2, 0, 100, 200);
    m_list.GroupByColumn(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0),
              (QStringList{"[High]", "Delta", "[Medium]", "Charlie", "bravo", "[Low]", "alpha"}));
    // A changed number moves its row to its new range.
    m_list.SetCellText(int(kvtest::ColumnTexts(m_list, 0).indexOf("Delta")), 2, "64");
    m_list.GroupByColumn(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"[Low]", "alpha", "Delta", "[Medium]", "Charlie", "bravo"}));

    m_list.EnableGroupView(false);
    EXPECT_FALSE(m_list.IsGroupViewShown());
    EXPECT_EQ(m_list.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_list.IsGroupRow(i));
}

// Groups are sorted in turn by one sorter: a first group of many distinct names makes the next groups key their
// names row by row. A later group of few names must still order texts alike but for their case as equal, in the
// order they were added, in both directions of the groups.
TEST_F(ListGroups, GroupsAfterALargeDistinctGroupStillTieTextsAlikeButForTheirCase)
{
    std::vector<QStringList> rows;
    for (int i = 1099; i >= 0; --i)
        rows.push_back({QString("n%1").arg(i, 4, 10, QChar('0')), "Ambient", "1"});
    for (const char* name : {"beta", "Alpha", "BETA", "alpha"})
        rows.push_back({name, "Blues", "1"});
    kvtest::FillRows(m_list, rows);
    m_list.SetSortColumn(0);
    for (const bool groupsRising : {true, false}) {
        SCOPED_TRACE(groupsRising);
        m_list.GroupByColumn(1);
        const QStringList names = kvtest::ColumnTexts(m_list, 0);
        ASSERT_EQ(names.size(), 1106);
        const qsizetype ambient = names.indexOf("[Ambient]");
        const qsizetype blues = names.indexOf("[Blues]");
        EXPECT_EQ(ambient < blues, groupsRising);
        EXPECT_EQ(names.mid(blues + 1, 4), (QStringList{"Alpha", "alpha", "beta", "BETA"}));
        EXPECT_EQ(names[ambient + 1], "n0000");
        EXPECT_EQ(names[ambient + 1100], "n1099");
    }
}

TEST_F(ListGroups, SelectionFollowsItsItemsWhenGroupRowsComeAndGo)
{
    Fill();
    m_list.SelectItem(2); // Charlie
    m_list.GroupByColumn(1);
    EXPECT_EQ(m_list.GetItemText(m_list.GetFirstSelectedItem(), 0), "Charlie");
    m_list.EnableGroupView(false);
    EXPECT_EQ(m_list.GetItemText(m_list.GetFirstSelectedItem(), 0), "Charlie");
}

TEST_F(ListGroups, AlternateColoursStartAgainUnderEveryGroupRow)
{
    kvtest::FillRows(m_list, {{"a", "Jazz"}, {"b", "Jazz"}, {"c", "Jazz"}, {"d", "Rock"}, {"e", "Rock"}});
    m_list.GroupByColumn(1);
    const COLORREF a = 0x00F0F0F0;
    const COLORREF b = 0x00E0FFE0;
    m_list.SetAlternateRowColors(a, b, false);
    QStringList pattern;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        pattern << (m_list.IsGroupRow(i) ? "g" : m_list.GetCellBackColor(i, 1) == a ? "A" : "B");
    EXPECT_EQ(pattern, (QStringList{"g", "A", "B", "A", "g", "A", "B"}));
    // Sorting again keeps the pattern in its place.
    m_list.OnColumnClick(0);
    m_list.OnColumnClick(0);
    EXPECT_EQ(m_list.GetCellBackColor(1, 0), a);
    EXPECT_EQ(m_list.GetCellBackColor(2, 0), b);
}

// The group-by menu is built from the shown columns; each entry names its column, so hidden columns before it
// do not shift what it groups by.
TEST_F(ListGroups, GroupByEntriesNameTheirColumnPastHiddenOnes)
{
    m_list.SetColumnWidth(0, 0);
    m_list.GroupByColumn(2);
    const std::vector<CListColumnEntry> entries = m_list.GetGroupByColumns();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].heading, "Genre");
    EXPECT_EQ(entries[0].column, 1);
    EXPECT_FALSE(entries[0].grouped);
    EXPECT_EQ(entries[1].column, 2);
    EXPECT_TRUE(entries[1].grouped);
}
