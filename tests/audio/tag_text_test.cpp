/*
 * Runs the two text decoders over tables of input and expected output: percent escapes and numeric
 * character references. Both replace what they can decode and copy malformed sequences through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "audio/tag_text.h"

TEST(TagText, PercentEscapes)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Escaped bytes are read as UTF-8 where they form a valid sequence and as Windows-1252
    // otherwise, so %E2%82%AC and a single %80 both give the euro sign. An escaped zero is
    // dropped.
    const Case cases[] = {
        {"", ""},
        {"My%20Band", "My Band"},
        {"Caf%C3%A9", "Caf\u00E9"},
        {"Caf%c3%a9", "Caf\u00E9"},
        {"Caf%E9", "Caf\u00E9"},
        {"%E2%82%AC and %80", "\u20AC and \u20AC"},
        {"100% Rock", "100% Rock"},
        {"end%", "end%"},
        {"end%4", "end%4"},
        {"%zz", "%zz"},
        {"a%00b", "ab"},
        {"\u00F6%20x", "\u00F6 x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePercentEscapes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TagText, NumericCharacterReferences)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A failed reference must not swallow the start of the next: in "&#&#65;" the first two
    // characters stay and the rest becomes A.
    const Case cases[] = {
        {"", ""},
        {"no reference", "no reference"},
        {"&#1055;&#1105;&#1090;&#1088;", "\u041F\u0451\u0442\u0440"},
        {"&#x41F;&#X451;&#x442;&#x440;", "\u041F\u0451\u0442\u0440"},
        {"a&#38;b", "a&b"},
        {"&#128512;&#x1F600;", "\U0001F600\U0001F600"},
        {"&#9;&#10;", "\t\n"},
        // Not a character XML allows, or not a whole reference: left as it is.
        {"&#0; &#8; &#xD800; &#xFFFE; &#1114112; &#99999999999999999999;",
         "&#0; &#8; &#xD800; &#xFFFE; &#1114112; &#99999999999999999999;"},
        {"&#; &#x; &#12 &#x1G; &amp; & #65;", "&#; &#x; &#12 &#x1G; &amp; & #65;"},
        {"&&#65;", "&A"},
        {"&#&#65;", "&#A"},
        {"end &#65", "end &#65"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeNumericCharRefs(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
