// The user's way of writing numbers (decimal separator, digit grouping, minus), read once from the locale when a
// format is made, and numbers written with it: download progress in KB and byte counts in panels.
//
// Input numbers are locale-free texts ("-1234.5": an optional minus, digits, an optional "." and digits). Output
// has ASCII digits, the locale's separators and exactly the asked number of fraction digits, rounded half away
// from zero on the decimal digits themselves, so no binary rounding creeps in.
#pragma once

#include <cstdint>

#include <QtCore/QLocale>
#include <QtCore/QString>

class CNumberFormat
{
public:
    // Where the minus goes, numbered as the Windows setting the design was written against.
    enum class ENegativeOrder {
        Parentheses = 0,     // (1.1)
        SignBefore = 1,      // -1.1
        SignSpaceBefore = 2, // - 1.1
        SignAfter = 3,       // 1.1-
        SpaceSignAfter = 4,  // 1.1 -
    };

    // The user's locale (QLocale's default, which follows the system's unless the program set another).
    CNumberFormat();
    explicit CNumberFormat(const QLocale& locale);

    const QString& GetDecimalSeparator() const { return m_decimalSeparator; }
    const QString& GetThousandSeparator() const { return m_thousandSeparator; }
    const QString& GetNegativeSign() const { return m_negativeSign; }
    bool HasLeadingZero() const { return m_leadingZero; }
    // Digits per group, counted from the decimal separator and repeated; 0 when the locale does not group.
    int GetGrouping() const { return m_grouping; }
    ENegativeOrder GetNegativeOrder() const { return m_negativeOrder; }

    // `number` written with this format and `decimals` fraction digits. With -1 the fraction digits of `number`
    // are kept as many as it has (0 without a "."). A text that is no number comes back unchanged.
    QString FormatNumberText(QStringView number, int decimals) const;
    QString FormatUnsigned(std::uint32_t value, int decimals) const;

private:
    QString m_decimalSeparator;
    QString m_thousandSeparator;
    QString m_negativeSign;
    bool m_leadingZero = true;
    int m_grouping = 3;
    ENegativeOrder m_negativeOrder = ENegativeOrder::SignBefore;
};
