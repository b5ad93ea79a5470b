#include "audio/tag_text.h"

#include <gtest/gtest.h>

TEST(TagText, PercentEscapes)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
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
