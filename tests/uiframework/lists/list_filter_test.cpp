/*
 * Checks column filtering on two kinds of list: one refilled from its own data through a model,
 * and one that holds its rows itself and sets the filtered ones aside. Filters are set directly
 * with FilterByValues, or through the header commands after SetHeaderContextColumn has named the
 * column. Mode 0 compares whole values exactly, mode 1 looks for contained text with case ignored.
 * CollectColumnValues gathers the distinct values that the drop-down offers, with those in the
 * filter marked as selected. The collation tests change the process-wide default locale and put it
 * back at their end.
 */
#include <QtCore/QCollator>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/in_place_edit.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/ui_od_list_model.h"

using namespace lists;

namespace {

class ListFilter : public testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::SetUpList(m_list, {{"Name", 150}, {"Genre", 100}, {"Plays", 60, kColumnInteger}});
        // The rows are chosen for their edge cases: two spellings of one genre, a genre contained
        // in another, an empty genre, and numbers that order differently as integers and as text.
        m_list.m_data = {{"One", "Rock", "10"},
                         {"Two", "rock", "9"},
                         {"Three", "Hard Rock", "100"},
                         {"Four", "Jazz", "9"},
                         {"Five", "", "10"}};
        m_list.Fill();
        m_list.show();
        kvtest::RunEventsFor(20);
    }
    // Header image 0 is the sign of a filtered column, so the tests can tell whether the user sees
    // that a filter is on.
    bool Marked(int column) const { return m_list.GetModel()->GetHeaderImage(column) == 0; }

    kvtest::CModelRowsList m_list;
};

} // namespace

TEST_F(ListFilter, ValueFiltersMatchExactlyAndTextFiltersContainCaseBlind)
{
    // Two cases are easy to get wrong: an empty text in mode 1 matches nothing, though every
    // string contains it, and an empty value list in mode 0 matches nothing either.
    const struct
    {
        int mode;
        QStringList values;
        const char* text;
        bool match;
    } cases[] = {{0, {"Rock"}, "Rock", true},         {0, {"rock"}, "Rock", false}, {0, {"Rock"}, "Hard Rock", false},
                 {0, {"Jazz", "Rock"}, "Rock", true}, {1, {"rock"}, "ROCK", true},  {1, {"rock"}, "Hard Rock", true},
                 {1, {"rock"}, "Jazz", false},        {1, {""}, "Jazz", false},     {0, {}, "Rock", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        // The filter is set on the genre column but asked about a text directly, so the tested
        // text need not be in a row, as "ROCK" is not.
        m_list.FilterByValues(1, c.values, c.mode);
        EXPECT_EQ(m_list.MatchesFilter(c.text), c.match);
    }
}

// Each spelling is a value of its own, so ticking one picks exactly its rows; integers order by value.
TEST_F(ListFilter, DistinctValuesKeepEverySpellingAndOrderByColumnType)
{
    std::vector<CColumnValueEntry> values;
    m_list.CollectColumnValues(1, values);
    QStringList texts;
    for (const auto& v : values)
        texts << v.text;
    // Five rows give four values: Rock, rock, Hard Rock and Jazz. The empty genre is left out.
    EXPECT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts.contains("Rock") && texts.contains("rock") && texts.contains("Hard Rock"));
    EXPECT_FALSE(texts.contains(""));

    // The vector still holds the genres here; the exact comparison below shows that the call
    // replaces its contents and does not add to them.
    m_list.CollectColumnValues(2, values);
    texts.clear();
    for (const auto& v : values)
        texts << v.text;
    EXPECT_EQ(texts, (QStringList{"9", "10", "100"}));
    m_list.SetColumnType(2, kColumnText);
    m_list.CollectColumnValues(2, values);
    // As text the order is "10", "100", "9", so the first value changes from "9" to "10" with the
    // column type.
    EXPECT_EQ(values.front().text, "10");

    m_list.FilterByValues(1, {"rock"}, 0);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), QStringList{"Two"});
    m_list.CollectColumnValues(1, values);
    // The mark follows the exact spelling: with the filter on "rock", an entry "Rock" must stay
    // unselected.
    for (const auto& v : values)
        EXPECT_EQ(v.selected, v.text == "rock") << v.text.toStdString();
}

// A long column of repeated values, their rows scattered: each spelling comes once, however many rows hold it, and
// those the filter holds are ticked.
TEST_F(ListFilter, RepeatedValuesOfALongColumnComeOnceEach)
{
    constexpr int kValues = 3000;
    std::vector<QStringList> rows;
    for (int i = 0; i < 3 * kValues; ++i) {
        // 7919 shares no factor with 3000, so each run of 3000 rows holds every number from 0 to
        // 2999 once, in scattered order: row 1 gets 7919 - 2 * 3000 = 1919, row 2 gets 838.
        const int k = int((std::int64_t(i) * 7919) % kValues);
        // The middle third of the rows is spelled in lower case. So "Value 7" is in two rows and
        // "value 7" in one, and the 9000 rows hold 6000 spellings.
        const QString spelling = i / kValues == 1 ? QStringLiteral("value ") : QStringLiteral("Value ");
        const QString value = spelling + QString::number(k);
        rows.push_back({QString::number(i), value, QStringLiteral("1")});
    }
    m_list.m_data = rows;
    m_list.Fill();
    m_list.FilterByValues(1, {"Value 7", "value 2999"}, 0);
    std::vector<CColumnValueEntry> values;
    m_list.CollectColumnValues(1, values);
    QSet<QString> seen;
    for (const CColumnValueEntry& v : values) {
        seen.insert(v.text);
        EXPECT_EQ(v.selected, v.text == "Value 7" || v.text == "value 2999") << v.text.toStdString();
    }
    // The two counts work together: 6000 entries of which 6000 differ leave no room for a repeated
    // or a lost value.
    EXPECT_EQ(values.size(), size_t(2 * kValues));
    EXPECT_EQ(seen.size(), 2 * kValues);
    EXPECT_TRUE(seen.contains("value 0") && seen.contains("Value 2999"));
}

// A long column: the order is the user's collation with case ignored (as the list sorts its texts), in the C
// locale and in locales whose order is not the texts' bytes (accents, letters after Z), equal spellings apart.
TEST_F(ListFilter, ManyDistinctValuesComeInTheUsersCollationOrder)
{
    const QStringList words = {"Åland", "Zebra", "Öl",    "Oslo", "ß",    "ss",   "éclair", "eclair", "Éclair", "a b",
                               "a-b",   "ab",    "Ärger", "Rock", "rock", "Röck", "日本",   "Ωmega",  "100",    "20"};
    std::vector<QStringList> rows;
    for (int i = 0; i < 45000; ++i) {
        // 7919 and 45000 share no factor either, so k takes each value from 0 to 44999 once and
        // the number alone makes every name different.
        const int k = int((std::int64_t(i) * 7919) % 45000);
        // The spelling follows k % 3, and a word is added when k is a multiple of 5. For k = 15
        // that gives "station 15Röck", as 15 % 20 picks the sixteenth word.
        const QString name = (k % 3 == 0 ? QStringLiteral("station ") : QStringLiteral("Station ")) +
            QString::number(k) + (k % 5 == 0 ? words[k % words.size()] : QString());
        rows.push_back({name, name, QStringLiteral("1")});
    }
    for (const QString& word : words)
        rows.push_back({word, word, QStringLiteral("1")});
    m_list.m_data = rows;
    m_list.Fill();
    // A default-constructed QLocale is the current default, so this keeps what has to be restored
    // after the loop.
    const QLocale before;
    for (const char* locale : {"C", "en_US", "de_DE", "sv_SE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        std::vector<CColumnValueEntry> values;
        m_list.CollectColumnValues(1, values);
        // No text repeats among the 45000 names and the 20 bare words, so there must be as many
        // values as rows.
        ASSERT_EQ(values.size(), rows.size());
        // Built after the default locale was changed, so that it compares by the rules of the
        // locale under test.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Comparing neighbours is enough to prove the whole order. Zero is allowed, as "Rock" and
        // "rock" are equal to this collator.
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_LE(collator.compare(values[i - 1].text, values[i].text), 0)
                << values[i - 1].text.toStdString() << " before " << values[i].text.toStdString();
    }
    QLocale::setDefault(before);
}

// The drop-down follows the list's own text order: case ignored (lower case not after every capital in the C locale,
// nor before its capital in a real one), spellings equal but for case in the order their rows come.
TEST_F(ListFilter, TheDropDownOrdersValuesAsTheListSortsTheirTexts)
{
    m_list.m_data = {{"1", "Zebra"}, {"2", "Rock"}, {"3", "apple"}, {"4", "rock"}, {"5", "Banana"}, {"6", "cherry"}};
    m_list.Fill();
    // Opens the drop-down as the header command does, reads its entries and closes it again. The
    // column is named on each call because the command resets it, and events run at the end so the
    // next call starts afresh. Without a drop-down it returns no texts, which fails the
    // comparison.
    const auto dropDownTexts = [this] {
        m_list.SetHeaderContextColumn(1);
        m_list.OnCommand(ID_FILTER_BY_VALUE);
        auto* dropDown = qobject_cast<CInPlaceList*>(m_list.GetFilterDropDown());
        QStringList texts;
        for (int i = 0; dropDown && i < dropDown->count(); ++i)
            texts << dropDown->itemText(i);
        if (dropDown)
            dropDown->hidePopup();
        kvtest::RunEventsFor(10);
        return texts;
    };
    const QLocale before;
    for (const char* locale : {"C", "en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Rock comes before rock because row 2 comes before row 4; the collation itself ranks them
        // as equal.
        EXPECT_EQ(dropDownTexts(), (QStringList{"apple", "Banana", "cherry", "Rock", "rock", "Zebra"}));
    }
    QLocale::setDefault(before);

    // In the user's locale the list sorted by the column shows its values in the drop-down's order.
    m_list.m_data.erase(m_list.m_data.begin() + 3);
    // With "rock" erased no two texts differ by case alone, so list and drop-down have a single
    // right order to agree on.
    m_list.Fill();
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 1), dropDownTexts());
}

// The value drop-down refills the list at every tick; unticking the last value shows every row again, and closing
// the drop-down keeps the filter it made.
TEST_F(ListFilter, TheValueDropDownFiltersAtEveryTickAndClosingKeepsTheFilter)
{
    m_list.SetHeaderContextColumn(1);
    ASSERT_TRUE(m_list.OnCommand(ID_FILTER_BY_VALUE));
    auto* dropDown = qobject_cast<CInPlaceList*>(m_list.GetFilterDropDown());
    ASSERT_TRUE(dropDown);
    // The command has used up the header column, so another command needs SetHeaderContextColumn
    // again.
    EXPECT_EQ(m_list.GetHeaderContextColumn(), -1);
    const int refreshes = m_list.m_refreshes;
    const int jazz = dropDown->findText("Jazz");
    const int rock = dropDown->findText("Rock");
    dropDown->ToggleEntry(jazz);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), QStringList{"Four"});
    EXPECT_TRUE(Marked(1));
    dropDown->ToggleEntry(rock);
    // The rows come in the order of the data, not of the ticks: One is first though Jazz was
    // ticked before Rock.
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"One", "Four"}));
    // Two ticks, two refills: the count was taken after the drop-down opened, so opening it is not
    // included.
    EXPECT_EQ(m_list.m_refreshes, refreshes + 2);

    dropDown->hidePopup();
    kvtest::RunEventsFor(10);
    EXPECT_EQ(m_list.GetFilterValues(), (QStringList{"Jazz", "Rock"}));
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"One", "Four"}));

    // This is a new drop-down, so the tick on Jazz can only come from the filter the list kept.
    m_list.SetHeaderContextColumn(1);
    m_list.OnCommand(ID_FILTER_BY_VALUE);
    dropDown = qobject_cast<CInPlaceList*>(m_list.GetFilterDropDown());
    ASSERT_TRUE(dropDown);
    EXPECT_TRUE(dropDown->IsTicked(dropDown->findText("Jazz")));
    dropDown->ToggleEntry(dropDown->findText("Jazz"));
    dropDown->ToggleEntry(dropDown->findText("Rock"));
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(m_list.GetItemCount(), 5);
    dropDown->hidePopup();
}

TEST_F(ListFilter, TheTextEditorFiltersByContainedTextAndAnEmptyTextClears)
{
    m_list.SetHeaderContextColumn(1);
    m_list.OnCommand(ID_FILTER_BY_TEXT);
    auto* edit = qobject_cast<CInPlaceEdit*>(m_list.GetInPlaceEditor());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Genre");
    EXPECT_EQ(edit->GetItem(), -1);
    // The editor opens with the column's heading in it, and item -1 tells that it sits on the
    // header and not on a row. Selecting the text lets the typed filter replace "Genre".
    edit->selectAll();
    QTest::keyClicks(edit, "ROCK");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(m_list.GetFilterMode(), 1);
    EXPECT_TRUE(Marked(1));

    m_list.SetHeaderContextColumn(1);
    m_list.OnCommand(ID_FILTER_BY_TEXT);
    edit = qobject_cast<CInPlaceEdit*>(m_list.GetInPlaceEditor());
    ASSERT_TRUE(edit);
    // Return on an empty text takes the filter off; it does not filter for empty genres, so all
    // five rows come back.
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_list.GetFilterColumn(), -1);
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(m_list.GetItemCount(), 5);
}

TEST_F(ListFilter, AnEmptyFilteredListSaysFilteringIsOn)
{
    EXPECT_EQ(m_list.GetEmptyText(), "There are no items to show");
    m_list.FilterByValues(0, {"Nobody"}, 0);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_list.GetEmptyText(), "There are no items to show\nFiltering is on");
    // No header column is set before this command, so clearing must work without one.
    m_list.OnCommand(ID_CLEAR_FILTER);
    EXPECT_EQ(m_list.GetItemCount(), 5);
    EXPECT_EQ(m_list.GetEmptyText(), "There are no items to show");
}

// A list with no model of its own (the playlist, the wish and exclude lists): the filter hides its rows and brings
// them back in their places.
class ListFilterOwnRows : public testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::SetUpList(m_list, {{"Name", 150}, {"Genre", 100}});
        kvtest::FillRows(m_list,
                         {{"One", "Rock"}, {"Two", "Jazz"}, {"Three", "Hard Rock"}, {"Four", "Jazz"}, {"Five", "Pop"}});
        m_list.show();
        kvtest::RunEventsFor(20);
    }
    QStringList Names() const { return kvtest::ColumnTexts(m_list, 0); }

    CUIODListCtrl m_list{false};
};

TEST_F(ListFilterOwnRows, FiltersHideRowsAndClearingBringsThemBackInPlace)
{
    // The filters are set one after another without clearing in between. After "Jazz" the rows One
    // and Five are hidden, so the next case passes only if the hidden rows are searched as well.
    // The last case shows that an empty value list takes the filter off.
    const struct
    {
        int mode;
        QStringList values;
        QStringList names;
    } cases[] = {{0, {"Jazz"}, {"Two", "Four"}},
                 {0, {"Rock", "Pop"}, {"One", "Five"}},
                 {1, {"rock"}, {"One", "Three"}},
                 {0, {"Blues"}, {}},
                 {0, {}, {"One", "Two", "Three", "Four", "Five"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.join(',').toStdString());
        m_list.FilterByValues(1, c.values, c.mode);
        EXPECT_EQ(Names(), c.names);
        // Shown and hidden rows must always add up to the five that were filled in, so a filter
        // cannot lose or double a row.
        EXPECT_EQ(m_list.GetItemCount() + m_list.GetFilteredOutCount(), 5);
    }
    m_list.FilterByValues(1, {"Jazz"}, 0);
    m_list.SetHeaderContextColumn(1);
    ASSERT_TRUE(m_list.OnCommand(ID_CLEAR_FILTER));
    EXPECT_EQ(Names(), (QStringList{"One", "Two", "Three", "Four", "Five"}));
    EXPECT_EQ(m_list.GetFilteredOutCount(), 0);
}

TEST_F(ListFilterOwnRows, TheDropDownOffersTheHiddenRowsValuesAndTheSelectionStays)
{
    m_list.SelectItem(3); // Four, Jazz
    m_list.FilterByValues(1, {"Jazz"}, 0);
    // Four was row 3; with only Two and Four shown it is row 1, so the selection follows the row
    // and not its index.
    EXPECT_EQ(m_list.GetFirstSelectedItem(), 1) << "the selected row kept its selection through the filter";
    std::vector<CColumnValueEntry> values;
    m_list.CollectColumnValues(1, values);
    QStringList texts;
    for (const auto& v : values)
        texts << v.text;
    EXPECT_EQ(texts, (QStringList{"Hard Rock", "Jazz", "Pop", "Rock"})) << "hidden rows' values can be ticked back";
}

TEST_F(ListFilterOwnRows, GroupsAndSortFollowTheRowsTheFilterShows)
{
    m_list.GroupByColumn(1);
    m_list.FilterByValues(1, {"Jazz", "Pop"}, 0);
    // Group rows count as items here, and the groups of the hidden genres are gone along with
    // their rows.
    EXPECT_EQ(Names(), (QStringList{"[Jazz]", "Four", "Two", "[Pop]", "Five"}));
    m_list.FilterByValues(1, {}, 0);
    // Five rows and the group rows of four genres: Rock, Jazz, Hard Rock and Pop.
    EXPECT_EQ(Names().size(), 5 + 4) << "every group back with its rows";
    m_list.EnableGroupView(false);
    m_list.OnColumnClick(0);
    // The sorted order is read from the list and not spelled out, so the check is that filtering
    // and clearing lead back to it.
    const QStringList sorted = Names();
    m_list.FilterByValues(1, {"Jazz"}, 0);
    m_list.FilterByValues(1, {}, 0);
    EXPECT_EQ(Names(), sorted) << "rows come back in the order the list shows";
}

TEST_F(ListFilterOwnRows, DeletingAllItemsWhileFilteredForgetsTheHiddenRows)
{
    m_list.FilterByValues(1, {"Jazz"}, 0);
    m_list.DeleteAllItems();
    // The rows One, Three and Five were hidden at the deletion; had they been kept aside, clearing
    // the filter would bring them back here.
    m_list.FilterByValues(1, {}, 0);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_list.GetRowCount(), 0);
}
