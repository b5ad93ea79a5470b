#include "core/text/number_format.h"

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar ch)
{
    return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}

// Adds one to a string of decimal digits; "99" becomes "100".
void IncrementDigits(QString& digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = u'0';
    }
    digits.prepend(u'1');
}

// The locale's numbers as it writes them with its group separators, whatever number options it was made with.
QString GroupedSample(const QLocale& locale, qlonglong value)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(value);
}

} // namespace

CNumberFormat::CNumberFormat()
    : CNumberFormat(QLocale())
{
}

CNumberFormat::CNumberFormat(const QLocale& locale)
    : m_decimalSeparator(locale.decimalPoint())
    , m_thousandSeparator(locale.groupSeparator())
    , m_negativeSign(locale.negativeSign())
{
    // QLocale does not tell its grouping; the digits after the last separator of a long number do. A locale that
    // was set not to group (the "C" locale of a user who chose none) writes no separators.
    if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator) || m_thousandSeparator.isEmpty()) {
        m_grouping = 0;
    } else {
        const QString sample = GroupedSample(locale, 1234567890);
        const qsizetype last = sample.lastIndexOf(m_thousandSeparator);
        m_grouping = last < 0 ? 0 : int(sample.size() - last - m_thousandSeparator.size());
    }

    m_leadingZero = !locale.toString(0.5, 'f', 1).startsWith(m_decimalSeparator);

    const QString negative = locale.toString(-1);
    if (negative.startsWith(m_negativeSign)) {
        m_negativeOrder = negative.mid(m_negativeSign.size()).startsWith(u' ') ? ENegativeOrder::SignSpaceBefore
                                                                               : ENegativeOrder::SignBefore;
    } else if (negative.endsWith(m_negativeSign)) {
        m_negativeOrder = negative.chopped(m_negativeSign.size()).endsWith(u' ') ? ENegativeOrder::SpaceSignAfter
                                                                                 : ENegativeOrder::SignAfter;
    } else if (negative.startsWith(u'(')) {
        m_negativeOrder = ENegativeOrder::Parentheses;
    }
}

QString CNumberFormat::FormatNumberText(QStringView number, int decimals) const
{
    qsizetype pos = 0;
    const bool negative = number.startsWith(u'-');
    if (negative)
        ++pos;
    const qsizetype integerStart = pos;
    while (pos < number.size() && IsAsciiDigit(number[pos]))
        ++pos;
    QString integer = number.mid(integerStart, pos - integerStart).toString();
    QString fraction;
    if (pos < number.size() && number[pos] == u'.') {
        const qsizetype fractionStart = ++pos;
        while (pos < number.size() && IsAsciiDigit(number[pos]))
            ++pos;
        fraction = number.mid(fractionStart, pos - fractionStart).toString();
    }
    if (pos != number.size() || (integer.isEmpty() && fraction.isEmpty()))
        return number.toString();

    // The digits after the number's own decimal point: a text made with "%f" has a "." whatever the user's
    // separator is, so looking for the user's separator would lose the fraction where it is a comma.
    if (decimals < 0)
        decimals = int(fraction.size());

    if (fraction.size() > decimals) {
        const bool roundUp = fraction[decimals].unicode() >= u'5';
        fraction.truncate(decimals);
        if (roundUp) {
            QString digits = integer + fraction;
            IncrementDigits(digits);
            integer = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    } else {
        fraction = fraction.leftJustified(decimals, u'0');
    }

    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.isEmpty())
        integer = QStringLiteral("0");

    QString text;
    if (m_grouping > 0) {
        for (qsizetype i = 0; i < integer.size(); ++i) {
            if (i > 0 && (integer.size() - i) % m_grouping == 0)
                text += m_thousandSeparator;
            text += integer[i];
        }
    } else {
        text = integer;
    }
    if (!m_leadingZero && integer == u"0" && decimals > 0)
        text.clear();
    if (decimals > 0)
        text += m_decimalSeparator + fraction;

    // A number that rounds to zero is written without a minus.
    const bool zero =
        integer == u"0" && std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == u'0'; });
    if (!negative || zero)
        return text;
    switch (m_negativeOrder) {
    case ENegativeOrder::Parentheses: return u'(' + text + u')';
    case ENegativeOrder::SignBefore: return m_negativeSign + text;
    case ENegativeOrder::SignSpaceBefore: return m_negativeSign + u' ' + text;
    case ENegativeOrder::SignAfter: return text + m_negativeSign;
    case ENegativeOrder::SpaceSignAfter: return text + u' ' + m_negativeSign;
    }
    return m_negativeSign + text;
}

QString CNumberFormat::FormatUnsigned(std::uint32_t value, int decimals) const
{
    return FormatNumberText(QString::number(value), decimals);
}
