#include <gtest/gtest.h>

#include "recording/base_wish_list.h"
#include "recording/wish_matcher.h"

namespace {

// An entry as the database stores it: the option block (action, then compare mode) in front of the artist.
CRecordingWish* Wish(const char* artist, const char* title = "")
{
    auto* wish = new CRecordingWish;
    wish->m_artist = QString::fromUtf8(artist);
    wish->m_songTitle = QString::fromUtf8(title);
    return wish;
}

// The index of the matching entry, or -1.
int MatchIndex(CWishMatcher& matcher, const CBaseWishList<CRecordingWish>& list, const char* artist, const char* title,
               bool exact = false)
{
    const CRecordingWish* found = matcher.FindMatch(list, QString::fromUtf8(artist), QString::fromUtf8(title), exact);
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list.GetAt(i) == found)
            return i;
    }
    return -1;
}

} // namespace

TEST(WishMatcher, ComparesArtistAndTitleByTheEntrysMode)
{
    CBaseWishList<CRecordingWish> list;
    list.Add(Wish("Artist A", "Title 1")); // 0
    list.Add(Wish("Artist B", "Title 2")); // 1
    list.Add(Wish("Sun"));                 // 2: no title covers every title; no mode is 'C'
    list.Add(Wish("<Y>abba"));             // 3
    list.Add(Wish("<X>b\\a*s"));           // 4: a word that begins with b and ends with s
    list.Add(Wish("<H>xyz"));              // 5
    list.Add(Wish("<CR>", "Black"));       // 6: a title alone, by any artist
    list.Add(Wish("<C>Night", "Fever"));   // 7
    list.Add(Wish("<YR>", ""));            // 8: nothing to compare: never matches
    list.Add(Wish("<Y>", "Exactly"));      // 9
    const struct
    {
        const char* artist;
        const char* title;
        bool exact;
        int expected;
    } cases[] = {
        {"Artist A", "Title 1", false, 0},
        {"Artist A", "Title 2", false, -1}, // each entry's artist and title belong together
        {"Sunset Band", "Whatever", false, 2},
        {"THE SUN", "", false, 2},
        {"Sunset Band", "Whatever", true, -1},
        {"Sun", "Whatever", true, 2}, // exact: the artist itself; the empty title still covers every title
        {"ABBA", "Waterloo", false, 3},
        {"ABBA Gold", "Waterloo", false, -1},
        {"Bees", "Buzz", false, 4},
        {"Jazzmen", "Tune", false, 5}, // holds a 'z'
        {"AC/DC", "Back In Black", false, 6},
        {"", "BLACKBIRD", false, 6},
        {"AC/DC", "Back In Black", true, -1}, // exact: the title itself
        {"Anyone", "Black", true, 6},
        {"The Night Crew", "Saturday Night FEVER", false, 7},
        {"The Night Crew", "Lullaby", false, -1},
        {"", "", false, -1},
        {"Band", "exactly", false, 9},
        {"Band", "Exactly so", false, -1},
    };
    CWishMatcher matcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.artist) + " / " + c.title);
        EXPECT_EQ(MatchIndex(matcher, list, c.artist, c.title, c.exact), c.expected);
    }
}

TEST(WishMatcher, TheFirstMatchInListOrderDecidesTheAction)
{
    CBaseWishList<CRecordingWish> list;
    list.Add(Wish("<A>Band"));
    list.Add(Wish("<R>Band"));
    list.Add(Wish("<V>Other"));
    list.Add(Wish("Plain"));
    CWishMatcher matcher;
    const struct
    {
        const char* artist;
        bool records;
        bool activates;
    } cases[] = {
        {"Band", false, true}, // the 'A' entry hides the later 'R' one
        {"Other", true, true},
        {"Plain", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artist);
        const CRecordingWish* found = matcher.FindMatch(list, c.artist, "Song", false);
        ASSERT_NE(found, nullptr);
        const QChar action = CWishMatcher::PatternsOf(*found).action;
        EXPECT_EQ(CWishMatcher::IsRecordAction(action), c.records);
        EXPECT_EQ(CWishMatcher::IsActivateAction(action), c.activates);
    }
    // A letter the program does not know compares nothing.
    CRecordingWish odd;
    odd.m_artist = "Band";
    odd.m_compareMode = u'Q';
    EXPECT_FALSE(matcher.Matches(odd, "Band", "Song", false));
}

TEST(WishMatcher, RegularExpressionsOfTheOlderDialect)
{
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"\\d\\d:\\d\\d", "live at 09:05 tonight", true}, // found anywhere
        {"^The", "The Band", true},
        {"^The", "Not The Band", false},
        {"band$", "Big Band", true},
        {"band$", "Band Aid", false},
        {"x$y", "x$y", true},            // "$" inside the pattern is itself
        {"T|the", "THE END", true},      // not case-sensitive
        {"{[0-9]+}-\\0", "12-12", true}, // \0 is the text of the first {} group
        {"{[0-9]+}-\\0", "12-13", false},
        {"a!b", "ab", false}, // an "a" not followed by a "b"
        {"a!b", "ac", true},
        {"C\\+\\+", "C++ Blues", true},
        {"1+1", "11", true}, // "+" repeats
        {"\\q", "say \"hi\"", true},
        {"\\w \\z", "Track 12", true},
        {"\\h\\h\\b\\c", "fF\tx", true},
        {"[^a-c]+x", "abcx", false},
        {"[a\\]]", "]", true},
        {"(ab)+c", "xababc", true},
        {"a.b", "a\nb", true},
        {"<.*?>", "<one><two>", true},
    };
    CWishMatcher matcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QRegularExpression* expression = matcher.Compile(QString::fromUtf8(c.pattern));
        ASSERT_NE(expression, nullptr);
        EXPECT_EQ(expression->match(QString::fromUtf8(c.text)).hasMatch(), c.matches) << c.text;
    }
}

TEST(WishMatcher, APatternThatDoesNotParseIsReportedOnceAndNeverMatches)
{
    CWishMatcher matcher;
    QStringList reported;
    matcher.SetInvalidPatternHandler([&](const QString& pattern, const QString&) { reported << pattern; });
    const char* broken[] = {
        "[abc",
        "(ab",
        "ab)",
        "{a",
        "a}",
        "*a",
        "a**",
        "a*+",
        "trail\\",
        "\\1",
        "{a\\0}",
        "[]",
        "a!",
        "[z-a]",
        "(*LIMIT_MATCH=1)a", // verbs of QRegularExpression are not part of the dialect
    };
    for (const char* pattern : broken) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(matcher.Compile(pattern), nullptr);
        EXPECT_EQ(matcher.Compile(pattern), nullptr);
    }
    EXPECT_EQ(reported.size(), int(std::size(broken)));

    CBaseWishList<CRecordingWish> list;
    list.Add(Wish("<X>[abc"));  // already reported above: not again
    list.Add(Wish("<X>(open")); // new: reported at its first use
    EXPECT_EQ(matcher.FindMatch(list, "[abc", "", false), nullptr);
    EXPECT_EQ(matcher.FindMatch(list, "(open", "", false), nullptr);
    EXPECT_EQ(reported.size(), int(std::size(broken)) + 1);
    EXPECT_EQ(reported.last(), "(open");
}

TEST(WishMatcher, ARunawayPatternGivesUpAsNoMatch)
{
    CWishMatcher matcher;
    const QRegularExpression* expression = matcher.Compile("(a+)+b");
    ASSERT_NE(expression, nullptr);
    EXPECT_TRUE(expression->match("aab").hasMatch());
    // Unbounded, this title is matched after about a million steps of backtracking; bounded, the work stops
    // long before and the title counts as not matching.
    EXPECT_FALSE(expression->match(QString(20, u'a') + " c ab").hasMatch());
}

// Patterns a person can type into a line edit (it takes 32,767 characters): brackets and "!" nested past what the
// engine takes are refused with a reason, at once and without running out of stack; a nesting within it works.
TEST(WishMatcher, PatternsNestedTooDeeplyAreRefused)
{
    struct Case
    {
        const char* what;
        QString pattern;
    };
    const Case cases[] = {
        {"12,000 brackets", QString(12000, u'(') + u'a' + QString(12000, u')')},
        {"12,000 brackets never closed", QString(12000, u'(')},
        {"groups", QString(5000, u'{') + u'a' + QString(5000, u'}')},
        {"32,766 nots", QString(32766, u'!') + u'a'},
        {"one past the limit", QString(kMaxWishNesting + 1, u'(') + u'a' + QString(kMaxWishNesting + 1, u')')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        EXPECT_FALSE(TranslateWishRegExp(c.pattern, &reason).has_value());
        EXPECT_TRUE(reason.startsWith(QStringLiteral("the pattern nests too deeply"))) << reason.toStdString();
    }

    CWishMatcher matcher;
    QString reported;
    matcher.SetInvalidPatternHandler([&](const QString&, const QString& reason) { reported = reason; });
    const QString deepest = QString(kMaxWishNesting, u'(') + QStringLiteral("\\d") + QString(kMaxWishNesting, u')');
    const QRegularExpression* expression = matcher.Compile(deepest);
    ASSERT_NE(expression, nullptr) << reported.toStdString();
    EXPECT_TRUE(expression->match(QStringLiteral("track 7")).hasMatch());
    EXPECT_FALSE(expression->match(QStringLiteral("no digits")).hasMatch());
    const QRegularExpression* nots = matcher.Compile(QString(kMaxWishNesting, u'!') + u'x');
    ASSERT_NE(nots, nullptr) << reported.toStdString();
    EXPECT_TRUE(nots->match(QStringLiteral("x")).hasMatch()) << "an even number of nots cancels out";

    CBaseWishList<CRecordingWish> list;
    list.Add(Wish(qPrintable(QStringLiteral("<X>") + QString(12000, u'(') + u'a' + QString(12000, u')'))));
    EXPECT_EQ(matcher.FindMatch(list, "a", "", false), nullptr);
    EXPECT_TRUE(reported.startsWith(QStringLiteral("the pattern nests too deeply")));
}
