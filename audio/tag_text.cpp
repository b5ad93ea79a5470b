#include "audio/tag_text.h"

#include "core/text/text_encoding.h"

namespace {

// The characters an XML document may hold, hence what a character reference may name.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

bool AppendUtf8(const char* utf8, QString& target, bool clear)
{
    if (clear)
        target.clear();
    if (!utf8)
        return false;
    // Stations send what their source software uses: a BOM, else valid UTF-8, else Windows-1252.
    target += DecodeUnicodeOrAnsi(QByteArray(utf8));
    return true;
}

QString DecodePercentEscapes(const QString& text)
{
    if (!text.contains(u'%'))
        return text; // most entries carry no escapes: share the text instead of copying it character by character
    QString result;
    result.reserve(text.size());
    QByteArray run; // bytes of the escapes seen one after another

    const auto flushRun = [&] {
        if (!run.isEmpty()) {
            result += IsValidUtf8(run) ? QString::fromUtf8(run) : DecodeAnsiText(run);
            run.clear();
        }
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            const char byte = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (byte != 0)
                run.append(byte);
            i += 2;
            continue;
        }
        flushRun();
        result.append(text[i]);
    }
    flushRun();
    return result;
}

QString DecodeNumericCharRefs(const QString& text)
{
    if (!text.contains(u"&#"))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype at = text.indexOf(u"&#", i);
        if (at < 0)
            break;
        result.append(QStringView(text).mid(i, at - i));
        qsizetype pos = at + 2;
        const bool hex = pos < text.size() && (text[pos] == u'x' || text[pos] == u'X');
        if (hex)
            ++pos;
        const qsizetype digits = pos;
        char32_t code = 0;
        bool tooLarge = false;
        for (; pos < text.size(); ++pos) {
            const char16_t c = text[pos].unicode();
            const int value = hex ? HexValue(text[pos]) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
            if (value < 0)
                break;
            code = tooLarge ? code : code * (hex ? 16 : 10) + static_cast<char32_t>(value);
            tooLarge = tooLarge || code > 0x10FFFF;
        }
        if (pos > digits && pos < text.size() && text[pos] == u';' && !tooLarge && IsXmlChar(code)) {
            result.append(QString::fromUcs4(&code, 1));
            i = pos + 1;
        } else {
            result.append(u'&'); // not a reference: kept, and the text after it is read on
            i = at + 1;
        }
    }
    result.append(QStringView(text).mid(i));
    return result;
}
