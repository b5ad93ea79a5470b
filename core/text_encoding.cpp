/*
 * Decodes bytes of unknown encoding by trying a byte-order mark, then UTF-8, then Windows-1252,
 * and encodes text as Windows-1252.
 */
#include "core/text_encoding.h"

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
    // Stateless makes a sequence cut off at the end of the bytes an error instead of state held
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
    // Reached only by bytes with no mark that failed the UTF-8 check.
    return DecodeAnsiText(bytes);
}
