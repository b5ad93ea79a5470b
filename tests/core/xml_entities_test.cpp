// XML character entities decoded once, and text escaped so that it reads back the same.
#include <gtest/gtest.h>

#include "core/text/xml_entities.h"

TEST(XmlEntities, DecodedOnceAndUnknownOnesKept)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&amp;lt;", "&lt;"}, // once: an escaped entity stays an entity
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"&#65;&#x42;&#x1F3B5;", "AB\U0001F3B5"},
        {"&nbsp; &#0; &#xD800; &; & alone &amp", "&nbsp; &#0; &#xD800; &; & alone &amp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnescapeXmlEntities(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
    const QString odd = QStringLiteral("a & b < c > \"d\" 'e' &amp;");
    EXPECT_EQ(UnescapeXmlEntities(EscapeXmlText(odd)), odd);
}
