// Rich text as tips hand it to the popup: the text and its looks come through, what is not text stays out, and
// nothing in the text becomes markup.
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include "uiframework/browser/popup_text.h"
#include "uiframework/browser/rich_text_reader.h"

namespace {

// The format of the character at `position` of the text as Qt reads the HTML.
QTextCharFormat FormatAt(QTextDocument& document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST(RichTextReader, TextAndLooksComeThroughAndTablesStayOut)
{
    const QString rtf =
        QString::fromLatin1("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                            "{\\*\\generator Riched20;}\\f0\\fs20 Plain \\b Bold\\b0  {\\i italic} \\cf1 red\\cf0\\par "
                            "caf\\'e9 \\u1056?\\u1072? \\{x\\} a\\\\b\\tab <b>&amp;\r\n}");
    QTextDocument document;
    document.setHtml(RichTextToHtml(rtf));
    const QString text = document.toPlainText();
    EXPECT_EQ(text, QString::fromUtf8("Plain Bold italic red\ncaf\u00e9 \u0420\u0430 {x} a\\b\t<b>&amp;"));

    const struct
    {
        const char* word;
        bool bold;
        bool italic;
        QColor colour; // invalid: the default
    } cases[] = {
        {"Plain", false, false, QColor()},        {"Bold", true, false, QColor()}, {"italic", false, true, QColor()},
        {"red", false, false, QColor(255, 0, 0)}, {"caf", false, false, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const int at = int(text.indexOf(QString::fromLatin1(c.word)));
        ASSERT_GE(at, 0);
        const QTextCharFormat format = FormatAt(document, at);
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.bold);
        EXPECT_EQ(format.fontItalic(), c.italic);
        if (c.colour.isValid()) {
            EXPECT_EQ(format.foreground().color(), c.colour);
        } else {
            EXPECT_NE(format.foreground().color(), QColor(255, 0, 0));
        }
    }
}

TEST(RichTextReader, UnfinishedTextEndsWhereTheInputEnds)
{
    for (const char* rtf : {"{\\rtf1 open \\b", "{\\rtf1 x}}}", "{\\rtf1 \\'4", "{\\rtf1 \\"}) {
        SCOPED_TRACE(rtf);
        QTextDocument document;
        document.setHtml(RichTextToHtml(QString::fromLatin1(rtf)));
        EXPECT_FALSE(document.toPlainText().contains(u'\\'));
    }
}

// A rich-text tip is as wide as its text, not as its source.
TEST(RichTextReader, ARichTextTipIsSizedForItsText)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Tip\\b0}");
    CPopupText rich;
    rich.ShowAt(10, 10, nullptr, rtf, 60000);
    CPopupText plain;
    plain.ShowAt(10, 10, nullptr, QStringLiteral("Tip"), 60000);
    ASSERT_TRUE(rich.isVisible());
    EXPECT_LT(rich.GetContentRect().width(), plain.GetContentRect().width() * 2);
    EXPECT_EQ(rich.GetContentRect().height(), plain.GetContentRect().height());
}

} // namespace
