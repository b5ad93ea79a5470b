/*
 * Quotes words for the shell and splits a line back into words in a single pass; what
 * ShellQuoteWords joins comes back from SplitShellWords as the same words, empty ones included.
 */
#include "platform/scheduler/shell_words.h"

namespace scheduler {

QString ShellQuote(const QString& word)
{
    QString quoted = word;
    // The word it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the
    // quoting opens again.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString ShellQuoteWords(const QStringList& words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString& word : words)
        quoted.append(ShellQuote(word));
    return quoted.join(u' ');
}

// Appends to `words` without clearing it, and words found before an open quote stay there on
// failure.
bool SplitShellWords(const QString& line, QStringList& words)
{
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so '' gives an empty word instead of none.
        inWord = true;
        if (c == u'\'') {
            const qsizetype end = line.indexOf(u'\'', i + 1);
            if (end < 0)
                return false;
            word += QStringView(line).mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    return false;
                if (line[i] == u'"')
                    break;
                if (line[i] == u'\\' && i + 1 < line.size() && QStringView(u"$`\"\\").contains(line[i + 1]))
                    ++i;
                word += line[i];
            }
        } else if (c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.append(word);
    return true;
}

} // namespace scheduler
