/*
 * Checks the layout settings for HTML pages: colour texts and their numbers, the CSS values for a
 * background picture, the parts of each layout, and their storage in XML. A layout owns its parts
 * and hands out pointers to them through GetParts; SetPart and the child elements of a settings
 * file choose a part by its name. Reading fills a layout that already holds its defaults, so an
 * attribute missing from the file leaves the default standing.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "core/records/html_settings.h"
#include "core/xml/xml_settings.h"

namespace {

TEST(HtmlColor, ParsesAndFormatsColourTexts)
{
    struct Case
    {
        const char* text;
        COLORREF value;
    };
    // The text has red first, while the number has red in its lowest byte: "#B0C4DE" gives
    // 0xDEC4B0. Text after the six digits is ignored. A text that cannot be parsed gives 0, the
    // same number as black, so a caller cannot tell the two apart from the result.
    const Case cases[] = {
        {"#0000FF", MakeColorRef(0, 0, 0xFF)}, // blue lands in the third byte
        {"#B0C4DE", MakeColorRef(0xB0, 0xC4, 0xDE)},
        {"#b0c4de", MakeColorRef(0xB0, 0xC4, 0xDE)},
        {"#abc", 0},                             // too short
        {"none", 0},                             // transparent reads as black
        {"B0C4DE0", 0},                          // no "#"
        {"#zz1020", MakeColorRef(0, 0x10, 0x20)}, // an invalid pair is 0 for its byte only
        {"#102030tail", MakeColorRef(0x10, 0x20, 0x30)},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CHtmlColor::ParseColor(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_EQ(CHtmlColor::FormatColor(CHtmlColor::ParseColor("#0000FF")), "#0000FF");
    // Formatting writes capital hex digits, so "#b0c4de" would come back as "#B0C4DE".
    EXPECT_EQ(CHtmlColor::FormatColor(MakeColorRef(0xB0, 0xC4, 0xDE)), "#B0C4DE");
}

TEST(HtmlColor, CssValuesOfTheBackgroundPicture)
{
    CHtmlColor part;
    part.m_bgImage = "C:\\Pics\\bg.jpg";
    // Backslashes become forward slashes, because a backslash starts an escape in CSS strings.
    EXPECT_EQ(part.GetImageUrl(), "url('file://C:/Pics/bg.jpg')");
    EXPECT_EQ(part.GetBackgroundRepeat(), "repeat");
    EXPECT_EQ(part.GetBackgroundAttachment(), "fixed");
    part.m_bgImageRepeat = false;
    part.m_bgImageFixed = false;
    EXPECT_EQ(part.GetBackgroundRepeat(), "no-repeat");
    EXPECT_EQ(part.GetBackgroundAttachment(), "scroll");
}

TEST(HtmlSettings, DefaultsAndDisplayOrder)
{
    CHtmlInfoPanelSettings info;
    CHtmlCurrentlyPlayingSettings playing;
    CHtmlSettings plain;
    // The pointers lead into the settings objects, which must outlive them. GetParts replaces the
    // content of the vector: after the four parts of the first layout, the next call leaves two.
    std::vector<CHtmlColor*> parts;

    info.GetParts(parts);
    QStringList names;
    // One string per part holds the element name, selector, both colours, how it is selected and
    // whether it can have a picture, so a single comparison also covers the order.
    for (CHtmlColor* part : parts)
        names << part->GetElementName() + "=" + part->m_selector + "," + part->m_bgColor + "," + part->m_textColor +
                (part->m_isStyleRule ? ",rule" : ",id") + (part->HasImage() ? ",image" : "");
    EXPECT_EQ(names, QStringList({"Body=Body,#B0C4DE,#000000,rule,image", "Values=value,#B0C4DE,#0000FF,rule",
                                  "Labels=title,#B0C4DE,#000000,rule", "Lyrics=div_lyrics,#B0C4DE,#000000,id,image"}));
    for (CHtmlColor* part : parts) {
        EXPECT_TRUE(part->m_bgImage.isEmpty());
        EXPECT_TRUE(part->m_bgImageRepeat && part->m_bgImageFixed);
    }

    playing.GetParts(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->m_selector, "divTitle");
    EXPECT_EQ(parts[1]->m_textColor, "#0000FF");
    plain.GetParts(parts);
    ASSERT_EQ(parts.size(), 1u);
    // The same address, not just equal values: a change through the list reaches the layout's
    // body.
    EXPECT_EQ(parts[0], &plain.GetBody());
    EXPECT_EQ(plain.GetTitle(), QString());
    EXPECT_EQ(info.GetChildName(QString()), "HtmlSettting");
}

TEST(HtmlSettings, ResetAndColourForAllParts)
{
    CHtmlInfoPanelSettings info;
    info.GetBody().m_bgImage = "/pics/body.png";
    info.GetBody().m_bgImageFixed = false;
    info.m_lyrics.m_bgImage = "/pics/lyrics.png";
    info.m_labels.m_bgColor = "#123456";
    info.GetCoverArt()->m_width = 99;
    // Reset brings back the colours and clears the pictures, but leaves the picture flags and the
    // cover art size as they were changed above.
    info.Reset();
    EXPECT_TRUE(info.GetBody().m_bgImage.isEmpty());
    EXPECT_TRUE(info.m_lyrics.m_bgImage.isEmpty());
    EXPECT_EQ(info.m_labels.m_bgColor, "#B0C4DE");
    EXPECT_FALSE(info.GetBody().m_bgImageFixed);
    EXPECT_EQ(info.GetCoverArt()->m_width, 99);

    CHtmlCurrentlyPlayingSettings playing;
    playing.SetAllTextColors(MakeColorRef(0x11, 0x22, 0x33));
    EXPECT_EQ(playing.GetBody().m_textColor, "#112233");
    EXPECT_EQ(playing.m_values.m_textColor, "#112233");
    // Setting the text colours of all parts must not touch their backgrounds.
    EXPECT_EQ(playing.m_values.m_bgColor, "#B0C4DE");
    playing.SetAllBackgroundColors(MakeColorRef(0xFF, 0, 0));
    EXPECT_EQ(playing.GetBody().m_bgColor, "#FF0000");

    CHtmlColor other;
    other.m_bgColor = "#010203";
    other.m_selector = "divTitle";
    other.m_isStyleRule = true;
    playing.SetPart("Values", other);
    EXPECT_EQ(playing.m_values.m_bgColor, "#010203");
    // Unlike an unknown child element in a settings file, which sets the body, an unknown name
    // here leaves the body red.
    playing.SetPart("Lyrics", other); // no such part: nothing
    EXPECT_EQ(playing.GetBody().m_bgColor, "#FF0000");
}

class HtmlSettingsFile : public testing::Test
{
protected:
    void SetUp() override { m_path = m_dir.filePath("app_settings.xml"); }

    // A settings file holding `body` under the root.
    bool WriteFile(const QByteArray& body)
    {
        // The file object is closed when the function returns, so the text is on disk before a
        // reader opens it.
        QFile file(m_path);
        return file.open(QIODevice::WriteOnly) &&
            file.write("<?xml version=\"1.0\"?>\n<AppSettings>" + body + "</AppSettings>\n") > 0;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(HtmlSettingsFile, FlagsRoundTripAndOnlyExactTrueSets)
{
    CXmlSettings writer;
    ASSERT_TRUE(writer.Open(m_path));
    CHtmlCurrentlyPlayingSettings written;
    // Both flags are true by default, so only false can show that they were stored and read.
    written.GetBody().m_bgImageRepeat = false;
    written.GetBody().m_bgImageFixed = false;
    written.m_values.m_bgImage = "/pics/v.png";
    writer.SetObject("HtmlCurrentlyPlayingSettings", written);
    ASSERT_EQ(writer.GetManager().Save(m_path), S_OK);

    CXmlSettings reader;
    ASSERT_TRUE(reader.Open(m_path));
    CHtmlCurrentlyPlayingSettings read;
    ASSERT_TRUE(reader.GetHtmlObject("HtmlCurrentlyPlayingSettings", read));
    EXPECT_FALSE(read.GetBody().m_bgImageRepeat);
    EXPECT_FALSE(read.GetBody().m_bgImageFixed);
    EXPECT_EQ(read.m_values.m_bgImage, "/pics/v.png");

    for (const char* text : {"true", "True", "1"}) {
        SCOPED_TRACE(text);
        CHtmlColor part;
        // Starting from false, the flag can become true only through the text; "True" and "1"
        // leave it false.
        part.m_bgImageRepeat = false;
        part.SetFieldByName("bgImageRepeat", QString::fromLatin1(text), "Body");
        // Wrapped in QByteArray to compare the characters; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(part.m_bgImageRepeat, QByteArray(text) == "true");
    }
}

// A child element the layout does not have, and the layout's own element, set the Body part.
TEST_F(HtmlSettingsFile, UnknownChildElementsSetTheBody)
{
    // This layout has no "Lyrics" part, so that background goes to the body, while "Values" exists
    // and gets its own text colour.
    ASSERT_TRUE(WriteFile("<HtmlCurrentlyPlayingSettings>"
                          "<Lyrics bgColor=\"#111111\"/><Values TextColor=\"#222222\"/>"
                          "</HtmlCurrentlyPlayingSettings>"));
    CXmlSettings reader;
    ASSERT_TRUE(reader.Open(m_path));
    CHtmlCurrentlyPlayingSettings read;
    ASSERT_TRUE(reader.GetHtmlObject("HtmlCurrentlyPlayingSettings", read));
    EXPECT_EQ(read.GetBody().m_bgColor, "#111111");
    EXPECT_EQ(read.m_values.m_textColor, "#222222");
    // The element gave no background, so the default is kept, and the body's new colour does not
    // spread to this part.
    EXPECT_EQ(read.m_values.m_bgColor, "#B0C4DE");
}

} // namespace
