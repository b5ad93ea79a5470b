/*
 * Checks how link text is taken apart: finding a marker in a URL and returning what follows it,
 * and reading the upper-cased key that follows an element name. A null string means the text was
 * not recognised, while a recognised link with nothing behind it gives an empty one.
 */
#include <gtest/gtest.h>

#include "htmlpanels/html_links.h"

using namespace htmlpanels;

namespace {

TEST(HtmlLinks, ArgumentAfterTheMarkerAnywhereInAnyCase)
{
    struct Case
    {
        const char* url;
        const char* marker;
        char terminator;
        const char* argument; // null: not recognised
    };
    const Case cases[] = {
        {"wexla:cmd_idCmdStop", "wexla:", 0, "cmd_idCmdStop"},
        {"WEXLA:Jazz", "wexla:", 0, "Jazz"}, // capitals
        {"file:///tmp/page.html#wexla:Rock", "wexla:", 0, "Rock"}, // after other text
        {"wexla:wexla:wexla:National", "wexla:", 0, "National"}, // repeated marker skipped
        {"wexla:Ohio/more", "wexla:", '/', "Ohio"},
        {"wexla:", "wexla:", 0, ""},
        {"http://example.org/", "wexla:", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A terminator of 0 becomes a null QChar, so the argument runs to the end; with '/' the
        // text "Ohio/more" stops at "Ohio".
        const QString argument = FindLinkArgument(QString::fromLatin1(c.url), QString::fromLatin1(c.marker),
                                                  c.terminator ? QChar(c.terminator) : QChar());
        if (!c.argument) {
            // isNull() is needed because QString's == treats null and empty as equal.
            EXPECT_TRUE(argument.isNull());
            EXPECT_FALSE(HasLinkMarker(QString::fromLatin1(c.url), QString::fromLatin1(c.marker)));
        } else {
            EXPECT_EQ(argument, QString::fromLatin1(c.argument));
        }
    }
}

// Keys are upper case; the browser lower-cases what it takes for a host ("wexla://status_...").
TEST(HtmlLinks, StreamKeysAreReadUpperCased)
{
    EXPECT_EQ(ReadStreamKey("wexla:sel_idalbumart_ab12cd", u"idAlbumArt"), "AB12CD");
    EXPECT_EQ(ReadStreamKey("wexla://status_idrecord_ab12/", u"idRecord"), "AB12");
    EXPECT_EQ(ReadStreamKey("wexla:cmd_idCmdStop", u"idCmdStop"), "");
    // The element name differs from the one asked for, so the result is null, not an empty key.
    EXPECT_TRUE(ReadStreamKey("wexla:cmd_idCmdStop", u"idCmdSkip").isNull());
    EXPECT_EQ(StreamKeyOfElementId("idAlbumArt__x1"), "X1");
    EXPECT_EQ(StreamKeyOfElementId("nokey"), "");
}

} // namespace
