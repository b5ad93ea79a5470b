/*
 * Checks how the bytes of a downloaded page become text and how the page's title is found in it.
 * The decoding cases set the possible sources of the character set against each other: byte-order
 * mark, Content-Type header, meta tag, XML declaration, the caller's hint and finally the bytes
 * themselves.
 */
#include <gtest/gtest.h>

#include "core/net/page_decoder.h"

namespace {

// One call of Decode: its four arguments, the text it must return and a label shown on failure.
struct DecodeCase
{
    const char* what;
    QByteArray bytes;
    QByteArray contentType;
    // A hint only: the one case that sets it has a header naming another set, and the header
    // decides.
    bool assumeUtf8;
    bool detectXml;
    QString expected;
};

TEST(PageDecoder, PicksTheCharacterSetTheReplyNames)
{
    const QString cafe = QStringLiteral("Caf\u00e9");
    // The byte 80 is a control character in ISO-8859-1 but the euro sign in Windows-1252, so it
    // shows which table was used. A byte-order mark beats even a header that names another set.
    const DecodeCase cases[] = {
        {"header names UTF-8", "Caf\xC3\xA9", "text/html; charset=UTF-8", false, false, cafe},
        {"header wins over the caller's hint", "Caf\xE9", "text/plain; charset=\"iso-8859-1\"", true, false, cafe},
        {"Latin-1 is read as Windows-1252", "\x80", "text/html; charset=ISO-8859-1", false, false,
         QStringLiteral("\u20ac")},
        {"other sets by name", "\xCB\xD7\xC1\xDA\xC1\xD2", "text/html; charset=koi8-r", false, false,
         QStringLiteral("\u043a\u0432\u0430\u0437\u0430\u0440")},
        // The page names its set after bytes that an early chunk would have decoded otherwise.
        {"meta tag late in the head",
         QByteArray("<html>") + QByteArray(3000, ' ') +
             "Caf\xC3\xA9"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
         "text/html", false, false,
         QStringLiteral("<html>") + QString(3000, ' ') + cafe +
             QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")},
        {"XML declaration when asked", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>", "text/xml",
         false, true, QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u20ac</a>")},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         "text/html; charset=iso-8859-1", false, false, cafe},
        {"undeclared valid UTF-8", "Caf\xC3\xA9", "", false, false, cafe},
        {"undeclared other bytes are Windows-1252", "Caf\xE9 \x93quoted\x94", "", false, false,
         QStringLiteral("Caf\u00e9 \u201cquoted\u201d")},
        {"unknown set name falls back to the bytes", "Caf\xC3\xA9", "text/html; charset=x-nonsense", false, false,
         cafe},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(CPageDecoder::Decode(c.bytes, c.contentType, c.assumeUtf8, c.detectXml), c.expected) << c.what;
}

TEST(PageDecoder, FindsTheTitleInAnyCase)
{
    // White space around the title is trimmed. Without an end tag the title runs to the end of the
    // text, and without a start tag it is empty.
    EXPECT_EQ(CPageDecoder::FindTitle("<html><TiTlE>\n Top 40 </title></html>"), "Top 40");
    EXPECT_EQ(CPageDecoder::FindTitle("<title>unterminated"), "unterminated");
    EXPECT_EQ(CPageDecoder::FindTitle("<html>no title</html>"), "");
}

} // namespace
