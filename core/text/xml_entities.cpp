/*
 * Decodes and writes XML entities in plain strings without a parser. Decoding is one pass from
 * left to right: each '&' is paired with the next ';', and the body between them is tried as a
 * name and then as a number.
 */
#include "core/text/xml_entities.h"

namespace {

// The code point of a numeric reference body ("#65", "#x41"); 0 when it is none or names no character.
char32_t NumericReference(QStringView body)
{
    // The length test comes first so that body[1] below exists.
    if (body.size() < 2 || body[0] != u'#')
        return 0;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const QStringView digits = body.mid(hex ? 2 : 1);
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    // Surrogates and values past 0x10FFFF are not characters; zero is refused because it is this
    // function's answer for failure.
    if (!ok || digits.isEmpty() || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return static_cast<char32_t>(value);
}

} // namespace

QString UnescapeXmlEntities(const QString& text)
{
    static const struct
    {
        QStringView name;
        QChar value;
    } kNamed[] = {{u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    // Longer than any entity we decode ("#x10FFFF"): a ';' further away ends something else.
    constexpr qsizetype kMaxBody = 10;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        if (end < 0 || end - i - 1 > kMaxBody) {
            result += text[i];
            continue;
        }
        const QStringView body = QStringView(text).mid(i + 1, end - i - 1);
        bool decoded = false;
        for (const auto& named : kNamed) {
            if (body == named.name) {
                result += named.value;
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            if (const char32_t code = NumericReference(body)) {
                // Code points above U+FFFF need two UTF-16 units, so one reference may add two
                // QChars.
                result += QString::fromUcs4(&code, 1);
                decoded = true;
            }
        }
        // Jumping to the ';' keeps decoded text from being read again: "&amp;lt;" gives '&' and
        // then copies "lt;". An unknown body costs only its '&', so "& &lt;" still becomes "& <".
        if (decoded)
            i = end;
        else
            result += text[i];
    }
    return result;
}

QString EscapeXmlText(const QString& text)
{
    QString result = text.toHtmlEscaped(); // & < > "
    // Must follow the first step, which would otherwise turn the '&' of "&apos;" into "&amp;".
    result.replace(u'\'', QStringLiteral("&apos;"));
    return result;
}
