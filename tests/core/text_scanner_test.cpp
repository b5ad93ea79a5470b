/*
 * Checks the cursor rules of CTextScanner: where each call stops, what it returns and what it
 * leaves for the next one. Many tests run one scanner through a chain of calls, so an expectation
 * depends on where the call before it left the cursor, and reordering lines changes the results.
 * The move functions are checked through tables instead, where ExpectMoves gives each row its own
 * scanner and start position. HexPairToChar, a free function, is checked by a table of its own.
 */
#include <limits>
#include <span>

#include <gtest/gtest.h>

#include "core/text/text_scanner.h"

namespace {

// The end is tested before each call, so a delimiter run that closes the text adds no empty token:
// after "a" is read from "a|" the cursor is already at the end and the loop stops. The loop relies
// on each call moving the cursor forward.
QStringList TokensSkip(const QString& text, QChar delimiter)
{
    CTextScanner scanner(text);
    QStringList tokens;
    while (!scanner.IsAtEnd())
        tokens << scanner.NextTokenSkip(delimiter);
    return tokens;
}

TEST(TextScanner, NextTokenSkipMergesDelimiterRuns)
{
    EXPECT_EQ(TokensSkip(QStringLiteral("a||b"), u'|'), QStringList({"a", "b"}));
    EXPECT_EQ(TokensSkip(QStringLiteral("Name|http://x|icon.ico"), u'|'),
              QStringList({"Name", "http://x", "icon.ico"}));
    EXPECT_EQ(TokensSkip(QStringLiteral("a|"), u'|'), QStringList({"a"}));
    // A leading delimiter gives one empty token before the run is skipped.
    EXPECT_EQ(TokensSkip(QStringLiteral("||a"), u'|'), QStringList({"", "a"}));
}

TEST(TextScanner, NextTokenStopsOnTheDelimiter)
{
    CTextScanner scanner(QStringLiteral("abc"));
    EXPECT_EQ(scanner.NextToken(u';'), QStringLiteral("abc"));
    EXPECT_TRUE(scanner.IsAtEnd());
    EXPECT_EQ(scanner.NextToken(u';'), QString());

    // With the include flag the delimiter joins the token but the cursor stays on it, so a second call answers the
    // delimiter alone.
    scanner.SetText(QStringLiteral("a;b"));
    EXPECT_EQ(scanner.NextToken(u';', true), QStringLiteral("a;"));
    EXPECT_EQ(scanner.GetChar(), QChar(u';'));
    EXPECT_EQ(scanner.NextToken(u';', true), QStringLiteral(";"));
    // The delimiter has to be stepped over by hand, or the next call would answer ";" once more.
    scanner.Advance(1);
    EXPECT_EQ(scanner.NextToken(u';', true), QStringLiteral("b"));

    scanner.SetText(QStringLiteral("a;;b"));
    // Only the first delimiter of the run joins the token, but the whole run is passed, so the
    // cursor goes from 0 to 3.
    EXPECT_EQ(scanner.NextTokenSkip(u';', true), QStringLiteral("a;"));
    EXPECT_EQ(scanner.GetChar(), QChar(u'b'));
}

TEST(TextScanner, NextTokenAnyAndTextDelimiters)
{
    CTextScanner scanner(QStringLiteral("key=value;rest"));
    EXPECT_EQ(scanner.NextTokenAny(u"=;"), QStringLiteral("key"));
    EXPECT_EQ(scanner.GetChar(), QChar(u'='));
    // NextTokenAny leaves the cursor on the character that ended the token, here the "=" at 3, so
    // the caller steps past it before asking for the value.
    scanner.Advance(1);
    EXPECT_EQ(scanner.NextTokenAny(u";="), QStringLiteral("value"));
    EXPECT_EQ(scanner.NextTokenAny(u""), QStringLiteral(";rest")); // an empty set copies to the end

    // The separator text is found by the flag's rule and skipped ignoring case, repeated occurrences included.
    scanner.SetText(QStringLiteral("Artist - Title"));
    EXPECT_EQ(scanner.NextTokenText(u" - ", true), QStringLiteral("Artist"));
    EXPECT_EQ(scanner.GetRest(), QStringLiteral("Title"));

    scanner.SetText(QStringLiteral("oneSEPsepSeptwo"));
    // With true the case must match: the "SEP" at 3 is passed over and reading stops at the "sep"
    // at 6, which stays unread.
    EXPECT_EQ(scanner.ReadUntilText(u"sep", true), QStringLiteral("oneSEP"));
    scanner.SetPos(0);
    // With false the "SEP" at 3 already ends the token. The three spellings in a row are then
    // skipped as one run, from 3 to 12.
    EXPECT_EQ(scanner.NextTokenText(u"sep", false), QStringLiteral("one"));
    EXPECT_EQ(scanner.GetRest(), QStringLiteral("two"));

    scanner.SetText(QStringLiteral("no separator"));
    // Without a separator the token is the whole rest and the cursor ends at the end, so a caller
    // cannot tell from the token alone whether a separator was there.
    EXPECT_EQ(scanner.NextTokenText(u"||", true), QStringLiteral("no separator"));
    EXPECT_TRUE(scanner.IsAtEnd());
}

TEST(TextScanner, TestsDoNotMoveTheCursor)
{
    CTextScanner scanner(QStringLiteral("Hello World"));
    scanner.Advance(6);
    EXPECT_TRUE(scanner.ContainsChar(u'H')); // searched from the start of the text, not from the cursor
    EXPECT_FALSE(scanner.ContainsChar(u'z'));
    EXPECT_TRUE(scanner.IsAtText(u"world", false));
    EXPECT_FALSE(scanner.IsAtText(u"world", true));
    EXPECT_FALSE(scanner.IsAtText(u"World and more", false)); // longer than the rest
    EXPECT_TRUE(scanner.ContainsText(u"ORLD", false));
    EXPECT_FALSE(scanner.ContainsText(u"ORLD", true));
    EXPECT_FALSE(scanner.ContainsText(u"Hello", true)); // lies before the cursor
    EXPECT_FALSE(scanner.ContainsText(u"", false));
    EXPECT_EQ(scanner.GetPos(), 6);
}

// A long text takes another search path than a short one: a match at the very end, one straddling the cursor and
// one past the U+0000 that ends the text must answer as on a short text.
TEST(TextScanner, ContainsTextInALongText)
{
    const QString filler(4000, u'a');
    // QChar() is U+0000 and ends the text for the scanner, so the searchable part is 4008
    // characters long: the filler, then "Title1=X" from 4000 on. What follows the zero must not be
    // found.
    CTextScanner scanner(filler + QStringLiteral("Title1=X") + QChar() + QStringLiteral("hidden"));
    EXPECT_TRUE(scanner.ContainsText(u"title1=x", false));
    EXPECT_FALSE(scanner.ContainsText(u"title1=x", true));
    EXPECT_TRUE(scanner.ContainsText(u"aaaaaaaaTitle1=X", true)); // ends where the text ends
    EXPECT_FALSE(scanner.ContainsText(u"hidden", false));
    // Puts the cursor at 4001, on the "i" of "Title1=X". A match may begin right at the cursor,
    // but neither the "T" before it nor the filler may take part.
    scanner.SetPos(filler.size() + 1);
    EXPECT_TRUE(scanner.ContainsText(u"itle1", true));
    EXPECT_FALSE(scanner.ContainsText(u"Title1", true)); // begins one before the cursor
    EXPECT_FALSE(scanner.ContainsText(u"aaaaaa", true));
}

// One row of a move table: a single call on a fresh scanner, with the answer and the cursor
// position it must give. The lambdas in the tables capture nothing, which is what lets them
// convert to the plain function pointer.
struct MoveCase
{
    const char* what;
    const char16_t* text;
    qsizetype start;
    int (*move)(CTextScanner&);
    int expectedResult;
    qsizetype expectedPos;
};

void ExpectMoves(std::span<const MoveCase> cases)
{
    for (const auto& c : cases) {
        // Without a length, fromUtf16 reads up to the terminating zero, so a row's text cannot
        // hold a U+0000 of its own.
        CTextScanner scanner(QString::fromUtf16(c.text));
        scanner.SetPos(c.start);
        // The move has to run before the position is read. The row's description is printed
        // because a failure reports the same source line for each row.
        EXPECT_EQ(c.move(scanner), c.expectedResult) << c.what;
        EXPECT_EQ(scanner.GetPos(), c.expectedPos) << c.what;
    }
}

TEST(TextScanner, MovesAnswerMovesPlusOneOnlyWhenStoppingOnTheMatch)
{
    // Backward skips differ by how they stop. In "xxxab" from 2 the run reaches the start, so the
    // cursor halts on an "x" after two moves and the answer is 3. In "axxb" from 2 it halts on the
    // "a", which is no match, and the answer is 0. Text skips count whole repeats: "ab" backward
    // from 2 in "ababc" is one move plus one, so 2. Empty arguments differ as well: SkipText stays
    // where it is, while SeekToAnyOf finds nothing and runs to the end.
    const MoveCase cases[] = {
        {"forward skip ends past the run and answers 0", u"xxxab", 0,
         [](CTextScanner& s) { return s.SkipChar(u'x', true); }, 0, 3},
        {"forward skip of an absent char", u"abc", 0, [](CTextScanner& s) { return s.SkipChar(u'x', true); }, 0, 0},
        {"backward skip from the start stays and answers 1", u"xab", 0,
         [](CTextScanner& s) { return s.SkipChar(u'x', false); }, 1, 0},
        {"backward skip over a run to the start", u"xxxab", 2, [](CTextScanner& s) { return s.SkipChar(u'x', false); },
         3, 0},
        {"backward skip stops on the first other char", u"axxb", 2,
         [](CTextScanner& s) { return s.SkipChar(u'x', false); }, 0, 0},
        {"forward text skip over repeats", u"ababc", 0, [](CTextScanner& s) { return s.SkipText(u"AB", true, false); },
         0, 4},
        {"exact text skip does not match other case", u"ababc", 0,
         [](CTextScanner& s) { return s.SkipText(u"AB", true, true); }, 0, 0},
        {"backward text skip", u"ababc", 2, [](CTextScanner& s) { return s.SkipText(u"ab", false, true); }, 2, 0},
        {"backward text skip never before the start", u"aXXX", 1,
         [](CTextScanner& s) { return s.SkipText(u"XXX", false, true); }, 0, 0},
        {"empty text moves nothing", u"abc", 1, [](CTextScanner& s) { return s.SkipText(u"", true, true); }, 0, 1},
        {"seek forward onto a set char", u"abc,d", 0, [](CTextScanner& s) { return s.SeekToAnyOf(u",;", true); }, 4, 3},
        {"seek forward already on a set char", u",a", 0, [](CTextScanner& s) { return s.SeekToAnyOf(u",", true); }, 1,
         0},
        {"seek forward without a match ends at the end", u"abc", 0,
         [](CTextScanner& s) { return s.SeekToAnyOf(u",", true); }, 0, 3},
        {"seek backward onto a set char", u"a,bcd", 4, [](CTextScanner& s) { return s.SeekToAnyOf(u",", false); }, 4,
         1},
        {"seek backward without a match ends at the start", u"abcd", 3,
         [](CTextScanner& s) { return s.SeekToAnyOf(u",", false); }, 0, 0},
        {"seek with an empty set answers 0", u"abc", 0, [](CTextScanner& s) { return s.SeekToAnyOf(u"", true); }, 0, 3},
    };
    ExpectMoves(cases);
}

// Seeks answer moves plus one when they stop on what they looked for; the "past" forms add the count of the skip
// that follows, so they answer 0 only when nothing was found.
TEST(TextScanner, SeeksAndSkipsPastRuns)
{
    // "a|bc" sought backward from 4 takes three moves to 1 and answers 4. For "a||b" SkipPastChar
    // adds two parts: the seek stops at 1 and gives 2, the skip over both bars ends on "b" and
    // gives 0, so the answer is 2 with the cursor at 3. In the repeated StreamTitle row the seek
    // matches at once and gives 1, then two copies of 12 characters are skipped, ending at 24. A
    // failed seek still moves the cursor to the end or the start, except for an empty text, which
    // moves nothing.
    const MoveCase cases[] = {
        {"seek char forward", u"ab|c", 0, [](CTextScanner& s) { return s.SeekChar(u'|', true); }, 3, 2},
        {"seek char already under the cursor", u"|a", 0, [](CTextScanner& s) { return s.SeekChar(u'|', true); }, 1, 0},
        {"seek char forward not found ends at the end", u"abc", 1,
         [](CTextScanner& s) { return s.SeekChar(u'|', true); }, 0, 3},
        {"seek char backward from the end", u"a|bc", 4, [](CTextScanner& s) { return s.SeekChar(u'|', false); }, 4, 1},
        {"seek char backward not found ends at the start", u"abc", 2,
         [](CTextScanner& s) { return s.SeekChar(u'|', false); }, 0, 0},
        {"seek text forward ignoring case", u"x StreamURL=", 0,
         [](CTextScanner& s) { return s.SeekText(u"streamurl=", true, false); }, 3, 2},
        {"exact seek text misses other case", u"x StreamURL=", 0,
         [](CTextScanner& s) { return s.SeekText(u"streamurl=", true, true); }, 0, 12},
        {"seek text backward", u"ab--cd", 5, [](CTextScanner& s) { return s.SeekText(u"--", false, true); }, 4, 2},
        {"seek text backward not found ends at the start", u"abcd", 3,
         [](CTextScanner& s) { return s.SeekText(u"--", false, true); }, 0, 0},
        {"seek an empty text moves nothing", u"abc", 1, [](CTextScanner& s) { return s.SeekText(u"", true, true); }, 0,
         1},
        {"seek text longer than the rest", u"ab-", 0, [](CTextScanner& s) { return s.SeekText(u"--", true, true); }, 0,
         3},
        {"skip past a char run", u"a||b", 0, [](CTextScanner& s) { return s.SkipPastChar(u'|', true); }, 2, 3},
        {"skip past a char right under the cursor", u"|b", 0,
         [](CTextScanner& s) { return s.SkipPastChar(u'|', true); }, 1, 1},
        {"skip past a char not found", u"ab", 0, [](CTextScanner& s) { return s.SkipPastChar(u'|', true); }, 0, 2},
        {"skip past a char backward over the run", u"a||b", 3,
         [](CTextScanner& s) { return s.SkipPastChar(u'|', false); }, 2, 0},
        {"skip past repeated text", u"StreamTitle=StreamTitle='x'", 0,
         [](CTextScanner& s) { return s.SkipPastText(u"STREAMTITLE=", true, false); }, 1, 24},
        {"skip past text found later", u"ab::c", 0, [](CTextScanner& s) { return s.SkipPastText(u":", true, true); }, 3,
         4},
        {"skip past text not found ends at the end", u"abc", 0,
         [](CTextScanner& s) { return s.SkipPastText(u"::", true, true); }, 0, 3},
        {"skip past text backward not found ends at the start", u"abc", 2,
         [](CTextScanner& s) { return s.SkipPastText(u"::", false, true); }, 0, 0},
        {"skip any of a set", u" \t x", 0, [](CTextScanner& s) { return s.SkipAnyOf(u" \t", true); }, 0, 3},
        {"skip any of a set not under the cursor", u"x ", 0, [](CTextScanner& s) { return s.SkipAnyOf(u" ", true); }, 0,
         0},
        {"skip any of a set backward to the start", u"  x", 1, [](CTextScanner& s) { return s.SkipAnyOf(u" ", false); },
         2, 0},
        {"skip any of an empty set", u"abc", 1, [](CTextScanner& s) { return s.SkipAnyOf(u"", true); }, 0, 1},
    };
    ExpectMoves(cases);
}

TEST(TextScanner, ReadToEndNextAndTokensBeforeASetRun)
{
    CTextScanner scanner(QStringLiteral("key :\t value;x"));
    // A mix of characters from the set counts as one run: the blank, colon, tab and blank from 3
    // to 6 are passed together and the cursor lands on the "v" at 7.
    EXPECT_EQ(scanner.NextTokenAnySkip(u" :\t"), QStringLiteral("key"));
    EXPECT_EQ(scanner.GetChar(), QChar(u'v'));
    EXPECT_EQ(scanner.NextTokenAnySkip(u";"), QStringLiteral("value"));
    EXPECT_EQ(scanner.ReadToEnd(), QStringLiteral("x"));
    EXPECT_TRUE(scanner.IsAtEnd());
    EXPECT_EQ(scanner.ReadToEnd(), QString());
    EXPECT_EQ(scanner.Next(), QChar()) << "no step past the end";
    EXPECT_EQ(scanner.GetPos(), scanner.GetLength());

    scanner.SetText(QStringLiteral("ab"));
    // Next steps first and then reads, so on a new text it answers the second character. The first
    // one has to be taken with GetChar.
    EXPECT_EQ(scanner.Next(), QChar(u'b'));
    EXPECT_EQ(scanner.Next(), QChar());

    // The rest is capped like every token.
    scanner.SetText(QString(CTextScanner::kMaxTextToken + 3, u'x'));
    EXPECT_EQ(scanner.ReadToEnd().size(), CTextScanner::kMaxTextToken);
    // The cap cuts the answer but loses nothing: the cursor stays after the last character
    // returned, and the three left over come with the next call.
    EXPECT_EQ(scanner.ReadToEnd(), QStringLiteral("xxx"));
}

TEST(TextScanner, HexPairToChar)
{
    // "e9" is 14 * 16 + 9 = 233, which is U+00E9; both letter cases are accepted. "00" gives the
    // character "0" and not U+0000, the same outcome as for a pair that starts with no digit, so a
    // caller gets a zero character only from an empty text.
    const struct
    {
        const char16_t* text;
        char16_t expected;
    } cases[] = {
        {u"41", u'A'},      {u"e9", u'\u00E9'},
        {u"ff", u'\u00FF'}, {u"E9rest", u'\u00E9'}, // only the first two characters count
        {u"4G", u'\x04'},                           // the digits as far as they go
        {u"G4", u'G'},                              // no number: the first character itself
        {u"00", u'0'},      {u"%", u'%'},           // a single character is its own answer
        {u"", u'\0'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexPairToChar(QStringView(c.text)), QChar(c.expected)) << QString::fromUtf16(c.text).toStdString();
}

TEST(TextScanner, AdvanceAndLastCharStayInsideTheText)
{
    CTextScanner scanner(QStringLiteral("abc"));
    scanner.Advance(10);
    EXPECT_TRUE(scanner.IsAtEnd());
    EXPECT_EQ(scanner.GetPos(), 3);

    // A count that would wrap the position around still ends at the end.
    scanner.SetPos(1);
    // One plus the largest qsizetype overflows, so the limit cannot be found by adding first and
    // comparing afterwards. Only two characters are left from here.
    scanner.Advance(std::numeric_limits<qsizetype>::max());
    EXPECT_EQ(scanner.GetPos(), 3);
    scanner.MoveToLastChar();
    EXPECT_EQ(scanner.GetChar(), QChar(u'c'));

    scanner.SetText(QString());
    // An empty text has no last character, and the cursor must not end up before the start.
    scanner.MoveToLastChar();
    EXPECT_TRUE(scanner.IsAtEnd());
}

TEST(TextScanner, EmptyTextGivesEmptyTokens)
{
    // The braces matter: with round brackets this line would declare a function taking a function,
    // not a scanner.
    CTextScanner scanner{QString()};
    // Qt compares a null and an empty QString as equal, so these checks ask for no characters but
    // do not tell the two apart.
    EXPECT_EQ(scanner.NextToken(u'|'), QString());
    EXPECT_EQ(scanner.NextTokenSkip(u'|'), QString());
    EXPECT_EQ(scanner.NextTokenAny(u"|;"), QString());
    EXPECT_EQ(scanner.ReadUntilText(u"--", true), QString());
    EXPECT_EQ(scanner.NextTokenText(u"--", false), QString());
    EXPECT_FALSE(scanner.ContainsChar(u'a'));
}

TEST(TextScanner, TextEndsAtItsFirstZeroAndTokensAreCapped)
{
    CTextScanner scanner(QStringLiteral("ab") + QChar() + QStringLiteral("cd"));
    EXPECT_EQ(scanner.NextToken(u'|'), QStringLiteral("ab"));
    // ContainsChar searches from the start of the text, so the "c" is missed because of the zero
    // before it and not because of the cursor.
    EXPECT_FALSE(scanner.ContainsChar(u'c'));

    // A token stops at 65536 characters and the next one goes on from there.
    const QString longText = QString(CTextScanner::kMaxTextToken + 10, u'x') + QStringLiteral("|y");
    scanner.SetText(longText);
    EXPECT_EQ(scanner.NextToken(u'|').size(), CTextScanner::kMaxTextToken);
    // The ten characters beyond the cap come as a token of their own, which this time ends at the
    // delimiter and leaves the cursor on it.
    EXPECT_EQ(scanner.NextToken(u'|'), QString(10, u'x'));
    // On a delimiter the token is empty, but the skipping form also passes the delimiter.
    // NextToken would stay there, and "y" would not be reached.
    EXPECT_EQ(scanner.NextTokenSkip(u'|'), QString());
    EXPECT_EQ(scanner.NextToken(u'|'), QStringLiteral("y"));
}

} // namespace
