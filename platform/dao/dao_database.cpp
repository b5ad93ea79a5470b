#include "platform/dao/dao_database.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QtCore/QFile>

#include <sqlite3.h>

#include "platform/dao/dao_exception.h"

namespace dao {

namespace {

constexpr int kBusyTimeoutMs = 5000;
const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";
const QDate kOleEpoch(1899, 12, 30);

bool IsWildcard(QChar c)
{
    return c == u'%' || c == u'_';
}

// LIKE as the station searches expect it: case ignored for every script, not for ASCII alone.
bool LikeMatch(QStringView pattern, QStringView text, QChar escape)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern[p];
            bool literal = false;
            if (!escape.isNull() && pc == escape && p + 1 < pattern.size()) {
                pc = pattern[p + 1];
                literal = true;
            }
            if (!literal && pc == u'%') {
                starP = ++p;
                starT = t;
                continue;
            }
            if ((!literal && pc == u'_') || pc.toCaseFolded() == text[t].toCaseFolded()) {
                p += literal ? 2 : 1;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// The value's text in place, without a copy: valid until the value changes, which it does not during one call.
QStringView TextArg(sqlite3_value* value)
{
    const auto* data = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return data ? QStringView(data, sqlite3_value_bytes16(value) / 2) : QStringView();
}

// ASCII folds by this table exactly as QChar::toCaseFolded folds it: only 'A'..'Z' change.
constexpr std::array<char16_t, 128> kAsciiFolded = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return table;
}();

// A LIKE pattern parsed once for a whole statement: a search over every station calls LIKE once per row with the
// same pattern, and parsing and folding it per row cost more than the match itself.
class CLikePattern
{
public:
    CLikePattern(QStringView pattern, QChar escapeChar)
        : m_source(pattern.toString())
        , m_escape(escapeChar)
    {
        // The tokens stop where LikeMatch steps: an escape before the last character takes the next one literally,
        // an escape at the end is an ordinary character.
        std::vector<qsizetype> starts;
        for (qsizetype p = 0; p < pattern.size();) {
            starts.push_back(p);
            QChar pc = pattern[p];
            if (!m_escape.isNull() && pc == m_escape && p + 1 < pattern.size()) {
                m_tokens.push_back({kLiteral, pattern[p + 1].toCaseFolded().unicode(), false});
                p += 2;
                continue;
            }
            if (pc == u'%')
                m_tokens.push_back({kAny, 0, false});
            else if (pc == u'_')
                m_tokens.push_back({kOne, 0, false});
            else
                m_tokens.push_back({kLiteral, pc.toCaseFolded().unicode(), false});
            ++p;
        }
        // After the text ends LikeMatch skips the pattern's '%' characters one by one, whatever the escape: with
        // '%' as the escape, "%%" at the end matches nothing as well.
        qsizetype allPercentFrom = pattern.size();
        while (allPercentFrom > 0 && pattern[allPercentFrom - 1] == u'%')
            --allPercentFrom;
        for (size_t i = 0; i < m_tokens.size(); ++i)
            m_tokens[i].restIsPercent = starts[i] >= allPercentFrom;
    }

    // LikeMatch over the parsed m_tokens, for a text that is all ASCII: one byte is one UTF-16 unit there.
    bool MatchAscii(const unsigned char* text, size_t length) const
    {
        const size_t count = m_tokens.size();
        size_t p = 0;
        size_t t = 0;
        size_t starP = 0;
        bool star = false;
        size_t starT = 0;
        while (t < length) {
            if (p < count) {
                const SToken& token = m_tokens[p];
                if (token.kind == kAny) {
                    star = true;
                    starP = ++p;
                    starT = t;
                    continue;
                }
                if (star && p == starP && token.kind == kLiteral) {
                    // Right after '%' (t is starT there): step to the next place where the text can go on.
                    while (t < length && kAsciiFolded[text[t]] != token.folded)
                        ++t;
                    starT = t;
                    if (t == length)
                        break;
                }
                if (token.kind == kOne || token.folded == kAsciiFolded[text[t]]) {
                    ++p;
                    ++t;
                    continue;
                }
            }
            if (!star)
                return false;
            p = starP;
            t = ++starT;
        }
        return p == count || m_tokens[p].restIsPercent;
    }

    // For texts that are not all ASCII.
    const QString& Source() const { return m_source; }
    QChar Escape() const { return m_escape; }

private:
    enum EKind : std::uint8_t { kAny, kOne, kLiteral };
    struct SToken
    {
        EKind kind;
        char16_t folded;    // kLiteral: the pattern's unit, case-folded
        bool restIsPercent; // the pattern from this token on is nothing but '%' characters
    };

    QString m_source;
    QChar m_escape;
    std::vector<SToken> m_tokens;
};

bool IsAscii(const unsigned char* text, size_t length)
{
    std::uint64_t any = 0;
    size_t i = 0;
    for (; i + sizeof any <= length; i += sizeof any) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        any |= word;
    }
    for (; i < length; ++i)
        any |= text[i];
    return (any & 0x8080808080808080ULL) == 0;
}

void DeleteLikePattern(void* pattern)
{
    delete static_cast<CLikePattern*>(pattern);
}

// Registered for UTF-8, the engine's own text encoding, so an ASCII text is matched where it lies; any other text
// goes through LikeMatch in UTF-16 as SQLite converts it, so '_' stays one UTF-16 unit and every script folds.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const auto* bytes = sqlite3_value_text(argv[2]);
        if (bytes && sqlite3_value_bytes(argv[2]) == 1 && bytes[0] < 0x80) {
            escape = QChar(char16_t(bytes[0]));
        } else {
            const QStringView e = TextArg(argv[2]);
            if (e.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e[0];
        }
    }
    // like(pattern, text): SQLite passes the pattern first. It keeps the parsed pattern while argument 0 stays the
    // same value (a bound or literal pattern: every row of the statement); the escape may still change per row.
    const auto* kept = static_cast<const CLikePattern*>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<CLikePattern> parsed;
    if (!kept || kept->Escape() != escape) {
        parsed = std::make_unique<CLikePattern>(TextArg(argv[0]), escape);
        kept = parsed.get();
    }
    const auto* text = sqlite3_value_text(argv[1]);
    const size_t length = text ? size_t(sqlite3_value_bytes(argv[1])) : 0;
    const bool match =
        IsAscii(text, length) ? kept->MatchAscii(text, length) : LikeMatch(kept->Source(), TextArg(argv[1]), escape);
    sqlite3_result_int(context, match ? 1 : 0);
    // Last: SQLite may free the pattern before this call returns.
    if (parsed)
        sqlite3_set_auxdata(context, 0, parsed.release(), DeleteLikePattern);
}

void Bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt, index, value.toDouble()); break;
    case QMetaType::QDateTime: {
        const QByteArray text = DateToText(value.toDateTime()).toUtf8();
        if (text.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = value.toString();
        sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

// A unit of a text in UTF-16 or UTF-8, as far as ASCII goes (any other byte reads as no ASCII character).
char16_t UnitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t UnitAt(std::string_view text, qsizetype i)
{
    return char16_t(static_cast<unsigned char>(text[size_t(i)]));
}

// The wall-clock date and time of the text DateToText writes, read by position: a list of a thousand stations
// reads two thousand dates, and the general format parser costs ten times as much per date. `text` is UTF-16 or
// UTF-8 (the format is ASCII). Anything else answers nothing.
template <typename Text>
std::optional<std::pair<QDate, QTime>> StoredWallClock(Text text)
{
    auto at = [&text](qsizetype i) { return UnitAt(text, i); };
    if (qsizetype(text.size()) != 19 || at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' ||
        at(16) != u':')
        return std::nullopt;
    auto number = [&at](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!day.isValid() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return std::pair(day, QTime(hour, minute, second));
}

// A day number counts wall-clock days and hours: the date and time it names are made as such, not as a span of
// time from the epoch's midnight, which would shift them by the difference between the zone's offsets then and
// now (the local mean time of 1899, summer time).
std::pair<QDate, QTime> DayNumberWallClock(double days)
{
    const qint64 ms = qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5));
    constexpr qint64 kMSecsPerDay = 86400000;
    const qint64 day = ms >= 0 ? ms / kMSecsPerDay : -((-ms + kMSecsPerDay - 1) / kMSecsPerDay);
    return {kOleEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms - day * kMSecsPerDay))};
}

} // namespace

QString EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (IsWildcard(c) || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

QString ContainsPattern(const QString& text)
{
    return u'%' + EscapeLike(text) + u'%';
}

QString DateToText(const QDateTime& date)
{
    return date.isValid() ? date.toString(QString::fromLatin1(kDateFormat)) : QString();
}

QDateTime DateFromValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong) {
        const auto [day, time] = DayNumberWallClock(value.toDouble());
        return QDateTime(day, time);
    }
    const QString text = value.toString().trimmed();
    if (const auto stored = StoredWallClock(QStringView(text)))
        return QDateTime(stored->first, stored->second);
    QDateTime date = QDateTime::fromString(text, QString::fromLatin1(kDateFormat));
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            date = QDateTime(day, QTime(0, 0));
    }
    return date;
}

QDateTime WallClockFromDays(double days)
{
    const auto [day, time] = DayNumberWallClock(days);
    return QDateTime(day, time, Qt::UTC);
}

QDateTime WallClockFromText(std::string_view utf8)
{
    if (const auto stored = StoredWallClock(utf8))
        return QDateTime(stored->first, stored->second, Qt::UTC);
    // Any other form the general reader reads; that one date then costs its time-zone look-up.
    const QDateTime date = DateFromValue(QVariant(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
    return date.isValid() ? QDateTime(date.date(), date.time(), Qt::UTC) : QDateTime();
}

CDaoDatabase::CDaoDatabase() = default;

CDaoDatabase::~CDaoDatabase()
{
    Close();
}

void CDaoDatabase::Open(const QString& fileName, bool exclusive, bool readOnly, const QString& /*connect*/)
{
    OpenWithFlags(fileName, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, exclusive);
}

void CDaoDatabase::Create(const QString& fileName)
{
    OpenWithFlags(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

void CDaoDatabase::OpenWithFlags(const QString& fileName, int flags, bool exclusive)
{
    Close();
    if (fileName.isEmpty())
        throw CDaoException(SQLITE_CANTOPEN, QStringLiteral("No database file name was given."));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw CDaoException(rc, QStringLiteral("Could not open \"%1\": %2").arg(fileName, reason));
    }
    m_db = db;
    m_name = fileName;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    for (int argc : {2, 3})
        sqlite3_create_function_v2(m_db, "like", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunction,
                                   nullptr, nullptr, nullptr);
    if (exclusive)
        Execute(CDaoSql("PRAGMA locking_mode=EXCLUSIVE"));
    // A file that is not a database is refused here rather than at the first statement.
    Execute(CDaoSql("SELECT count(*) FROM sqlite_master"));
}

void CDaoDatabase::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void CDaoDatabase::ThrowLastError() const
{
    if (!m_db)
        throw CDaoException(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    throw CDaoException(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

sqlite3_stmt* CDaoDatabase::Prepare(const CDaoSql& sql)
{
    if (!m_db)
        ThrowLastError();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.text.utf16(), int(sql.text.size() * 2), &stmt, nullptr) != SQLITE_OK)
        ThrowLastError();
    if (!stmt)
        throw CDaoException(SQLITE_MISUSE, QStringLiteral("The statement is empty."));
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != sql.params.size()) {
        sqlite3_finalize(stmt);
        throw CDaoException(
            SQLITE_RANGE,
            QStringLiteral("The statement takes %1 values, %2 were given.").arg(expected).arg(sql.params.size()));
    }
    for (int i = 0; i < expected; ++i)
        Bind(stmt, i + 1, sql.params[i]);
    return stmt;
}

void CDaoDatabase::Execute(const CDaoSql& sql, int /*options*/)
{
    m_recordsAffected = 0;
    sqlite3_stmt* stmt = Prepare(sql);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(m_db);
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        throw CDaoException(code, reason);
    }
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    sqlite3_finalize(stmt);
    m_recordsAffected = readOnly ? 0 : sqlite3_changes(m_db);
}

} // namespace dao
