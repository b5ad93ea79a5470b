/*
 * Converts between raw bytes and QString: Windows-1252 both ways, a guess for bytes of unknown
 * encoding, and NUL-terminated UTF-16. The guess goes from the strictest test to the loosest,
 * because Windows-1252 is the fallback that would also take UTF-8 bytes, only as wrong characters.
 */
#include "core/text/text_encoding.h"

#include <cstring>
#include <vector>

#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

QString DecodeAnsiText(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) // without ICU the nearest Qt has built in
        decoder = QStringDecoder(QStringDecoder::Latin1);
    return decoder(bytes);
}

QByteArray EncodeAnsiText(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Latin1);
    return encoder(text);
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder's call returns a lazy object; making a QString of it is what runs the decoding
    // and sets the error state asked for below.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

QString DecodeUnicodeOrAnsi(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    if (bom) {
        QStringDecoder decoder(*bom); // drops the mark
        return decoder(bytes);
    }
    // Plain ASCII reads the same either way.
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    // Bytes C3 A9 never get here, since they are valid UTF-8 for "é"; a lone E9 does, and reads as
    // "é" too.
    return DecodeAnsiText(bytes);
}

QByteArray Utf16WithZero(const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

QString Utf16UpToZero(const void* data, qsizetype bytes)
{
    if (!data || bytes < 2)
        return {};
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::vector<char16_t> units(static_cast<size_t>(bytes / 2));
    std::memcpy(units.data(), data, units.size() * 2);
    qsizetype length = 0;
    // The size bounds the search, so data without a NUL is taken whole.
    while (length < qsizetype(units.size()) && units[size_t(length)] != 0)
        ++length;
    return QString::fromUtf16(units.data(), length);
}
