#include <gtest/gtest.h>

#include "core/text/number_format.h"

namespace {

TEST(NumberFormat, ReadsSeparatorsGroupingAndSignFromTheLocale)
{
    const struct
    {
        QLocale locale;
        const char* decimal;
        const char* thousand;
        int grouping;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ".", ",", 3},
        {QLocale(QLocale::German, QLocale::Germany), ",", ".", 3},
        {QLocale(QLocale::Hindi, QLocale::India), ".", ",", 3}, // 12,34,567: the group next to the separator
        {QLocale::c(), ".", ",", 0},                            // a user who chose no locale gets no grouping
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const CNumberFormat format(c.locale);
        EXPECT_EQ(format.GetDecimalSeparator(), QString::fromUtf8(c.decimal));
        EXPECT_EQ(format.GetThousandSeparator(), QString::fromUtf8(c.thousand));
        EXPECT_EQ(format.GetGrouping(), c.grouping);
        EXPECT_TRUE(format.HasLeadingZero());
        EXPECT_EQ(format.GetNegativeOrder(), CNumberFormat::ENegativeOrder::SignBefore);
    }
}

TEST(NumberFormat, FormatsNumberTextsRoundingOnTheDigits)
{
    const CNumberFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
    const CNumberFormat de(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        const CNumberFormat& format;
        const char* number;
        int decimals;
        const char* expected;
    } cases[] = {
        {us, "1234567", 0, "1,234,567"},
        {us, "123", 0, "123"},
        {us, "1234.5", 2, "1,234.50"}, // fraction padded
        {us, "0.125", 2, "0.13"},      // half rounds away from zero (a double would give 0.12)
        {us, "999.96", 1, "1,000.0"},  // the carry reaches a new group
        {us, "-1234.56", 1, "-1,234.6"},
        {us, "-0.004", 2, "0.00"}, // a number that rounds to zero has no minus
        {us, "007", 0, "7"},
        {us, ".5", 1, "0.5"},
        {us, "12.345", -1, "12.345"}, // -1 keeps the number's own fraction digits
        {us, "12", -1, "12"},
        {de, "1234.5", -1, "1.234,5"}, // the number's "." counts, not the user's comma
        {de, "1234567.891", 2, "1.234.567,89"},
        {us, "", 0, ""}, // no number: unchanged
        {us, "1e5", 0, "1e5"},
        {us, "12 KB", 0, "12 KB"},
        {us, "-", 0, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format.FormatNumberText(QString::fromUtf8(c.number), c.decimals), QString::fromUtf8(c.expected))
            << c.number << " with " << c.decimals;
}

TEST(NumberFormat, FormatsUnsignedNumbersOn32Bits)
{
    const CNumberFormat us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.FormatUnsigned(4294967295u, 0), "4,294,967,295");
    EXPECT_EQ(us.FormatUnsigned(1536, 1), "1,536.0");
    EXPECT_EQ(CNumberFormat(QLocale::c()).FormatUnsigned(1234567, 0), "1234567");
}

} // namespace
