// Small pictures of one colour, as the bytes of an image file (an ICO a site serves, a BMP, a PNG), for tests that
// hand pictures to the program.
#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace kvtest {

inline QByteArray EncodedPicture(const char* format, Qt::GlobalColor colour, int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace kvtest
