/*
 * Checks how a popup tip is sized, placed, filled and hidden. The expected size of plain text
 * comes from laying out the same text in a QTextDocument with the interface's normal font, so it
 * holds for whatever font is set. Tips that are measured are shown for 60000 ms, so they do not
 * hide during the checks. Placement is tested through PlacePopup with a work area of its own,
 * which makes it independent of the real screen.
 */
#include <cmath>

#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/browser/popup_text.h"
#include "uiframework/ui_visual_settings.h"

namespace {

// Gives the height of the whole text wrapped at `width`, not of one line. The document's own
// margin is set to 0, as it would add to the height and narrow the text.
int LineHeight(const QString& text, int width)
{
    QTextDocument document;
    document.setDefaultFont(GetUIVisualSettings().m_normalFont);
    document.setDocumentMargin(0);
    document.setPlainText(text);
    document.setTextWidth(width);
    return int(std::ceil(document.size().height()));
}

// The narrowest width at which the text needs no more lines than at 600 pixels, 4 pixels taller than the text,
// 2 pixels of rim around it.
TEST(PopupText, PlainTipIsJustWideEnoughForItsLines)
{
    for (const QString& text : {QString("Short tip"), QString("A first line\nand a second, longer line")}) {
        SCOPED_TRACE(text.toStdString());
        CPopupText popup;
        popup.ShowAt(100, 100, nullptr, text, 60000);
        ASSERT_TRUE(popup.isVisible());
        const QRect content = popup.GetContentRect();
        // 598 is the limit of 600 less the 2 pixels by which the content is wider than its text.
        const int textHeight = LineHeight(text, 598);
        EXPECT_EQ(content.height(), textHeight + 4);
        EXPECT_EQ(LineHeight(text, content.width() - 2), textHeight);
        // Together with the line before, this proves the width is the smallest: one pixel less and
        // the text needs another line.
        EXPECT_GT(LineHeight(text, content.width() - 3), textHeight);
        EXPECT_EQ(popup.size(), content.size() + QSize(4, 4));
        EXPECT_EQ(popup.pos(), QPoint(116, 116));
    }
}

TEST(PopupText, PopupStaysInsideTheWorkArea)
{
    const QRect work(0, 0, 800, 600);
    struct Case
    {
        const char* name;
        QPoint cursor;
        QPoint topLeft;
    };
    // The popup is the content plus 2 pixels on each side, 104 by 54, and starts 16 pixels right
    // of and below the cursor. At x = 750 it would reach 750 + 16 + 104 = 870, past 800, so it
    // moves left to 696. At y = 590 it would reach 660, past 600, so its top moves up to 546.
    const Case cases[] = {
        {"room enough", {100, 100}, {116, 116}},
        {"near the right edge", {750, 100}, {800 - 104, 116}},
        {"near the bottom", {100, 590}, {116, 600 - 54}},
        {"in the corner", {799, 599}, {800 - 104, 600 - 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = CPopupText::PlacePopup(QSize(100, 50), c.cursor, work);
        EXPECT_EQ(placed.topLeft(), c.topLeft);
        EXPECT_EQ(placed.size(), QSize(104, 54));
    }
}

TEST(PopupText, HtmlTipTakesTheSizeOfItsLayout)
{
    CPopupText popup(CPopupText::kKindHtml);
    // The kind asked for is not always the kind used: HTML becomes kKindQhtm, and kKindZyr further
    // down becomes kKindRichText.
    EXPECT_EQ(popup.GetContentKind(), CPopupText::kKindQhtm);
    popup.ShowAt(50, 50, nullptr,
                 "<b>Now playing</b><br>Song &quot;One&quot; on <a href='http://127.0.0.1:9/'>Station site</a>", 60000);
    ASSERT_TRUE(popup.isVisible());
    const QRect content = popup.GetContentRect();
    EXPECT_GT(content.width(), 40);
    EXPECT_LT(content.width(), 400);
    EXPECT_EQ(popup.size(), content.size() + QSize(4, 4));
    ASSERT_TRUE(popup.grab().save(kvtest::PicturePath("popup_html.png")));

    EXPECT_EQ(CPopupText(CPopupText::kKindZyr).GetContentKind(), CPopupText::kKindRichText);
}

// Showing for a time returns at once; the tip goes by itself. An empty text shows nothing.
TEST(PopupText, TimedTipHidesItselfWithoutBlocking)
{
    CPopupText popup;
    popup.ShowAt(10, 10, nullptr, "", 100);
    EXPECT_FALSE(popup.isVisible());
    popup.ShowAt(10, 10, nullptr, "Restart required", 300);
    EXPECT_TRUE(popup.isVisible());
    // The tip hides through the event loop, so events have to run; the 10 seconds are just an
    // upper limit for a slow machine.
    EXPECT_TRUE(kvtest::RunEventsUntil([&popup] { return !popup.isVisible(); }, 10000));
}

} // namespace
