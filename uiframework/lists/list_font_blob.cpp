/*
 * Converts a QFont to a fixed 92-byte block and back, reading and writing each field at its byte
 * offset instead of through a struct, so neither compiler padding nor the machine's byte order
 * matters. Fields that are not set keep the zeros of the initial fill. The height is stored as
 * negative pixels and read back by its absolute value.
 */
#include "uiframework/lists/list_font_blob.h"

#include <cmath>

#include <QtCore/QtEndian>

namespace lists {

namespace {

constexpr int kFaceOffset = 28;
constexpr int kFaceChars = 32;
constexpr double kScreenDpi = 96.0;

void PutInt(QByteArray& out, int offset, std::int32_t value)
{
    qToLittleEndian<std::int32_t>(value, out.data() + offset);
}

std::int32_t GetInt(const QByteArray& in, int offset)
{
    return qFromLittleEndian<std::int32_t>(in.constData() + offset);
}

} // namespace

QByteArray PackLogFont(const QFont& font)
{
    QByteArray out(kLogFontBytes, '\0');
    // A font sized in points reports no pixel size and is converted at a fixed 96 dpi: 9 pt gives
    // 9 * 96 / 72 = 12 pixels, stored as -12.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * kScreenDpi / 72));
    PutInt(out, 0, -pixels);
    PutInt(out, 16, font.weight());
    out[20] = char(font.italic() ? 1 : 0);
    out[21] = char(font.underline() ? 1 : 0);
    out[22] = char(font.strikeOut() ? 1 : 0);
    out[23] = char(1); // DEFAULT_CHARSET
    out[26] = char(4); // ANTIALIASED_QUALITY
    // At most 31 characters, so the last of the 32 slots stays zero and ends the name.
    const QString face = font.family().left(kFaceChars - 1);
    for (int i = 0; i < face.size(); ++i)
        qToLittleEndian<quint16>(face[i].unicode(), out.data() + kFaceOffset + 2 * i);
    return out;
}

std::optional<QFont> UnpackLogFont(const QByteArray& bytes)
{
    if (bytes.size() < kLogFontBytes)
        return std::nullopt;
    const QByteArray lf = bytes.left(kLogFontBytes);
    QString face;
    for (int i = 0; i < kFaceChars; ++i) {
        const quint16 c = qFromLittleEndian<quint16>(lf.constData() + kFaceOffset + 2 * i);
        if (c == 0)
            break;
        face += QChar(c);
    }
    if (face.isEmpty())
        return std::nullopt;
    QFont font(face);
    const int height = GetInt(lf, 0);
    if (height != 0)
        font.setPixelSize(std::abs(height));
    const int weight = GetInt(lf, 16);
    if (weight >= 1 && weight <= 1000)
        font.setWeight(QFont::Weight(weight));
    font.setItalic(lf[20] != 0);
    font.setUnderline(lf[21] != 0);
    font.setStrikeOut(lf[22] != 0);
    return font;
}

} // namespace lists
