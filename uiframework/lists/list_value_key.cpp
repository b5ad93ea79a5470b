#include "uiframework/lists/list_value_key.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtCore/QLocale>

#include "core/text/number_text.h"
#include "uiframework/lists/list_constants.h"

namespace lists {

namespace {

constexpr qsizetype kNumberPrefixLength = 31;

// The user's collation, case and kana type ignored (the secondary strength). UI thread only.
const QCollator& TextCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale::system());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Month names of the user's locale and of English, long and short, lower-cased, without a trailing dot.
const QHash<QString, int>& MonthNames()
{
    static const QHash<QString, int> names = [] {
        QHash<QString, int> out;
        for (const QLocale& locale : {QLocale::system(), QLocale::c()})
            for (int m = 1; m <= 12; ++m)
                for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    QString name = locale.monthName(m, format).toLower();
                    if (name.endsWith(u'.'))
                        name.chop(1);
                    if (!name.isEmpty())
                        out.insert(name, m);
                    name = locale.standaloneMonthName(m, format).toLower();
                    if (name.endsWith(u'.'))
                        name.chop(1);
                    if (!name.isEmpty())
                        out.insert(name, m);
                }
        return out;
    }();
    return names;
}

// Where day, month and year stand in the user's numeric dates (0, 1, 2).
struct CDateOrder
{
    int day = 0;
    int month = 1;
    int year = 2;
};

const CDateOrder& LocaleDateOrder()
{
    static const CDateOrder order = [] {
        const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
        const qsizetype d = format.indexOf(u'd');
        const qsizetype m = format.indexOf(u'M');
        const qsizetype y = format.indexOf(u'y');
        if (d < 0 || m < 0 || y < 0)
            return CDateOrder{};
        CDateOrder o;
        o.day = int(d > m) + int(d > y);
        o.month = int(m > d) + int(m > y);
        o.year = int(y > d) + int(y > m);
        return o;
    }();
    return order;
}

struct CDateToken
{
    bool word = false;
    int value = 0;  // a number's value, or a month word's month
    int digits = 0; // a number's digit count
};

// The tokens of a date text: the first three kept, the rest only counted (a date has three).
class CDateTokens
{
public:
    void push_back(const CDateToken& token)
    {
        if (m_count < m_tokens.size())
            m_tokens[m_count] = token;
        ++m_count;
    }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const CDateToken& operator[](size_t i) const { return m_tokens[i]; }
    const CDateToken* begin() const { return m_tokens.data(); }
    const CDateToken* end() const { return m_tokens.data() + std::min(m_count, m_tokens.size()); }

private:
    std::array<CDateToken, 3> m_tokens{};
    size_t m_count = 0;
};

int TwoDigitYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<QDate> DateOf(const CDateTokens& t)
{
    if (t.empty())
        return ZeroListDate().date();
    if (t.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0, yearDigits = 4;
    int words = 0;
    for (const auto& token : t)
        words += token.word;
    if (words > 1)
        return std::nullopt;
    if (words == 1) {
        CDateTokens numbers;
        for (const auto& token : t)
            if (token.word)
                month = token.value;
            else
                numbers.push_back(token);
        // "5 Mar 2021", "Mar 5 2021", "2021 Mar 5": the long number, or else the last one, is the year.
        const bool firstIsYear = numbers[0].digits > 2 && numbers[1].digits <= 2;
        const CDateToken& y = firstIsYear ? numbers[0] : numbers[1];
        const CDateToken& d = firstIsYear ? numbers[1] : numbers[0];
        day = d.value;
        year = y.value;
        yearDigits = y.digits;
    } else if (t[0].digits == 4) {
        year = t[0].value;
        month = t[1].value;
        day = t[2].value;
    } else {
        const CDateOrder& o = LocaleDateOrder();
        day = t[size_t(o.day)].value;
        month = t[size_t(o.month)].value;
        year = t[size_t(o.year)].value;
        yearDigits = t[size_t(o.year)].digits;
    }
    const QDate date(TwoDigitYear(year, yearDigits), month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Numbers and month names separated by blanks, "/", ".", "-" or ",", then an optional time "h:mm[:ss]" with an
// optional AM or PM. Anything else: nothing.
std::optional<QDateTime> ParseDateWords(QStringView text)
{
    CDateTokens date;
    QTime time(0, 0);
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c.isSpace() || c == u'/' || c == u'.' || c == u'-' || c == u','; };
    auto readNumber = [&](int& digits) {
        int value = 0;
        digits = 0;
        while (i < n && text[i].isDigit() && digits < 9) {
            value = value * 10 + text[i].digitValue();
            ++i;
            ++digits;
        }
        return value;
    };
    while (i < n) {
        const QChar c = text[i];
        if (isSeparator(c)) {
            ++i;
        } else if (c.isDigit()) {
            const qsizetype start = i;
            int digits = 0;
            const int value = readNumber(digits);
            if (i < n && text[i].isDigit())
                return std::nullopt;
            if (i < n && text[i] == u':') {
                // The time: hours here, then minutes and maybe seconds.
                i = start;
                int hd = 0, md = 0, sd = 0;
                const int h = readNumber(hd);
                ++i;
                const int m = readNumber(md);
                int s = 0;
                if (i < n && text[i] == u':') {
                    ++i;
                    s = readNumber(sd);
                    if (i < n && text[i] == u'.')
                        for (++i; i < n && text[i].isDigit(); ++i) { }
                }
                int hours = h;
                while (i < n && text[i].isSpace())
                    ++i;
                const QStringView rest = text.mid(i);
                if (rest.compare(u"PM", Qt::CaseInsensitive) == 0 || rest.compare(u"AM", Qt::CaseInsensitive) == 0) {
                    if (h < 1 || h > 12)
                        return std::nullopt;
                    hours = h % 12 + (rest.compare(u"PM", Qt::CaseInsensitive) == 0 ? 12 : 0);
                    i = n;
                }
                if (i != n || md == 0)
                    return std::nullopt;
                time = QTime(hours, m, s);
                if (!time.isValid())
                    return std::nullopt;
                break;
            }
            date.push_back({false, value, digits});
        } else if (c.isLetter()) {
            const qsizetype start = i;
            while (i < n && c.isLetter() && text[i].isLetter())
                ++i;
            // Month names are mostly ASCII: lower-cased into a buffer, they are looked up without a copy.
            std::array<char16_t, 16> buffer{};
            const QStringView letters = text.mid(start, i - start);
            bool ascii = letters.size() <= qsizetype(buffer.size());
            for (qsizetype k = 0; ascii && k < letters.size(); ++k) {
                const char16_t l = letters[k].unicode();
                ascii = l < 0x80;
                buffer[size_t(k)] = l >= u'A' && l <= u'Z' ? char16_t(l + 32) : l;
            }
            const QString word = ascii
                ? QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), letters.size())
                : letters.toString().toLower();
            if (word == u"t" && i < n && text[i].isDigit() && date.size() == 3)
                continue; // ISO "2021-03-05T10:00"
            const auto month = MonthNames().constFind(word);
            if (month == MonthNames().constEnd())
                return std::nullopt;
            date.push_back({true, month.value(), 0});
        } else {
            return std::nullopt;
        }
    }
    const std::optional<QDate> day = DateOf(date);
    if (!day)
        return std::nullopt;
    return QDateTime(*day, time, Qt::UTC);
}

std::optional<QDateTime> ParseWhole(QStringView text)
{
    if (auto quick = ParseDateWords(text))
        return quick;
    const QString s = text.toString();
    for (const QLocale& locale : {QLocale::system(), QLocale::c()})
        for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QDateTime dt = locale.toDateTime(s, format);
            if (dt.isValid())
                return QDateTime(dt.date(), dt.time(), Qt::UTC);
            const QDate d = locale.toDate(s, format);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0), Qt::UTC);
        }
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
    if (iso.isValid())
        return QDateTime(iso.date(), iso.time(), Qt::UTC);
    return std::nullopt;
}

// Reads a text's case folding one UTF-16 unit at a time, as QString::toCaseFolded makes it (one code point at a
// time), without making the folded text. As there, a lone surrogate after the first character that folds to
// another becomes U+FFFD, but for high ones that end the text.
class CFoldedUnits
{
public:
    explicit CFoldedUnits(QStringView text)
        : m_text(text)
        , m_end(text.size())
    {
        while (m_end > 0 && QChar::isHighSurrogate(text[m_end - 1].unicode()))
            --m_end;
    }

    // Goes on from `at` (a character boundary), `changed` telling whether a character before it folded.
    void Resume(qsizetype at, bool changed)
    {
        m_i = at;
        m_changed = changed;
    }

    // False at the end.
    bool Next(char16_t& unit)
    {
        if (m_pending) {
            unit = std::exchange(m_pending, char16_t(0));
            return true;
        }
        if (m_i == m_text.size())
            return false;
        const char16_t c = m_text[m_i++].unicode();
        if (c < 0x80) {
            const bool upper = c >= u'A' && c <= u'Z';
            m_changed = m_changed || upper;
            unit = upper ? char16_t(c + 32) : c;
            return true;
        }
        if (QChar::isSurrogate(c)) {
            if (m_i > m_end) {
                unit = c;
                return true;
            }
            if (!QChar::isHighSurrogate(c) || !QChar::isLowSurrogate(m_text[m_i].unicode())) {
                unit = m_changed ? char16_t(0xFFFD) : c;
                return true;
            }
            return Put(QChar::surrogateToUcs4(c, m_text[m_i++].unicode()), unit);
        }
        return Put(c, unit);
    }

private:
    bool Put(char32_t point, char16_t& unit)
    {
        const char32_t folded = QChar::toCaseFolded(point);
        m_changed = m_changed || folded != point;
        if (QChar::requiresSurrogates(folded)) {
            unit = QChar::highSurrogate(folded);
            m_pending = QChar::lowSurrogate(folded);
        } else {
            unit = char16_t(folded);
        }
        return true;
    }

    QStringView m_text;
    qsizetype m_end; // high surrogates that end the text are kept as they are
    qsizetype m_i = 0;
    char16_t m_pending = 0;
    bool m_changed = false;
};

// As a.toCaseFolded().compare(b.toCaseFolded()), unit by unit, without a copy of either.
int CompareCaseFolded(QStringView a, QStringView b)
{
    // Equal units outside the surrogates fold alike: skip them, and fold ASCII in place.
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    bool changedA = false;
    bool changedB = false;
    qsizetype k = 0;
    for (; k < common; ++k) {
        const char16_t x = pa[k];
        const char16_t y = pb[k];
        if (x < 0x80 && y < 0x80) {
            const bool upperX = x >= u'A' && x <= u'Z';
            const bool upperY = y >= u'A' && y <= u'Z';
            const char16_t fx = upperX ? char16_t(x + 32) : x;
            const char16_t fy = upperY ? char16_t(y + 32) : y;
            if (fx != fy)
                return fx < fy ? -1 : 1;
            changedA = changedA || upperX;
            changedB = changedB || upperY;
        } else if (x != y || QChar::isSurrogate(x)) {
            break;
        } else if (QChar::toCaseFolded(char32_t(x)) != x) {
            changedA = changedB = true;
        }
    }
    if (k == common && a.size() == b.size())
        return 0;
    CFoldedUnits foldedA(a);
    CFoldedUnits foldedB(b);
    foldedA.Resume(k, changedA);
    foldedB.Resume(k, changedB);
    while (true) {
        char16_t x = 0;
        char16_t y = 0;
        const bool moreA = foldedA.Next(x);
        const bool moreB = foldedB.Next(y);
        if (!moreA || !moreB)
            return moreA ? 1 : moreB ? -1 : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// As TextToDouble reads it, without a heap copy for the short texts of list cells.
double RealOf(QStringView text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::array<char, 64> ascii;
    if (text.size() >= qsizetype(ascii.size()))
        return TextToDouble(text);
    size_t n = 0;
    for (qsizetype i = 0; i < text.size() && text[i].unicode() < 0x80 && text[i].unicode() != 0; ++i)
        ascii[n++] = char(text[i].unicode());
    ascii[n] = 0;
    return strtod_l(ascii.data(), nullptr, cLocale);
}

} // namespace

QDateTime ZeroListDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

std::optional<QDateTime> ParseListDate(QStringView text, DateParse mode)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    std::optional<QDateTime> parsed = ParseWhole(trimmed);
    if (!parsed && mode == DateParse::DateOnly) {
        const qsizetype comma = trimmed.indexOf(u',');
        if (comma >= 0)
            parsed = ParseWhole(trimmed.mid(comma + 1).trimmed());
    }
    if (!parsed)
        return std::nullopt;
    switch (mode) {
    case DateParse::DateOnly: return QDateTime(parsed->date(), QTime(0, 0), Qt::UTC);
    case DateParse::TimeOnly: return QDateTime(ZeroListDate().date(), parsed->time(), Qt::UTC);
    case DateParse::DateAndTime: break;
    }
    return parsed;
}

int IntegerInText(QStringView text)
{
    std::array<QChar, kNumberPrefixLength> digits;
    qsizetype count = 0;
    for (const QChar c : text.left(kNumberPrefixLength))
        if (c.isDigit() || c == u'+' || c == u'-')
            digits[size_t(count++)] = c;
    return TextToInt32(QStringView(digits.data(), count));
}

double RealInText(QStringView text)
{
    return RealOf(text.left(kNumberPrefixLength));
}

bool TextsCompareFolded()
{
    static const bool folded = QLocale::system().language() == QLocale::C;
    return folded;
}

CFoldedHead FoldedHead(QStringView text)
{
    // Bytes in order from the highest of `hi`; the 16th byte is the flag.
    constexpr int kHeadBytes = 15;
    CFoldedHead head;
    auto put = [&head](int at, std::uint64_t byte) {
        if (at < 8)
            head.hi |= byte << (56 - 8 * at);
        else
            head.lo |= byte << (56 - 8 * (at - 8));
    };
    // ASCII folds in place; the first unit that is not ASCII goes on through the folding (it may fold into ASCII).
    const char16_t* units = text.utf16();
    qsizetype at = 0;
    int length = 0;
    for (; at < text.size() && length < kHeadBytes; ++at) {
        const char16_t c = units[at];
        if (c == 0 || c >= 0x80)
            break;
        put(length++, c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    CFoldedUnits folded(text);
    folded.Resume(at, false); // what came before decides only what a lone surrogate reads as: not ASCII either way
    char16_t unit = 0;
    bool whole = true;
    while (folded.Next(unit)) {
        if (length == kHeadBytes) {
            whole = false;
            break;
        }
        if (unit == 0 || unit >= 0x80) {
            // NUL orders before every unit, any other unit outside ASCII after every ASCII one; what follows it is
            // read from the text.
            put(length, unit == 0 ? 0 : 0xFF);
            whole = false;
            break;
        }
        put(length++, unit);
    }
    head.lo |= std::uint64_t(whole);
    return head;
}

int CompareFolded(QStringView a, QStringView b)
{
    return CompareCaseFolded(a, b);
}

CListValueKey CListValueKey::Text(const QString& text, int rank)
{
    // The "C" collation orders by code point and would tell the cases apart: there the text is compared as its
    // case folding, folded while comparing (folding every text of a long list first costs more than the sort).
    CListValueKey key;
    key.m_rank = rank;
    if (TextsCompareFolded()) {
        key.m_plainText = text;
        key.m_foldedHead = FoldedHead(text);
    } else
        key.m_text = TextCollator().sortKey(text);
    return key;
}

CListValueKey CListValueKey::Make(const QString& text, int type, std::optional<int> rendererImage)
{
    CListValueKey key;
    switch (type) {
    case kColumnInteger: key.m_number = TextToInt32(text); return key;
    case kColumnIntegerInText: key.m_number = IntegerInText(text); return key;
    case kColumnReal:
    case kColumnRealInText:
        key.m_number = type == kColumnReal ? RealOf(text) : RealInText(text);
        if (std::isnan(key.m_number))
            key.m_rank = 2;
        return key;
    case kColumnDate:
    case kColumnTime:
    case kColumnDateTime: {
        const DateParse mode = type == kColumnDate ? DateParse::DateOnly
            : type == kColumnTime                  ? DateParse::TimeOnly
                                                   : DateParse::DateAndTime;
        std::optional<QDateTime> value;
        if (text.trimmed().isEmpty())
            value = ZeroListDate();
        else
            value = ParseListDate(text, mode);
        if (!value)
            return Text(text, 1);
        key.m_number = double(value->date().toJulianDay()) * 86400000.0 + value->time().msecsSinceStartOfDay();
        return key;
    }
    case kColumnStateIcon:
        key.m_rank = rendererImage ? 0 : 1;
        key.m_number = rendererImage.value_or(0);
        return key;
    default: return Text(text, 0);
    }
}

bool CListValueKey::TypeHasTextKeys(int type)
{
    switch (type) {
    case kColumnInteger:
    case kColumnIntegerInText:
    case kColumnReal:
    case kColumnRealInText:
    case kColumnStateIcon: return false;
    default: return true;
    }
}

int CListValueKey::Compare(const CListValueKey& a, const CListValueKey& b)
{
    if (a.m_rank != b.m_rank)
        return a.m_rank < b.m_rank ? -1 : 1;
    if (a.m_text && b.m_text)
        return a.m_text->compare(*b.m_text);
    if (!a.m_plainText.isNull() || !b.m_plainText.isNull()) {
        if (const std::optional<int> byHeads = CompareFoldedHeads(a.m_foldedHead, b.m_foldedHead))
            return *byHeads;
        return CompareCaseFolded(a.m_plainText, b.m_plainText);
    }
    // Keys that are not a number (rank 2) are all alike: compared, NaN would sort after itself.
    if (a.m_rank == 2 || a.m_number == b.m_number)
        return 0;
    return a.m_number < b.m_number ? -1 : 1;
}

} // namespace lists
