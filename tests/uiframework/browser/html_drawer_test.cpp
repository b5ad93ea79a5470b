/*
 * Feeds markup to the HTML drawer and checks the atoms it makes of it: their text, line,
 * rectangle, font and alignment. The layout tests go through the fixture's LayOut, which returns
 * the atoms without a painter; the link tests call DrawHtml, because they ask the drawer
 * afterwards for its links and hit-test at the centre of a link's rectangle. Line widths are
 * measured with the same font and image as the layout, so they do not depend on the metrics of the
 * machine's font. The message box sink and the main window handle outlast a drawer, so a test that
 * sets one puts it back at its end.
 */
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "core/system/message_box.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/html_drawer.h"
#include "uiframework/ui_functions.h"

namespace {

using Atoms = std::vector<std::unique_ptr<CHTMLAtom>>;

// A font of a fixed pixel height, as a list cell's window font gives.
CHTMLFont CellFont()
{
    CHTMLFont font;
    font.m_faceName = "DejaVu Sans";
    font.m_height = 14;
    return font;
}

class HtmlDrawer : public ::testing::Test
{
protected:
    // The rectangle starts at (5, 3) and not at the origin, so a left edge of 5 in the tests shows
    // that the layout starts at the rectangle and not at 0.
    Atoms LayOut(const QString& text, int width = 400, const CHTMLFont& font = CellFont())
    {
        return CHTMLDrawer::LayOut(&m_image, text, font, QRect(5, 3, width, 300), kHtmlAlignLeft);
    }

    // The separator makes the borders between atoms visible: "a| |b" is three atoms. With an empty
    // separator the result is the same however the text was split.
    static QString Texts(const Atoms& atoms, const char* separator = "|")
    {
        QStringList texts;
        for (const auto& atom : atoms)
            texts << atom->m_text;
        return texts.join(QLatin1String(separator));
    }

    // Measured against the same image that LayOut passes, so both work at one resolution and a
    // width computed here can be used as a line width there.
    int Advance(const QString& text, const CHTMLFont& font = CellFont()) const
    {
        return QFontMetrics(font.CreateFont(&m_image), &m_image).horizontalAdvance(text);
    }

    QImage m_image{600, 400, QImage::Format_ARGB32};
};

TEST_F(HtmlDrawer, TagsChangeTheFontOfTheirRunsOnOneLine)
{
    const Atoms atoms = LayOut("x<b>y</b>z<i>i</i><u>u</u><strong>s</strong>");
    // Stops the test on a wrong count, since the lines below index the atoms directly.
    ASSERT_EQ(Texts(atoms), "x|y|z|i|u|s");
    EXPECT_TRUE(atoms[1]->m_font.m_bold);
    EXPECT_FALSE(atoms[2]->m_font.m_bold);
    EXPECT_TRUE(atoms[3]->m_font.m_italic);
    EXPECT_TRUE(atoms[4]->m_font.m_underline);
    EXPECT_TRUE(atoms[5]->m_font.m_bold);
    for (size_t i = 1; i < atoms.size(); ++i) {
        EXPECT_EQ(atoms[i]->m_line, 0);
        // QRect::right() is left + width - 1, so an atom at 5 with a width of 8 ends at 12 and its
        // neighbour starts at 13: no gap and no overlap.
        EXPECT_EQ(atoms[i]->m_rect.left(), atoms[i - 1]->m_rect.right() + 1);
    }
}

// One pass from the left: a reference's replacement is not read again, and an "&" that starts no known reference
// keeps all the text after it.
TEST_F(HtmlDrawer, CharacterReferencesAreReplacedOnce)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // In the first case "&amp;" becomes "&" and the "lt;" after it stays text; a second reading
    // would turn the two into "<". Numbers work in both bases: 39 is the apostrophe, and
    // hexadecimal 42 is "B".
    const Case cases[] = {
        {"&amp;lt;", "&lt;"},
        {"Rock & Roll; Live", "Rock & Roll; Live"},
        {"&quot;&lt;&gt;&amp;&apos;", "\"<>&'"},
        {"R&#39;n&#x42;", "R'nB"},
        {"&bogus; and &", "&bogus; and &"},
        {"Guns N&#39; Roses &amp; friends", "Guns N' Roses & friends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Joined without a separator, as the case is about the characters and not about the number
        // of atoms.
        EXPECT_EQ(Texts(LayOut(c.text), ""), QString::fromUtf8(c.shown));
    }
}

TEST_F(HtmlDrawer, TextWrapsAtWordsAndCutsAWordTooLongForALine)
{
    // The first word fits, the second goes to the next line without its blank.
    const int width = Advance("Hello w");
    Atoms atoms = LayOut("Hello world", width);
    ASSERT_EQ(Texts(atoms), "Hello |world");
    EXPECT_EQ(atoms[1]->m_line, 1);
    EXPECT_EQ(atoms[1]->m_rect.left(), 5);
    EXPECT_GT(atoms[1]->m_rect.top(), atoms[0]->m_rect.bottom());

    // A word wider than the line is cut after the last character that still fits.
    const QString word = "Supercalifragilistic";
    // The one spare pixel is too little for the next letter, so the cut falls right after
    // "Supercal".
    atoms = LayOut(word, Advance("Supercal") + 1);
    ASSERT_GE(atoms.size(), 2u);
    EXPECT_EQ(atoms[0]->m_text, "Supercal");
    // The pieces together give the word again: no character is lost or doubled at a cut.
    EXPECT_EQ(Texts(atoms, ""), word);
}

TEST_F(HtmlDrawer, ParagraphsAndBreaksMakeLines)
{
    Atoms atoms = LayOut("<p>first");
    ASSERT_EQ(Texts(atoms), "first");
    EXPECT_EQ(atoms[0]->m_line, 0);

    // Two breaks in a row leave an empty line one blank high.
    atoms = LayOut("a<br><br>b");
    ASSERT_EQ(Texts(atoms), "a| |b");
    EXPECT_EQ(atoms[1]->m_line, 1);
    EXPECT_EQ(atoms[2]->m_line, 2);
    const int lineHeight = atoms[0]->m_rect.height();
    EXPECT_EQ(atoms[1]->m_rect.height(), lineHeight);
    // The extra 1 asks for a free row of pixels between the lines. A line of height 17 with its
    // top at 20 ends at 36, so the next one has to start at 38 or lower.
    EXPECT_GE(atoms[2]->m_rect.top() - atoms[1]->m_rect.top(), lineHeight + 1);

    // Alignments break lines and are kept with the text, but every line starts at the left edge.
    atoms = LayOut("a<center>b</center>c<p align=right>d");
    ASSERT_EQ(Texts(atoms), "a|b|c|d");
    // The text after "</center>" is back at the left alignment, and the unquoted value of the
    // paragraph tag holds for "d".
    const int expectedAlign[] = {kHtmlAlignLeft, kHtmlAlignCenter, kHtmlAlignLeft, kHtmlAlignRight};
    for (size_t i = 0; i < atoms.size(); ++i) {
        EXPECT_EQ(atoms[i]->m_line, int(i));
        EXPECT_EQ(atoms[i]->m_rect.left(), 5);
        EXPECT_EQ(atoms[i]->m_alignment, expectedAlign[i]);
    }
}

TEST_F(HtmlDrawer, FontColorsAreNamesOrHexDigits)
{
    struct Case
    {
        const char* value;
        COLORREF color;
    };
    // The value goes into the tag as it stands, so the quotes around gray are part of the markup.
    // Digits after "#" are read as one number: "#F00" is 0x000F00, a dark green and not a short
    // form of red. Pairs that are no hex digits count as 0, which leaves 0x11 of "#GG0011".
    const Case cases[] = {
        {"Moccasin", MakeColorRef(0xFF, 0xE4, 0xB5)},
        {"#FFE4B5", MakeColorRef(0xFF, 0xE4, 0xB5)},
        {"\"gray\"", MakeColorRef(0x80, 0x80, 0x80)},
        {"grey", 0},   // not a known name
        {"FF0000", 0}, // no "#"
        {"#F00", MakeColorRef(0x00, 0x0F, 0x00)},
        {"#GG0011", MakeColorRef(0x00, 0x00, 0x11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Atoms atoms = LayOut(QStringLiteral("<font color=%1>t</font>after").arg(c.value));
        ASSERT_EQ(Texts(atoms), "t|after");
        EXPECT_EQ(atoms[0]->m_font.m_color, c.color);
        // CellFont sets no colour, so 0 here means that the closing tag brought the earlier font
        // back.
        EXPECT_EQ(atoms[1]->m_font.m_color, 0u);
    }
}

// A font of fixed height keeps it whatever size a tag asks for; a font by point size grows.
TEST_F(HtmlDrawer, SizeChangesOnlyAFontWithoutFixedHeight)
{
    // m_height stays unset here, which makes this the base that takes the else branch below.
    CHTMLFont byPoints;
    byPoints.m_faceName = "DejaVu Sans";
    for (const CHTMLFont& base : {CellFont(), byPoints}) {
        SCOPED_TRACE(base.m_height);
        // A size with a sign counts from the current size and ends at 7 here; one without a sign
        // is taken as it is, with the blanks inside the quotes ignored.
        const Atoms atoms = LayOut("n<font size=+4>big</font><font size=\" 1 \">s</font>", 400, base);
        ASSERT_EQ(Texts(atoms), "n|big|s");
        EXPECT_EQ(atoms[1]->m_font.m_htmlSize, 7);
        EXPECT_EQ(atoms[2]->m_font.m_htmlSize, 1);
        // Both bases record the size the tag asked for; the height of the rectangle tells whether
        // it had an effect.
        if (base.m_height)
            EXPECT_EQ(atoms[1]->m_rect.height(), atoms[0]->m_rect.height());
        else
            EXPECT_GT(atoms[1]->m_rect.height(), 2 * atoms[0]->m_rect.height());
    }
}

TEST_F(HtmlDrawer, LinksAreFoundReportedAndOpenedOnlyWhenSafe)
{
    QString box;
    // The sink writes to the local `box` by reference, so it must not stay installed after this
    // test returns. The 1 stands in for a person's answer.
    const MessageBoxSink previous = SetMessageBoxSink([&box](const QString& text, EMessageBoxIcon) {
        box = text;
        return 1;
    });

    CHTMLDrawer drawer;
    QPainter painter(&m_image);
    drawer.DrawHtml(painter,
                    "Go <a href=\"http://127.0.0.1:9/station\">here</a> or "
                    "<a href=\"javascript:alert(1)\">there</a>",
                    CellFont(), QRect(0, 0, 400, 100));
    painter.end();
    ASSERT_EQ(drawer.GetLinks().size(), 2u);
    const QPoint onHere = drawer.GetLinks()[0]->m_rect.center();
    const QPoint onThere = drawer.GetLinks()[1]->m_rect.center();

    // This point is at the start of the plain "Go", so it is over drawn text but not over a link.
    EXPECT_EQ(drawer.HitTestLink(QPoint(1, 1)), nullptr);
    EXPECT_TRUE(drawer.OnMouseOverLink(onHere));
    EXPECT_FALSE(drawer.OnMouseOverLink(QPoint(1, 1)));

    QString target;
    // The result tells whether the point is on a link, not whether its address was opened: the
    // javascript link further down gives true as well, and ends in the message box.
    EXPECT_TRUE(drawer.OpenLink(onHere, &target));
    EXPECT_EQ(target, "http://127.0.0.1:9/station");
    EXPECT_FALSE(drawer.OpenLink(QPoint(1, 1), &target));
    // Only web addresses are opened; anything else is reported and never run.
    EXPECT_TRUE(drawer.OpenLink(onThere));
    EXPECT_EQ(box, "Unable to open hyperlink:\njavascript:alert(1)");
    EXPECT_EQ(CHTMLDrawer::GetLinkCursor().shape(), Qt::PointingHandCursor);

    SetMessageBoxSink(previous);
}

// The link the main window hears is the one under the mouse, an empty text off links.
TEST_F(HtmlDrawer, MainWindowHearsTheLinkUnderTheMouse)
{
    // Stands in for the main window and records the link texts in the order in which they are
    // sent.
    struct CStatusWindow : kvtest::CRecordingOwner
    {
        QStringList m_links;

    protected:
        win::LRESULT WindowProc(const win::Message& msg) override
        {
            // lParam carries a pointer to the sender's string, so the text is copied while the
            // message is being handled and no pointer is kept.
            if (msg.message == browser::WM_UIHTML_LINKSTATUS && msg.wParam == 0)
                m_links << *reinterpret_cast<const QString*>(msg.lParam);
            return 0;
        }
    } mainWindow;
    // Has to come before the mouse moves below, as the drawer reports to the window that is set at
    // that time.
    SetMainWindowHwnd(mainWindow.GetSafeHwnd());
    CHTMLDrawer drawer;
    QPainter painter(&m_image);
    drawer.DrawHtml(painter, "<a href=\"http://127.0.0.1:9/\">link</a> text", CellFont(), QRect(0, 0, 400, 100));
    painter.end();
    drawer.OnMouseOverLink(drawer.GetLinks()[0]->m_rect.center());
    // A point far from the short text at the top left: leaving the link sends the empty text.
    drawer.OnMouseOverLink(QPoint(390, 90));
    // mainWindow is a local, so its handle is taken back before it goes.
    SetMainWindowHwnd(nullptr);
    // The whole list is compared, so a surplus message fails the test just as a missing one does.
    EXPECT_EQ(mainWindow.m_links, (QStringList{"http://127.0.0.1:9/", ""}));
}

TEST_F(HtmlDrawer, DrawsASampleWithALink)
{
    QImage picture(360, 60, QImage::Format_RGB32);
    // On white the link is easy to tell apart: white has full red and black text has no blue, so
    // neither passes the pixel test below.
    picture.fill(Qt::white);
    CHTMLDrawer drawer;
    QPainter painter(&picture);
    drawer.DrawHtml(painter,
                    "<b>Radio Paradise</b> &amp; <font color=DarkGreen>friends</font><br>"
                    "Now: <i>Song &quot;One&quot;</i> - <a href=\"http://127.0.0.1:9/\">station site</a>",
                    CellFont(), QRect(4, 4, 352, 52));
    painter.end();
    ASSERT_TRUE(picture.save(kvtest::PicturePath("html_drawer.png")));

    ASSERT_EQ(drawer.GetLinks().size(), 1u);
    int blue = 0;
    const QRect link = drawer.GetLinks()[0]->m_rect;
    // bottom() and right() of a QRect still belong to it, hence "<=" in both loops. The comparison
    // adds 1 for a pixel that passes and 0 otherwise.
    for (int y = link.top(); y <= link.bottom(); ++y)
        for (int x = link.left(); x <= link.right(); ++x)
            blue += QColor(picture.pixel(x, y)).blue() > 200 && QColor(picture.pixel(x, y)).red() < 100;
    // The limit is low because the smoothed edges of the letters mix with the background and can
    // miss the colour limits.
    EXPECT_GT(blue, 10);
}

} // namespace
