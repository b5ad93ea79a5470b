#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include "core/text/number_text.h"

namespace {

struct UIntCase
{
    const char16_t* text;
    std::uint32_t expected;
};

TEST(NumberText, ReadsUnsignedWith32BitStrtoulRules)
{
    const UIntCase cases[] = {
        {u"42", 42},
        {u"42abc", 42},       // stops at the first non-digit
        {u"  \t+7", 7},       // white space and a sign
        {u"-1", 4294967295u}, // a negative number wraps around
        {u"-4294967295", 1},  // ... on 32 bits, not 64
        {u"4294967295", 4294967295u},
        {u"4294967296", 4294967295u},  // too large saturates
        {u"-4294967296", 4294967295u}, // too large in magnitude saturates, sign or not
        {u"99999999999999999999999", 4294967295u},
        {u"abc", 0},
        {u"", 0},
        {u"- 5", 0},    // nothing may stand between the sign and the digits
        {u"\u0663", 0}, // only ASCII digits count
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToUInt32(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

struct IntCase
{
    const char16_t* text;
    std::int32_t expected;
};

TEST(NumberText, ReadsSignedWithAtoiRules)
{
    const IntCase cases[] = {
        {u"-12x", -12},
        {u" \n 5", 5},
        {u"abc", 0},
        {u"", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", -2147483647 - 1}, // no overflow check: wraps on 32 bits
        {u"-2147483648", -2147483647 - 1},
        {u"4294967297", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt32(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

struct DoubleCase
{
    const char16_t* text;
    double expected;
};

TEST(NumberText, ReadsFloatPrefixInCLocaleWhateverTheUserLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const DoubleCase cases[] = {
        {u"2.200000", 2.2},      {u"-16.000000", -16.0},
        {u"  1.5e3xyz", 1500.0}, {u"-.25", -0.25},
        {u"3,5", 3.0}, // a decimal comma is no decimal point in a file
        {u"abc", 0.0},           {u"", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TextToDouble(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();

    EXPECT_EQ(DoubleToText(2.2), QStringLiteral("2.200000"));
    EXPECT_EQ(DoubleToText(-1234.5), QStringLiteral("-1234.500000"));
    QLocale::setDefault(previous);
}

} // namespace
