// A cursor over a text that cuts it into tokens: up to a delimiter character, any of a set of characters, or a
// delimiter text; with moves that skip runs of delimiters and searches forward and backward. Used to split setting
// values, file lines, replies, stream tags and URLs; HexPairToChar beside it reads one percent escape.
//
// The text ends at its first U+0000, as the files and replies it was written for did. A token holds at most
// kMaxTextToken characters; copying stops there and the cursor stays where copying stopped.
#pragma once

#include <QtCore/QString>

class CTextScanner
{
public:
    static constexpr qsizetype kMaxTextToken = 65536;

    CTextScanner() = default;
    explicit CTextScanner(const QString& text);

    // Restarts on a new text: the cursor at its start.
    void SetText(const QString& text);

    // Tests; the cursor does not move.
    // Whether the character occurs anywhere in the text, also before the cursor.
    bool ContainsChar(QChar ch) const;
    // Whether `text` begins at the cursor; without `exact` letter case is ignored.
    bool IsAtText(QStringView text, bool exact) const;
    // Whether `text` occurs at or after the cursor; false for an empty text.
    bool ContainsText(QStringView text, bool exact) const;

    // Token operations. Each answers the new token, which also stays available through GetToken.
    // Up to `delimiter` or the end; the cursor stays on the delimiter. With `include` the delimiter found is
    // appended to the token.
    QString NextToken(QChar delimiter, bool include = false);
    // NextToken, then past every directly following delimiter: runs of delimiters count as one, so empty fields
    // vanish.
    QString NextTokenSkip(QChar delimiter, bool include = false);
    // Up to any character of `delimiters` (to the end for an empty set); the cursor stays on the delimiter.
    QString NextTokenAny(QStringView delimiters);
    // Up to where `delimiter` begins (to the end when it does not occur); the cursor stays on it.
    QString ReadUntilText(QStringView delimiter, bool exact);
    // ReadUntilText, then past every directly repeated delimiter text (compared ignoring case).
    QString NextTokenText(QStringView delimiter, bool exact);
    // From the cursor to the end.
    QString ReadToEnd();
    // NextTokenAny, then SkipAnyOf the set forward: the cursor ends on the first character after the run of
    // delimiters.
    QString NextTokenAnySkip(QStringView delimiters);
    const QString& GetToken() const { return m_token; }

    // Moves. The counts are the number of moves plus one when the cursor ends on what was looked for, else 0;
    // so skipping forward always answers 0, because the cursor ends past what it skipped.
    // Forward by n characters unless at the end, never past it.
    void Advance(qsizetype n);
    // One character forward unless at the end; answers the character then under the cursor (U+0000 at the end).
    QChar Next();
    // Forward: past every directly following `ch`. Backward: back while on `ch`, never before the start.
    int SkipChar(QChar ch, bool forward);
    // Forward: past every directly repeated `text`. Backward: back by its length while it begins at the cursor.
    int SkipText(QStringView text, bool forward, bool exact);
    // Forward to the first character of `set` or the end; backward to one or the start. 0 for an empty set.
    int SeekToAnyOf(QStringView set, bool forward);
    // Over every character of `set` (forward), or back while on one (backward, never before the start).
    int SkipAnyOf(QStringView set, bool forward);
    // Forward to `ch` or the end; backward to `ch` or the start.
    int SeekChar(QChar ch, bool forward);
    // Forward to where `text` begins or the end; backward to where it begins or the start. 0 for an empty text,
    // which moves nothing.
    int SeekText(QStringView text, bool forward, bool exact);
    // SeekChar, then SkipChar the same way: forward the cursor ends past the run of `ch`. Answers the sum of both
    // counts, so 0 only when `ch` was not found.
    int SkipPastChar(QChar ch, bool forward);
    // SeekText, then SkipText the same way when found. Answers the sum of both counts, 0 when `text` was not found
    // (the cursor then stands at the end, or at the start when seeking backward).
    int SkipPastText(QStringView text, bool forward, bool exact);
    // To the last character; an empty text leaves the cursor at the end.
    void MoveToLastChar();

    // The cursor as an index into the text; the end is GetLength().
    qsizetype GetPos() const { return m_pos; }
    void SetPos(qsizetype pos);
    qsizetype GetLength() const { return m_length; }
    bool IsAtEnd() const { return m_pos >= m_length; }
    // The character under the cursor; U+0000 at the end.
    QChar GetChar() const { return IsAtEnd() ? QChar() : m_text[m_pos]; }
    // The text from the cursor to the end.
    QStringView GetRest() const { return QStringView(m_text).mid(m_pos, m_length - m_pos); }

private:
    bool IsAtTextAt(qsizetype pos, QStringView text, bool exact) const;
    // Copies from the cursor while `stop` is false at the cursor, at most kMaxTextToken characters.
    template <typename Stop>
    void CopyUntil(Stop stop);

    QString m_text;
    qsizetype m_length = 0;
    qsizetype m_pos = 0;
    QString m_token;
};

// The character a two-digit hexadecimal escape stands for ("41" gives 'A'). The hexadecimal digits at the start of
// the first two characters count; when they make 0 (no digit, or "00") the first character itself is the answer.
// A single character is its own answer; an empty text gives U+0000.
QChar HexPairToChar(QStringView text);
