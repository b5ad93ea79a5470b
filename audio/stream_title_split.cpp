#include "audio/stream_title_split.h"

#include "core/text/text_scanner.h"

namespace {

constexpr char16_t kBlanks[] = u" \t";
constexpr char16_t kQuotes[] = u"'\"";

// Walks the format and the title together: "<Artist>" and "<Song>" take the title's text up to the character
// that follows them in the format; another keyword ("<Station>") passes over its own text in the title; blanks
// match any run of blanks; any other character matches itself.
CStreamTitleParts SplitByFormat(const QString& streamTitle, const QString& tagFormat)
{
    CStreamTitleParts parts;
    CTextScanner title(streamTitle);
    CTextScanner format(tagFormat);
    while (!format.IsAtEnd()) {
        const QChar c = format.GetChar();
        if (c == u'<') {
            format.Next();
            const QString keyword = format.NextToken(u'>');
            format.SkipChar(u'>', true);
            const QChar delimiter = format.GetChar(); // U+0000 at the end of the format: the rest of the title
            const auto take = [&] {
                const QString text = title.NextToken(delimiter).trimmed();
                if (!title.IsAtEnd())
                    title.Next();
                return text;
            };
            if (keyword.compare(QLatin1String("Artist"), Qt::CaseInsensitive) == 0) {
                parts.artist = take();
            } else if (keyword.compare(QLatin1String("Song"), Qt::CaseInsensitive) == 0) {
                parts.title = take();
            } else {
                if (title.ContainsText(keyword, false))
                    title.SkipPastText(keyword, true, false);
                continue; // the character after it is matched as any other
            }
        } else if (c == u' ' || c == u'\t') {
            format.SkipAnyOf(kBlanks, true);
            title.SkipAnyOf(kBlanks, true);
            if (format.IsAtEnd() || format.GetChar() == u'<')
                continue; // a keyword follows: it starts where the blanks end
            title.SeekChar(format.GetChar(), true);
            title.Next();
            title.SkipAnyOf(kQuotes, true);
        } else {
            if (title.GetChar() == c) {
                title.Next();
                title.SkipAnyOf(kBlanks, true);
            }
            title.SkipAnyOf(kQuotes, true);
        }
        format.Advance(1);
    }
    return parts;
}

} // namespace

CStreamTitleParts SplitStreamTitle(const QString& streamTitle, const QString& tagFormat)
{
    if (!tagFormat.isEmpty())
        return SplitByFormat(streamTitle, tagFormat);
    CStreamTitleParts parts;
    CTextScanner title(streamTitle);
    if (title.ContainsText(u"Now On: ", false) && title.ContainsText(u"Next: ", false)) {
        title.SkipPastText(u"Now On: ", true, false);
        parts.artist = title.NextTokenSkip(u'-'); // keeps a blank before the '-'
        title.SkipAnyOf(kBlanks, true);
        QString song = title.NextToken(u'-');
        while (song.endsWith(u' ') || song.endsWith(u'\t'))
            song.chop(1);
        parts.title = song;
        return parts;
    }
    QString separator = QStringLiteral("-");
    if (streamTitle.count(u'-') >= 2 && !streamTitle.contains(QLatin1String("(*")) &&
        !streamTitle.contains(QLatin1String(" -- "))) {
        separator = QStringLiteral(" -");
        // "Station - Artist - Title": the part before the first separator is the station's name.
        if (streamTitle.count(QLatin1String(" - ")) == 2) {
            title.SkipPastText(u" -", true, true);
            title.SkipAnyOf(kBlanks, true);
            separator = QStringLiteral("-");
        }
    }
    QString artist = title.NextTokenText(separator, true);
    while (artist.endsWith(u' ') || artist.endsWith(u'\t'))
        artist.chop(1);
    parts.artist = artist;
    title.SkipAnyOf(kBlanks, true);
    if (title.GetChar() == u'-')
        title.Next();
    title.SkipAnyOf(kBlanks, true);
    parts.title = title.ReadToEnd();
    return parts;
}
