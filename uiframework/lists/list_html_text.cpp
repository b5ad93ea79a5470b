/*
 * Converts between HTML and plain text by scanning for single characters, without building a
 * document. HtmlToText copies the runs between tags, lets SkipMarkup step over the tags and
 * resolves entities in the finished text. TextToHtml makes one pass with a pending segment that is
 * flushed before each entity or break is written, so ordinary characters are copied in runs.
 */
#include "uiframework/lists/list_html_text.h"

namespace lists {

namespace {

bool IsTagWhite(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t';
}

} // namespace

bool SkipMarkup(QStringView text, qsizetype& pos, bool skipWhite)
{
    const qsizetype n = text.size();
    if (pos < n && text[pos] == u'&') {
        const qsizetype semi = text.indexOf(u';', pos);
        // Without a later ";" the position goes to the end, and the answer is still true.
        pos = semi < 0 ? n : semi;
        while (pos < n && text[pos] == u';')
            ++pos;
        return true;
    }
    const qsizetype open = text.indexOf(u'<', pos);
    if (open < 0) {
        pos = n;
        return false;
    }
    const qsizetype close = text.indexOf(u'>', open);
    if (close < 0) {
        pos = n;
        return false;
    }
    pos = close + 1;
    if (skipWhite)
        while (pos < n && IsTagWhite(text[pos]))
            ++pos;
    return true;
}

QString HtmlToText(QStringView html)
{
    QString out;
    qsizetype pos = 0;
    const qsizetype n = html.size();
    while (pos < n) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0) {
            out += html.mid(pos);
            break;
        }
        out += html.mid(pos, open - pos);
        pos = open;
        // Takes adjacent tags in one go: "<b>Hi</b> <i>x" gives "Hix", because the space after
        // "</b>" goes with that tag. An unclosed "<" moves pos to the end, which stops both loops.
        while (pos < n && html[pos] == u'<')
            if (!SkipMarkup(html, pos, true))
                break;
    }
    // "&amp;" last, so an escaped entity stays an entity.
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString TextToHtml(QStringView input, int wrapWidth, bool escape, bool newlineBreaks)
{
    const QStringView text = input.trimmed();
    if (text.isEmpty())
        return {};
    const QLatin1String lineBreak = newlineBreaks ? QLatin1String("\n") : QLatin1String("<BR>");
    const qsizetype n = text.size();
    QString out;
    qsizetype segment = 0;
    qsizetype lineStart = 0;
    bool inTag = false;
    bool justWrapped = false;

    // Spaces that start a line are dropped.
    auto flush = [&](qsizetype end) {
        qsizetype start = segment;
        // Only a segment that begins its line loses its spaces. After an entity the segment starts
        // later than the line, so the space before "b" in "a & b" stays.
        while (segment == lineStart && start < end && text[start] == u' ')
            ++start;
        if (start < end) {
            out += text.mid(start, end - start);
            justWrapped = false;
        }
    };
    // Past one line end ("\r\n" and "\n\r" are one) and the spaces after it; a new line and segment start there.
    auto nextLine = [&](qsizetype& i) {
        const QChar c = text[i++];
        // Two equal characters are two line ends, so "\n\n" is not taken as a pair.
        if (i < n && (c == u'\r' || c == u'\n') && (text[i] == u'\r' || text[i] == u'\n') && text[i] != c)
            ++i;
        while (i < n && text[i] == u' ')
            ++i;
        segment = lineStart = i;
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (escape && (c == u'<' || c == u'>' || c == u'&')) {
            flush(i);
            out += c == u'<' ? QLatin1String("&lt;") : c == u'>' ? QLatin1String("&gt;") : QLatin1String("&amp;");
            justWrapped = false;
            // Escaped brackets still count as a tag, so text between them is not wrapped.
            inTag = c == u'<' ? true : c == u'>' ? false : inTag;
            segment = ++i;
            continue;
        }
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        const bool lineEnd = c == u'\n' || c == u'\r';
        // The width is a minimum, not a limit: at 5, "hello big world" becomes "hello<BR>big
        // world", since only 3 characters of the second line precede its space.
        if (!inTag && wrapWidth > 0 && i - lineStart >= wrapWidth && (c == u' ' || lineEnd)) {
            flush(i);
            out += lineBreak;
            nextLine(i);
            justWrapped = true;
            continue;
        }
        if (lineEnd) {
            flush(i);
            // A line end right after a wrap adds no second break: at width 5, "hello \nbig" gives
            // "hello<BR>big".
            if (!justWrapped)
                out += lineBreak;
            justWrapped = false;
            nextLine(i);
            continue;
        }
        ++i;
    }
    flush(n);
    return out;
}

void ReplaceFirst(QString& text, QStringView find, QStringView replacement)
{
    // An empty search text would be found at position 0 and the replacement inserted in front.
    if (find.isEmpty())
        return;
    const qsizetype at = text.indexOf(find);
    if (at >= 0)
        text.replace(at, find.size(), replacement.toString());
}

} // namespace lists
