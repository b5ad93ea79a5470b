/*
 * Finds out a page's character set and decodes its bytes; nothing is kept between calls. Decode
 * asks DeclaredCharset for a lower-case name and hands it to DecodeAs, whose null text means an
 * unknown name and sends Decode on to its fallbacks. FindTitle works on text that is already
 * decoded.
 */
#include "core/net/page_decoder.h"

#include <QtCore/QStringDecoder>

#include "core/text/text_encoding.h"

namespace {

// Pages that declare Latin-1 or ASCII are in practice Windows-1252, as browsers read them.
bool IsAnsiName(const QByteArray& name)
{
    static const char* const kNames[] = {"iso-8859-1", "iso8859-1",    "latin1", "latin-1", "us-ascii",
                                         "ascii",      "windows-1252", "cp1252", "x-cp1252"};
    for (const char* n : kNames) {
        if (name == n)
            return true;
    }
    return false;
}

bool IsUtf8Name(const QByteArray& name)
{
    return name == "utf-8" || name == "utf8";
}

// The value after `key` (case-blind) up to a quote, blank, ';', '>' or '?', without a leading quote.
QByteArray ValueAfter(const QByteArray& text, const QByteArray& key)
{
    // Only the search copy is lowered, which keeps byte positions, so `at` fits the original; the
    // key itself must be lower case. From charset="UTF-8"; the key "charset=" gives "utf-8".
    const qsizetype at = text.toLower().indexOf(key);
    if (at < 0)
        return {};
    qsizetype i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '"' || text[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && !QByteArray("\"'; \t\r\n>?/").contains(text[i]))
        ++i;
    return text.mid(start, i - start).trimmed().toLower();
}

QString DecodeAs(const QByteArray& bytes, const QByteArray& name)
{
    if (IsUtf8Name(name))
        return QString::fromUtf8(bytes);
    if (IsAnsiName(name))
        return DecodeAnsiText(bytes);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return {};
    return decoder.decode(bytes);
}

} // namespace

QByteArray CPageDecoder::DeclaredCharset(const QByteArray& bytes, const QByteArray& contentType, bool detectXmlEncoding)
{
    QByteArray name = ValueAfter(contentType, "charset=");
    if (!name.isEmpty())
        return name;
    // The meta tag sits in the head; a stray "charset=" deep in the body text is not a declaration.
    const QByteArray head = bytes.left(8192);
    if (detectXmlEncoding && head.startsWith("<?xml")) {
        // Without a "?>" in the head, indexOf gives -1 and left() an empty array, so the search
        // goes on to the meta tag.
        name = ValueAfter(head.left(head.indexOf("?>")), "encoding=");
        if (!name.isEmpty())
            return name;
    }
    return ValueAfter(head, "charset=");
}

QString CPageDecoder::Decode(const QByteArray& bytes, const QByteArray& contentType, bool assumeUtf8,
                             bool detectXmlEncoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder reads the byte order from the mark and drops it.
        QStringDecoder decoder(QStringConverter::Utf16);
        return decoder.decode(bytes);
    }

    const QByteArray declared = DeclaredCharset(bytes, contentType, detectXmlEncoding);
    if (!declared.isEmpty()) {
        const QString text = DecodeAs(bytes, declared);
        // Decoding an empty page can give a null text under a known name too, so null alone would
        // not prove the name unknown.
        if (!text.isNull() || bytes.isEmpty())
            return text;
    }
    if (assumeUtf8 || IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeAnsiText(bytes);
}

QString CPageDecoder::FindTitle(const QString& page)
{
    const qsizetype open = page.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return {};
    const qsizetype start = open + 7;
    const qsizetype close = page.indexOf(QLatin1String("</title>"), start, Qt::CaseInsensitive);
    // With no closing tag the length -1 takes the rest of the page.
    return page.mid(start, close < 0 ? -1 : close - start).trimmed();
}
