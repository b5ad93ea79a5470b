#include "audio/tag_text.h"

#include "core/text/text_encoding.h"

namespace {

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
