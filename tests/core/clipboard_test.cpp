/*
 * Checks that clipboard text comes back unchanged, that empty text is refused and leaves the
 * earlier text in place, and that overlong text is cut, not refused.
 */
#include <gtest/gtest.h>

#include "core/system/clipboard.h"

TEST(Clipboard, TextRoundTripsAndEmptyTextLeavesItAlone)
{
    const QString text = QStringLiteral("Radio K\u00f6ln \u2013 \u65e5\u672c \U0001F3B5");
    ASSERT_TRUE(CClipboard::SetText(text));
    EXPECT_EQ(CClipboard::GetText(), text);
    EXPECT_FALSE(CClipboard::SetText({}));
    EXPECT_EQ(CClipboard::GetText(), text);
}

TEST(Clipboard, LongTextIsCut)
{
    ASSERT_TRUE(CClipboard::SetText(QString(70000, QLatin1Char('x'))));
    EXPECT_EQ(CClipboard::GetText().size(), CClipboard::kMaxTextLength);
}
