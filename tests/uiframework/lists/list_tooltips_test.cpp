/*
 * Checks the text of list tips from the string helpers up to the popup. HtmlToText and TextToHtml
 * are tested alone with tables of cases. The fixture then asks a filled list for its tip text by
 * tool id, which skips the popup, and the last test drives the hover ticks by hand to see when the
 * tip manager shows and hides that text. The outcome of a tick depends on the ticks before it, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/list_html_text.h"
#include "uiframework/lists/list_tip_popup.h"
#include "uiframework/lists/list_tool_tip_manager.h"

using namespace lists;

// If the ampersand entity were resolved first, "&amp;lt;" would become "&lt;" and then "<", which
// shows markup that the source had escaped. White space after a tag goes too, line ends included,
// so "one<br>\r\n two" becomes "onetwo". An unclosed tag drops the rest of the text.
TEST(ListHtmlText, HtmlToTextDropsTagsAndResolvesEntitiesLast)
{
    const struct
    {
        const char* html;
        const char* text;
    } cases[] = {
        {"&amp;lt;", "&lt;"},               // the ampersand entity is resolved last
        {"<b>Name:</b> Jazz", "Name:Jazz"}, // the space after a tag goes with the tag
        {"a&nbsp;b &quot;c&quot; &apos;d&apos; &gt;", "a b \"c\" 'd' >"},
        {"one<br>\r\n two", "onetwo"},
        {"text <unclosed", "text "},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HtmlToText(QString(c.html)), c.text);
    }
}

// The wrap value is a minimum and not a limit: after 50 characters the next space turns into the
// break, so the first line of the first case has 52. Characters inside a tag are left whole, and 0
// turns wrapping off. The last flag picks the break, a line feed when true and <BR> when false.
TEST(ListHtmlText, TextToHtmlWrapsEscapesAndKeepsLineBreaks)
{
    const QString fifty(50, u'a');
    const struct
    {
        const char* what;
        QString text;
        int wrap;
        bool escape;
        bool newline;
        QString html;
    } cases[] = {
        {"breaks at the first space after 50", fifty + "bc de fg", 50, false, true, fifty + "bc\nde fg"},
        {"no break within 50", "short words here", 50, false, true, "short words here"},
        {"tags never break", "<a href='x y z'>" + fifty + "</a> tail", 5, false, true,
         "<a href='x y z'>" + fifty + "</a>\ntail"},
        {"escaped", "Rock & <Roll>", 0, true, false, "Rock &amp; &lt;Roll&gt;"},
        {"line ends are breaks", "one\r\ntwo\n\nthree", 0, false, false, "one<BR>two<BR><BR>three"},
        {"spaces starting a line go", "  one\n   two  ", 0, false, true, "one\ntwo"},
        {"empty", "   ", 50, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextToHtml(c.text, c.wrap, c.escape, c.newline), c.html);
    }
    QString text = "a-b-a";
    // Only the first match changes, and the search minds case: "a-b-a" becomes "x-b-a", and
    // looking for "A" then changes nothing.
    ReplaceFirst(text, u"a", u"x");
    EXPECT_EQ(text, "x-b-a");
    ReplaceFirst(text, u"A", u"y");
    EXPECT_EQ(text, "x-b-a");
}

namespace {

class ListTips : public testing::Test
{
protected:
    void SetUp() override
    {
        // The rows below fill only two of these three columns. Comment stays empty, so the
        // summaries also show that empty cells are left out.
        kvtest::SetUpList(m_list, {{"Name", 150}, {"Genre", 100}, {"Comment", 100}});
        kvtest::FillRows(m_list, {{"Radio One", "Jazz"}, {"<i>Evil</i> & Co", "Rock\nand Roll"}});
        m_list.show();
    }
    // Asks for the tip the way the tip manager's request does, with the item and the display
    // column packed into one id. An empty result means no tip.
    QString Tip(int item, int display)
    {
        CListToolTipRequest request;
        request.toolId = CUIODListCtrl::ToolIdOf(item, display);
        m_list.GetToolTipText(request);
        return request.text;
    }
    QPoint CellCentre(int item, int column) const { return m_list.GetSubItemRect(item, column).center(); }

    CUIODListCtrl m_list{false};
};

} // namespace

TEST_F(ListTips, RowSummariesListHeadingAndValueOnePerLine)
{
    EXPECT_EQ(Tip(0, 1), "Name: Radio One\nGenre: Jazz");
    m_list.SetItemToolTip(0, "Own tip");
    EXPECT_EQ(Tip(0, 1), "Own tip");
    // An empty own tip gives the item its summary back.
    m_list.SetItemToolTip(0, {});

    m_list.SetToolTipStyle(true);
    EXPECT_EQ(Tip(0, 1), "<b>Name: </b>Radio One<br><b>Genre: </b>Jazz");
    // Values from outside are escaped in HTML tips, and their line breaks survive as breaks.
    EXPECT_EQ(Tip(1, 0), "<b>Name: </b>&lt;i&gt;Evil&lt;/i&gt; &amp; Co<br><b>Genre: </b>Rock<BR>and Roll");
    // Unlike cell values, the item's HTML text goes in unescaped, after the summary and two
    // breaks.
    m_list.SetItemHtmlText(0, "<a href='x'>site</a>");
    EXPECT_EQ(Tip(0, 1), "<b>Name: </b>Radio One<br><b>Genre: </b>Jazz<br><br><a href='x'>site</a>");

    EXPECT_EQ(Tip(5, 0), "");                                                   // no such item
    EXPECT_EQ(Tip(0, 7), "");                                                   // no such column
    EXPECT_EQ(CUIODListCtrl::ToolIdOf(0, 1024), CUIODListCtrl::ToolIdOf(0, 0)); // ids share from 1024 columns
}

// A tip shows when the cursor rests on one row for two ticks, stays on that row and goes when it leaves.
TEST_F(ListTips, HoverTicksShowTheTipOnTheSecondTickAndHideItOnAnotherRow)
{
    CListToolTipManager* tips = m_list.GetToolTipManager();
    m_list.OnHoverTick(CellCentre(0, 1), true);
    EXPECT_FALSE(tips->IsShown());
    m_list.OnHoverTick(CellCentre(0, 1), true);
    ASSERT_TRUE(tips->IsShown());
    EXPECT_EQ(tips->GetPopup()->GetTipText(), "Name: Radio One\nGenre: Jazz");
    // Another column of the same row leaves the tip up, since the rest is counted by row.
    m_list.OnHoverTick(CellCentre(0, 2), true);
    EXPECT_TRUE(tips->IsShown());
    // Entering row 1 hides the old tip and counts as the first tick there, so one more tick is
    // enough to show the new one.
    m_list.OnHoverTick(CellCentre(1, 1), true);
    EXPECT_FALSE(tips->IsShown());
    m_list.OnHoverTick(CellCentre(1, 1), true);
    EXPECT_TRUE(tips->IsShown());
    // The point is the same as before; the false flag alone takes the tip down.
    m_list.OnHoverTick(CellCentre(1, 1), false);
    EXPECT_FALSE(tips->IsShown());
    m_list.OnHoverTick(CellCentre(1, 0), true); // column 0 has no tip by default
    m_list.OnHoverTick(CellCentre(1, 0), true);
    EXPECT_FALSE(tips->IsShown());
}
