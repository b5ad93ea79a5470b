/*
 * Walks one cursor through a text, cutting tokens off and moving over delimiters. The token
 * readers share CopyUntil, which advances the cursor and stores the token; they differ in their
 * stop test and in what they skip afterwards. The moves build on each other in the same way:
 * SeekChar is a one-character SeekToAnyOf, and the SkipPast pair joins a seek to a skip.
 * Throughout, the cursor stays between 0 and m_length, and m_length may be smaller than the stored
 * text, so bounds are tested against it and not against m_text.size().
 */
#include "core/text/text_scanner.h"

namespace {

Qt::CaseSensitivity CaseOf(bool exact)
{
    return exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

CTextScanner::CTextScanner(const QString& text)
{
    SetText(text);
}

void CTextScanner::SetText(const QString& text)
{
    m_text = text;
    // A default QChar is U+0000. Whatever follows it stays in m_text but lies beyond m_length. The
    // token of the previous text is kept until the next read.
    const qsizetype zero = m_text.indexOf(QChar());
    m_length = zero < 0 ? m_text.size() : zero;
    m_pos = 0;
}

bool CTextScanner::ContainsChar(QChar ch) const
{
    return QStringView(m_text).left(m_length).contains(ch);
}

bool CTextScanner::IsAtTextAt(qsizetype pos, QStringView text, bool exact) const
{
    // An empty text passes this test and matches at every place, even at the end, so loops that
    // step by the text's length must refuse it first.
    if (text.size() > m_length - pos)
        return false;
    return QStringView(m_text).mid(pos, text.size()).compare(text, CaseOf(exact)) == 0;
}

bool CTextScanner::IsAtText(QStringView text, bool exact) const
{
    return IsAtTextAt(m_pos, text, exact);
}

bool CTextScanner::ContainsText(QStringView text, bool exact) const
{
    // One search of the rest (Qt skips ahead by a table of the text's last characters) where a comparison at every
    // place made a megabyte-long text slow.
    return !text.isEmpty() && GetRest().indexOf(text, 0, CaseOf(exact)) >= 0;
}

template <typename Stop>
void CTextScanner::CopyUntil(Stop stop)
{
    const qsizetype begin = m_pos;
    // The end is tested before the stop condition, which lets the callers' lambdas index m_text at
    // the cursor unchecked. Copying resumes where the limit cut it: 70000 characters without a
    // delimiter come as tokens of 65536 and 4464.
    while (m_pos < m_length && m_pos - begin < kMaxTextToken && !stop())
        ++m_pos;
    m_token = m_text.mid(begin, m_pos - begin);
}

QString CTextScanner::NextToken(QChar delimiter, bool include)
{
    CopyUntil([&] { return m_text[m_pos] == delimiter; });
    if (include && !IsAtEnd() && m_text[m_pos] == delimiter)
        m_token.append(delimiter);
    return m_token;
}

QString CTextScanner::NextTokenSkip(QChar delimiter, bool include)
{
    // Only the run after the token is skipped: "a,,b" gives "a" and then "b", while a leading
    // delimiter still gives one empty token.
    NextToken(delimiter, include);
    while (!IsAtEnd() && m_text[m_pos] == delimiter)
        ++m_pos;
    return m_token;
}

QString CTextScanner::NextTokenAny(QStringView delimiters)
{
    CopyUntil([&] { return delimiters.contains(m_text[m_pos]); });
    return m_token;
}

QString CTextScanner::ReadUntilText(QStringView delimiter, bool exact)
{
    CopyUntil([&] { return IsAtText(delimiter, exact); });
    return m_token;
}

QString CTextScanner::NextTokenText(QStringView delimiter, bool exact)
{
    ReadUntilText(delimiter, exact);
    // An empty delimiter yields an empty token and moves nothing, so a caller looping to the end
    // needs a non-empty one.
    SkipText(delimiter, true, false);
    return m_token;
}

QString CTextScanner::ReadToEnd()
{
    CopyUntil([] { return false; });
    return m_token;
}

QString CTextScanner::NextTokenAnySkip(QStringView delimiters)
{
    NextTokenAny(delimiters);
    SkipAnyOf(delimiters, true);
    return m_token;
}

void CTextScanner::Advance(qsizetype n)
{
    // Compared with what is left rather than added to the cursor: a count near the top of the range would wrap.
    if (!IsAtEnd() && n > 0)
        m_pos = n >= m_length - m_pos ? m_length : m_pos + n;
}

QChar CTextScanner::Next()
{
    if (!IsAtEnd())
        ++m_pos;
    return GetChar();
}

int CTextScanner::SkipChar(QChar ch, bool forward)
{
    int moves = 0;
    if (forward) {
        for (; !IsAtEnd() && m_text[m_pos] == ch; ++moves)
            ++m_pos;
    } else {
        for (; m_pos > 0 && !IsAtEnd() && m_text[m_pos] == ch; ++moves)
            --m_pos;
    }
    // GetChar answers U+0000 at the end as well, so the end test keeps a search for that character
    // from counting as a hit there. Backward over "aa" from index 1, one move reaches the start,
    // still on 'a', and the answer is 2.
    return GetChar() == ch && !IsAtEnd() ? moves + 1 : 0;
}

int CTextScanner::SkipText(QStringView text, bool forward, bool exact)
{
    // Without this the forward loop would add 0 to the cursor forever.
    if (text.isEmpty())
        return 0;
    int moves = 0;
    if (forward) {
        for (; !IsAtEnd() && IsAtText(text, exact); ++moves)
            m_pos += text.size();
    } else {
        // The clamp matters when less than one text length lies before the cursor: in "xabab" from
        // index 3, "ab" steps back to 1 and then to 0.
        for (; m_pos > 0 && IsAtText(text, exact); ++moves)
            m_pos = std::max<qsizetype>(0, m_pos - text.size());
    }
    return IsAtText(text, exact) ? moves + 1 : 0;
}

int CTextScanner::SeekToAnyOf(QStringView set, bool forward)
{
    // False at the end, so a backward seek from there first steps onto the last character.
    auto onSet = [&] { return !IsAtEnd() && set.contains(m_text[m_pos]); };
    int moves = 0;
    if (forward) {
        for (; !IsAtEnd() && !onSet(); ++moves)
            ++m_pos;
    } else {
        for (; m_pos > 0 && !onSet(); ++moves)
            --m_pos;
    }
    return onSet() ? moves + 1 : 0;
}

int CTextScanner::SkipAnyOf(QStringView set, bool forward)
{
    // Also false at the end, but here that stops the loop: a backward skip started at the end does
    // not move.
    auto onSet = [&] { return !IsAtEnd() && set.contains(m_text[m_pos]); };
    int moves = 0;
    if (forward) {
        for (; onSet(); ++moves)
            ++m_pos;
    } else {
        for (; m_pos > 0 && onSet(); ++moves)
            --m_pos;
    }
    return onSet() ? moves + 1 : 0;
}

int CTextScanner::SeekChar(QChar ch, bool forward)
{
    return SeekToAnyOf(QStringView(&ch, 1), forward);
}

int CTextScanner::SeekText(QStringView text, bool forward, bool exact)
{
    if (text.isEmpty())
        return 0;
    int moves = 0;
    if (forward) {
        const qsizetype at = GetRest().indexOf(text, 0, CaseOf(exact));
        // The index found is relative to the cursor, hence the sum. In "abcX" from 0 the search
        // for "X" makes 3 moves and answers 4, as stepping one character at a time would.
        const qsizetype to = at < 0 ? m_length : m_pos + at;
        moves = int(to - m_pos);
        m_pos = to;
    } else {
        for (; m_pos > 0 && !IsAtText(text, exact); ++moves)
            --m_pos;
    }
    return IsAtText(text, exact) ? moves + 1 : 0;
}

int CTextScanner::SkipPastChar(QChar ch, bool forward)
{
    const int seek = SeekChar(ch, forward);
    // Kept as a statement after the seek because both calls move the cursor. In "a==b" from 0, the
    // seek answers 2 and the skip adds 0, leaving the cursor on 'b'.
    return seek + SkipChar(ch, forward);
}

int CTextScanner::SkipPastText(QStringView text, bool forward, bool exact)
{
    const int seek = SeekText(text, forward, exact);
    // After a failed seek the cursor is at an edge of the text, and there is nothing to skip.
    if (seek == 0)
        return 0;
    return seek + SkipText(text, forward, exact);
}

void CTextScanner::MoveToLastChar()
{
    m_pos = m_length > 0 ? m_length - 1 : 0;
}

void CTextScanner::SetPos(qsizetype pos)
{
    m_pos = std::clamp<qsizetype>(pos, 0, m_length);
}

QChar HexPairToChar(QStringView text)
{
    if (text.isEmpty())
        return QChar();
    if (text.size() == 1)
        return text[0];
    char16_t value = 0;
    for (qsizetype i = 0; i < 2; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = static_cast<char16_t>(value * 16 + digit);
    }
    // "4G" stops after one digit and gives U+0004; "G1" has no leading digit and gives 'G'.
    return value == 0 ? text[0] : QChar(value);
}
