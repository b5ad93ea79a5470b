#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_value_key.h"

using namespace lists;

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

int CompareTexts(const QString& a, const QString& b, int type)
{
    return Sign(CListValueKey::Compare(CListValueKey::Make(a, type), CListValueKey::Make(b, type)));
}

// Texts longer than the part the keys hold, texts that differ only after it, non-ASCII letters, letters that fold
// into ASCII, letters outside the BMP, stray surrogates and NUL.
QStringList FoldingTexts()
{
    const QString deseretCapital = QString::fromUcs4(U"\U00010400x");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428x");
    return {"",
            "a",
            "A",
            "ab",
            "Station 000123",
            "station 000124",
            "STATION 000123",
            "Station 0001234567890 Long",
            "station 0001234567890 long",
            "Station 0001234567890 M",
            QString::fromUtf8("\xC3\x84rger"),
            QString::fromUtf8("\xC3\xA4rger"),
            "zeta",
            QString::fromUtf8("\xE2\x84\xAA"),
            "k",
            QString::fromUtf8("\xEF\xBC\xA1"),
            deseretCapital,
            deseretSmall,
            QString(1, QChar(0xD800)) + "lone",
            QString("a") + QChar(0),
            QString("A") + QChar(0xDC00) + "b",
            QString("a") + QChar(0xDC00) + "B",
            QString("Z") + QChar(0xD801) + QChar(0xD801),
            QString("a") + QChar(0) + "b",
            "a!",
            QString::fromUtf8("\xE2\x84\xAA") + "a",
            "ka",
            "abcdefghijklmno",
            "ABCDEFGHIJKLMNO",
            "abcdefghijklmnop",
            "abcdefghijklmn",
            QString::fromUtf8("abcdefghijklmn\xC3\xA9"),
            QString::fromUtf8("abcdefghijklmn\xC3\x89")};
}

} // namespace

TEST(ListValueKeys, CompareByTheColumnsContentType)
{
    const struct
    {
        int type;
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {kColumnInteger, "10", "9", 1},
        {kColumnText, "10", "9", -1},
        // Subtracting these would overflow and put the larger first.
        {kColumnInteger, "2147483647", "-2147483648", 1},
        {kColumnIntegerInText, "abc12", "x9", 1},
        {kColumnReal, "1.5", "1.25", 1},
        {kColumnReal, "abc", "0", 0},
        {kColumnReal, "nan", "NaN", 0}, // not a number: after every number, all alike
        {kColumnReal, "nan", "1e308", 1},
        {kColumnRealInText, "2.5 kbit", "10", -1},
        {kColumnDate, "", "5 Mar 2021", -1},               // empty: the zero date, first
        {kColumnDate, "Mon, 5 Mar 2021", "4 Mar 2021", 1}, // read after the weekday and its comma
        {kColumnDate, "2021-03-05", "5 Mar 2021", 0},
        {kColumnDate, "5 Mar 2021 23:00", "5 Mar 2021", 0}, // the date part only
        {kColumnDate, "not a date", "5 Mar 2021", 1},       // unreadable: after every date
        {kColumnDate, "aaa", "bbb", -1},                    // unreadable among themselves: as text
        {kColumnTime, "10:30", "9:15", 1},
        {kColumnTime, "1:00 PM", "11:00", 1},
        {kColumnDateTime, "5 Mar 2021 10:00", "5 Mar 2021 09:00", 1},
        {kColumnText, "apple", "Apple", 0},
        {kColumnDuration, "2:05", "10:00", 1}, // shown texts compare as text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + " type " + std::to_string(c.type));
        EXPECT_EQ(CompareTexts(c.a, c.b, c.type), c.sign);
        EXPECT_EQ(CompareTexts(c.b, c.a, c.type), -c.sign);
    }
}

// Where the user's collation is the "C" one, texts order as their case foldings do (as Qt's own folding treats
// them), whatever their length and script.
TEST(ListValueKeys, PlainTextsOrderAsTheirCaseFoldings)
{
    if (QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "texts compare by the user's collation here";
    const QStringList texts = FoldingTexts();
    for (const QString& a : texts)
        for (const QString& b : texts) {
            SCOPED_TRACE((a + " / " + b).toStdString());
            EXPECT_EQ(CompareTexts(a, b, kColumnText), Sign(a.toCaseFolded().compare(b.toCaseFolded())));
        }
}

// Every key set must be a strict weak order, or sorting is undefined: equal state icons compare equal, and a
// cell without icon or an unreadable date has one place, not "equal to everything".
TEST(ListValueKeys, FormAStrictWeakOrder)
{
    std::vector<CListValueKey> keys;
    for (const char* text : {"", "5 Mar 2021", "junk", "4 Mar 2021", "junk", "zzz", "5 Mar 2021"})
        keys.push_back(CListValueKey::Make(text, kColumnDate));
    for (const std::optional<int> image :
         {std::optional<int>(2), std::optional<int>(), std::optional<int>(2), std::optional<int>(0)})
        keys.push_back(CListValueKey::Make({}, kColumnStateIcon, image));
    const size_t dates = 7;
    auto less = [&](size_t a, size_t b) { return CListValueKey::Compare(keys[a], keys[b]) < 0; };
    auto groupOf = [&](size_t i) { return i < dates ? 0 : 1; };
    for (size_t a = 0; a < keys.size(); ++a) {
        EXPECT_FALSE(less(a, a));
        for (size_t b = 0; b < keys.size(); ++b) {
            if (groupOf(a) != groupOf(b))
                continue;
            EXPECT_EQ(CListValueKey::Compare(keys[a], keys[b]), -CListValueKey::Compare(keys[b], keys[a]));
            for (size_t c = 0; c < keys.size(); ++c) {
                if (groupOf(c) == groupOf(a) && less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c;
                }
            }
        }
    }
    EXPECT_EQ(CListValueKey::Compare(keys[7], keys[9]), 0);
}

namespace {

class ListSort : public testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::SetUpList(m_list, {{"Name", 120}, {"Genre", 100}, {"Listeners", 80, kColumnInteger}});
        kvtest::FillRows(m_list,
                         {{"Delta", "Rock", "9"},
                          {"alpha", "Jazz", "10"},
                          {"Charlie", "Rock", "100"},
                          {"bravo", "Jazz", "9"},
                          {"Echo", "Jazz", "10"}});
    }
    CUIODListCtrl m_list{false};
};

} // namespace

TEST_F(ListSort, HeaderClicksSortAndTheSameHeaderReverses)
{
    m_list.OnColumnClick(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 2), (QStringList{"9", "9", "10", "10", "100"}));
    // Equal listeners fall back to column 0 in the same direction.
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"bravo", "Delta", "alpha", "Echo", "Charlie"}));
    m_list.OnColumnClick(2);
    EXPECT_FALSE(m_list.IsSortAscending());
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Charlie", "Echo", "alpha", "Delta", "bravo"}));
    m_list.OnColumnClick(0);
    EXPECT_FALSE(m_list.IsSortAscending()); // another header keeps the direction
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Echo", "Delta", "Charlie", "bravo", "alpha"}));

    m_list.SetSortingAllowed(false);
    m_list.OnColumnClick(2);
    EXPECT_EQ(m_list.GetSortColumn(), 0);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Echo", "Delta", "Charlie", "bravo", "alpha"}));
}

// Sorting by the fallback column itself leaves equal rows in the order they were added.
TEST_F(ListSort, EqualRowsKeepTheOrderTheyWereAddedIn)
{
    m_list.SetFallbackSortColumn(1);
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"alpha", "bravo", "Echo", "Delta", "Charlie"}));
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Delta", "Charlie", "alpha", "bravo", "Echo"}));
}

// A list of one genre sorted by genre: the fallback column orders every row, in the sort's direction; where it ties
// on every row too, the rows stay in the order they were added in, both ways. A later sort by the fallback column
// itself must follow the texts, also after one changed.
TEST(ListSortTies, AColumnThatTiesOnEveryRowLeavesTheOrderToTheFallback)
{
    CUIODListCtrl list(false);
    kvtest::SetUpList(list, {{"Name", 120}, {"Genre", 100}, {"Country", 100}});
    kvtest::FillRows(list, {{"Delta", "Jazz", "UK"}, {"alpha", "Jazz", "UK"}, {"Charlie", "Jazz", "UK"},
                            {"bravo", "Jazz", "UK"}});
    const struct
    {
        int fallback;
        QStringList rising;
        QStringList falling;
    } cases[] = {
        {0, {"alpha", "bravo", "Charlie", "Delta"}, {"Delta", "Charlie", "bravo", "alpha"}},
        {2, {"Delta", "alpha", "Charlie", "bravo"}, {"Delta", "alpha", "Charlie", "bravo"}},
        {-1, {"Delta", "alpha", "Charlie", "bravo"}, {"Delta", "alpha", "Charlie", "bravo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fallback);
        list.SetFallbackSortColumn(c.fallback);
        list.SetSortColumn(0);
        list.SetSortAscending(true);
        list.OnColumnClick(1);
        ASSERT_TRUE(list.IsSortAscending());
        EXPECT_EQ(kvtest::ColumnTexts(list, 0), c.rising);
        list.OnColumnClick(1);
        EXPECT_EQ(kvtest::ColumnTexts(list, 0), c.falling);
    }
    list.SetFallbackSortColumn(0);
    list.OnColumnClick(1);
    list.OnColumnClick(0);
    EXPECT_EQ(kvtest::ColumnTexts(list, 0), (QStringList{"alpha", "bravo", "Charlie", "Delta"}));
    list.SetCellText(int(kvtest::ColumnTexts(list, 0).indexOf("alpha")), 0, "echo");
    list.OnColumnClick(0);
    EXPECT_EQ(kvtest::ColumnTexts(list, 0), (QStringList{"echo", "Delta", "Charlie", "bravo"}));
}

TEST_F(ListSort, InAGroupedListAClickSortsInsideTheGroupsOnly)
{
    m_list.GroupByColumn(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0),
              (QStringList{"[Jazz]", "alpha", "bravo", "Echo", "[Rock]", "Charlie", "Delta"}));
    m_list.OnColumnClick(2);
    m_list.OnColumnClick(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 2), (QStringList{"[Jazz]", "10", "10", "9", "[Rock]", "100", "9"}));
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0),
              (QStringList{"[Jazz]", "Echo", "alpha", "bravo", "[Rock]", "Charlie", "Delta"}));
}

// A column of few values ranks each distinct text once: texts alike but for their case must share one place, so
// that the fallback column orders them, in either direction, and a changed text must get a place of its own.
TEST_F(ListSort, TextsAlikeButForTheirCaseTieAndFallBack)
{
    m_list.SetCellText(2, 1, "rock");
    m_list.SetCellText(3, 1, "JAZZ");
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"alpha", "bravo", "Echo", "Charlie", "Delta"}));
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Delta", "Charlie", "Echo", "bravo", "alpha"}));
    m_list.SetCellText(2, 1, "Blues"); // Echo
    m_list.OnColumnClick(0);
    m_list.OnColumnClick(1);
    m_list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 1), (QStringList{"Blues", "Jazz", "JAZZ", "rock", "Rock"}));
}

// A sort leaves keys with the cells; a changed text or column type must not sort by the old key.
TEST_F(ListSort, KeptKeysFollowChangedTextsRowsAndColumnTypes)
{
    m_list.OnColumnClick(2);
    ASSERT_EQ(kvtest::ColumnTexts(m_list, 2), (QStringList{"9", "9", "10", "10", "100"}));
    m_list.SetCellText(4, 2, "1");
    m_list.OnColumnClick(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 2), (QStringList{"10", "10", "9", "9", "1"}));
    m_list.SetColumnType(2, kColumnText);
    m_list.OnColumnClick(2);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 2), (QStringList{"1", "10", "10", "9", "9"}));

    // Texts keep their places in the last order: a changed text or a new row sends the sort back to the texts.
    m_list.OnColumnClick(0);
    ASSERT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"alpha", "bravo", "Charlie", "Delta", "Echo"}));
    m_list.SetCellText(0, 0, "zulu");
    kvtest::FillRows(m_list, {{"Able", "Jazz", "5"}});
    m_list.OnColumnClick(0);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"zulu", "Echo", "Delta", "Charlie", "bravo", "Able"}));
    m_list.OnColumnClick(0);
    EXPECT_EQ(kvtest::ColumnTexts(m_list, 0), (QStringList{"Able", "bravo", "Charlie", "Delta", "Echo", "zulu"}));

    // Dates of one day share one reading within a sort; each cell still keeps its own key.
    CUIODListCtrl dates(false);
    kvtest::SetUpList(dates, {{"Name", 120}, {"Added", 100, kColumnDate}});
    kvtest::FillRows(dates, {{"a", "2021-03-05"}, {"b", "2021-03-04"}, {"c", "2021-03-05"}, {"d", "2021-03-06"}});
    dates.SetFallbackSortColumn(-1);
    dates.OnColumnClick(1);
    ASSERT_EQ(kvtest::ColumnTexts(dates, 0), (QStringList{"b", "a", "c", "d"}));
    dates.SetCellText(2, 1, "2021-03-01");
    dates.OnColumnClick(1);
    dates.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(dates, 0), (QStringList{"c", "b", "a", "d"}));
}

// A sort compares short heads of the texts and reads whole texts only where the heads cannot tell: rows sorted by
// the texts, or by another column whose ties the texts break, must still follow the case foldings, both ways.
TEST(ListSortTexts, RowsFollowTheCaseFoldingsOfTheirTexts)
{
    if (QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "texts compare by the user's collation here";
    CUIODListCtrl list(false);
    kvtest::SetUpList(list, {{"Name", 120}, {"Tier", 60, kColumnInteger}});
    const QStringList texts = FoldingTexts();
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < texts.size(); ++i)
        rows.push_back({texts[i], QString::number(i % 2)});
    kvtest::FillRows(list, rows);
    auto expectInOrder = [&](int column) {
        const int way = list.IsSortAscending() ? 1 : -1;
        for (int i = 1; i < list.GetItemCount(); ++i) {
            SCOPED_TRACE(i);
            const int tiers = Sign(list.GetItemText(i - 1, 1).toInt() - list.GetItemText(i, 1).toInt());
            const int names =
                Sign(list.GetItemText(i - 1, 0).toCaseFolded().compare(list.GetItemText(i, 0).toCaseFolded()));
            EXPECT_LE(way * (column == 0 ? names : tiers != 0 ? tiers : names), 0);
        }
    };
    for (const int column : {0, 0, 1, 1}) {
        list.OnColumnClick(column);
        expectInOrder(column);
    }
}

TEST(ListSortIcons, StateIconColumnsSortByTheRenderersImageAndCellsWithoutOneLast)
{
    CUIODListCtrl list(false);
    kvtest::SetUpList(list, {{"Name", 120}, {"State", 24, kColumnStateIcon}});
    kvtest::FillRows(list, {{"Delta"}, {"alpha"}, {"Charlie"}, {"bravo"}, {"Echo"}});
    list.SetCellIconImage(0, 1, 2);
    list.SetCellIconImage(1, 1, 0);
    list.SetCellIconImage(3, 1, 2);
    list.SetFallbackSortColumn(-1);
    list.OnColumnClick(1);
    EXPECT_EQ(kvtest::ColumnTexts(list, 0), (QStringList{"alpha", "Delta", "bravo", "Charlie", "Echo"}));
}
