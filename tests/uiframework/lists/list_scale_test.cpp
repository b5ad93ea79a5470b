/*
 * Puts ten thousand generated rows through sorting, grouping, filtering, view changes, an in-place
 * edit and column choosing, then expects a second list to come up with the layout the first one
 * left. The helpers walk the rows as shown, where group headings count as items. The steps build
 * on each other: the grouping by genre made before the filters is still expected after the view
 * changes and again in the second list. An inner scope destroys the first list before the second
 * is built.
 */
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/ui_app.h"

using namespace lists;

namespace {

constexpr int kItems = 10000;
const char* const kGenres[] = {"Jazz", "Rock", "Pop", "Blues", "Classical", "Hard Rock"};

// Columns of every content type the list sorts by.
const std::vector<std::pair<QString, int>> kColumns{
    {"Name", kColumnText},
    {"Genre", kColumnText},
    {"Plays", kColumnInteger},
    {"Bitrate", kColumnIntegerInText},
    {"Rating", kColumnReal},
    {"Gain", kColumnRealInText},
    {"Added", kColumnDate},
    {"At", kColumnTime},
    {"Last played", kColumnDateTime},
    {"Length", kColumnDuration},
    {"Size", kColumnNumber},
};

// Cells must follow the order of kColumns, since the column types are set by position. Everything
// derives from the row number, so the counts expected below stay fixed.
std::vector<QStringList> MakeRows()
{
    std::vector<QStringList> rows;
    rows.reserve(kItems);
    const QLocale locale = QLocale::system();
    for (int i = 0; i < kItems; ++i) {
        // 7919 and 10000 share no factor, so k takes each value from 0 to 9999 once: rows 0, 1, 2
        // get 0, 7919, 5838.
        const int k = (i * 7919) % kItems; // a fixed shuffle
        const QDate day = QDate(2019, 1, 1).addDays(k % 900);
        const QTime time(k % 24, (k * 7) % 60);
        // Names are padded to five digits so that their text order is also the order of k. Every
        // 97th k gets an unreadable date in Added, while Last played keeps the real day.
        rows.push_back({QString("Station %1").arg(k, 5, 10, QChar('0')), kGenres[k % 6],
                        QString::number((k * 37) % 2000 - 100), QString("%1 kbit").arg(32 * (1 + k % 10)),
                        QString::number((k % 50) / 10.0), QString("%1 dB").arg((k % 21) - 10),
                        k % 97 == 0 ? QString("not known") : locale.toString(day, QLocale::ShortFormat),
                        time.toString("H:mm"), locale.toString(day, QLocale::ShortFormat) + " " + time.toString("H:mm"),
                        QString::number(k % 600), QString::number(k * 3)});
    }
    return rows;
}

// Inside every group (or the whole list) consecutive items are in order by the column.
void ExpectSortedInsideGroups(const CUIODListCtrl& list, int column, bool ascending)
{
    // The direction goes into the comparison, so a right order gives zero or less both ways. A
    // pair that touches a heading is skipped, as order starts afresh in each group. The assertion
    // leaves only this helper, at the first bad pair; the test goes on.
    const CUIODListCtrlSortInfo info;
    for (int i = 1; i < list.GetItemCount(); ++i) {
        if (list.IsGroupRow(i) || list.IsGroupRow(i - 1))
            continue;
        const int c = list.CompareValues(list.GetItemText(i - 1, column), list.GetItemText(i, column),
                                         list.GetColumnType(column), ascending, nullptr, nullptr, info);
        ASSERT_LE(c, 0) << "column " << column << " rows " << i - 1 << ", " << i;
    }
}

int GroupCount(const CUIODListCtrl& list)
{
    int groups = 0;
    for (int i = 0; i < list.GetItemCount(); ++i)
        groups += list.IsGroupRow(i);
    return groups;
}

} // namespace

TEST(ListAtScale, TenThousandItemsSortGroupFilterSwitchEditAndComeBack)
{
    CUIApp app;
    QStringList headings;
    for (const auto& column : kColumns)
        headings << column.first;
    std::vector<int> order;
    {
        kvtest::CModelRowsList list;
        list.resize(800, 500);
        list.InitControl();
        list.SetColumnsNoIcons(headings.join('|'), "ScaleList");
        for (int c = 0; c < int(kColumns.size()); ++c)
            list.SetColumnType(c, kColumns[size_t(c)].second);
        list.m_data = MakeRows();
        list.Fill();
        ASSERT_EQ(list.GetItemCount(), kItems);
        list.show();
        kvtest::RunEventsFor(20);

        // Every type, both ways, first alone, then inside the groups of another column.
        for (int c = 0; c < int(kColumns.size()); ++c) {
            SCOPED_TRACE(kColumns[size_t(c)].first.toStdString());
            // The first click picks the column and the second reverses it, so both directions get
            // checked whichever one the list starts from.
            list.OnColumnClick(c);
            ExpectSortedInsideGroups(list, c, list.IsSortAscending());
            list.OnColumnClick(c);
            ExpectSortedInsideGroups(list, c, list.IsSortAscending());
        }
        // Plays run from -100 to 1899, so these three bounds cut them into four groups.
        list.SetColumnGroupRanges(2, 0, 500, 1500);
        // Genre has six values. The 900 days from 1 January 2019 reach into June 2021, which is 30
        // months, and the unreadable dates make the 31st group.
        const struct
        {
            int column;
            int groups;
        } groupings[] = {{1, 6}, {2, 4}, {6, 31}};
        for (const auto& g : groupings) {
            SCOPED_TRACE(g.column);
            list.GroupByColumn(g.column);
            EXPECT_EQ(GroupCount(list), g.groups);
            EXPECT_EQ(list.GetItemCount(), kItems + g.groups);
            for (const int secondary : {0, 3, 4, 7, 8}) {
                list.OnColumnClick(secondary);
                ExpectSortedInsideGroups(list, secondary, list.IsSortAscending());
            }
        }
        list.GroupByColumn(1);

        // The list refills from its model on every filter change, then sorts and groups again.
        auto rowsWith = [&](const std::function<bool(const QString&)>& keep) {
            return int(std::count_if(list.m_data.begin(), list.m_data.end(),
                                     [&](const QStringList& row) { return keep(row[1]); }));
        };
        list.FilterByValues(1, {"Rock"}, 0);
        list.Resort();
        EXPECT_EQ(GroupCount(list), 1);
        EXPECT_EQ(list.GetItemCount(), rowsWith([](const QString& g) { return g == "Rock"; }) + 1);
        list.FilterByValues(1, {"rock"}, 1);
        list.Resort();
        EXPECT_EQ(GroupCount(list), 2);
        EXPECT_EQ(list.GetItemCount(),
                  rowsWith([](const QString& g) { return g.contains("rock", Qt::CaseInsensitive); }) + 2);
        list.OnCommand(ID_CLEAR_FILTER);
        list.Resort();
        EXPECT_EQ(list.GetItemCount(), kItems + 6);

        for (const int view : {ID_VIEW_LARGE_ICONS, ID_VIEW_SMALL_ICONS, ID_VIEW_LIST, ID_VIEW_REPORT,
                               ID_VIEW_THUMBNAILS, ID_VIEW_DETAILS})
            ASSERT_TRUE(list.OnCommand(view));
        EXPECT_EQ(list.GetViewType(), kViewDetails);
        EXPECT_EQ(GroupCount(list), 6); // groups come back with details view

        // Row 0 is the heading of the first group, so row 1 is the first that holds a record.
        const int item = 1;
        list.EditCell(item, 0);
        auto* editor = qobject_cast<CInPlaceEdit*>(list.GetInPlaceEditor());
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, "Renamed");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(list.GetItemText(item, 0), "Renamed");

        std::vector<CListColumnEntry> chooser;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            chooser.push_back({QString(), c != 4 && c != 5, false, 0, c});
        list.ApplyColumnsDialog(chooser);
        EXPECT_EQ(list.GetColumnWidth(4), 0);
        // Column 5 stays hidden in the same entries, so the second list has one column brought
        // back and one still hidden to restore.
        chooser[4].visible = true;
        list.ApplyColumnsDialog(chooser);
        EXPECT_GT(list.GetColumnWidth(4), 0);
        list.SetColumnOrderArray({1, 0, 2, 3, 4, 5, 6, 7, 8, 10, 9});
        order = list.GetColumnOrderArray();
        list.SetViewType(kViewDetails);
    }

    kvtest::CModelRowsList list;
    // The section name must match the one given to the first list's columns, and it is set before
    // the columns are made here.
    list.SetProfileSection("ScaleList", true);
    list.InitControl();
    list.SetColumnsNoIcons(headings.join('|'));
    EXPECT_EQ(list.GetColumnOrderArray(), order);
    EXPECT_GT(list.GetColumnWidth(4), 0);
    EXPECT_EQ(list.GetColumnWidth(5), 0);
    EXPECT_EQ(list.GetGroupColumn(), 1);
    EXPECT_EQ(list.GetViewType(), kViewDetails);
}
