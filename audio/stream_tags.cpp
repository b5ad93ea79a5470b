#include "audio/stream_tags.h"

#include <cstring>

#include "audio/header_info.h"
#include "audio/meta_info.h"
#include "audio/tag_text.h"

namespace StreamTags {

namespace {

constexpr auto kCi = Qt::CaseInsensitive;

enum class Separator { Colon, Equals, EqualsElseColon };

struct KeyValue
{
    QString key;
    QString value;
};

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

KeyValue SplitLine(const QString& line, Separator separator)
{
    QChar sep = u':';
    if (separator == Separator::Equals || (separator == Separator::EqualsElseColon && line.contains(u'=')))
        sep = u'=';
    const qsizetype at = line.indexOf(sep);
    if (at < 0)
        return {line.trimmed(), QString()};
    qsizetype pos = at + 1;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // Only trailing white space is dropped from the key: leading blanks are part of what the station sent.
    QString key = line.left(at);
    while (!key.isEmpty() && key.back().isSpace())
        key.chop(1);
    return {key, line.mid(pos)};
}

// Decodes each line, joins them with "\n" after each, and hands key and value to `store`.
template <typename Store>
QString ParseLines(const QList<QByteArray>& lines, Separator separator, Store store)
{
    QString joined; // grows as needed: long header sets are kept whole
    QString line;
    for (const QByteArray& bytes : lines) {
        AppendUtf8(bytes.constData(), line, true);
        joined += line;
        joined += u'\n';
        const KeyValue kv = SplitLine(line, separator);
        store(kv.key, kv.value);
    }
    return joined;
}

bool Is(const QString& key, const char* name)
{
    return key.compare(QLatin1String(name), kCi) == 0;
}

// Steps over `text` at `pos` and over every directly repeated occurrence of it.
qsizetype SkipRepeated(const QString& s, qsizetype pos, QStringView text)
{
    while (QStringView(s).mid(pos).startsWith(text, kCi))
        pos += text.size();
    return pos;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsKeyChar(QChar c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

bool IsSpaceOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Does the rest of the text from `pos` read as ';'s and white space, then the end or a "Key="?
bool NextKeyOrEndAt(const QString& s, qsizetype pos)
{
    while (pos < s.size() && s[pos] == u';')
        ++pos;
    while (pos < s.size() && IsSpaceOrBreak(s[pos]))
        ++pos;
    if (pos == s.size())
        return true;
    if (!IsAsciiLetter(s[pos]))
        return false;
    while (pos < s.size() && IsKeyChar(s[pos]))
        ++pos;
    return pos < s.size() && s[pos] == u'=';
}

// A quoted ICY value ends at the "';" that is followed by the end of the text or by the next "Key=". Quotes and
// semicolons inside a title ("Rock; Roll", "Guns N' Roses") stay part of it. Linear: what one candidate's look
// ahead reads holds no quote, so the next candidate starts after it.
qsizetype FindClosingQuote(const QString& s, qsizetype start)
{
    qsizetype last = -1;
    for (qsizetype at = s.indexOf(u"';", start); at >= 0; at = s.indexOf(u"';", at + 1)) {
        if (NextKeyOrEndAt(s, at + 2))
            return at;
        last = at;
    }
    if (last >= 0)
        return last;
    // No "';" at all: the value runs to the end, less a closing quote.
    return s.endsWith(u'\'') && s.size() - 1 >= start ? s.size() - 1 : s.size();
}

// Reads the ICY value starting at `pos` (just after "Key="); leaves `pos` after its terminating quote and ';'s.
QString ReadIcyValue(const QString& s, qsizetype& pos)
{
    QString value;
    if (pos < s.size() && s[pos] == u'\'') {
        ++pos;
        const qsizetype end = FindClosingQuote(s, pos);
        value = s.mid(pos, end - pos);
        pos = end;
        if (pos < s.size() && s[pos] == u'\'')
            ++pos;
    } else {
        qsizetype end = s.indexOf(u';', pos);
        if (end < 0)
            end = s.size();
        value = s.mid(pos, end - pos);
        pos = end;
    }
    while (pos < s.size() && s[pos] == u';')
        ++pos;
    return value;
}

// The text from `pos` up to the first of `stops` or the end; `pos` is left on that character.
QString ReadUntil(const QString& s, qsizetype& pos, QStringView stops)
{
    const qsizetype start = pos;
    while (pos < s.size() && !stops.contains(s[pos]))
        ++pos;
    return s.mid(start, pos - start);
}

void SkipBlanks(const QString& s, qsizetype& pos)
{
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
}

bool At(const QString& s, qsizetype pos, QChar c)
{
    return pos < s.size() && s[pos] == c;
}

// Moves `pos` past the first `text` found from `pos` on (and its repetitions); false, `pos` unchanged, when none.
bool SkipPastText(const QString& s, qsizetype& pos, QStringView text)
{
    const qsizetype at = s.indexOf(text, pos, kCi);
    if (at < 0)
        return false;
    pos = SkipRepeated(s, at + text.size(), text);
    return true;
}

QString JoinParts(QString first, const QString& second)
{
    if (!first.isEmpty())
        first += QStringLiteral(" - ");
    return first + second;
}

// "data :", "data=" and "artist=" texts of web radios: "title=...&..." or "artist=Name&...".
QString ParseDataText(const QString& line, qsizetype prefixLength)
{
    qsizetype pos = 0;
    if (SkipPastText(line, pos, u"title="))
        return ReadUntil(line, pos, u"&");
    pos = prefixLength;
    SkipPastText(line, pos, u"artist=");
    if (At(line, pos, u'&')) {
        pos = line.indexOf(u'=', pos);
        if (pos < 0)
            return QString();
        while (At(line, pos, u'='))
            ++pos;
        qsizetype end = line.indexOf(u"%28", pos, kCi); // "(" starts a remark after the name
        if (end < 0)
            end = line.size();
        return DecodePercentEscapes(line.mid(pos, end - pos));
    }
    if (!line.contains(u'&'))
        return QString();
    return JoinParts(DecodePercentEscapes(ReadUntil(line, pos, u"&")), QString());
}

} // namespace

QList<QByteArray> SplitTagList(const char* list)
{
    QList<QByteArray> lines;
    if (!list)
        return lines;
    while (*list) {
        const std::size_t length = std::strlen(list);
        lines.append(QByteArray(list, static_cast<qsizetype>(length)));
        list += length + 1;
    }
    return lines;
}

bool ParseHttpHeaders(const char* list, HeaderInfo& header)
{
    if (!list)
        return false;
    header.Text = ParseLines(SplitTagList(list), Separator::Colon, [&](const QString& key, const QString& value) {
        if (Is(key, "icy-name")) {
            header.Name = value;
            header.Title = value;
        } else if (Is(key, "icy-url")) {
            header.Url = value;
        } else if (Is(key, "icy-genre")) {
            header.Genre = value;
        } else if (Is(key, "icy-br")) {
            header.Bitrate = value;
        }
    });
    return true;
}

bool ParseWmaTags(const char* list, HeaderInfo& header)
{
    if (!list)
        return false;
    const auto store = [&](const QString& key, const QString& value) {
        struct Field
        {
            const char* key;
            QString HeaderInfo::*field;
        };
        static const Field fields[] = {
            {"WM/Genre", &HeaderInfo::Genre},          {"WMA_Duration", &HeaderInfo::Duration},
            {"author", &HeaderInfo::Author},           {"copyright", &HeaderInfo::Copyright},
            {"Seekable", &HeaderInfo::Seekable},       {"Stridable", &HeaderInfo::Stridable},
            {"Broadcast", &HeaderInfo::Broadcast},     {"Is_Trusted", &HeaderInfo::IsTrusted},
            {"Is_Protected", &HeaderInfo::IsProtected}};
        if (Is(key, "title")) {
            header.Name = value;
            header.Title = value;
        } else if (Is(key, "Bitrate")) {
            // Leading digits only, as the stations' "128000 bps" forms need; kbit/s of 1024 bits as the
            // program always showed them.
            qsizetype digits = 0;
            while (digits < value.size() && value[digits].isDigit())
                ++digits;
            const auto bps = static_cast<std::uint32_t>(value.left(digits).toULongLong());
            header.Bitrate = QString::number(bps / 1024);
        } else {
            for (const Field& f : fields) {
                if (Is(key, f.key)) {
                    header.*f.field = value;
                    break;
                }
            }
        }
    };
    header.Text = ParseLines(SplitTagList(list), Separator::EqualsElseColon, store);
    return true;
}

bool ParseOggComments(const char* list, HeaderInfo& header)
{
    if (!list)
        return false;
    header.Text = ParseLines(SplitTagList(list), Separator::Equals, [&](const QString& key, const QString& value) {
        if (Is(key, "TITLE")) {
            header.Name = value;
            header.Title = value;
        }
    });
    return true;
}

bool ParseTitleArtist(const char* list, MetaInfo& meta)
{
    if (!list)
        return false;
    return ParseTitleArtist(SplitTagList(list), meta);
}

bool ParseTitleArtist(const QList<QByteArray>& lines, MetaInfo& meta)
{
    QString artist;
    QString title;
    const QString joined = ParseLines(lines, Separator::Equals, [&](const QString& key, const QString& value) {
        if (Is(key, "TITLE")) {
            if (value.contains(u"::")) {
                // "Title :: remark" forms of some Ogg servers: the title is the part before the first ':'.
                qsizetype pos = 0;
                SkipBlanks(value, pos);
                title = ReadUntil(value, pos, u":\n");
                while (!title.isEmpty() && title.back().isSpace())
                    title.chop(1);
            } else {
                title = value;
            }
        } else if (Is(key, "ARTIST")) {
            artist = value;
        }
    });
    meta.Text = joined;
    // A song without an artist is its title alone, not " - Title".
    meta.Title = artist.isEmpty() && !title.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
    return true;
}

bool ParseShoutcastMeta(const char* text, MetaInfo& meta)
{
    if (!text)
        return false;
    QString line;
    AppendUtf8(text, line, true);
    const qsizetype at = line.indexOf(u"StreamTitle=", 0, kCi);
    if (at < 0)
        return false;
    qsizetype pos = SkipRepeated(line, at + 12, u"StreamTitle=");
    meta.Title = DecodeNumericCharRefs(ReadIcyValue(line, pos));

    meta.Url.clear();
    if (SkipPastText(line, pos, u"StreamURL="))
        meta.Url = ReadIcyValue(line, pos);
    meta.Text = line;
    return true;
}

bool ParseOtherMetaText(const char* text, MetaInfo& meta)
{
    if (!text)
        return false;
    QString line;
    AppendUtf8(text, line, true);

    QString result;
    const auto startsWith = [&](const char* prefix) { return line.startsWith(QLatin1String(prefix), kCi); };

    if (startsWith("data :") || startsWith("data=") || startsWith("artist=")) {
        const qsizetype prefixLength = startsWith("data :") ? 6 : startsWith("data=") ? 5 : 7;
        result = ParseDataText(line, prefixLength);
    } else if (startsWith("TUNER=")) {
        // TUNER=station|artist|title|...
        qsizetype pos = line.indexOf(u'|');
        if (pos >= 0) {
            while (At(line, pos, u'|'))
                ++pos;
            result = JoinParts(DecodePercentEscapes(ReadUntil(line, pos, u"|")), QString());
            if (At(line, pos, u'|')) {
                ++pos;
                SkipBlanks(line, pos);
            }
            result += DecodePercentEscapes(ReadUntil(line, pos, u"|"));
        }
    } else if (startsWith("XML=")) {
        // Nothing readable as a title; the text is kept.
    } else if (startsWith("igimptext :")) {
        // igimptext : artist~album~title
        qsizetype pos = 11;
        SkipBlanks(line, pos);
        result = ReadUntil(line, pos, u"~");
        if (At(line, pos, u'~')) {
            ++pos;
            if (At(line, pos, u'~'))
                return false;
        }
        result = JoinParts(result, QString());
        pos = line.indexOf(u'~', pos);
        pos = pos < 0 ? line.size() : pos + 1;
        result += ReadUntil(line, pos, u"~");
    } else if (startsWith("text :")) {
        // text : station&currentArtist=A&currentSong=S
        qsizetype pos = 6;
        SkipBlanks(line, pos);
        result = ReadUntil(line, pos, u"&");
        if (At(line, pos, u'&')) {
            ++pos;
            if (At(line, pos, u'&'))
                return false;
        }
        if (SkipPastText(line, pos, u"currentArtist="))
            result = ReadUntil(line, pos, u"&");
        result = JoinParts(result, QString());
        if (SkipPastText(line, pos, u"currentSong="))
            result += ReadUntil(line, pos, u"&");
    } else {
        qsizetype sep = line.indexOf(u':');
        if (sep < 0)
            sep = line.indexOf(u'=');
        if (sep < 0)
            return false;
        qsizetype pos = sep + 1;
        SkipBlanks(line, pos);
        result = line.mid(pos);
    }

    meta.Title = result.contains(u"XML:", kCi) || result.contains(u'%') ? DecodePercentEscapes(result) : result;
    meta.Text = line;
    return true;
}

} // namespace StreamTags
