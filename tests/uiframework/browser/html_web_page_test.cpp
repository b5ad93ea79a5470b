/*
 * Checks the HTML page writer in two ways: pages opened on a file in the home folder are closed
 * and read back, and pages without a file are read from memory through GetPage and GetLine. A file
 * is read after Close, because that is when a line still pending gets written. Text from outside,
 * such as titles, addresses and image descriptions, has to come out escaped.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "core/system/message_box.h"
#include "uiframework/browser/html_web_page.h"

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text that none of the pages has, so it is not mistaken
    // for an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString PagePath(const QString& name)
{
    return QDir::homePath() + "/" + name;
}

TEST(HtmlWebPage, EmptyPageIsTheByteOrderMarkAlone)
{
    CHTMLWebPage page;
    ASSERT_TRUE(page.Open(PagePath("empty.html")));
    page.Close();
    EXPECT_EQ(ReadFile(PagePath("empty.html")), kBom);
}

// The head comes before the body, and the title block ends with an empty line.
TEST(HtmlWebPage, TitleWritesTheHeadBeforeTheBody)
{
    CHTMLWebPage page;
    ASSERT_TRUE(page.Open(PagePath("titled.html"), QString::fromUtf8("L\u00E4nder")));
    page.WriteStartTag(CHTMLWebPage::kTable);
    page.Close();
    EXPECT_EQ(
        ReadFile(PagePath("titled.html")),
        kBom +
            QString::fromUtf8("<html>\n<head>\n<title>\nL\u00E4nder</title>\n</head>\n<body>\n\n<table>\n").toUtf8());

    // A title from outside (a station's name) is text, not markup.
    ASSERT_TRUE(page.Open(PagePath("escaped.html"), QStringLiteral("Rock & Roll </title><script>")));
    // The same page object serves a second file: after Close it can be opened again.
    page.Close();
    EXPECT_TRUE(
        ReadFile(PagePath("escaped.html")).contains("<title>\nRock &amp; Roll &lt;/title&gt;&lt;script&gt;</title>"))
        << ReadFile(PagePath("escaped.html")).toStdString();
}

TEST(HtmlWebPage, ImagesAndLinksEscapeTheirAttributes)
{
    struct Case
    {
        const char* name;
        CHTMLImage image;
        const char* expected;
    };
    const Case cases[] = {
        {"size needs both", {"logo.png", QString(), 1, 32, 0, false}, "<img border=1 src=\"logo.png\">\n"},
        {"local file with size",
         {"/x/a.png", QString(), 0, 16, 16, true},
         "<img border=0 src=\"file:///x/a.png\" width=\"16\" height=\"16\">\n"},
        {"quotes and markup",
         {"/x/\"q\".png", "Rock & <Roll>", 0, 0, 0, true},
         "<img border=0 src=\"file:///x/&quot;q&quot;.png\" alt=\"Rock &amp; &lt;Roll&gt;\">\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHTMLWebPage page;
        page.WriteImage(c.image);
        EXPECT_EQ(page.GetPage(), c.expected);
    }
    CHTMLWebPage page;
    page.WriteLinkStart("http://host/?a=1&b=\"2\"");
    // A started link leaves its line open, so it is read with GetLine, while WriteImage ends its
    // line and is found in GetPage.
    EXPECT_EQ(page.GetLine(), "<a href=\"http://host/?a=1&amp;b=&quot;2&quot;\">");
}

TEST(HtmlWebPage, LineNotEndedIsWrittenAtClose)
{
    CHTMLWebPage page;
    ASSERT_TRUE(page.Open(PagePath("pending.html")));
    page.Write("<p>done</p>");
    page.EndLine();
    // No EndLine follows, so Close has to write this text, and it adds no line end of its own.
    page.Write("tail");
    page.Close();
    EXPECT_EQ(ReadFile(PagePath("pending.html")), kBom + "<p>done</p>\ntail");
}

TEST(HtmlWebPage, FileThatCannotBeMadeIsReported)
{
    QString shown;
    const MessageBoxSink previous = SetMessageBoxSink([&shown](const QString& text, EMessageBoxIcon) {
        shown = text;
        return 1;
    });
    CHTMLWebPage page;
    // Open does not make the missing folders on the way; it fails and names the path in the
    // message box.
    EXPECT_FALSE(page.Open(PagePath("no/such/folder/page.html"), "T"));
    SetMessageBoxSink(previous);
    EXPECT_FALSE(page.IsOpen());
    EXPECT_TRUE(shown.contains("no/such/folder/page.html"));
    // Close after a failed Open has to do no harm and must not create the file.
    page.Close();
    EXPECT_FALSE(QFile::exists(PagePath("no/such/folder/page.html")));
}

} // namespace
