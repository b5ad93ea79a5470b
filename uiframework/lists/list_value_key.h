// How list cells compare under their column's content type. A cell text becomes a key once per sort; keys of one
// type form a total order (a strict weak order for the sort), so sorting never depends on which pairs it meets:
// - integers (types 1, 2) and reals (5, 6) by value, compared, never subtracted;
// - dates, times and date-times (9, 10, 11) by the parsed value, an empty text being the zero date (30 December
//   1899) or midnight; texts that do not parse come after every parsed value, ordered as text among themselves;
// - state icons (12) by the image of the cell's icon renderer, cells without one last;
// - every other type as text in the user's locale, case and kana type ignored.
// Custom columns (17) are compared by the list itself.
// Where the user's collation is the "C" one, a text compares as its case folding; the folding's first units make a
// 16-byte head that orders as the folding does, so that most texts compare without being read.
#pragma once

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

// Whether texts compare as their case foldings (the user's collation is the "C" one) rather than by the user's
// collation keys.
bool TextsCompareFolded();

// The head of a text's case folding: its first 15 units while they are ASCII, a mark for a unit that is not (or is
// NUL) and ends the head, and whether the head holds the whole text. Two heads that differ order their texts.
struct CFoldedHead
{
    std::uint64_t hi = 0;
    std::uint64_t lo = 0; // the low byte: 1 when the head holds the whole text
};
CFoldedHead FoldedHead(QStringView text);
// -1 or 1 when the heads order their texts, 0 when both hold their whole texts and those are equal, nothing when the
// texts must be compared whole (CompareFolded).
inline std::optional<int> CompareFoldedHeads(const CFoldedHead& a, const CFoldedHead& b)
{
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    if ((a.lo >> 8) != (b.lo >> 8))
        return (a.lo >> 8) < (b.lo >> 8) ? -1 : 1;
    if (a.lo & b.lo & 1)
        return 0;
    return std::nullopt;
}
// As a.toCaseFolded().compare(b.toCaseFolded()), without a copy of either: -1, 0 or 1.
int CompareFolded(QStringView a, QStringView b);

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
    CFoldedHead m_foldedHead;
};

} // namespace lists
