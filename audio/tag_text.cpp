#include "audio/tag_text.h"

#include "core/page_decoder.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut off at the end.
// (QStringDecoder in Qt 6.4 reports no error for a lone Latin-1 byte such as the 0xE9 of "Caf\xE9".)
bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p++;
        if (b < 0x80)
            continue;
        int more = 0;
        unsigned char min = 0x80, max = 0xBF; // allowed range of the first continuation byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                min = 0xA0;
            else if (b == 0xED)
                max = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                min = 0x90;
            else if (b == 0xF4)
                max = 0x8F;
        } else {
            return false;
        }
        if (end - p < more || *p < min || *p > max)
            return false;
        for (int i = 1; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more;
    }
    return true;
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

QString DecodeTagText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return CPageDecoder::FromAnsi(bytes);
}

bool AppendUtf8(const char* utf8, QString& target, bool clear)
{
    if (clear)
        target.clear();
    if (!utf8)
        return false;
    target += DecodeTagText(QByteArray(utf8));
    return true;
}

QString DecodePercentEscapes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    QByteArray run; // bytes of the escapes seen one after another

    const auto flushRun = [&] {
        if (!run.isEmpty()) {
            result += IsValidUtf8(run) ? QString::fromUtf8(run) : CPageDecoder::FromAnsi(run);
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
