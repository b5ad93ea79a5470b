// How list cells compare under their column's content type. A cell text becomes a key once per sort; keys of one
// type form a total order (a strict weak order for the sort), so sorting never depends on which pairs it meets:
// - integers (types 1, 2) and reals (5, 6) by value, compared, never subtracted;
// - dates, times and date-times (9, 10, 11) by the parsed value, an empty text being the zero date (30 December
//   1899) or midnight; texts that do not parse come after every parsed value, ordered as text among themselves;
// - state icons (12) by the image of the cell's icon renderer, cells without one last;
// - every other type as text in the user's locale, case and kana type ignored.
// Custom columns (17) are compared by the list itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QtCore/QCollatorSortKey>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace lists {

enum class DateParse { DateOnly, TimeOnly, DateAndTime };

// A date or time typed or shown in the user's locale (numbers in the locale's order, month names, ISO dates);
// for dates a text that does not parse whole is tried again after its first ",", so a leading weekday is skipped.
// Nothing for an empty or unreadable text. The values carry no time zone (they are held as UTC, which costs no
// zone look-up).
std::optional<QDateTime> ParseListDate(QStringView text, DateParse mode);
// The zero date of the stored dates: 30 December 1899, midnight.
QDateTime ZeroListDate();

// The integer a type-2 cell holds: its digits, "+" and "-" among its first 31 characters, read as _wtoi does.
int IntegerInText(QStringView text);
// The real number among the first 31 characters of a type-6 cell.
double RealInText(QStringView text);

class CListValueKey
{
public:
    // `rendererImage`: for type 12, the image of the cell's icon renderer; nothing when the cell has none.
    static CListValueKey Make(const QString& text, int type, std::optional<int> rendererImage = std::nullopt);
    // Ascending: negative when a sorts before b, 0 when equal, positive after.
    static int Compare(const CListValueKey& a, const CListValueKey& b);

    // The key of the number 0: a place for a key still to be made.
    CListValueKey() = default;
    // What a sort holds apart to compare numbers without the whole key: keys of equal rank without a text
    // compare by their numbers.
    int GetRank() const { return m_rank; }
    double GetNumber() const { return m_number; }
    // Whether the key's type can give a key with a text (dates that do not parse, the text types).
    static bool TypeHasTextKeys(int type);

private:
    static CListValueKey Text(const QString& text, int rank);

    int m_rank = 0; // 0: a value; 1: a text that gives no value (ordered as text); 2: not a number
    double m_number = 0;
    std::optional<QCollatorSortKey> m_text;
    QString m_plainText; // the text, compared case-folded, where the user's collation is the "C" one
    // The first units of its case folding, four to a number with the first unit highest, so that most texts
    // compare without reading them; the folded length when it fits, else -1.
    std::array<std::uint64_t, 4> m_foldedHead{};
    int m_foldedLength = -1;
};

} // namespace lists
