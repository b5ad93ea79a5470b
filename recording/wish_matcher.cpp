/*
 * Tests songs against wish entries and turns the older pattern dialect into one QRegularExpression
 * accepts. Matches splits an entry into its patterns and hands each non-empty one to TestText,
 * which goes to Compile for the regular expressions. Compile translates a pattern on first use and
 * answers from its cache afterwards. The translator is a recursive descent: Alternatives,
 * Sequence, Closure and Atom share one read position, append to one output string and return false
 * once an error is set.
 */
#include "recording/wish_matcher.h"

#include <algorithm>

#include <QtCore/QSet>

namespace {

// Characters that stand for themselves in the older dialect but mean something to QRegularExpression.
bool IsSpecialOutside(QChar c)
{
    return QStringView(u"\\^$.|?*+()[]{}").contains(c);
}

bool IsSpecialInClass(QChar c)
{
    // '[' is escaped since the engine would read "[:" in a class as the start of a named one; '-'
    // since Class writes the hyphen of a range itself.
    return QStringView(u"\\]^-[").contains(c);
}

QString Literal(QChar c)
{
    return IsSpecialOutside(c) ? QString(u'\\') + c : QString(c);
}

// The abbreviations, each a group of its own so that a repeat after it takes all of it.
QString Abbreviation(QChar c)
{
    switch (c.unicode()) {
    case u'a': return QStringLiteral("(?:[a-zA-Z0-9])");
    case u'b': return QStringLiteral("(?:[ \\t])");
    case u'c': return QStringLiteral("(?:[a-zA-Z])");
    case u'd': return QStringLiteral("(?:[0-9])");
    case u'h': return QStringLiteral("(?:[0-9a-fA-F])");
    case u'n': return QStringLiteral("(?:\\r|\\r?\\n)");
    case u'q': return QStringLiteral("(?:\"[^\"]*\"|'[^']*')");
    // Without the group, "\w?" would become "[a-zA-Z]+?", a lazy repeat instead of an optional
    // word.
    case u'w': return QStringLiteral("(?:[a-zA-Z]+)");
    case u'z': return QStringLiteral("(?:[0-9]+)");
    // Case counts: "\D" is no abbreviation, and the caller writes a plain D, because "\D" would
    // mean "not a digit" to the engine.
    default: return {};
    }
}

class CTranslator
{
public:
    explicit CTranslator(const QString& pattern)
        : m_in(pattern)
    {
    }

    std::optional<QString> Run(QString* error)
    {
        QString out;
        // Only here is '^' an anchor. Further on Atom takes it as a literal, so "a^b" becomes
        // "a\^b".
        if (Peek() == u'^') {
            out += u'^';
            ++m_pos;
        }
        if (Alternatives(out, QChar()) && !AtEnd())
            Fail(QStringLiteral("'%1' without its opening bracket").arg(Peek()));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return out;
    }

private:
    // One level of "(", "{" or "!" for as long as it is open. The reader descends once per level, so a pattern
    // nested deeper than the regular-expression engine would take anyway is refused before the stack runs out.
    class CNesting
    {
    public:
        // The level is counted even when it is refused, because the destructor takes it back
        // either way. Fail returns false, so a refused level has also set the error, and the
        // caller only has to return.
        explicit CNesting(CTranslator& translator)
            : m_translator(translator)
            , m_allowed(++translator.m_depth <= kMaxWishNesting ||
                        translator.Fail(QStringLiteral("the pattern nests too deeply")))
        {
        }
        ~CNesting() { --m_translator.m_depth; }
        CNesting(const CNesting&) = delete;
        CNesting& operator=(const CNesting&) = delete;
        bool Allowed() const { return m_allowed; }

    private:
        CTranslator& m_translator;
        const bool m_allowed;
    };

    bool AtEnd() const { return m_pos >= m_in.size(); }
    // The null character at the end lets callers compare the next character without a bounds check
    // of their own.
    QChar Peek() const { return AtEnd() ? QChar() : m_in[m_pos]; }
    bool Fail(const QString& reason)
    {
        // The first reason is kept. Positions count from 1: in "a**" the second '*' is met at
        // m_pos 2 and reported at character 3.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (at character %2)").arg(reason).arg(m_pos + 1);
        return false;
    }

    // Alternatives up to `closer` (null: the end of the pattern), which is left for the caller.
    bool Alternatives(QString& out, QChar closer)
    {
        if (!Sequence(out, closer))
            return false;
        // An empty alternative is allowed: "a|" comes out unchanged and so matches every text.
        while (Peek() == u'|') {
            ++m_pos;
            out += u'|';
            if (!Sequence(out, closer))
                return false;
        }
        return true;
    }

    bool Sequence(QString& out, QChar closer)
    {
        // Stops in front of '|' or the closer without consuming it, as Alternatives and Atom look
        // for them next. In "(a}" the '}' is not the closer, so it is refused.
        while (!AtEnd() && Peek() != u'|' && (closer.isNull() || Peek() != closer)) {
            if (Peek() == u')' || Peek() == u'}')
                return Fail(QStringLiteral("'%1' without its opening bracket").arg(Peek()));
            if (!Closure(out, closer))
                return false;
        }
        return true;
    }

    // One item with its repeat, or "!" and the item that must not follow.
    bool Closure(QString& out, QChar closer)
    {
        if (Peek() == u'!') {
            ++m_pos;
            if (AtEnd() || Peek() == u'|' || (!closer.isNull() && Peek() == closer))
                return Fail(QStringLiteral("'!' with nothing after it"));
            const CNesting nesting(*this);
            if (!nesting.Allowed())
                return false;
            // The lookahead takes one item with its repeat and consumes no text: "!a+b" becomes
            // "(?!a+)b".
            out += QStringLiteral("(?!");
            if (!Closure(out, closer))
                return false;
            out += u')';
            return true;
        }
        // Written straight into `out`: the atom is always the last, self-contained item there, so a repeat that
        // follows applies to all of it, and no level copies what it holds.
        if (!Atom(out))
            return false;
        const QChar repeat = Peek();
        if (repeat == u'*' || repeat == u'+' || repeat == u'?') {
            out += repeat;
            ++m_pos;
            if (Peek() == u'?') {
                out += u'?';
                ++m_pos;
            }
            // Two repeats in a row mean something else to QRegularExpression ("*+" is possessive).
            if (Peek() == u'*' || Peek() == u'+' || Peek() == u'?')
                return Fail(QStringLiteral("a repeat of a repeat"));
        }
        return true;
    }

    bool Atom(QString& out)
    {
        const QChar c = Peek();
        switch (c.unicode()) {
        case u'*':
        case u'+':
        case u'?': return Fail(QStringLiteral("'%1' with nothing to repeat").arg(c));
        case u'.':
            ++m_pos;
            out += u'.';
            return true;
        case u'[': return Class(out);
        case u'(': {
            const CNesting nesting(*this);
            if (!nesting.Allowed())
                return false;
            ++m_pos;
            // Non-capturing, so that only "{" groups take a number in the engine: "(a){b}\0"
            // becomes "(?:a)(b)\g{1}".
            out += QStringLiteral("(?:");
            if (!Alternatives(out, u')'))
                return false;
            if (Peek() != u')')
                return Fail(QStringLiteral("'(' without ')'"));
            ++m_pos;
            out += u')';
            return true;
        }
        case u'{': {
            const CNesting nesting(*this);
            if (!nesting.Allowed())
                return false;
            ++m_pos;
            // Numbered at the opening bracket, as the engine does: in "{a{b}}" the outer group is
            // 0 and the inner one 1.
            const int group = m_groups++;
            out += u'(';
            if (!Alternatives(out, u'}'))
                return false;
            if (Peek() != u'}')
                return Fail(QStringLiteral("'{' without '}'"));
            ++m_pos;
            // Entered only once closed, so a group cannot refer to itself: "{a\0}" is refused.
            m_closedGroups.insert(group);
            out += u')';
            return true;
        }
        case u'\\': {
            ++m_pos;
            if (AtEnd())
                return Fail(QStringLiteral("'\\' at the end"));
            const QChar next = m_in[m_pos++];
            if (next >= u'0' && next <= u'9') {
                const int group = next.unicode() - u'0';
                if (!m_closedGroups.contains(group))
                    return Fail(QStringLiteral("\\%1 names no group before it").arg(group));
                // The braces keep a following digit apart: "{a}\05" becomes "(a)\g{1}5", group 0
                // and then a 5.
                out += QStringLiteral("\\g{%1}").arg(group + 1); // the older dialect counts its groups from 0
                return true;
            }
            const QString abbreviation = Abbreviation(next);
            out += abbreviation.isEmpty() ? Literal(next) : abbreviation;
            return true;
        }
        case u'$':
            ++m_pos;
            // Tested after the step past '$', so only the pattern's last character is an anchor.
            // In "(a$)" a bracket follows, and the '$' is a literal.
            out += AtEnd() ? QStringLiteral("$") : QStringLiteral("\\$");
            return true;
        default:
            ++m_pos;
            out += Literal(c);
            return true;
        }
    }

    bool Class(QString& out)
    {
        ++m_pos; // '['
        QString body;
        if (Peek() == u'^') {
            body += u'^';
            ++m_pos;
        }
        // Set once the class holds a character; a '-' before that cannot start a range.
        bool any = false;
        while (!AtEnd() && Peek() != u']') {
            QChar c = m_in[m_pos++];
            if (c == u'\\') {
                if (AtEnd())
                    return Fail(QStringLiteral("'\\' at the end"));
                // Abbreviations are not expanded inside a class: "[\d]" accepts the letter d, not
                // the digits.
                c = m_in[m_pos++];
            } else if (c == u'-' && any && !AtEnd() && Peek() != u']') {
                // A hyphen between two characters stays bare and makes a range, as in "[a-z]".
                // First or last it falls through and is escaped: "[a-]" becomes "[a\-]".
                body += u'-';
                continue;
            }
            body += IsSpecialInClass(c) ? QString(u'\\') + c : QString(c);
            any = true;
        }
        if (AtEnd())
            return Fail(QStringLiteral("'[' without ']'"));
        // "[]" and "[^]" end up here, since the first ']' closes the class even when nothing
        // precedes it.
        if (!any)
            return Fail(QStringLiteral("an empty character class"));
        ++m_pos; // ']'
        out += u'[' + body + u']';
        return true;
    }

    const QString m_in;
    qsizetype m_pos = 0;
    int m_groups = 0;
    int m_depth = 0;
    QSet<int> m_closedGroups;
    // Empty means the pattern parsed, which is what Run goes by; a failing path therefore has to
    // pass through Fail.
    QString m_error;
};

} // namespace

std::optional<QString> TranslateWishRegExp(const QString& pattern, QString* error)
{
    return CTranslator(pattern).Run(error);
}

CWishPatterns CWishMatcher::PatternsOf(const CRecordingWish& entry)
{
    // Reading the option block sets the letters: a copy keeps the list's entry as it was stored.
    CRecordingWish copy = entry;
    CWishPatterns patterns;
    // Has to come before the two letters are read, as parsing the artist sets them in the copy.
    patterns.artist = copy.ParseArtist();
    patterns.title = copy.m_songTitle;
    patterns.action = copy.m_action;
    patterns.compareMode = copy.m_compareMode;
    return patterns;
}

bool CWishMatcher::Matches(const CRecordingWish& entry, const QString& artist, const QString& title, bool exact)
{
    const CWishPatterns patterns = PatternsOf(entry);
    if (patterns.artist.isEmpty() && patterns.title.isEmpty())
        return false;
    if (!patterns.artist.isEmpty() && !TestText(patterns.artist, patterns.compareMode, artist, exact))
        return false;
    return patterns.title.isEmpty() || TestText(patterns.title, patterns.compareMode, title, exact);
}

bool CWishMatcher::IsRecordAction(QChar action)
{
    return action.isNull() || action == u'R' || action == u'V';
}

bool CWishMatcher::IsActivateAction(QChar action)
{
    return action == u'A' || action == u'V';
}

bool CWishMatcher::TestText(const QString& pattern, QChar mode, const QString& text, bool exact)
{
    // Comes before the mode, so an exact test compares even an 'X' pattern as plain text.
    if (exact)
        return text == pattern;
    switch (mode.unicode()) {
    // A null letter has the code 0.
    case 0:
    case u'C': return text.contains(pattern, Qt::CaseInsensitive);
    // The pattern serves as a set of characters: "xyz" matches "Lazy" through its z.
    case u'H': return std::any_of(text.begin(), text.end(), [&](QChar c) { return pattern.contains(c); });
    case u'Y': return text.compare(pattern, Qt::CaseInsensitive) == 0;
    case u'X': {
        const QRegularExpression* expression = Compile(pattern);
        return expression && expression->match(text).hasMatch();
    }
    default: return false;
    }
}

// The result belongs to m_compiled, where entries are added but not replaced or removed, so
// callers must not delete it.
const QRegularExpression* CWishMatcher::Compile(const QString& pattern)
{
    if (const auto found = m_compiled.constFind(pattern); found != m_compiled.constEnd())
        return found->get();
    QString reason;
    std::shared_ptr<const QRegularExpression> compiled;
    // The limit is put in front of the translation because the engine accepts such a setting only
    // at the very start of a pattern.
    if (const std::optional<QString> translated = TranslateWishRegExp(pattern, &reason)) {
        // The limit makes a match that would backtrack without end give up as "no match".
        auto expression = std::make_shared<QRegularExpression>(
            QStringLiteral("(*LIMIT_MATCH=%1)").arg(kMatchLimit) + *translated,
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // A pattern can translate and still be refused by the engine, such as "[z-a]" with its
        // range reversed.
        if (expression->isValid()) {
            expression->optimize();
            compiled = std::move(expression);
        } else {
            reason = expression->errorString();
        }
    }
    // A failure is stored too, as null. Later checks then find it at the top, without another
    // translation or report. Storing it before the handler runs also covers a handler that leads
    // back here with the same pattern.
    m_compiled.insert(pattern, compiled);
    if (!compiled && m_invalidPattern)
        m_invalidPattern(pattern, reason);
    return compiled.get();
}
