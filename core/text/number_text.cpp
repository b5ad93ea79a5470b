#include "core/text/number_text.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool IsCSpace(QChar ch)
{
    const char16_t c = ch.unicode();
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsAsciiDigit(QChar ch)
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

// Skips leading white space and reads an optional sign; answers the index of the first character after them.
qsizetype SkipSpaceAndSign(QStringView text, bool& negative)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return i;
}

} // namespace

std::uint32_t TextToUInt32(QStringView text)
{
    bool negative = false;
    qsizetype i = SkipSpaceAndSign(text, negative);
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull; // keep reading the digits, the answer is fixed now
        }
    }
    if (overflow)
        return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::int32_t TextToInt32(QStringView text)
{
    bool negative = false;
    qsizetype i = SkipSpaceAndSign(text, negative);
    std::uint32_t value = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i].unicode() - u'0');
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

double TextToDouble(QStringView text)
{
    // strtod reads the longest prefix that is a number, as _wtof does; it only has to see the ASCII head of the
    // text, in the C locale so that a user locale with a decimal comma reads the files the same way.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size() && text[i].unicode() < 0x80 && text[i].unicode() != 0; ++i)
        ascii.push_back(static_cast<char>(text[i].unicode()));
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

QString DoubleToText(double value)
{
    return QString::number(value, 'f', 6);
}
